/*
 * Makes the entry objects of the two dialog libraries through their ProgIDs and one shared helper,
 * and fills the actions dialog from the options before the caller gets it.
 */
#include "emailcomponent/core/dialogs.h"

#include "kit/com/bstr.h"

namespace tec {
namespace {

template <class I>
HRESULT create_by_prog_id(const wchar_t* prog_id, REFIID iid, kit::com::ComPtr<I>& out) {
    out = nullptr;
    CLSID clsid;
    HRESULT hr = CLSIDFromProgID(prog_id, &clsid);
    if (FAILED(hr)) return hr;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, iid, out.put_void());
    if (FAILED(hr)) return hr;
    // A creation that reports success but hands out no pointer becomes E_FAIL, so callers may use
    // the object after testing the result alone.
    return out ? S_OK : E_FAIL;
}

}  // namespace

HRESULT CreateActionsDialog(IOptions* options, IDispatch* translator, kit::com::ComPtr<IDlgActions>& dialog) {
    if (!options || !translator) return E_INVALIDARG;
    HRESULT hr = create_by_prog_id(L"T4OLDlgActions.DlgActions", IID_IDlgActions, dialog);
    if (FAILED(hr)) return hr;
    kit::com::Bstr text;
    // A name that cannot be read is left unset, and no setter's result is tested.
    if (SUCCEEDED(options->get_ToolbarHostName(text.put()))) dialog->put_ShortName(text.get());
    if (SUCCEEDED(options->get_TradeMarkName(text.put()))) dialog->put_TradeMarkName(text.get());
    dialog->put_LanguageTranslator(translator);
    return S_OK;
}

HRESULT CreateSettingsDialog(kit::com::ComPtr<IDlgOptions2>& dialog) {
    return FAILED(create_by_prog_id(L"T4OLDlgSettings.DlgOptionsEMail", IID_IDlgOptions2, dialog)) ? E_FAIL : S_OK;
}

}  // namespace tec
