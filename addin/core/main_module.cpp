/*
 * Starts the add-in inside Outlook, holds the state that the rest asks about (busy, quitting) and
 * takes everything down again. Main builds the global objects in numbered steps whose order
 * matters, since later steps use what earlier ones stored. install_runtime_hooks hands the shared
 * runtime functions that read these globals at call time, so they answer sensibly before Main has
 * filled them. subReleaseAll lets go of what Main set up, and subUninstall calls it before
 * starting the uninstaller.
 */
#include "addin/core/main_module.h"

#include <windows.h>

#include "addin/contacts/contacts_hooks.h"
#include "addin/contacts/mod_redemption.h"
#include "addin/core/call_repeat.h"
#include "addin/core/contacts_services.h"
#include "addin/core/error_handling.h"
#include "addin/core/event_chopper.h"
#include "addin/core/globals.h"
#include "addin/core/lang_keys.h"
#include "addin/core/languages.h"
#include "addin/core/message_box.h"
#include "addin/core/outlook_helpers.h"
#include "addin/core/product.h"
#include "addin/core/runtime_hooks.h"
#include "addin/core/settings_owner.h"
#include "addin/core/timer_form.h"
#include "addin/core/toolbar_services.h"
#include "addin/core/window_events.h"
#include "shared/outlook/outlook_code.h"
#include "shared/runtime/debug_log.h"
#include "shared/runtime/guard.h"
#include "shared/runtime/text_replace.h"
#include "shared/runtime/trace.h"
#include "kit/win/handle.h"

using kit::com::Variant;
using shared::ignoring_errors;
using shared::LateObject;
using namespace GlobalVariables;

namespace modMain {

std::shared_ptr<cEventChopper> objEventChopper;

namespace {

// Number of Lock_Inc calls not yet matched by a Lock_Dec; above 0 means busy.
long m_ncLocks = 0;
bool m_blnOutlookQuitting = false;

void point(int n) { modAPI::subTrace(L"modMain::Main point " + std::to_wstring(n)); }

// One step of Main: an error skips the step and Main goes on with the next.
template <class F>
void step(int n, F&& body) {
    point(n);
    ignoring_errors(std::forward<F>(body));
}

// Every open window of a collection ("Explorers", "Inspectors").
template <class F>
void for_each_window(const wchar_t* collection, F&& add) {
    LateObject windows = modOutlookCode::oua.object(collection);
    const long count = windows.number(L"Count");
    // Outlook collections count from 1, so the loop includes count itself.
    for (long i = 1; i <= count; ++i) add(windows.call_object(L"Item", {Variant(i)}));
}

}  // namespace

// Only two failures end the start early: RDL_Init and creating objCalendarReactions, which the
// window steps use without a check. The flags are reset first, so a second run does not inherit a
// quitting state or old locks.
void Main() {
    modAPI::subTrace(std::wstring(addin::kProductTitle) + L" Version " + addin::version_text());
    modAPI::subTrace(L"STARTED: '" + addin::now_text() + L"'");
    point(1);
    m_blnOutlookQuitting = false;
    m_ncLocks = 0;
    blnRefreshContacts = false;
    if (!ignoring_errors([] { modRedemption::RDL_Init(); })) return;
    point(2);
    point(3);
    if (!ignoring_errors([] { objCalendarReactions = std::make_shared<cCalendarReactions>(); })) return;
    ignoring_errors([] { modOutlookCode::subStartOutlook(10); });
    step(4, [] {
        if (!objCommonSettings) objCommonSettings = std::make_shared<cSettings>();
    });
    // Must come before step 6: with the client's translator already held, LNG_Load has no need to
    // create its own.
    step(5, [] {
        if (objCommonSettings && objCommonSettings->objTEC) {
            LateObject translator = objCommonSettings->objTEC.object(L"LanguageTranslator");
            modGenericLanguages::LNG_PutTranslator(translator.dispatch());
        }
    });
    step(6, [] { modGenericLanguages::LNG_Load(); });
    // Loaded before the window steps, because inspector sinks register their timers with this
    // form.
    step(7, [] { timer_form().Load(); });
    step(8, [] {
        objPNR = objCommonSettings->objTEC.object(L"PNR");
        addin::contacts::phone_engine().objPNR = kit::com::ComPtr<IDispatch>(objPNR.dispatch());
    });
    // Uses the objPNR stored by step 8, so the two cannot change places.
    step(9, [] {
        objParserSimple = objPNR.call_object(L"GetParser", {Variant(static_cast<IDispatch*>(nullptr))});
        addin::contacts::phone_engine().objParserSimple = kit::com::ComPtr<IDispatch>(objParserSimple.dispatch());
    });
    step(10, [] { shared::delete_debug_log(); });
    step(11, [] { modCustomToolbarButtons::subLoadButtons(); });
    step(12, [] {
        modErroHandling::subSetLastStep(std::wstring(L"Setting a reference to the explorers collection ") +
                                        cCalendarReactions::kClassName);
        objCalendarReactions->set_ouesMyExplorers(modOutlookCode::oua.object(L"Explorers"));
    });
    step(13, [] { objCalendarReactions->set_ouisMyInspectors(modOutlookCode::oua.object(L"Inspectors")); });
    // Outlook's collection events tell only of windows opened later, so those already open are
    // added here by hand, after the collections were set.
    step(14, [] { for_each_window(L"Explorers", [](const LateObject& w) { objCalendarReactions->AddExplorer(w); }); });
    step(15, [] { for_each_window(L"Inspectors", [](const LateObject& w) { objCalendarReactions->AddInspector(w); }); });
    // Starts as true, so if the check itself fails the event chopper stays off.
    bool error_mode = true;
    step(16, [&] { error_mode = modErroHandling::fncIsErrorMode(); });
    if (!error_mode)
        step(17, [] {
            objEventChopper = std::make_shared<cEventChopper>();
            objEventChopper->StartWatch(modOutlookCode::oua);
        });
    // This session stays open past Main; subReleaseAll makes the matching RDL_Close call.
    step(18, [] { modRedemption::RDL_Open(); });
    point(19);
}

void subSetOutlookQuitting() { m_blnOutlookQuitting = true; }
bool fncIsOutlookQuitting() { return m_blnOutlookQuitting; }

bool fncMayProceed() { return !modErroHandling::fncIsErrorMode() && !m_blnOutlookQuitting; }

void Lock_Inc() { ++m_ncLocks; }

void Lock_Dec() {
    // Every call must follow its own Lock_Inc. One too many takes the count from 0 to -1, which is
    // traced and shown to the user.
    if (--m_ncLocks < 0) {
        modAPI::subTraceError(L"modMain::Lock_Dec", L"m_ncLocks < 0");
        MessageBoxW(GetActiveWindow(), L"CRITICAL ERROR: m_ncLocks < 0 !", addin::kProductTitle, MB_ICONHAND | MB_OK);
    }
}

bool fncIsBusy() { return m_ncLocks > 0; }

// Three separate guards, so an action that fails still gives its lock back; fncIsBusy is true
// while the action runs.
void subExecuteAction(const LateObject& action, const Variant& input_parameter, const Variant& extra_data) {
    ignoring_errors([] { Lock_Inc(); });
    ignoring_errors([&] { action.call(L"ExecuteTolvoAction", {input_parameter, extra_data}); });
    ignoring_errors([] { Lock_Dec(); });
}

// Accepts contacts and mails, subclasses included: "IPM.Contact.Custom" is true, "IPM.Appointment"
// is false. An error also gives false.
bool fncCheckMessageClass(const std::wstring& message_class) {
    bool result = false;
    ignoring_errors([&] {
        modErroHandling::subSetLastStep(L"Checking the messageclass " + message_class);
        const std::wstring head = fncMessageClassHead(message_class);
        result = head == L"IPM.CONT" || head == L"IPM.NOTE";
        modErroHandling::subSetLastStep(std::wstring(L"Found this folder to be ") + (result ? L"True" : L"False"));
    });
    return result;
}

std::wstring fncMessageClassHead(const std::wstring& message_class) {
    // Eight characters are just enough to tell the classes apart: "IPM.Note.Custom" becomes
    // "IPM.NOTE". A shorter or empty class is returned whole, in capitals.
    std::wstring head = message_class.substr(0, 8);
    for (auto& c : head) c = static_cast<wchar_t>(towupper(c));
    return head;
}

// Each release is guarded, so one failure does not stop the next. Outlook is let go after the
// windows and the session that work with it.
void subReleaseAll() {
    ignoring_errors([] { GlobalVariables::subRemoveAll(); });
    ignoring_errors([] { modRedemption::RDL_Close(); });
    ignoring_errors([] { modOutlookCode::subReleaseOutlook(); });
    objEventChopper.reset();
}

void subUninstall() {
    shared::guarded(L"subUninstall", [] {
        modErroHandling::subSetLastStep(L"Uninstalling the application");
        const std::wstring question = shared::replace_all(modLangs::LNGWILLREMOVETEC(), L"{{product}}", addin::kProductTitle);
        if (fncMsgBox(question, MB_YESNO) != IDYES) return;
        // Copied before subReleaseAll, so the command does not depend on the settings object
        // surviving it.
        const std::wstring command = objCommonSettings ? objCommonSettings->UninstallPath : L"";
        // Without a command the user gets a message and the add-in goes on running, since nothing
        // has been released yet.
        if (command.empty()) {
            modErroHandling::fncGlobalErrorMessage(L"Failed to find un-install path \r\n'" + command +
                                                   L"'\r\nPlease un-install from the control panel instead!");
            return;
        }
        subReleaseAll();
        // The uninstall command line as the installer recorded it, started as a program.
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_SHOWMINIMIZED;
        PROCESS_INFORMATION process{};
        // CreateProcessW may write into its command line, so it gets a modifiable copy.
        std::wstring line = command;
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
            shared::raise(HRESULT_FROM_WIN32(GetLastError()), L"File not found");
        // Owns both handles only to close them at the end of the block; the uninstaller runs on
        // and is not waited for.
        const kit::win::UniqueKernelHandle thread(process.hThread), started(process.hProcess);
    });
}

void install_runtime_hooks() {
    addin::RuntimeHooks hooks;
    hooks.connected = [] { return blnConnected; };
    // No value means there are no settings yet. Otherwise true needs both the error flag and one
    // of the two listed states, so any other error state gives false.
    hooks.settings_error_mode = []() -> std::optional<bool> {
        if (!objCommonSettings) return std::nullopt;
        const int state = objCommonSettings->intErrorState;
        return objCommonSettings->blnErrorMode && (state == ErrorState::ClientNotFound || state == ErrorState::ComponentsMissing);
    };
    // No value makes fncGetTolvoLanguageCode return "", while an empty text from the client makes
    // it return "en"; the two cases must stay distinct.
    hooks.client_language = []() -> std::optional<std::wstring> {
        if (!objCommonSettings || !objCommonSettings->objTEC) return std::nullopt;
        return objCommonSettings->objTEC.text(L"TolvoLanguage");
    };
    hooks.release_all = [] { subReleaseAll(); };
    hooks.tec = [] { return objCommonSettings ? objCommonSettings->objTEC : LateObject(); };
    hooks.outlook_contact = [](const LateObject& contact) { return addin::outlook_contact_of(contact); };
    hooks.lock_inc = [] { Lock_Inc(); };
    hooks.lock_dec = [] { Lock_Dec(); };
    addin::set_runtime_hooks(std::move(hooks));
    addin::install_contacts_hooks();
    addin::install_toolbar_hooks();
}

}  // namespace modMain
