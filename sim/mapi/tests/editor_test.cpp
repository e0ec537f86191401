// The signature feature's path through the safe inspector: the editor's text, and the
// Word document with its named arguments and the error 5152 it relies on.
#include <gtest/gtest.h>

#include "sim/mapi/tests/library_fixture.h"

using namespace testing_mapi;

namespace {

// Word's error number sits in the low 16 bits: 0x1420 is 5152, and 0x1066 below is 4198.
constexpr HRESULT kWordBadFileName = static_cast<HRESULT>(0x800A1420);   // 5152
constexpr HRESULT kWordCommandFailed = static_cast<HRESULT>(0x800A1066);  // 4198
const wchar_t kCommand[] = L"tolvo:status?user=test";
const wchar_t kPicture[] = L"http://status.example/test.png";

// The members are empty until open_new_mail fills them, so a test that uses them calls it first.
class MapiEditor : public LibraryTest {
protected:
    // A new mail in its inspector, with the host's editor and body format.
    void open_new_mail(long editor_type, long body_format) {
        // The settings come before CreateItem and GetInspector so that the new inspector takes
        // them up. The ASSERT_EQ below checks this for the editor type, but on failure it leaves
        // only this helper, not the calling test.
        app->settings().editor_type = editor_type;
        app->settings().body_format = body_format;
        mail = outlook.method(L"CreateItem", {Variant(0L)});
        inspector = mail.get(L"GetInspector");
        ASSERT_EQ(editor_type, inspector.number(L"EditorType"));
        safe = create(L"SafeTolvoO.SSafeInspector");
        safe.put(L"Item", Variant(inspector.get()));
    }
    // Paragraphs.Add(Range:=Paragraphs(1).Range).Range.text = text, as the Part writes it.
    void text_at_top(const Late& doc, const wchar_t* text) {
        Late paragraphs = doc.get(L"Paragraphs");
        Late first_range = paragraphs.get(L"Item", {Variant(1L)}).get(L"Range");
        // The range of the first paragraph says where to insert: the new paragraph goes in front
        // of it, which is what puts the text at the top.
        Late added = paragraphs.method(L"Add", {}, {{L"Range", Variant(first_range.get())}});
        added.get(L"Range").put(L"text", Variant(text));
    }
    // Returns the whole call result instead of asserting, because the tests of refused pictures
    // need its error code.
    CallResult add_picture(const Late& doc, const wchar_t* file, bool link, bool save) {
        return doc.get(L"InlineShapes")
            .call(L"AddPicture", DISPATCH_METHOD, {},
                  {{L"FileName", Variant(file)}, {L"LinkToFile", Variant(link)}, {L"SaveWithDocument", Variant(save)}});
    }

    Late mail, inspector, safe;
};

TEST_F(MapiEditor, WordPictureFormLinksThePictureToTheCommand) {
    open_new_mail(4, 2);
    Late doc = safe.get(L"WordEditor");
    ASSERT_TRUE(doc);
    EXPECT_EQ(L"Document", doc.type_name());

    CallResult picture = add_picture(doc, kPicture, true, false);
    ASSERT_EQ(S_OK, picture.hr) << std::hex << picture.scode;
    Late shape(picture.value);
    Late link = doc.get(L"Hyperlinks").method(L"Add", {}, {{L"Anchor", Variant(shape.get())},
                                                            {L"Address", Variant(kCommand)},
                                                            {L"SubAddress", Variant(L"")}});
    // Two line breaks make three paragraphs of the added one. With the picture's own paragraph
    // that gives the count of 4 below, and a Body of three line breaks between four paragraphs
    // without text.
    text_at_top(doc, L"\r\n\r\n");

    EXPECT_EQ(kCommand, link.text(L"Address"));
    EXPECT_EQ(4, shape.number(L"Type")) << "a linked picture";
    EXPECT_EQ(kPicture, shape.get(L"LinkFormat").text(L"SourceFullName"));
    EXPECT_EQ(kCommand, shape.get(L"Hyperlink").text(L"Address"));
    EXPECT_EQ(1, doc.get(L"Hyperlinks").number(L"Count"));
    EXPECT_EQ(4, doc.get(L"Paragraphs").number(L"Count"));

    // The mail carries the edited document, and a second read gives the same document.
    const std::wstring html = mail.text(L"HTMLBody");
    // The searched text stops inside the img tag, so further attributes may follow the address.
    EXPECT_NE(std::wstring::npos, html.find(L"<a href='tolvo:status?user=test'><img src='http://status.example/test.png'"))
        << testing::PrintToString(html);
    EXPECT_EQ(L"\r\n\r\n\r\n", mail.text(L"Body"));
    EXPECT_TRUE(same_object(doc.get(), safe.get(L"WordEditor").get()));
}

TEST_F(MapiEditor, WordPictureThatCannotBeLoadedRaises5152AndTheCommandGoesInAsText) {
    open_new_mail(4, 2);
    // The Body has to be put before WordEditor is read, because the safe inspector takes the text
    // over when it builds the document.
    mail.put(L"Body", Variant(L"Dear Anna,"));
    Late doc = safe.get(L"WordEditor");

    CallResult picture = add_picture(doc, L"status.png", true, false);
    // The call itself reports DISP_E_EXCEPTION; Word's own number is found in scode.
    EXPECT_EQ(DISP_E_EXCEPTION, picture.hr);
    EXPECT_EQ(kWordBadFileName, picture.scode);
    EXPECT_EQ(0, doc.get(L"InlineShapes").number(L"Count"));

    text_at_top(doc, (std::wstring(L"\r\n\r\n") + kCommand).c_str());
    EXPECT_EQ(std::wstring(L"\r\n\r\n") + kCommand + L"\r\nDear Anna,", mail.text(L"Body"));

    // The address is the one that loads in the test above; it fails here because the picture is
    // neither linked nor saved with the document.
    CallResult other = add_picture(doc, kPicture, false, false);
    EXPECT_EQ(kWordCommandFailed, other.scode) << "any other Word error is not 5152";
}

TEST_F(MapiEditor, WordTextFormForPlainMails) {
    open_new_mail(4, 1);
    mail.put(L"Body", Variant(L"first line\r\nsecond line"));
    Late doc = safe.get(L"WordEditor");
    ASSERT_EQ(2, doc.get(L"Paragraphs").number(L"Count"));
    text_at_top(doc, (std::wstring(L"\r\n\r\n") + kCommand).c_str());
    EXPECT_EQ(std::wstring(L"\r\n\r\n") + kCommand + L"\r\nfirst line\r\nsecond line", mail.text(L"Body"));
    // Content ends each of the five paragraphs with "\r", the last one included, while the Body
    // above puts "\r\n" only between them.
    EXPECT_EQ(std::wstring(L"\r\r") + kCommand + L"\rfirst line\rsecond line\r", doc.get(L"Content").text(L"Text"));
}

TEST_F(MapiEditor, PlainAndRichTextEditorsGoThroughText) {
    for (long editor : {1L, 3L}) {
        // The loop's number serves as both the editor type and the body format.
        open_new_mail(editor, editor);
        mail.put(L"Body", Variant(L"> quoted"));
        const std::wstring former = safe.text(L"Text");
        EXPECT_EQ(L"> quoted", former);
        // Writing Text replaces the whole Body, so the former text is appended by hand. It follows
        // the command on the same line, as no paragraph is added here.
        safe.put(L"Text", Variant(std::wstring_view(std::wstring(L"\r\n\r\n") + kCommand + former)));
        EXPECT_EQ(std::wstring(L"\r\n\r\n") + kCommand + L"> quoted", mail.text(L"Body")) << editor;
        EXPECT_FALSE(safe.get(L"WordEditor")) << "only a Word editor has a document";
        inspector.method(L"Close", {Variant(1L)});
    }
}

TEST_F(MapiEditor, SafeInspectorWithoutAnInspectorFails) {
    Late lonely = create(L"SafeTolvoO.SSafeInspector");
    EXPECT_EQ(DISP_E_EXCEPTION, lonely.call(L"Text", DISPATCH_PROPERTYGET).hr);
    EXPECT_EQ(DISP_E_EXCEPTION, lonely.call(L"WordEditor", DISPATCH_PROPERTYGET).hr);
    // Text is no object, so the Item put refuses it.
    EXPECT_EQ(DISP_E_EXCEPTION, lonely.call(L"Item", DISPATCH_PROPERTYPUT, {Variant(L"not an inspector")}).hr);
}

}  // namespace
