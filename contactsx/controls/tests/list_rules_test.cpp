// The list control's rules that need no window: the web pages built from client data, the
// browser's command line, the numbers called from the menu and the tips' texts.
#include <gtest/gtest.h>

#include <string>

#include "contactsx/controls/list_rules.h"
#include "contactsx/widgets/link_button.h"

namespace TCX {
namespace {

// The percent-encoded text decoded again (UTF-8 to UTF-16).
std::wstring Decode(const std::wstring& encoded) {
    // Works in two passes: the escapes become bytes first, because one character may be spread
    // over several escapes, and only then are the bytes read as UTF-8.
    std::string bytes;
    for (size_t i = 0; i < encoded.size(); ++i) {
        // An escape needs two characters after the percent sign; a shorter tail is copied as it
        // stands. "%20" gives the one byte 0x20, and i moves on by two here and by one in the loop
        // header.
        if (encoded[i] == L'%' && i + 2 < encoded.size()) {
            bytes += static_cast<char>(std::stoi(std::string(encoded.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                                              encoded.begin() + static_cast<std::ptrdiff_t>(i) + 3),
                                                  nullptr, 16));
            i += 2;
        } else {
            bytes += static_cast<char>(encoded[i]);
        }
    }
    std::wstring text;
    for (size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        unsigned code = c;
        size_t extra = 0;
        // The lead byte tells how many continuation bytes follow, each adding six bits. The bytes
        // C3 A9 start with code 3 and end as (3 << 6) | 0x29, which is 0xE9.
        if (c >= 0xF0) code = c & 0x07, extra = 3;
        else if (c >= 0xE0) code = c & 0x0F, extra = 2;
        else if (c >= 0xC0) code = c & 0x1F, extra = 1;
        for (size_t k = 1; k <= extra && i + k < bytes.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        i += extra + 1;
        // Above 0xFFFF a character takes two UTF-16 units. U+1F600 less 0x10000 is 0xF600, whose
        // upper bits 0x3D give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            text += static_cast<wchar_t>(0xD800 + (code >> 10));
            text += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
        } else {
            text += static_cast<wchar_t>(code);
        }
    }
    return text;
}

TEST(WebPages, HostilePartsStayInsideTheirPartOfOneAddressOnTheBase) {
    const std::wstring base = L"https://web.example.com/ui/";
    // Quotes, blanks, line breaks, query and fragment marks, a ready-made escape, path steps, a
    // text direction mark, a very long text with a slash, and a character beyond 16 bits.
    const std::wstring hostile[] = {L"a\"b",   L"a b",        L"a?b=c",       L"a#top", L"100%25", L"../../etc",
                                    L"a\rb\n", L"ab\u202Ecd", std::wstring(2000, L'x') + L"/y", L"\U0001F600"};
    for (const auto& part : hostile) {
        SCOPED_TRACE(::testing::PrintToString(part));
        // Each text takes the place of version, language and handle in turn while the other two
        // stay harmless, so a failure points at one place.
        for (int which = 0; which < 3; ++which) {
            const std::wstring version = which == 0 ? part : L"5.1", language = which == 1 ? part : L"en",
                               handle = which == 2 ? part : L"me";
            const auto address = WebUiAddress(base, version, language, L"telltofriend", handle);
            ASSERT_TRUE(address);
            // With position 0, rfind looks only at the start, so this checks that the address
            // begins with the base.
            ASSERT_EQ(0u, address->rfind(base, 0));
            const std::wstring rest = address->substr(base.size());
            for (const wchar_t c : rest)
                ASSERT_TRUE(iswalnum(c) || c == L'%' || c == L'/' || c == L'-' || c == L'.' || c == L'_' || c == L'~')
                    << static_cast<int>(c);
            // Exactly the four parts, each decoding to what the client sent.
            std::vector<std::wstring> parts;
            // Only a bare slash separates parts. One inside a part has to arrive escaped,
            // otherwise "../../etc" would yield more than four pieces. The text after the last
            // slash is added behind the loop.
            size_t start = 0;
            for (size_t slash; (slash = rest.find(L'/', start)) != std::wstring::npos; start = slash + 1)
                parts.push_back(rest.substr(start, slash - start));
            parts.push_back(rest.substr(start));
            ASSERT_EQ(4u, parts.size());
            EXPECT_EQ(version, Decode(parts[0]));
            EXPECT_EQ(language, Decode(parts[1]));
            EXPECT_EQ(L"telltofriend", parts[2]);
            EXPECT_EQ(handle, Decode(parts[3]));
        }
    }
    // A base without a closing slash gets one, and dots and hyphens pass through unescaped.
    EXPECT_EQ(L"https://web.example.com/ui/5.1.0.100/en/store-tolvoout/tolvo.user",
              WebUiAddress(L"https://web.example.com/ui", L"5.1.0.100", L"en", L"store-tolvoout", L"tolvo.user"));
}

TEST(WebPages, OnlyAnHttpOrHttpsBaseWithAHostOpensAnything) {
    const struct {
        const wchar_t* base;
        bool usable;
    } cases[] = {
        {L"", false},
        {L"https://shop.example.com", true},
        {L"HTTP://shop.example.com/path/", true},
        {L"ftp://shop.example.com", false},
        {L"file:///C:/Windows/calc.exe", false},
        {L"javascript:alert(1)", false},
        {L"https://", false},
        {L"https:///path", false},
        {L"https://shop.example.com/a b", false},
        {L"https://shop.example.com/\"x", false},
        {L"https://shop.example.com/?q=", false},
        {L"https://shop.example.com/#top", false},
        {L"https://shop.example.com/\u00e9", false},
    };
    // All three functions must agree on every base; the version, language, page and handle are
    // harmless here, so the base alone decides.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.base)));
        EXPECT_EQ(c.usable, IsUsableBaseAddress(c.base));
        EXPECT_EQ(c.usable, StorePageAddress(c.base).has_value());
        EXPECT_EQ(c.usable, WebUiAddress(c.base, L"1", L"en", L"p", L"h").has_value());
    }
    // The base's own closing slash is not doubled.
    EXPECT_EQ(L"https://shop.example.com/go/store.buy.tolvoout", StorePageAddress(L"https://shop.example.com/"));
}

TEST(BrowserFallback, TheUrlIsOneQuotedArgumentAndCannotEndIt) {
    // What follows the placeholder is dropped, as "-extra" shows, and a command without a
    // placeholder gets the quoted address appended. A quote or line break in the address refuses
    // the whole line, as does a command that names no program before "%1".
    const struct {
        const wchar_t* command;
        const wchar_t* url;
        const wchar_t* line;  // null: refused
    } cases[] = {
        {L"\"C:\\b\\browser.exe\" -nohome \"%1\"", L"https://a.example/x", L"\"C:\\b\\browser.exe\" -nohome \"https://a.example/x\""},
        {L"C:\\b\\browser.exe %1 -extra", L"https://a.example/x", L"C:\\b\\browser.exe \"https://a.example/x\""},
        {L"C:\\b\\browser.exe", L"https://a.example/x", L"C:\\b\\browser.exe \"https://a.example/x\""},
        {L"C:\\b\\browser.exe \"%1\"", L"https://a.example/\" -evil \"", nullptr},
        {L"C:\\b\\browser.exe \"%1\"", L"https://a.example/\r\nx", nullptr},
        {L"%1", L"https://a.example/x", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.url)));
        const auto line = Controls::BrowserCommandLine(c.command, c.url);
        // The assertion comes before the dereference, since an empty result may not be read.
        if (c.line) {
            ASSERT_TRUE(line);
            EXPECT_EQ(c.line, *line);
        } else {
            EXPECT_FALSE(line);
        }
    }
}

TEST(ListTexts, NumbersTipsAndNames) {
    // A leading plus is kept and other punctuation, blanks and letters fall away. A plus between
    // digits is dropped, and without digits the result is empty, even for a lone plus.
    EXPECT_EQ(L"+442079460123", CallableNumber(L"+44 (20) 7946-0123"));
    EXPECT_EQ(L"0301234", CallableNumber(L"030/1234 ext."));
    EXPECT_EQ(L"", CallableNumber(L"+"));
    EXPECT_EQ(L"", CallableNumber(L"n/a"));
    EXPECT_EQ(L"49", CallableNumber(L"4+9"));

    // An inserted name is not searched again, so the "%s" inside it survives.
    EXPECT_EQ(L"Call a%sb and a%sb", ReplaceNames(L"Call %s and %s", L"a%sb"));
    EXPECT_EQ(L"100% sure", ReplaceNames(L"100% sure", L"x"));
    // 79 characters still fit, which with the closing null makes 80. At 80 characters the text is
    // cut to 75 plus three dots, 78 in all.
    EXPECT_EQ(std::wstring(79, L'a'), FitTipBuffer(std::wstring(79, L'a')));
    EXPECT_EQ(std::wstring(75, L'a') + L"...", FitTipBuffer(std::wstring(80, L'a')));
    EXPECT_EQ(L"Call Bob now", CallButtonTip(L"Call %s now", L"Bob"));
    // Without a placeholder the name goes behind the text, with a blank on both sides.
    EXPECT_EQ(L"Call Bob ", CallButtonTip(L"Call", L"Bob"));
}

}  // namespace
}  // namespace TCX
