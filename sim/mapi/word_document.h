// The Word document behind a mail inspector whose editor is Word: paragraphs, inline
// pictures and the hyperlinks on them, with the rules the signature feature relies on.
// Plain C++; the COM shells in word_editor.h hand it out through Word's member names.
//
// Paragraphs and pictures keep an ID of their own, so that a Paragraph object stays on its
// paragraph when others are inserted before it. Used on the host's user-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim::mapi {

// Word's error numbers that callers test (a caller sees 0x800A0000 | number).
constexpr long kWordBadFileName = 5152;   // the picture's file name cannot be loaded
constexpr long kWordCommandFailed = 4198;  // neither linked nor saved with the document

// Whether AddPicture can load `file_name`: 0, or the Word error it raises. http(s) URLs
// are linked as they are; a local path ("C:\...", "\\server\...", "file:///...") must
// name an existing file; anything else is not a file name.
long picture_error(std::wstring_view file_name, bool link_to_file, bool save_with_document,
                   const std::function<bool(const std::wstring&)>& file_exists);

class WordDocumentModel {
public:
    using Id = std::uint32_t;

    struct Picture {
        Id id = 0;
        std::wstring source;
        bool linked = false;
        bool saved_with_document = false;
        std::optional<size_t> hyperlink;  // index into hyperlinks()
    };
    struct Paragraph {
        Id id = 0;
        std::wstring text;         // without the paragraph mark
        std::vector<Id> pictures;  // at the start of the paragraph, in order
    };
    struct Hyperlink {
        Id picture = 0;
        std::wstring address, sub_address;
    };

    // The paragraphs of a body text: one per line (CR LF, CR or LF ends a line); always at
    // least one.
    explicit WordDocumentModel(std::wstring_view body);

    const std::vector<Paragraph>& paragraphs() const noexcept { return paragraphs_; }
    const std::vector<Picture>& pictures() const noexcept { return pictures_; }
    const std::vector<Hyperlink>& hyperlinks() const noexcept { return hyperlinks_; }
    std::optional<size_t> paragraph_index(Id id) const;
    const Picture* picture(Id id) const;

    // Inserts an empty paragraph before the paragraph `before`; returns the new one's ID.
    Id add_paragraph_before(Id before);
    // Replaces a paragraph's text. Line breaks in `text` start further paragraphs after it.
    void set_paragraph_text(Id paragraph, std::wstring_view text);
    // A paragraph's range text as Word reports it: the text and its mark (CR).
    std::wstring range_text(Id paragraph) const;
    // Places a picture at the start of the document; returns its ID.
    Id add_picture(std::wstring source, bool linked, bool saved_with_document);
    // Links a picture; returns the hyperlink's index.
    size_t add_hyperlink(Id picture, std::wstring address, std::wstring sub_address);

    // The document as a plain body (paragraphs joined by CR LF) and as HTML.
    std::wstring body() const;
    std::wstring html() const;
    // The whole text as Word's Content.Text reads it (each paragraph ends with CR).
    std::wstring content_text() const;

private:
    std::vector<Paragraph>::iterator find(Id id);

    std::vector<Paragraph> paragraphs_;
    std::vector<Picture> pictures_;
    std::vector<Hyperlink> hyperlinks_;
    Id next_id_ = 1;
};

}  // namespace sim::mapi
