#include <gtest/gtest.h>

#include "sim/pnr/html_text.h"

using TolvoPNR::HtmlToText;

TEST(HtmlText, KeepsTheTextAsShown) {
    struct Case {
        const wchar_t* html;
        const wchar_t* text;
    };
    const Case cases[] = {
        // Inline elements join what they wrap; block elements and cells end a line.
        {L"call <b>030</b> 1234567", L"call 030 1234567"},
        {L"<span>+49</span><span> 30 1234567</span>", L"+49 30 1234567"},
        {L"<p>one</p><p>two</p>", L"one\ntwo\n"},
        {L"<td>030 1234</td><td>5678</td>", L"030 1234\n5678\n"},
        {L"a<br>b<br/>c<br />d", L"a\nb\nc\nd"},
        // Blanks, tabs and line breaks of the source are one blank.
        {L"fax:\r\n   030\t1234567", L"fax: 030 1234567"},
        {L"<div>\r\n  tel\r\n</div>", L"tel\n"},
        // References.
        {L"030&nbsp;1234567", L"030\u00A01234567"},
        {L"&#43;49 30 1234567 &amp; &lt;x&gt;", L"+49 30 1234567 & <x>"},
        {L"&#x2b;44&#x20;20 7946 0958", L"+44 20 7946 0958"},
        {L"0171&ndash;2345678", L"0171\u20132345678"},
        {L"AT&T &unknown; &#0; &", L"AT&T &unknown; &#0; &"},
        // What is not shown.
        {L"<!-- +49 30 1111111 -->shown", L"shown"},
        {L"<style>p { width: 0301234567px }</style>body", L"body"},
        {L"<script>var n = '+49301234567';</script>x", L"x"},
        {L"<a href=\"tel:+4930999999\" title='a > b'>us</a>", L"us"},
        // A "<" that opens no tag is text.
        {L"1 < 2 and 3 <4", L"1 < 2 and 3 <4"},
        {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(HtmlToText(c.html), c.text) << c.html;
}
