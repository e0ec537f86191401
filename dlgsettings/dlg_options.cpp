/*
 * Runs the settings window for a COM host. Both DisplayOptions entries end in display(), which
 * fills the shared library state, reads the settings, blocks in the modal window and then clears
 * the state again. The five-argument entry first checks its objects and installs the translator;
 * the four-argument one goes straight to display().
 */
#include "dlgsettings/dlg_options.h"

#include "T4OLDlgSettings.h"
#include "dlgsettings/library_state.h"
#include "dlgsettings/settings_form.h"
#include "dlgsettings/settings_store.h"
#include "kit/com/bstr.h"
#include "shared/dialogs/dialog_languages.h"
#include "shared/runtime/guard.h"

namespace dlgsettings {

using kit::com::ComPtr;
using kit::com::to_wstring;
using modErroHandling::subSetLastStep;

namespace {

void report(const wchar_t* description, const wchar_t* procedure) {
    modErroHandling::subErrorHandler(description, 0, 0, procedure);
}

// Steps 4 to 11 of both entries: the window hidden if shown, the names, a new store, the
// engine, the read, the modal window, and the store and engine dropped again.
void display(BSTR trade_mark, BSTR short_name, IDispatch* engine, const wchar_t* procedure) {
    LibraryState& state = library_state();
    ++state.displays;
    try {
        frmSettings& form = settings_form();
        if (form.blnLoaded) form.Hide();
        state.TradeMarkName = to_wstring(trade_mark);
        state.ShortName = to_wstring(short_name);
        state.objCommonSettings = std::make_unique<cSettings>(state.ShortName);
        // Cleared first, so a null engine leaves objPNR empty; an engine without IPNRLanguage
        // raises "Type mismatch" and the window is not shown.
        state.objPNR.reset();
        if (engine) shared::check(engine->QueryInterface(IID_IPNRLanguage, state.objPNR.put_void()), L"Type mismatch");
        state.objCommonSettings->GetSettings();
        form.show_modal();
    } catch (...) {
        const shared::ErrorDetails e = shared::current_error(procedure);
        modErroHandling::subErrorHandler(e.description, e.number, e.line, e.procedure);
    }
    // Reached after a normal close and after a caught failure alike. Unload has its own wrapper so
    // that an error in it can't skip the resets and the count below.
    shared::ignoring_errors([&] { settings_form().Unload(); });
    state.objCommonSettings.reset();
    state.objPNR.reset();
    --state.displays;
}

}  // namespace

HRESULT CDlgOptionsEMail::final_construct() {
    // The static initialiser runs install_support_modules() once, however many objects are
    // created; the comma expression then yields true.
    static const bool installed = (install_support_modules(), true);
    (void)installed;
    library_state().blnSMSButton = true;
    return S_OK;
}

HRESULT CDlgOptionsEMail::query_extra(REFIID riid, void** ppv) {
    // A request for the event-style dispinterface ID is answered with the IDlgOptions2 pointer;
    // other IDs reaching here get E_NOINTERFACE.
    if (IsEqualIID(riid, DIID__DlgOptionsEMail)) return kit::com::hand_out(static_cast<IDlgOptions2*>(this), ppv);
    return E_NOINTERFACE;
}

STDMETHODIMP CDlgOptionsEMail::DisplayOptions(BSTR strTradeMarkName, BSTR strShortName, BSTR, IDispatch* pPNR,
                                              IDispatch* pLangTrans) {
    shared::ignoring_errors([&] {
        subSetLastStep(L"DisplayOptions has been called");
        // These returns leave only the lambda, so the host still receives S_OK.
        if (!pLangTrans) return report(L"pLangTrans Is Nothing", L"IDlgOptions2_DisplayOptions");
        if (!pPNR) return report(L"pPNR Is Nothing", L"IDlgOptions2_DisplayOptions");
        ComPtr<ITolvoLangTranslator> translator;
        if (FAILED(pLangTrans->QueryInterface(IID_ITolvoLangTranslator, translator.put_void())) || !translator)
            return report(L"pLangTrans has incorrect type", L"IDlgOptions2_DisplayOptions");
        shared::guarded(L"DisplayOptions", [&] { shared::dialogs::LNG_SetTranslator(translator.get()); });
        display(strTradeMarkName, strShortName, pPNR, L"DisplayOptions");
    });
    return S_OK;
}

// A null pPNR is accepted here, unlike in the five-argument entry.
STDMETHODIMP CDlgOptionsEMail::DisplayOptions(BSTR strTradeMarkName, BSTR strShortName, BSTR, IDispatch* pPNR) {
    shared::ignoring_errors([&] {
        subSetLastStep(L"DisplayOptions has been called");
        display(strTradeMarkName, strShortName, pPNR, L"DlgOptionsEMail::IDlgOptions_DisplayOptions");
    });
    return S_OK;
}

STDMETHODIMP CDlgOptionsEMail::PutLanguageID(BSTR strLanguageID) {
    shared::ignoring_errors([&] { shared::dialogs::LNG_SetLanguageID(to_wstring(strLanguageID)); });
    return S_OK;
}

}  // namespace dlgsettings
