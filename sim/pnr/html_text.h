// The readable text of an HTML fragment, for finding phone numbers in mail bodies.
//
// Tags, comments and the contents of script and style elements are taken out; a tag
// that starts a new line or cell when shown (br, p, div, td, li, ...) becomes a line
// break, any other tag (b, span, font, a, ...) nothing, so "<b>030</b> 1234" reads
// "030 1234". Runs of blanks, tabs and line breaks of the source become one blank, as a
// browser shows them. Character references (&nbsp;, &amp;, &#43;, &#x2B;, ...) are
// decoded; an unknown one stays as written. Attribute values are not text.
//
// Pure logic: no COM, no windows.
#pragma once

#include <string>
#include <string_view>

namespace TolvoPNR {

std::wstring HtmlToText(std::wstring_view html);

}  // namespace TolvoPNR
