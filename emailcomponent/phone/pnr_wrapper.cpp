/*
 * Connects to the phone-number engine in two ways. Load asks the engine's COM object for the path
 * of a library, loads it and builds a chain of parent, parser and synchronous parser, which
 * ParseNumber then uses. IsAvailable and CreatePNRObject go through COM alone and make a new
 * engine object on each call. Load must have succeeded before ParseNumber or IsAvailable can give
 * a positive answer.
 */
#include "emailcomponent/phone/pnr_wrapper.h"

#include "TolvoPNR.h"
#include "kit/com/bstr.h"

namespace tec {

using TolvoPNR::MakePNRText;
using TolvoPNR::PNR_OK;

// The engine's callback: takes each parse result, releases it and lets Parse go on.
class PNRWrapper::Callback final : public TolvoPNR::IParserCallbackSync {
public:
    bool PNR_CALL OnParseResult(TolvoPNR::IParseResult* result) override {
        if (result) result->Release();
        return true;
    }
};

namespace {

HRESULT create_parent(kit::com::ComPtr<IPNRParent>& parent) {
    CLSID clsid;
    HRESULT hr = CLSIDFromProgID(L"TolvoPNR.PNRParent", &clsid);
    if (FAILED(hr)) return hr;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IPNRParent, parent.put_void());
    if (FAILED(hr)) return hr;
    // A creation that succeeds without giving a pointer counts as a failure, so callers may use
    // parent after S_OK.
    return parent ? S_OK : E_FAIL;
}

}  // namespace

PNRWrapper::PNRWrapper() : callback_(std::make_unique<Callback>()) {}

PNRWrapper::~PNRWrapper() { Unload(); }

bool PNRWrapper::Load() {
    // Starting from the empty state lets Load be called again without losing the earlier library
    // handle.
    Unload();
    kit::com::ComPtr<IPNRParent> com_parent;
    kit::com::Bstr path;
    if (FAILED(create_parent(com_parent)) || FAILED(com_parent->GetPNREnginePath(path.put())) || path.length() == 0)
        return false;
    library_ = LoadLibraryW(path.get());
    if (!library_) return false;
    auto create = reinterpret_cast<TolvoPNR::CreatePNRParentFunction>(
        reinterpret_cast<void*>(GetProcAddress(library_, TolvoPNR::kCreatePNRParentExport)));
    if (!create) return false;
    TolvoPNR::IEngineParent* parent = nullptr;
    if (create(MakePNRText(L""), &parent) != PNR_OK || !parent) return false;
    // The local holders release what was made so far on an early return. The library itself stays
    // in library_ until the next Unload.
    TolvoPNR::PNRPtr<TolvoPNR::IEngineParent> parent_holder(parent);
    TolvoPNR::IParser* parser = nullptr;
    if (parent->GetParser(MakePNRText(L"en"), &parser) != PNR_OK || !parser) return false;
    TolvoPNR::PNRPtr<TolvoPNR::IParser> parser_holder(parser);
    TolvoPNR::ISyncParser* sync = nullptr;
    if (parser->CreateSyncParser(callback_.get(), &sync) != PNR_OK || !sync) return false;
    // The members are filled only when all three objects exist, so loaded() does not report a
    // half-built chain.
    parent_ = std::move(parent_holder);
    parser_ = std::move(parser_holder);
    sync_parser_.reset(sync);
    return true;
}

void PNRWrapper::Unload() {
    // The order matters: the synchronous parser goes before the parser and parent it came from,
    // and the library last, because releasing the objects still runs its code.
    sync_parser_.reset();
    parser_.reset();
    parent_.reset();
    if (library_) {
        FreeLibrary(library_);
        library_ = nullptr;
    }
}

std::optional<std::wstring> PNRWrapper::ParseNumber(const std::wstring& number, const std::wstring& country) const {
    if (!sync_parser_) return std::nullopt;
    const auto empty = MakePNRText(L"");
    TolvoPNR::IParseResult* result = nullptr;
    if (sync_parser_->Parse(MakePNRText(number), empty, MakePNRText(country), empty, empty, empty, 0, 1, 1,
                            &result) != PNR_OK ||
        !result)
        return std::nullopt;
    TolvoPNR::PNRPtr<TolvoPNR::IParseResult> result_holder(result);
    TolvoPNR::ICandidateList* list = nullptr;
    if (result->GetCandidates(&list) != PNR_OK || !list) return std::nullopt;
    TolvoPNR::PNRPtr<TolvoPNR::ICandidateList> list_holder(list);
    if (list->Count() == 0) return std::nullopt;
    // Only the first candidate counts; further ones are ignored.
    TolvoPNR::INumber* first = nullptr;
    if (list->Item(0, &first) != PNR_OK || !first) return std::nullopt;
    TolvoPNR::PNRPtr<TolvoPNR::INumber> number_holder(first);
    const wchar_t* text = first->Text();
    if (!text) return std::nullopt;
    // The copy is made before the holders release the number that owns the text.
    return std::wstring(text);
}

bool PNRWrapper::IsAvailable() const {
    // parser_ shows that Load succeeded; the rest tests the COM side afresh, at the cost of
    // creating an engine object per call.
    if (!parser_) return false;
    kit::com::ComPtr<IDispatch> language;
    if (FAILED(CreatePNRObject(language))) return false;
    kit::com::ComPtr<IPNRLanguage> typed;
    kit::com::ComPtr<IPNRSimpleParser> simple;
    return SUCCEEDED(language.query(typed)) && SUCCEEDED(typed->GetParser(nullptr, simple.put())) && simple;
}

HRESULT CreatePNRObject(kit::com::ComPtr<IDispatch>& object) {
    // Cleared first, so a failure on the way leaves the caller with null and not with an earlier
    // object.
    object = nullptr;
    kit::com::ComPtr<IPNRParent> parent;
    HRESULT hr = create_parent(parent);
    if (FAILED(hr)) return hr;
    kit::com::Bstr empty(L"");
    hr = parent->Initialize(empty.get());
    if (FAILED(hr)) return hr;
    kit::com::Bstr code(L"EN");
    kit::com::ComPtr<IPNRLanguage> language;
    hr = parent->GetLanguage(code.get(), language.put());
    if (FAILED(hr)) return hr;
    if (!language) return E_FAIL;
    return language.query(object);
}

}  // namespace tec
