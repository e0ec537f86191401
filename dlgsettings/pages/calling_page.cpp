#include "dlgsettings/pages/calling_page.h"

#include "dlgsettings/lang_keys.h"
#include "dlgsettings/library_state.h"
#include "kit/com/bstr.h"
#include "kit/com/variant.h"
#include "shared/runtime/guard.h"
#include "shared/runtime/late_object.h"
#include "shared/runtime/text_replace.h"

namespace dlgsettings {

using kit::com::Bstr;
using kit::com::ComPtr;
using kit::com::Variant;
using modErroHandling::subSetLastStep;

namespace {

const wchar_t kCountryDialog[] = L"TolvoDialog.TolvoHighlightSettings2";

IPNRLanguage& engine() {
    IPNRLanguage* pnr = library_state().objPNR.get();
    if (!pnr) shared::raise(shared::vb_error::ObjectNotSet, L"Object variable or With block variable not set");
    return *pnr;
}

std::wstring text_of(HRESULT (STDMETHODCALLTYPE IPNRCountry::*member)(BSTR*), IPNRCountry* country) {
    Bstr value;
    shared::check((country->*member)(value.put()), L"IPNRCountry");
    return value.str();
}

}  // namespace

ComPtr<IPNRCountry> uscCalling::country_by_key(const std::wstring& key) {
    ComPtr<IPNRCountry> country;
    if (FAILED(engine().GetCountryByKey(Bstr(key).get(), country.put()))) country.reset();
    return country;
}

void uscCalling::build() {
    uscOutgoing_ = &heading(120, 0, 5805, 420);
    icon(place(120, 630, 390, 465), L'C');
    label(L"lblAssumeCountryExpl", L"LNGDEFAULTPREFIXSHORT", place(450, 500, 5520, 495), place(0, -75, 5415, 570));
    chkAssumeCountry_ = &standard_checkbox(L"chkAssumeCountry", L"", place(585, 990, 195, 315));
    btnCountry_ = &button(L"btnCountry", place(870, 975, 4890, 390), [this] { btnCountry_Click(); });
    uscIncoming_ = &heading(120, 1560, 5805, 300);
    show(uscIncoming_->window(), false);
    chkOpenContact_ = &checkbox(525, 2085, 5190, 735, false);
    chkCreateContactForUnkownCaller_ = &standard_checkbox(
        L"chkCreateContactForUnkownCaller", L"LNGCREATECONTACTFORUNKNOWNCALLER", place(900, 3270, 4935, 495), false);
}

void uscCalling::UserControl_Initialize() {
    shared::guarded(L"UserControl_Initialize", [&] {
        subSetLastStep(L"Opening calling tab");
        shared::dialogs::subTranslateControls(controls());
        uscOutgoing_->put_Caption(modLangs::LNGOUTGOINGCALLS());
        uscIncoming_->put_Caption(modLangs::LNGINCOMINGCALLS());
        shared::dialogs::LNG_SetFormCharSet(controls());
        subGetSettings();
        chkOpenContact_->put_Caption(
            shared::replace_all(modLangs::LNGOPENCONTACTONINCOMINGCALL(), L"%s", library_state().ShortName));
    });
}

void uscCalling::subGetSettings() {
    shared::guarded(L"subGetSettings", [&] {
        subSetLastStep(L"Setting captions for the Calling tab");
        const cSettings& settings = store();
        // The older entry hands in no engine: no country to show or choose, and the stored
        // one stays as it is.
        if (library_state().objPNR) {
            ComPtr<IPNRCountry> country = country_by_key(settings.CountryName);
            if (!country) shared::check(engine().get_CurrentCountry(country.put()), L"CurrentCountry");
            subSetCountryButton(country.get());
        } else {
            btnCountry_->put(L"Enabled", Variant(false));
        }
        set_checked(*chkAssumeCountry_, settings.AssumeCountry);
        chkOpenContact_->put_Value(settings.OpenContactOnIncomingCall);
        // The hidden box is filled too, so that saving the page keeps the stored value.
        set_checked(*chkCreateContactForUnkownCaller_, settings.CreateContactForUnkownCaller);
    });
}

void uscCalling::subSetCountryButton(IPNRCountry* country) {
    if (!country) shared::raise(shared::vb_error::ObjectNotSet, L"Object variable or With block variable not set");
    shared::check(btnCountry_->put(L"Caption", Variant(std::wstring(6, L' ') + text_of(&IPNRCountry::get_Name, country) +
                                                       L" (+" + text_of(&IPNRCountry::get_DiallingPrefix, country) +
                                                       L") ...")),
                  L"Caption");
    shared::check(btnCountry_->put(L"Tag", Variant(text_of(&IPNRCountry::get_Key, country))), L"Tag");
    // A flag that cannot be read or shown leaves the picture as it was.
    ComPtr<IPictureDisp> flag;
    if (SUCCEEDED(country->get_Flag(flag.put())) && flag)
        btnCountry_->put(L"Picture", Variant(static_cast<IDispatch*>(flag.get())));
}

void uscCalling::btnCountry_Click() {
    shared::guarded(L"btnCountry_Click", [&] {
        subSetLastStep(L"Browsing for new default country using PNR");
        const std::wstring key = btnCountry_->text(L"Tag");
        ComPtr<IDispatch> object;
        shared::check(kit::com::create_instance(kCountryDialog, object), kCountryDialog);
        if (!object) return;
        const shared::LateObject dialog(object);
        dialog.put(L"Mode", Variant(1L));
        dialog.put(L"CurrentCountry", Variant(key));
        dialog.put(L"Caption", Variant(modLangs::LNGOUTLOOKDIALOGCAPTION()));
        dialog.call(L"Show");
        if (dialog.text(L"Result") != L"Ok") return;
        const ComPtr<IPNRCountry> chosen = country_by_key(dialog.text(L"SelectedCountry"));
        subSetCountryButton(chosen.get());
    });
}

void uscCalling::subSaveSettings() {
    shared::guarded(L"uscCalling.subSaveSettings", [&] {
        subSetLastStep(L"Saving Calling settings");
        cSettings& settings = store();
        if (library_state().objPNR) {
            const ComPtr<IPNRCountry> country = country_by_key(btnCountry_->text(L"Tag"));
            if (!country)
                shared::raise(shared::vb_error::ObjectNotSet, L"Object variable or With block variable not set");
            settings.DefaultPrefix = text_of(&IPNRCountry::get_DiallingPrefix, country.get());
            settings.CountryName = text_of(&IPNRCountry::get_Key, country.get());
        }
        settings.AssumeCountry = checked(*chkAssumeCountry_);
        settings.OpenContactOnIncomingCall = chkOpenContact_->Value();
        settings.CreateContactForUnkownCaller = checked(*chkCreateContactForUnkownCaller_);
    });
}

}  // namespace dlgsettings
