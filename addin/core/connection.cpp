/*
 * Carries out the add-in's life cycle: connection stores Outlook's application object and MAPI
 * namespace, startup completion runs modMain::Main, and shutdown and disconnection take things
 * down again. The state lives in GlobalVariables and modOutlookCode, so connection has to come
 * before the rest. The steps are traced and run under error guards. The file also writes and
 * deletes the add-in's registry entry for the current user.
 */
#include "addin/core/connection.h"

#include <windows.h>

#include "addin/contacts/mod_redemption.h"
#include "addin/core/error_handling.h"
#include "addin/core/globals.h"
#include "addin/core/main_module.h"
#include "addin/core/outlook_helpers.h"
#include "addin/core/product.h"
#include "addin/core/window_events.h"
#include "kit/win/registry.h"
#include "shared/outlook/outlook_code.h"
#include "shared/runtime/guard.h"
#include "shared/runtime/trace.h"

using kit::com::Variant;
using shared::ignoring_errors;
using shared::LateObject;

namespace addin {

namespace {

constexpr wchar_t kAddinList[] = L"Software\\Microsoft\\Office\\Outlook\\Addins\\";
constexpr wchar_t kAddinDescription[] = L"Tolvo\u2122 for Outlook\r\n";
constexpr DWORD kLoadAtStartup = 3;

// Releases everything, as disconnection and termination do; a leftover error is traced.
void release_everything(const wchar_t* name) {
    modAPI::subTrace(std::wstring(name) + L" started");
    // Drops a release still waiting in the message queue first, so that it cannot run after the
    // connection has ended.
    modErroHandling::subEndRun();
    // Each step has its own guard, so an error in one does not keep the following ones from
    // running.
    shared::traced(name, [] { GlobalVariables::subRemoveAll(); });
    shared::traced(name, [] { modMain::subReleaseAll(); });
    shared::traced(name, [] { modRedemption::RDL_Uninit(); });
    // The kept task-pane factory goes with the connection.
    GlobalVariables::objCTPFactory.reset();
    modAPI::subTrace(std::wstring(name) + L" finished");
}

}  // namespace

void AddinInstance_OnConnection(const LateObject& application) {
    modAPI::subTrace(L"AddinInstance_OnConnection started");
    // Clears the error state of an earlier run and sets the error handler, so this comes before
    // the guarded work below.
    modErroHandling::subStartRun();
    modMain::install_runtime_hooks();
    modOutlookCode::install_outlook_starter();
    modErroHandling::subSetLastStep(L"Reacting to connection event");
    shared::guarded(L"AddinInstance_OnConnection", [&] {
        GlobalVariables::blnCTPFactoryAvailable = false;
        GlobalVariables::blnConnected = true;
        GlobalVariables::objCalendarReactions = std::make_shared<cCalendarReactions>();
        // Stored before the namespace is fetched, so the application object stays available even
        // if GetNamespace fails.
        modOutlookCode::oua = application;
        modOutlookCode::oun = application.call_object(L"GetNamespace", {Variant(L"MAPI")});
    });
    modAPI::subTrace(L"AddinInstance_OnConnection finished");
}

void AddinInstance_OnStartupComplete() {
    modAPI::subTrace(L"AddinInstance_OnStartupComplete started");
    shared::traced(L"AddinInstance_OnStartupComplete", [] { modMain::Main(); });
    modAPI::subTrace(L"AddinInstance_OnStartupComplete finished");
}

void AddinInstance_OnBeginShutdown() {
    modAPI::subTrace(L"AddinInstance_OnBeginShutdown started");
    modErroHandling::subSetLastStep(L"Reacting to begin shutdown event");
    // Only the global clean-up happens here; modMain::subReleaseAll and RDL_Uninit wait for
    // disconnection or termination.
    shared::guarded(L"AddinInstance_OnBeginShutdown", [] { GlobalVariables::subRemoveAll(); });
    modAPI::subTrace(L"AddinInstance_OnBeginShutdown finished");
}

// Disconnection and termination run the same release, and both can happen for one add-in object,
// so its steps must bear being run a second time.
void AddinInstance_OnDisconnection() { release_everything(L"AddinInstance_OnDisconnection"); }

void AddinInstance_Terminate() { release_everything(L"AddinInstance_Terminate"); }

void CTPFactoryAvailable(const LateObject& factory) {
    GlobalVariables::objCTPFactory = factory;
    GlobalVariables::blnCTPFactoryAvailable = true;
}

// Returns an HRESULT. The values are written in order and the first failure stops the rest; the
// key and the values already written stay in place.
long register_in_addin_list() {
    const std::wstring key_path = std::wstring(kAddinList) + kAddinProgId;
    const auto key = kit::win::create_key(HKEY_CURRENT_USER, key_path);
    if (!key) return E_ACCESSDENIED;
    LONG status = kit::win::set_string(key.get(), L"FriendlyName", kProductTitle);
    if (status == ERROR_SUCCESS) status = kit::win::set_string(key.get(), L"Description", kAddinDescription);
    if (status == ERROR_SUCCESS) status = kit::win::set_dword(key.get(), L"LoadBehavior", kLoadAtStartup);
    return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(status);
}

long unregister_from_addin_list() {
    const std::wstring key_path = std::wstring(kAddinList) + kAddinProgId;
    // RegDeleteKeyW removes the key together with its values, but fails if the key has subkeys.
    const LONG status = RegDeleteKeyW(HKEY_CURRENT_USER, key_path.c_str());
    // A missing key counts as success, so unregistering twice gives S_OK both times. Other codes
    // are converted: access denied, 5, becomes 0x80070005.
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ? S_OK : HRESULT_FROM_WIN32(status);
}

}  // namespace addin
