/*
 * Serves a mail's document to late-bound callers, who name each member they want.
 * CWordDocument::invoke hands out the content range and three collections, and these make a
 * CWordPart for an element when it is asked for. A part holds no text or picture data, only a
 * reference to the document and an id, and looks the rest up in the shared model at each call.
 * Edits go the other way: they change the model first, and changed() then copies the result into
 * the mail.
 */
#include "sim/mapi/word_editor.h"

#include "SafeTolvoO.h"
#include "kit/com/late_call.h"
#include "sim/mapi/collection.h"

namespace sim::mapi {
namespace {

using Id = WordDocumentModel::Id;

constexpr long kLinkedPicture = 4;    // wdInlineShapeLinkedPicture
constexpr long kEmbeddedPicture = 3;  // wdInlineShapePicture

// The part of this document that an argument stands for.
std::optional<Id> part_of(CWordDocument& doc, IDispatch* object) {
    // An argument the caller left out arrives here as null and counts as no part.
    if (!object) return std::nullopt;
    ComPtr<IWordDocumentPart> part;
    // Foreign objects do not answer this interface, and a part of another document is refused too,
    // because an id means something only in the model that issued it.
    if (FAILED(object->QueryInterface(__uuidof(IWordDocumentPart), part.put_void())) || part->document() != &doc)
        return std::nullopt;
    // The answer may be 0, the whole content, which callers must tell apart from the empty
    // optional.
    return part->part();
}

// One class plays five kinds of Word object, and kind_ decides which member names it answers. The
// part keeps the document alive, so a script may hold a Range after dropping the Document. As it
// copies no data, it also shows edits made after it was handed out.
class CWordPart : public kit::com::ObjectRoot<CWordPart>, public LibraryObject, public IWordDocumentPart {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch, IWordDocumentPart>;
    enum class Kind { Paragraph, Range, InlineShape, LinkFormat, Hyperlink };

    CWordPart(Kind kind, ComPtr<CWordDocument> doc, Id id)
        : LibraryObject(shape_of(kind)), kind_(kind), doc_(std::move(doc)), id_(id) {}

    // One IUnknown for both bases; ComObject supplies it.
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override = 0;
    STDMETHODIMP_(ULONG) AddRef() override = 0;
    STDMETHODIMP_(ULONG) Release() override = 0;

    // The pointer is borrowed: no reference is added, so it holds only while the part lives.
    CWordDocument* STDMETHODCALLTYPE document() override { return doc_.get(); }
    Id STDMETHODCALLTYPE part() override { return id_; }

protected:
    HRESULT invoke(DispatchCall& call, Variant& result) override;

private:
    // Static because the constructor calls it for the base class, before kind_ is set.
    static REFIID shape_of(Kind kind) {
        switch (kind) {
            case Kind::Paragraph: return DIID_Paragraph;
            case Kind::Range: return DIID_Range;
            case Kind::InlineShape: return DIID_InlineShape;
            case Kind::LinkFormat: return DIID_LinkFormat;
            case Kind::Hyperlink: return DIID_Hyperlink;
        }
        // Reached only for a value outside the enum; the switch covers every named kind.
        return DIID_Range;
    }
    HRESULT range_member(DispatchCall& call, Variant& result);

    Kind kind_;
    ComPtr<CWordDocument> doc_;
    // For a Range 0 means the whole content, while for a Hyperlink 0 is the first link.
    Id id_;  // paragraph, picture, or hyperlink index
};

// Makes the part that callers receive for an id of this document. The result is empty when the
// object could not be made.
ComPtr<IDispatch> word_part(CWordPart::Kind kind, CWordDocument& doc, Id id) {
    auto p = make_library_object<CWordPart>(kind, ComPtr<CWordDocument>(&doc), id);
    return p ? ComPtr<IDispatch>(p->dispatch()) : nullptr;
}

HRESULT CWordPart::invoke(DispatchCall& call, Variant& result) {
    WordDocumentModel& model = doc_->model();
    switch (kind_) {
        case Kind::Paragraph:
            if (!call.is(L"Range")) return DISP_E_MEMBERNOTFOUND;
            // A caller can keep a Paragraph after an edit has removed it from the model, so the id
            // is checked at each use.
            if (!model.paragraph_index(id_)) return doc_->word_error(kWordCommandFailed, L"The paragraph is gone");
            // The range takes over the paragraph's id: paragraph 7 gives range 7. The temporary
            // pointer lives to the end of the statement, which keeps the raw pointer valid during
            // the conversion.
            result = object_variant(word_part(Kind::Range, *doc_, id_).get());
            return S_OK;
        case Kind::Range: return range_member(call, result);
        // Both kinds carry the picture's id and so share one set of names: the LinkFormat of
        // picture 5 reads the source of picture 5. LinkFormat is a null object for an embedded
        // picture, as Hyperlink is for a picture without a link.
        case Kind::InlineShape:
        case Kind::LinkFormat: {
            const auto* pic = model.picture(id_);
            if (call.is(L"Type")) result = Variant(pic->linked ? kLinkedPicture : kEmbeddedPicture);
            else if (call.is(L"LinkFormat")) result = object_variant(pic->linked ? word_part(Kind::LinkFormat, *doc_, id_).get() : nullptr);
            else if (call.is(L"Hyperlink")) result = object_variant(pic->hyperlink ? word_part(Kind::Hyperlink, *doc_, static_cast<Id>(*pic->hyperlink)).get() : nullptr);
            else if (call.is(L"SourceFullName")) result = Variant(std::wstring_view(pic->source));
            else if (call.is(L"SavePictureWithDocument")) result = Variant(pic->saved_with_document);
            else return DISP_E_MEMBERNOTFOUND;
            return S_OK;
        }
        case Kind::Hyperlink: {
            // Here the id is a position in the list, not an id issued by the model.
            const auto& link = model.hyperlinks()[id_];
            if (call.is(L"Address")) result = Variant(std::wstring_view(link.address));
            else if (call.is(L"SubAddress")) result = Variant(std::wstring_view(link.sub_address));
            else return DISP_E_MEMBERNOTFOUND;
            return S_OK;
        }
    }
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT CWordPart::range_member(DispatchCall& call, Variant& result) {
    if (!call.is(L"Text")) return DISP_E_MEMBERNOTFOUND;
    WordDocumentModel& model = doc_->model();
    // The whole content belongs to no single paragraph, so id 0 skips the lookup.
    if (id_ != 0 && !model.paragraph_index(id_)) return doc_->word_error(kWordCommandFailed, L"The paragraph is gone");
    if (!call.is_put()) {
        result = Variant(id_ == 0 ? model.content_text() : model.range_text(id_));
        return S_OK;
    }
    auto text = call.value_text();
    // Refused before the model is touched, so a value that is not text changes nothing.
    if (!text) return DISP_E_TYPEMISMATCH;
    // Writing the whole content builds a new model from the text alone, so nothing of the old
    // paragraphs, pictures or links is carried over. It is assigned in place, and parts already
    // handed out look into the new model from then on.
    if (id_ == 0) model = WordDocumentModel(*text);
    else model.set_paragraph_text(id_, *text);
    // The model is already edited here. If the mail refuses the text, the caller gets the error,
    // but the edit stays in the model.
    return doc_->changed();
}

}  // namespace

CWordDocument::CWordDocument(ComPtr<IDispatch> mail, std::wstring body)
    : LibraryObject(DIID_Document), mail_(std::move(mail)), model_(body) {}

// Puts Word's number into the low 16 bits: 5152 is 0x1420, which gives 0x800A1420. A number above
// 0xFFFF would spill into the upper half.
HRESULT CWordDocument::word_error(long number, const std::wstring& text) const {
    return fail(static_cast<HRESULT>(0x800A0000u | static_cast<unsigned long>(number)), text);
}

// Every edit ends here, after the model has changed. Body is put first and HTMLBody second, so a
// failure of the second leaves the new Body in the mail.
HRESULT CWordDocument::changed() {
    kit::com::LateCallError error;
    HRESULT hr = kit::com::late_put(mail_.get(), L"Body", Variant(std::wstring_view(model_.body())), &error);
    if (FAILED(hr)) return fail(hr, L"The mail cannot take the edited text: " + error.description);
    Variant format;
    // 2 is Outlook's olFormatHTML. A mail whose BodyFormat cannot be read, or is no number, is
    // treated as not HTML and the call still succeeds.
    if (SUCCEEDED(kit::com::late_get(mail_.get(), L"BodyFormat", format)) && format.as_long().value_or(0) == 2) {
        hr = kit::com::late_put(mail_.get(), L"HTMLBody", Variant(std::wstring_view(model_.html())), &error);
        if (FAILED(hr)) return fail(hr, L"The mail cannot take the edited HTML: " + error.description);
    }
    return S_OK;
}

HRESULT CWordDocument::invoke(DispatchCall& call, Variant& result) {
    // The functions below capture this reference, so a collection keeps working when the caller
    // has released the document.
    ComPtr<CWordDocument> self(this);
    CollectionSource source;
    if (call.is(L"Content")) {
        result = object_variant(word_part(CWordPart::Kind::Range, *this, 0).get());
        return S_OK;
    }
    if (call.is(L"Paragraphs")) {
        // Count and elements are read from the model at each request, so a collection obtained
        // before an Add also shows the added paragraph.
        source.count = [self] { return self->model().paragraphs().size(); };
        source.element = [self](size_t i) {
            return word_part(CWordPart::Kind::Paragraph, *self, self->model().paragraphs()[i].id);
        };
        source.extra = [self](DispatchCall& c, Variant& r) { return c.is(L"Add") ? self->add_paragraph(c, r) : DISP_E_MEMBERNOTFOUND; };
        result = object_variant(make_collection(DIID_Paragraphs, std::move(source)).get());
    } else if (call.is(L"InlineShapes")) {
        source.count = [self] { return self->model().pictures().size(); };
        source.element = [self](size_t i) {
            return word_part(CWordPart::Kind::InlineShape, *self, self->model().pictures()[i].id);
        };
        source.extra = [self](DispatchCall& c, Variant& r) { return c.is(L"AddPicture") ? self->add_picture(c, r) : DISP_E_MEMBERNOTFOUND; };
        result = object_variant(make_collection(DIID_InlineShapes, std::move(source)).get());
    } else if (call.is(L"Hyperlinks")) {
        source.count = [self] { return self->model().hyperlinks().size(); };
        // Links are identified by position, so the index itself serves as the id.
        source.element = [self](size_t i) { return word_part(CWordPart::Kind::Hyperlink, *self, static_cast<Id>(i)); };
        source.extra = [self](DispatchCall& c, Variant& r) { return c.is(L"Add") ? self->add_hyperlink(c, r) : DISP_E_MEMBERNOTFOUND; };
        result = object_variant(make_collection(DIID_Hyperlinks, std::move(source)).get());
    } else {
        return DISP_E_MEMBERNOTFOUND;
    }
    return S_OK;
}

// With a Range the new paragraph goes before that paragraph, without one at the end of the
// document.
HRESULT CWordDocument::add_paragraph(DispatchCall& call, Variant& result) {
    Id before = 0;
    if (call.arg(0)) {
        auto part = part_of(*this, call.object(0).get());
        // Three cases fail alike: an object that is no part of this document, the whole content
        // (0), and a paragraph that no longer exists.
        if (!part || *part == 0 || !model_.paragraph_index(*part))
            return word_error(kWordCommandFailed, L"Range is not a paragraph range of this document");
        before = *part;
    }
    Id added = 0;
    if (before) {
        added = model_.add_paragraph_before(before);
    } else {
        // Appends by giving the last paragraph a closing paragraph mark and taking whichever
        // paragraph is last afterwards as the new one. This needs a model with at least one
        // paragraph.
        model_.set_paragraph_text(model_.paragraphs().back().id, model_.paragraphs().back().text + L"\r");
        added = model_.paragraphs().back().id;
    }
    result = object_variant(word_part(CWordPart::Kind::Paragraph, *this, added).get());
    return changed();
}

HRESULT CWordDocument::add_picture(DispatchCall& call, Variant& result) {
    auto file_name = call.text(0);
    if (!file_name) return DISP_E_PARAMNOTOPTIONAL;
    if (call.arg(3)) return word_error(kWordCommandFailed, L"A picture is placed at the start of the document only");
    const bool link = call.flag(1).value_or(false);
    // Without an explicit value, saving is the opposite of linking: no flags give an embedded
    // picture, and link alone gives a linked one that is not saved. Only an explicit false for
    // both leaves the picture neither linked nor saved.
    const bool save = call.flag(2).value_or(!link);
    // The file test is passed in as a function; a directory does not count as a file. The check
    // comes before the model changes, so a refused picture leaves no trace.
    const long error = picture_error(*file_name, link, save, [](const std::wstring& path) {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    });
    if (error == kWordBadFileName) return word_error(error, L"This is not a valid file name: " + *file_name);
    if (error) return word_error(error, L"A picture must be linked or saved with the document");
    const Id picture = model_.add_picture(*file_name, link, save);
    result = object_variant(word_part(CWordPart::Kind::InlineShape, *this, picture).get());
    return changed();
}

HRESULT CWordDocument::add_hyperlink(DispatchCall& call, Variant& result) {
    auto anchor = part_of(*this, call.object(0).get());
    // A missing anchor ends here as well, since part_of returns nothing for null.
    if (!anchor || !model_.picture(*anchor))
        return word_error(kWordCommandFailed, L"Anchor is not an inline shape of this document");
    // Address and sub-address may be left out and are then empty. The returned position becomes
    // the id of the Hyperlink part.
    const size_t link = model_.add_hyperlink(*anchor, call.text(1).value_or(L""), call.text(2).value_or(L""));
    result = object_variant(word_part(CWordPart::Kind::Hyperlink, *this, static_cast<Id>(link)).get());
    return changed();
}

}  // namespace sim::mapi
