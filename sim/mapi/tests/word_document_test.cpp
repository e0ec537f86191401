// The Word document model behind a Word mail editor.
#include <gtest/gtest.h>

#include <set>

#include "sim/mapi/word_document.h"

using namespace sim::mapi;

namespace {

// Reduces a document to its paragraph texts in order, leaving out IDs and pictures, so a whole
// split can be compared at once.
std::vector<std::wstring> texts(const WordDocumentModel& doc) {
    std::vector<std::wstring> out;
    for (const auto& p : doc.paragraphs()) out.push_back(p.text);
    return out;
}

TEST(WordDocument, ParagraphsComeFromTheBodyLines) {
    EXPECT_EQ((std::vector<std::wstring>{L""}), texts(WordDocumentModel(L"")));
    // CR LF counts as one break, and the final LF opens a fourth, empty paragraph.
    EXPECT_EQ((std::vector<std::wstring>{L"a", L"b", L"c", L""}), texts(WordDocumentModel(L"a\r\nb\rc\n")));
    // Whatever break came in, body() joins with CR LF and adds none at the end, while
    // content_text() also puts a CR after the last paragraph.
    EXPECT_EQ(L"a\r\nb", WordDocumentModel(L"a\rb").body());
    EXPECT_EQ(L"a\rb\r", WordDocumentModel(L"a\r\nb").content_text());
}

TEST(WordDocument, TextFormPutsTheCommandAboveTheFormerText) {
    // Paragraphs.Add(Range:=Paragraphs(1).Range), then its Range.Text = CR LF CR LF command.
    WordDocumentModel doc(L"> quoted reply");
    // The ID is copied out before anything is inserted, since an insertion may move the paragraphs
    // in memory.
    const auto first = doc.paragraphs().front().id;
    const auto added = doc.add_paragraph_before(first);
    // The text splits into "", "" and "tolvo:status". The added paragraph keeps the first and two
    // new ones follow it, so the command ends up directly above the quoted reply.
    doc.set_paragraph_text(added, L"\r\n\r\ntolvo:status");
    EXPECT_EQ(L"\r\n\r\ntolvo:status\r\n> quoted reply", doc.body());
    EXPECT_EQ(L"\r", doc.range_text(added)) << "the added paragraph keeps its own (first) line";
    EXPECT_EQ(L"> quoted reply\r", doc.range_text(first)) << "a paragraph stays itself when others come before it";
}

TEST(WordDocument, PictureFormLinksThePictureAtTheTop) {
    WordDocumentModel doc(L"Hello");
    // The picture goes into the paragraph that is first at this moment, "Hello". Adding the blank
    // paragraph first would have put the picture there instead.
    const auto picture = doc.add_picture(L"http://status.example/p.png", true, false);
    doc.add_hyperlink(picture, L"tolvo:call?anna", L"");
    const auto added = doc.add_paragraph_before(doc.paragraphs().front().id);
    // Two breaks make three empty lines, hence three empty paragraphs above the one with the
    // picture.
    doc.set_paragraph_text(added, L"\r\n\r\n");

    ASSERT_EQ(1u, doc.hyperlinks().size());
    EXPECT_EQ(picture, doc.hyperlinks()[0].picture);
    EXPECT_EQ(L"\r\n\r\n\r\nHello", doc.body());
    EXPECT_EQ(L"<html><body><p></p><p></p><p></p><p><a href='tolvo:call?anna'>"
              L"<img src='http://status.example/p.png' border='0'></a>Hello</p></body></html>",
              doc.html());
}

TEST(WordDocument, HtmlEscapesText) {
    WordDocumentModel doc(L"a<b & 'c'>");
    // The apostrophe has to be escaped too, because html() puts attribute values in single quotes.
    EXPECT_EQ(L"<html><body><p>a&lt;b &amp; &#39;c&#39;&gt;</p></body></html>", doc.html());
}

TEST(WordDocument, PictureErrors) {
    const std::set<std::wstring> files = {L"C:\\pictures\\status.png", L"\\\\server\\share\\p.png"};
    // Stands in for the disk, so the rules for paths can be tested without real files.
    auto exists = [&](const std::wstring& path) { return files.count(path) > 0; };
    const struct {
        const wchar_t* name;
        bool link, save;
        long expected;
    } cases[] = {
        {L"http://status.example/p.png", true, false, 0},
        {L"HTTPS://status.example/p.png", true, false, 0},
        {L"C:\\pictures\\status.png", true, false, 0},
        {L"file:///C:\\pictures\\status.png", true, false, 0},
        {L"\\\\server\\share\\p.png", false, true, 0},
        {L"C:\\pictures\\missing.png", true, false, kWordBadFileName},
        {L"http://", true, false, kWordBadFileName},
        {L"status.png", true, false, kWordBadFileName},
        {L"ftp://status.example/p.png", true, false, kWordBadFileName},
        {L"", true, false, kWordBadFileName},
        {L"http://status.example/p.png", false, false, kWordCommandFailed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, picture_error(c.name, c.link, c.save, exists)) << c.name;
}

}  // namespace
