// The actions dialog in the demo: the e-mail component's contacts in the conference and
// add-e-mail windows, the send-message window and the about box, each opened through
// IDlgActions as the component opens it; each window's picture is saved to the folder
// given as the first argument (actions-*.png), then the window is closed by its button.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "TolvoEmailComponent.h"
#include "TolvoLanguageTranslation.h"
#include "dlgs-actions-lib.h"
#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "sim/outlook/host/window_capture.h"

using kit::com::Bstr;
using kit::com::ComPtr;

namespace {

void print(const std::wstring& text) { std::printf("%ls\n", text.c_str()); }

std::wstring text_of(HWND window) {
    wchar_t text[512] = {};
    SendMessageW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
    std::wstring s = text;
    const size_t start = s.find_first_not_of(L' ');
    return start == std::wstring::npos ? std::wstring() : s.substr(start);
}

struct Search {
    std::wstring text;
    HWND found = nullptr;
};

BOOL CALLBACK by_text(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() && IsWindowVisible(window) && text_of(window) == search->text) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// The demo's user: once the window of the title is up and has painted, saves its picture
// and presses the button of that caption.
class WindowUser {
public:
    WindowUser(std::wstring title, std::wstring picture, std::wstring button)
        : title_(std::move(title)), picture_(std::move(picture)), button_(std::move(button)) {
        current_ = this;
        timer_ = SetTimer(nullptr, 0, 300, &WindowUser::tick);
    }
    ~WindowUser() {
        KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    bool saved() const { return saved_; }

private:
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
        if (current_) current_->run();
    }
    void run() {
        if (pressed_) return;
        Search window{title_};
        EnumWindows(by_text, reinterpret_cast<LPARAM>(&window));
        if (!window.found) return;
        if (++ticks_ < 2) return;  // one more tick: the rows and pictures are painted
        saved_ = SUCCEEDED(sim::outlook::host::save_window_image(window.found, picture_));
        Search button{button_};
        EnumChildWindows(window.found, by_text, reinterpret_cast<LPARAM>(&button));
        if (!button.found) return;
        pressed_ = true;
        PostMessageW(button.found, BM_CLICK, 0, 0);
    }

    static inline WindowUser* current_ = nullptr;
    std::wstring title_, picture_, button_;
    UINT_PTR timer_ = 0;
    int ticks_ = 0;
    bool saved_ = false;
    bool pressed_ = false;
};

ComPtr<IABContact> contact(ITEC* tec, const wchar_t* name, const wchar_t* tolvo_name, const wchar_t* number,
                           const wchar_t* email) {
    ComPtr<IABContact> made;
    if (FAILED(tec->CreateABContact(made.put())) || !made) return nullptr;
    made->put_FullName(Bstr(name).get());
    if (*tolvo_name) made->put_TolvoName(Bstr(tolvo_name).get());
    if (*email) made->AddEmail(Bstr(email).get());
    ComPtr<IPhoneNumberCollection> numbers;
    ComPtr<IPhoneNumber> phone;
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
        ComPtr<ITEC> tec;
        ComPtr<IDlgActions> dialog;
        ComPtr<IDispatch> translator;
        ComPtr<ITolvoLangTranslator> loaded;
        ComPtr<IABContactsCollection> contacts;
        if (FAILED(kit::com::create_instance(L"TolvoEmailComponent.TEC", tec)) ||
            FAILED(tec->Initialize(Bstr(L"Tolvo Toolbar for Outlook").get(), Bstr(L"Outlook").get(),
                                   Bstr(L"4.2.0.7").get())) ||
            FAILED(tec->CreateABContactsCollection(contacts.put())) ||
            FAILED(kit::com::create_instance(L"TolvoLanguageTranslation.CSVTableTranslator", loaded)) ||
            FAILED(loaded->Load(Bstr(L"en").get(), Bstr(L"").get())) || FAILED(loaded.query(translator))) {
            print(L"the e-mail component did not start");
            return 1;
        }
        contacts->Add(contact(tec.get(), L"Alice Smith", L"tolvo:alice.smith", L"+4930123456", L"alice@example.com").get());
        contacts->Add(contact(tec.get(), L"Bob Jones", L"tolvo:bob.jones", L"", L"bob@example.com").get());
        contacts->Add(contact(tec.get(), L"Claire Martin", L"", L"+33142123456", L"").get());
        const auto open = [&] {
            dialog.reset();
            if (FAILED(kit::com::create_instance(L"T4OLDlgActions.DlgActions", dialog))) return false;
            dialog->put_ShortName(Bstr(L"Outlook").get());
            dialog->put_TradeMarkName(Bstr(L"Tolvo Toolbar for Outlook").get());
            dialog->put_LanguageTranslator(translator.get());
            return true;
        };
        const auto report = [&](const wchar_t* what, const WindowUser& user) {
            print(std::wstring(what) + (user.saved() ? L": picture saved" : L": no picture"));
            if (!user.saved()) status = 1;
        };
        if (open()) {
            WindowUser user(L"Tolvo Conference Call", folder + L"actions-conference.png", L"Cancel");
            dialog->OpenConference(contacts.get(), nullptr);
            report(L"the conference window", user);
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
            WindowUser user(L"About Tolvo Toolbar for Outlook", folder + L"actions-about.png", L"OK");
            dialog->OpenAbout(Bstr(L"4.2.0.7").get());
            report(L"the about box", user);
        }
    }
    CoUninitialize();
    return status;
}
