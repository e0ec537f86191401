// Word's document objects for the mail editor of an inspector: Document, Paragraphs,
// Paragraph, Range, InlineShapes, InlineShape, LinkFormat, Hyperlinks, Hyperlink, over a
// WordDocumentModel. Each change is written back to the mail: its Body, and its HTMLBody
// when the mail's BodyFormat is HTML, so the object model and the library see the
// edited mail at once.
//
// Word's failures reach the caller as 0x800A0000 | Word's error number (5152 for a
// picture that cannot be loaded). Called on the UI thread only.
#pragma once

#include "kit/com/com_ptr.h"
#include "sim/mapi/library_object.h"
#include "sim/mapi/word_document.h"

namespace sim::mapi {

class CWordDocument;

// What the document's own ranges and pictures answer, so that a Range or an Anchor
// argument can be taken back to the part it stands for.
struct IWordDocumentPart : public IUnknown {
    virtual CWordDocument* STDMETHODCALLTYPE document() = 0;
    // The paragraph of a range (0: the whole content), or the picture of an inline shape.
    virtual WordDocumentModel::Id STDMETHODCALLTYPE part() = 0;
};

}  // namespace sim::mapi

__CRT_UUID_DECL(sim::mapi::IWordDocumentPart, 0xdee0b8d1, 0xbcce, 0x4258, 0xa5, 0xab, 0xf2, 0x80, 0x4c, 0x29, 0x66, 0x32)

namespace sim::mapi {

class CWordDocument : public kit::com::ObjectRoot<CWordDocument>, public LibraryObject {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch>;
    // `mail` is the inspector's current item; the paragraphs start as its Body.
    CWordDocument(ComPtr<IDispatch> mail, std::wstring body);

    WordDocumentModel& model() noexcept { return model_; }
    // Writes the document back to the mail.
    HRESULT changed();
    // Word's failure `number` with a description.
    HRESULT word_error(long number, const std::wstring& text) const;

protected:
    HRESULT invoke(DispatchCall& call, Variant& result) override;

private:
    HRESULT add_picture(DispatchCall& call, Variant& result);
    HRESULT add_hyperlink(DispatchCall& call, Variant& result);
    HRESULT add_paragraph(DispatchCall& call, Variant& result);

    ComPtr<IDispatch> mail_;
    WordDocumentModel model_;
};

}  // namespace sim::mapi
