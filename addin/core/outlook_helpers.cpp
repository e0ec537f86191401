/*
 * Attaches the add-in to Outlook through automation and does small jobs on its objects: showing a
 * message, deleting toolbars, storing an address in a contact and testing attachments.
 * subStartOutlook fills the globals oua and oun; subAddEmailToContact hands oua to subShowMessage
 * to tell the user the outcome. The component, the contact look-up and the clean-up come through
 * runtime_hooks, and each hook is tested before it is called. Members are called by name, so a
 * misspelt one shows only at run time.
 */
#include "addin/core/outlook_helpers.h"

#include <windows.h>

#include "addin/core/error_handling.h"
#include "addin/core/lang_keys.h"
#include "addin/core/message_box.h"
#include "addin/core/product.h"
#include "addin/core/runtime_hooks.h"
#include "shared/outlook/outlook_code.h"
#include "shared/runtime/error_handling.h"
#include "shared/runtime/guard.h"
#include "shared/runtime/text_replace.h"

namespace modOutlookCode {

using modErroHandling::subSetLastStep;
using shared::ignoring_errors;

namespace {

const wchar_t kCrLf[] = L"\r\n";

// An unset hook is skipped and errors are swallowed, so the failure paths of subStartOutlook can
// call this at any stage.
void release_all() {
    ignoring_errors([] {
        if (addin::runtime_hooks().release_all) addin::runtime_hooks().release_all();
    });
}

}  // namespace

// While oua is held the call does nothing, so the version and window checks run only when
// attaching anew. Both failure paths show their message before they release, and their return
// leaves the lambda.
void subStartOutlook(long default_folder) {
    subSetLastStep(L"Attempting to start MS Outlook 2000 or later");
    if (oua) return;
    ignoring_errors([&] {
        shared::ComPtr<IDispatch> application;
        const HRESULT hr = kit::com::create_instance(L"Outlook.Application", application, CLSCTX_SERVER);
        if (FAILED(hr) || !application) {
            const shared::Fault fault(static_cast<HRESULT>(0x800A01ADL), L"ActiveX component can't create object");
            modMain::fncMsgBox(modLangs::LNGO2KNEEDED() + kCrLf + std::to_wstring(fault.number()) + L" " +
                                   fault.description() + kCrLf + L"0",
                               MB_ICONHAND);
            release_all();
            return;
        }
        // oua is already set when the version is tested, so a version below 9 must go through
        // release_all.
        oua = LateObject(std::move(application));
        const long version = fncGetOutlookVersion();
        if (version < 9) {
            modMain::fncMsgBox(modLangs::LNGO2KNEEDED() + kCrLf + std::to_wstring(version), MB_ICONHAND);
            release_all();
            return;
        }
        oun = oua.call_object(L"GetNamespace", {Variant(L"MAPI")});
        // An Outlook started by automation can be without a window. With no explorer at all one is
        // added on the default folder; if some exist but none is active, the first is activated.
        if (!oua.object(L"ActiveExplorer")) {
            LateObject explorers = oua.object(L"Explorers");
            if (explorers.number(L"Count") == 0)
                explorers.call(L"Add", {Variant(oun.call_object(L"GetDefaultFolder", {Variant(default_folder)}).dispatch()),
                                        Variant(0L)});
            explorers.object(L"Item", {Variant(1L)}).call(L"Activate");
        }
    });
}

void install_outlook_starter() { set_outlook_starter(subStartOutlook); }

}  // namespace modOutlookCode

namespace modAssistant {

using kit::com::Variant;
using shared::LateObject;

void subShowMessage(const LateObject& application, const std::wstring& text) {
    shared::ignoring_errors([&] { application.object(L"ActiveWindow").call(L"Activate"); });
    // True only if an application was given and every Assistant call went through; otherwise the
    // same text goes to the error message box.
    const bool shown = application && shared::ignoring_errors([&] {
        modErroHandling::subSetLastStep(L"Creating Assistant to display message " + text);
        LateObject assistant = application.object(L"Assistant");
        assistant.put(L"Visible", Variant(true));
        assistant.call(L"DoAlert", {Variant(addin::kProductTitle), Variant(text), Variant(0L), Variant(4L), Variant(0L),
                                    Variant(-1L), Variant(false)});
    });
    if (!shown) modErroHandling::fncGlobalErrorMessage(text);
}

}  // namespace modAssistant

namespace modOutlookTools {

using kit::com::Variant;
using shared::LateObject;

void subRemoveToolbar(const LateObject& command_bars) {
    modErroHandling::subSetLastStep(L"Removing " + std::wstring(addin::kProductTitle) + L" from the explorer window");
    shared::ignoring_errors([&] {
        // Deleting shifts the later bars down: walk from the last.
        for (long i = command_bars.number(L"Count"); i >= 1; --i) {
            // Each bar has its own guard, so one that can't be read or deleted doesn't end the
            // walk.
            shared::ignoring_errors([&] {
                LateObject bar = command_bars.object(L"Item", {Variant(i)});
                if (bar.text(L"Name") == addin::kProductTitle) bar.call(L"Delete");
            });
        }
    });
}

void subAddEmailToContact(const LateObject& contact) {
    shared::guarded(L"modOutlookTools::subAddEmailToContact", [&] {
        modErroHandling::subSetLastStep(L"Adding an email to a selected contact");
        const auto& hooks = addin::runtime_hooks();
        const std::wstring email = contact.object(L"Emails").text(L"Item", {Variant(1L)});
        LateObject tec = hooks.tec ? hooks.tec() : LateObject();
        LateObject chosen =
            tec.call_object(L"TOpenAddEmailToContact", {Variant(tec.object(L"ABContacts").dispatch()), Variant(email)});
        if (!chosen) return;
        LateObject outlook_contact = hooks.outlook_contact ? hooks.outlook_contact(chosen) : LateObject();
        if (!outlook_contact) return;
        // The chosen contact's address count is itself the slot number: 2 writes Email2Address and
        // Email2AddressType. Outlook contacts have three such slots, so a count of 0 or 4 leaves
        // the item untouched and shows the not-added text.
        const long count = chosen.object(L"Emails").number(L"Count");
        const std::wstring full_name = chosen.text(L"FullName");
        if (count < 1 || count > 3) {
            std::wstring text = modLangs::LNGEMAILNOTADDED();
            text = shared::replace_all(text, L" X ", L"\r\n" + email + L" ");
            text = shared::replace_all(text, L"Y!", L"\r\n" + full_name + L"!");
            text = shared::replace_all(text, L"%s", addin::kHostName);
            modAssistant::subShowMessage(modOutlookCode::oua, text);
            return;
        }
        const std::wstring slot = std::to_wstring(count);
        outlook_contact.put((L"Email" + slot + L"Address").c_str(), Variant(email));
        outlook_contact.put((L"Email" + slot + L"AddressType").c_str(), Variant(L"SMTP"));
        outlook_contact.call(L"Save");
        std::wstring text = modLangs::LNGEMAILADDED();
        // The leading blank keeps a Z inside a word from being replaced. The name goes in last:
        // put in earlier, the " X" in "Ann Xu" would be replaced by the address.
        text = shared::replace_all(text, L" Z", L" " + slot);
        text = shared::replace_all(text, L" %s", std::wstring(L" ") + addin::kHostName);
        text = shared::replace_all(text, L" X", L" " + email);
        text = shared::replace_all(text, L" Y", L" " + full_name);
        modAssistant::subShowMessage(modOutlookCode::oua, text);
    });
}

}  // namespace modOutlookTools

namespace modRedemption {

using kit::com::Variant;
using shared::LateObject;

bool RDL_IsAttachmentsAvailable(const LateObject& attachments) {
    constexpr long kAttachFlags = 0x37140003L;  // PR_ATTACH_FLAGS
    constexpr long kRenderedInBody = 4;
    bool available = false;
    shared::guarded(L"modRedemption::RDL_IsAttachmentsAvailable", [&] {
        if (!attachments) return;
        const long count = attachments.number(L"Count");
        for (long i = 1; i <= count && !available; ++i) {
            const Variant flags = attachments.object(L"Item", {Variant(i)}).get(L"Fields", {Variant(kAttachFlags)});
            // The loop ends at the first hit: flags 4, 0, 4 stop it at the second attachment with
            // True. Flags that aren't numeric count as available too.
            available = !(shared::is_numeric(flags) && shared::number_of(flags) == kRenderedInBody);
        }
    });
    return available;
}

}  // namespace modRedemption
