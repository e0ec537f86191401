// The status signature of a new mail, in plain C++: which windows get it, the HTML mark-up
// of the linked status picture (the two option values escaped as attribute text), where
// the mark-up goes in an HTML body, and the text form for plain-text and rich-text mails.
//
// Pure functions; any thread.
#pragma once

#include <string>

namespace addin::contacts {

// What decides whether a new window's mail gets the signature.
struct SignatureCase {
    bool sign_new = false;      // TolvoSignNew
    bool sign_replies = false;  // TolvoSignReplies
    std::wstring message_class;
    std::wstring entry_id;
    std::wstring subject;
};

// Only an unsaved mail of the class "IPM.Note" itself (any letter case); a new mail
// (empty subject) by TolvoSignNew, a reply or forward (subject filled) by TolvoSignReplies.
bool signature_needed(const SignatureCase& c);

// A text as the value of an HTML attribute: "&", "<", ">", '"' and "'" as character
// references, so that the value cannot leave its quotes.
std::wstring html_attribute_text(const std::wstring& text);

// "<br><a href='command'><img src='url' border='0'></a>", both values escaped.
std::wstring signature_markup(const std::wstring& command, const std::wstring& picture_url);

// The HTML with the mark-up inserted: a new mail before every "</body>", then before every
// "</BODY>"; a reply or forward before its first "<HR" only. Tags in other letter cases
// are left alone.
std::wstring html_with_signature(const std::wstring& html, const std::wstring& markup, bool new_mail);

// Two line breaks (CR LF) and the command, then the former text.
std::wstring text_with_signature(const std::wstring& command, const std::wstring& text);
// The paragraph put in front of a Word mail: two line breaks, then the command (or nothing).
std::wstring word_signature_text(const std::wstring& command);

}  // namespace addin::contacts
