// The settings dialog in the demo: the e-mail component opens it for "Outlook" through
// IOptions::DisplayOptions, beside a simulated Outlook of this process, and the dialog is
// opened once more for another host; each window's picture is saved to the folder given
// as the first argument (settings-outlook.png, settings-other-host.png), and the
// pictures of the pages (settings-page-*.png).
#include <windows.h>

#include <cstdio>
#include <string>

#include "TolvoEmailComponent.h"
#include "TolvoLanguageTranslation.h"
#include "TolvoPNR.h"
#include "demo/settings_window.h"
#include "dlgs-emailsettings-lib.h"
#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "sim/outlook/model/application.h"
#include "sim/outlook/model/default_fixture.h"
#include "sim/outlook/model/running_application.h"

using kit::com::Bstr;
using kit::com::ComPtr;

namespace {

void print(const std::wstring& text) { std::printf("%ls\n", text.c_str()); }

// Gives an empty pointer when the translator class cannot be created; otherwise the translator
// with its "en" table requested.
ComPtr<ITolvoLangTranslator> english() {
    ComPtr<ITolvoLangTranslator> translator;
    if (SUCCEEDED(kit::com::create_instance(L"TolvoLanguageTranslation.CSVTableTranslator", translator)))
        translator->Load(Bstr(L"en").get(), Bstr(L"").get());
    return translator;
}

}  // namespace

// Exits with 2 when no folder is given and with 1 when the start-up fails or a window that was
// opened left no picture. The result follows saved(), which covers the first picture of each
// window and not the pictures of the single tabs.
int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string narrow = argv[1];
    // Each byte of the argument becomes one wide character, which keeps ASCII folder names intact.
    const std::wstring target(narrow.begin(), narrow.end());
    const std::wstring folder = target + L"\\";
    // The result is not needed, since the call also fails when the folder already exists. It makes
    // the last level of the path only, so the parent folder must be there.
    CreateDirectoryW(target.c_str(), nullptr);
    // A single-threaded apartment suits this program because the dialogs, their message loop and
    // the thread timer of SettingsWindowUser share this thread.
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
    int status = 1;
    {
        // The application and the COM pointers live in this inner block, so they are released
        // before CoUninitialize runs at the end.
        auto app = sim::outlook::CApplication::create();
        if (!app || !sim::outlook::load_default_fixture(app->store())) return 1;
        // Declared before the component pointers and therefore destroyed after them, so it
        // outlives the component that works beside it.
        sim::outlook::RunningApplication running(*app);

        ComPtr<ITEC> tec;
        ComPtr<IOptions> options;
        if (FAILED(kit::com::create_instance(L"TolvoEmailComponent.TEC", tec)) ||
            FAILED(tec->Initialize(Bstr(L"Tolvo Toolbar for Outlook").get(), Bstr(L"Outlook").get(),
                                   Bstr(L"1.0.0.0").get())) ||
            FAILED(tec->get_Options(options.put()))) {
            print(L"the e-mail component did not start");
            return 1;
        }
        const auto translator = english();
        {
            // The window user must exist before DisplayOptions is called: that call does not
            // return until the dialog closes, and it is this object's timer that presses Cancel.
            // Its block ends before the second user is made, because two of them must not be alive
            // together.
            demo::SettingsWindowUser user(L"Tolvo Toolbar for Outlook", folder + L"settings-outlook.png", L"Cancel",
                                          {{L"Calling", folder + L"settings-page-calling.png"},
                                           {L"Contacts", folder + L"settings-page-contacts.png"},
                                           {L"E-mail", folder + L"settings-page-email.png"},
                                           {L"Calendar", folder + L"settings-page-calendar.png"},
                                           {L"Signature", folder + L"settings-page-signature.png"},
                                           {L"Folders", folder + L"settings-page-folders.png"},
                                           {L"Journaling", folder + L"settings-page-journal.png"},
                                           {L"Customize", folder + L"settings-page-buttons.png"}});
            // The temporary IDispatch pointer lives until the end of the full expression, so it
            // stays valid for the whole time the dialog is open.
            const HRESULT hr = options->DisplayOptions(ComPtr<IDispatch>(translator.get()).get());
            print(L"IOptions::DisplayOptions for \"Outlook\": " + std::to_wstring(hr) +
                  (user.saved() ? L", picture saved" : L", no picture"));
            status = user.saved() ? 0 : 1;
        }
        ComPtr<IDlgOptions2> dialog;
        ComPtr<IPNRParent> parent;
        ComPtr<IPNRLanguage> engine;
        // The second window is opened only when the dialog, the parent and the "EN" language
        // object are all available. If one of them fails, the window is skipped and the status of
        // the first one stands.
        if (SUCCEEDED(kit::com::create_instance(L"T4OLDlgSettings.DlgOptionsEMail", dialog)) &&
            SUCCEEDED(kit::com::create_instance(L"TolvoPNR.PNRParent", parent)) &&
            SUCCEEDED(parent->Initialize(Bstr(L"").get())) &&
            SUCCEEDED(parent->GetLanguage(Bstr(L"EN").get(), engine.put()))) {
            // No tabs are given, so the user saves one picture and then goes straight to Cancel.
            demo::SettingsWindowUser user(L"Tolvo for Thunderbird", folder + L"settings-other-host.png", L"Cancel");
            dialog->DisplayOptions(Bstr(L"Tolvo for Thunderbird").get(), Bstr(L"Thunderbird").get(), Bstr(L"").get(),
                                   ComPtr<IDispatch>(engine.get()).get(), ComPtr<IDispatch>(translator.get()).get());
            print(std::wstring(L"the settings dialog for \"Thunderbird\": ") +
                  (user.saved() ? L"picture saved" : L"no picture"));
            if (!user.saved()) status = 1;
        }
        app->shutdown();
    }
    CoUninitialize();
    return status;
}
