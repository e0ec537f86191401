// The actions dialog in the demo: the e-mail component's contacts in the conference and
// add-e-mail windows, the match-user window with the client's contacts in its list, the
// send-message window and the about box, each opened
// through IDlgActions as the component opens it, beside the simulated client; each
// window's picture is saved to the folder given as the first argument (actions-*.png),
// then the window is closed by its button.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "TolvoEmailComponent.h"
#include "TolvoLanguageTranslation.h"
#include "Tolvo4COM.h"
#include "dlgs-actions-lib.h"
#include "demo/window_search.h"
#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "sim/client/testing/client_process.h"
#include "sim/outlook/host/window_capture.h"

using kit::com::Bstr;
using kit::com::ComPtr;

namespace {

using demo::find_by_text;

void print(const std::wstring& text) { std::printf("%ls\n", text.c_str()); }

// Returning TRUE continues the enumeration and FALSE ends it, so the caller receives the first
// list view found. Without a match its handle is left untouched and must therefore start as null.
// Class names are compared without regard to case.
BOOL CALLBACK first_list_view(HWND window, LPARAM data) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (_wcsicmp(name, WC_LISTVIEWW) != 0) return TRUE;
    *reinterpret_cast<HWND*>(data) = window;
    return FALSE;
}

// A window whose list view shows rows.
bool list_has_rows(HWND window) {
    // The callback writes here just on a match, so null means no list view and the window counts
    // as not ready.
    HWND list = nullptr;
    EnumChildWindows(window, first_list_view, reinterpret_cast<LPARAM>(&list));
    return list && ListView_GetItemCount(list) > 0;
}

// The demo's user: once the window of the title is up, is ready (when a test is given) and
// has painted, saves its picture and presses the button of that caption.
class WindowUser {
public:
    // Create the object before the call that opens the window and keep it alive until that call
    // returns. The timer belongs to the thread, not to a window, so its ticks arrive whenever this
    // thread dispatches messages, including from a dialog's own loop.
    WindowUser(std::wstring title, std::wstring picture, std::wstring button,
               std::function<bool(HWND)> ready = nullptr)
        : title_(std::move(title)), picture_(std::move(picture)), button_(std::move(button)), ready_(std::move(ready)) {
        // A timer callback gets no pointer of ours, so tick finds its object through this static.
        // It holds a single object, hence one WindowUser at a time.
        current_ = this;
        // Without a window the system picks the timer's identifier and returns it; the destructor
        // needs that value to stop the timer.
        timer_ = SetTimer(nullptr, 0, 300, &WindowUser::tick);
    }
    // KillTimer does not remove a timer message already queued. Clearing current_ makes such a
    // late tick do nothing instead of reaching a destroyed object.
    ~WindowUser() {
        KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    bool saved() const { return saved_; }

private:
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
        if (current_) current_->run();
    }
    // One step of a small state machine, repeated every 300 ms until the button is pressed. If the
    // window is first found ready on tick 5, ticks_ becomes 1 and nothing is saved; tick 6 makes
    // it 2, saves the picture and presses the button.
    void run() {
        if (pressed_) return;
        const HWND window = find_by_text(nullptr, title_);
        // Ticks before the window exists and passes its test are not counted, so the extra waiting
        // tick starts from readiness.
        if (!window || (ready_ && !ready_(window))) return;
        if (++ticks_ < 2) return;  // one more tick: the rows and pictures are painted
        saved_ = SUCCEEDED(sim::outlook::host::save_window_image(window, picture_));
        const HWND button = find_by_text(window, button_);
        // With pressed_ still false, the next tick saves the picture again and searches for the
        // button once more.
        if (!button) return;
        // Set before the click is posted, because the window may still be up at the next tick and
        // must not be clicked twice.
        pressed_ = true;
        // Posted rather than sent, so the timer callback returns before the click is handled and
        // the window closes.
        PostMessageW(button, BM_CLICK, 0, 0);
    }

    static inline WindowUser* current_ = nullptr;
    std::wstring title_, picture_, button_;
    std::function<bool(HWND)> ready_;
    UINT_PTR timer_ = 0;
    int ticks_ = 0;
    bool saved_ = false;
    bool pressed_ = false;
};

// Builds a contact from whichever texts are given: an empty Tolvo name, number or e-mail leaves
// that part unset. Returns null when the component cannot create the contact.
ComPtr<IABContact> contact(ITEC* tec, const wchar_t* name, const wchar_t* tolvo_name, const wchar_t* number,
                           const wchar_t* email) {
    ComPtr<IABContact> made;
    if (FAILED(tec->CreateABContact(made.put())) || !made) return nullptr;
    made->put_FullName(Bstr(name).get());
    if (*tolvo_name) made->put_TolvoName(Bstr(tolvo_name).get());
    if (*email) made->AddEmail(Bstr(email).get());
    ComPtr<IPhoneNumberCollection> numbers;
    ComPtr<IPhoneNumber> phone;
    // The tests run left to right, so an empty number creates neither the collection pointer nor
    // the phone object.
    if (*number && SUCCEEDED(made->get_PhoneNumbers(numbers.put())) && numbers &&
        SUCCEEDED(kit::com::create_instance(L"TolvoEmailComponent.PhoneNumber", phone))) {
        phone->put_NumberToCall(Bstr(number).get());
        phone->put_NumberToDisplay(Bstr(number).get());
        phone->put_Name(Bstr(L"LNGMOBILE").get());
        numbers->Add(phone.get());
    }
    return made;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string narrow = argv[1];
    const std::wstring folder = std::wstring(narrow.begin(), narrow.end()) + L"\\";
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
    int status = 0;
    {
        // The objects of this block are destroyed at its end, before CoUninitialize, so the
        // interface pointers are released while COM is still initialized.
        tolvo::testing::ClientProcess client(L"" TOLVO_BINARY_DIR "/bin/tolvo.exe",
                                             L"" TOLVO_SOURCE_DIR "/sim/client/fixtures/default.ini");
        if (!client.Start(L" /noannounce", 10000)) {
            print(L"the simulated client did not start");
            return 1;
        }
        ComPtr<ITEC> tec;
        ComPtr<IDispatch> tolvo_object;
        ComPtr<ITolvo> tolvo;
        ComPtr<IDlgActions> dialog;
        ComPtr<IDispatch> translator;
        ComPtr<ITolvoLangTranslator> loaded;
        ComPtr<IABContactsCollection> contacts;
        // The chain stops at the first failure, and its order matters: the component is
        // initialized before it creates the collection, and the translator is loaded before its
        // IDispatch is taken for the dialogs.
        if (FAILED(kit::com::create_instance(L"TolvoEmailComponent.TEC", tec)) ||
            FAILED(tec->Initialize(Bstr(L"Tolvo Toolbar for Outlook").get(), Bstr(L"Outlook").get(),
                                   Bstr(L"4.2.0.7").get())) ||
            FAILED(tec->CreateABContactsCollection(contacts.put())) ||
            FAILED(kit::com::create_instance(L"TolvoLanguageTranslation.CSVTableTranslator", loaded)) ||
            FAILED(loaded->Load(Bstr(L"en").get(), Bstr(L"").get())) || FAILED(loaded.query(translator))) {
            print(L"the e-mail component did not start");
            return 1;
        }
        // The component's client object attached, as when the component opens the dialogs.
        if (FAILED(tec->get_Tolvo(tolvo_object.put())) || !tolvo_object || FAILED(tolvo_object.query(tolvo)) ||
            FAILED(tolvo->Attach(5, VARIANT_TRUE))) {
            print(L"the e-mail component's client object did not attach");
            return 1;
        }
        // The temporary pointer returned by contact() lives until the end of the statement, which
        // keeps the object valid throughout Add.
        contacts->Add(contact(tec.get(), L"Alice Smith", L"tolvo:alice.smith", L"+4930123456", L"alice@example.com").get());
        contacts->Add(contact(tec.get(), L"Bob Jones", L"tolvo:bob.jones", L"", L"bob@example.com").get());
        contacts->Add(contact(tec.get(), L"Claire Martin", L"", L"+33142123456", L"").get());
        // Gives each window a fresh dialog object with its names and translator set before any
        // Open call. On false the caller skips that window.
        const auto open = [&] {
            dialog.reset();
            if (FAILED(kit::com::create_instance(L"T4OLDlgActions.DlgActions", dialog))) return false;
            dialog->put_ShortName(Bstr(L"Outlook").get());
            dialog->put_TradeMarkName(Bstr(L"Tolvo Toolbar for Outlook").get());
            dialog->put_LanguageTranslator(translator.get());
            return true;
        };
        // Call this after the Open call has returned and while the user object still exists. One
        // missing picture sets the exit status to 1, and later successes do not set it back.
        const auto report = [&](const wchar_t* what, const WindowUser& user) {
            print(std::wstring(what) + (user.saved() ? L": picture saved" : L": no picture"));
            if (!user.saved()) status = 1;
        };
        if (open()) {
            // The block's end destroys the user and stops its timer before the next window is
            // opened.
            WindowUser user(L"Tolvo Conference Call", folder + L"actions-conference.png", L"Cancel");
            dialog->OpenConference(contacts.get(), nullptr);
            report(L"the conference window", user);
        }
        if (open()) {
            // The title searched for includes the contact's full name, so it must change together
            // with the contact made below. The row test delays the picture until the list has
            // contents.
            WindowUser user(L"Change Tolvo Name Bob Jones", folder + L"actions-match-users.png", L"Cancel",
                            &list_has_rows);
            ComPtr<IABContact> bob = contact(tec.get(), L"Bob Jones", L"tolvo:bob.jones", L"", L"bob@example.com");
            Bstr name;
            // The window is cancelled, so the returned name is not used.
            dialog->OpenFindTolvoUser(bob.get(), tolvo_object.get(), name.put());
            report(L"the match-user window", user);
        }
        if (open()) {
            WindowUser user(L"Tolvo Toolbar for Outlook Send chat message", folder + L"actions-send-message.png",
                            L"Cancel");
            dialog->OpenSendMessage(Bstr(L"alice.smith; bob.jones").get(), nullptr);
            report(L"the send-message window", user);
        }
        if (open()) {
            WindowUser user(L"Contacts", folder + L"actions-add-email.png", L"Cancel");
            ComPtr<IABContact> chosen;
            dialog->OpenAddEmailToContact(contacts.get(), Bstr(L"a.smith@example.org").get(), chosen.put());
            report(L"the add-e-mail window", user);
        }
        if (open()) {
            // This window is closed by OK, where the other four use Cancel.
            WindowUser user(L"About Tolvo Toolbar for Outlook", folder + L"actions-about.png", L"OK");
            dialog->OpenAbout(Bstr(L"4.2.0.7").get());
            report(L"the about box", user);
        }
    }
    CoUninitialize();
    return status;
}
