// The actions dialog as the e-mail component opens it (three puts, one opening): the
// about box, the send-message window and the conference gate, each answered through its
// real window; the registration that leaves the component's interfaces where they are.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "TolvoEmailComponent.h"
#include "dlgactions/tests/actions_fixture.h"
#include "kit/com/bstr.h"
#include "kit/com/server.h"
#include "kit/testing/hresult.h"
#include "kit/win/registry.h"

namespace dlgactions_testing {
namespace {

using kit::com::Bstr;
using kit::com::ComPtr;

// Covers values that come back as they were put, and a refused put that leaves the old object in
// place.
TEST(ActionsEntry, PropertiesKeepTheirValuesAndTheTranslatorIsHandedBack) {
    ComPtr<IDlgActions> dialog = create_dialog(L"Outlook Express");
    ASSERT_TRUE(dialog);
    Bstr text;
    ASSERT_HR(S_OK, dialog->get_ShortName(text.put()));
    EXPECT_EQ(L"Outlook Express", text.str());
    ASSERT_HR(S_OK, dialog->get_TradeMarkName(text.put()));
    EXPECT_EQ(kTradeMark, text.str());
    ComPtr<IDispatch> translator;
    ASSERT_HR(S_OK, dialog->get_LanguageTranslator(translator.put()));
    EXPECT_TRUE(translator);
    // An object that is no translator is refused (reported), the held one stays.
    ComPtr<IDispatch> not_a_translator;
    // The dialog's own IDispatch serves as the wrong object: a valid COM object, but not a
    // translator.
    dialog.query(not_a_translator);
    // Made before the put, because the report box shows during that call and the driver has to be
    // there to deal with it.
    DialogDriver driver({});
    // The refusal does not show in the result, which is still S_OK; the box is its only sign.
    EXPECT_HR(S_OK, dialog->put_LanguageTranslator(not_a_translator.get()));
    ComPtr<IDispatch> still;
    ASSERT_HR(S_OK, dialog->get_LanguageTranslator(still.put()));
    EXPECT_TRUE(still);
    ASSERT_EQ(1u, driver.boxes().size());
    // The text of the report names the library and the member in which the error arose.
    EXPECT_NE(std::wstring::npos, driver.boxes()[0].second.find(L"TB-OUTLOOK-DLG-ACTIONS"));
    EXPECT_NE(std::wstring::npos, driver.boxes()[0].second.find(L"IDlgActions_LanguageTranslator"));
    // The report shows once per thread.
    EXPECT_HR(S_OK, dialog->put_LanguageTranslator(not_a_translator.get()));
    // The same driver is still collecting, so a second report would have raised the count to 2.
    EXPECT_EQ(1u, driver.boxes().size());
}

TEST(ActionsAbout, ShowsTheVersionAndClosesWithOk) {
    ComPtr<IDlgActions> dialog = create_dialog();
    ASSERT_TRUE(dialog);
    const std::wstring title = std::wstring(L"About ") + kTradeMark;
    bool version_shown = false, title_shown = false;
    // The labels have to be read while the window is up, so this step comes before the OK press.
    // Both steps run inside OpenAbout, while the local variables they refer to are still alive.
    DialogDriver driver({[&] {
                             HWND window = find_window(title);
                             if (!window) return false;
                             version_shown = find_control(window, L"Version 4.2.0.7") != nullptr;
                             title_shown = find_control(window, kTradeMark) != nullptr;
                             return true;
                         },
                         press(title, L"OK")});
    ASSERT_HR(S_OK, dialog->OpenAbout(Bstr(L"4.2.0.7").get()));
    EXPECT_TRUE(driver.finished());
    EXPECT_TRUE(version_shown);
    EXPECT_TRUE(title_shown);
    EXPECT_TRUE(gone(title));
}

// The system information program's two registry values, set for one test and removed.
class SysInfoValues {
public:
    // Starts with neither key present. A test then sets just the value it needs, and a leftover of
    // the other one cannot decide the outcome.
    SysInfoValues() {
        kit::win::delete_tree(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
        kit::win::delete_tree(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Shared Tools Location");
    }
    ~SysInfoValues() {
        kit::win::delete_tree(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
        kit::win::delete_tree(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Shared Tools Location");
    }
    // Takes the full path of the program file, unlike the folder value, which names only a
    // directory.
    void path(const std::wstring& value) {
        auto key = kit::win::create_key(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
        kit::win::set_string(key.get(), L"PATH", value);
    }
    void folder(const std::wstring& value) {
        auto key = kit::win::create_key(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Shared Tools Location");
        kit::win::set_string(key.get(), L"MSINFO", value);
    }
};

TEST(ActionsAbout, SystemInfoWithoutTheProgramSaysItIsUnavailable) {
    SysInfoValues values;
    // Only the folder value is set, and it leads nowhere, so no program can be found from either
    // key.
    values.folder(L"C:\\no such folder");
    ComPtr<IDlgActions> dialog = create_dialog();
    ASSERT_TRUE(dialog);
    const std::wstring title = std::wstring(L"About ") + kTradeMark;
    // The second step holds the about window open until the box has been shown; only then is OK
    // pressed. It refers to the driver it is passed to, which works because the steps run later,
    // during the opening.
    DialogDriver driver({press(title, L"&System Info..."), [&] { return !driver.boxes().empty(); },
                         press(title, L"OK")});
    ASSERT_HR(S_OK, dialog->OpenAbout(Bstr(L"1.0").get()));
    // A fatal check, since the next line reads the first element.
    ASSERT_EQ(1u, driver.boxes().size());
    EXPECT_EQ(L"System Information Is Unavailable At This Time", driver.boxes()[0].second);
}

TEST(ActionsAbout, SystemInfoStartsTheProgramAsTheApplication) {
    SysInfoValues values;
    // The simulated client stands in for the program: its starts are recorded.
    tolvo::testing::ClientProcess recorder(L"" TOLVO_BINARY_DIR "/bin/tolvo.exe",
                                           L"" TOLVO_SOURCE_DIR "/sim/client/fixtures/default.ini");
    // This is the full path of the simulated client; it is both written to the registry and
    // expected back in the record.
    const std::wstring program = tolvo::testing::WindowsPath(L"" TOLVO_BINARY_DIR "/bin/tolvo.exe");
    values.path(program);
    ComPtr<IDlgActions> dialog = create_dialog();
    ASSERT_TRUE(dialog);
    const std::wstring title = std::wstring(L"About ") + kTradeMark;
    // The started program writes its record in its own time, so the step waits for it before the
    // window is closed.
    DialogDriver driver({press(title, L"&System Info..."), [&] { return !recorder.ReadRecords(L"starts.log").empty(); },
                         press(title, L"OK")});
    ASSERT_HR(S_OK, dialog->OpenAbout(Bstr(L"1.0").get()));
    EXPECT_TRUE(driver.boxes().empty());
    // The test does not start the recorder itself, so the one line is the product's start. It is
    // the quoted path with nothing behind it: no arguments are passed.
    EXPECT_EQ(std::vector<std::wstring>{L"\"" + program + L"\""}, recorder.ReadRecords(L"starts.log"));
}

// The simulated client runs for the whole of a test, so messages from several openings add up in
// its records.
class ActionsSendMessage : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(client.started()); }
    // Opens the window with the handles, types the message and presses the button.
    void send(const std::wstring& handles, const std::wstring& message, const std::wstring& typed_users = L"",
              size_t count = 0) {
        // Steps are gathered first and run inside OpenSendMessage, which returns when the window
        // has closed. What the first step reads is kept in the fixture for the test to check.
        ComPtr<IDlgActions> dialog = create_dialog();
        ASSERT_TRUE(dialog);
        const std::wstring title = std::wstring(kTradeMark) + L" Send chat message";
        std::vector<DialogDriver::Step> steps;
        steps.push_back([&] {
            HWND window = find_window(title);
            if (!window) return false;
            // The caption holds the number of recipients, so it is found only if the window
            // counted as many as the caller passed. With the default of 0 the flag means nothing,
            // and those tests do not look at it.
            explained = find_control(window, L"Send message to " + std::to_wstring(count) +
                                                 L" contacts\r\n(Use a \";\" between multiple recipients)") != nullptr;
            const auto boxes = text_boxes(window);
            // Box 0 holds the recipients and box 1 the message; the step is tried again until both
            // are there.
            if (boxes.size() < 2) return false;
            shown_users = text_of(boxes[0]);
            return true;
        });
        // Without typed users the box keeps the handles passed at the opening. This step comes
        // after the one that reads the box, so shown_users holds the text as it was first shown.
        if (!typed_users.empty()) steps.push_back(type_into(title, 0, typed_users));
        steps.push_back(type_into(title, 1, message));
        steps.push_back(press(title, L"Send"));
        DialogDriver driver(std::move(steps));
        ComPtr<IDispatch> tolvo;
        client.tolvo().query(tolvo);
        ASSERT_HR(S_OK, dialog->OpenSendMessage(Bstr(handles).get(), tolvo.get()));
        EXPECT_TRUE(driver.finished());
        EXPECT_TRUE(gone(title));
    }
    // Keeps only the message lines of the client's records, in the order in which they were
    // recorded, as other actions may stand among them.
    std::vector<std::wstring> messages() const {
        std::vector<std::wstring> out;
        for (const auto& line : client.actions())
            if (line.rfind(L"MESSAGE ", 0) == 0) out.push_back(line);
        return out;
    }
    SimulatedClient client;
    bool explained = false;
    std::wstring shown_users;
};

TEST_F(ActionsSendMessage, ReachesEveryRecipientButTheSignedInUser) {
    // The final semicolon makes no third recipient, hence the count of 2. The message has a blank
    // at both ends.
    send(L"alice.smith; bob.jones;", L" Hello both ", L"", 2);
    EXPECT_EQ(L"alice.smith; bob.jones;", shown_users);
    EXPECT_TRUE(explained);
    // The first of the two blanks after a handle belongs to the record and the second to the
    // message, which is therefore sent untrimmed.
    EXPECT_EQ((std::vector<std::wstring>{L"MESSAGE alice.smith  Hello both ", L"MESSAGE bob.jones  Hello both "}),
              messages());
}

TEST_F(ActionsSendMessage, TheSignedInUserGetsNothingOneDifferingInCaseDoes) {
    // "tolvo.user" is the signed-in user and is left out, while "TOLVO.USER" gets its message:
    // handles are compared with regard to case.
    send(L"tolvo.user;alice.smith", L"hi");
    send(L"TOLVO.USER", L"case");
    EXPECT_EQ((std::vector<std::wstring>{L"MESSAGE alice.smith hi", L"MESSAGE TOLVO.USER case"}), messages());
}

TEST_F(ActionsSendMessage, BlankRecipientsOrAnEmptyTextSendNothing) {
    // Three openings, and only the last may leave a record: blank recipients and an empty text
    // send nothing. The last one also shows that the text in the box counts and not the handles
    // passed in, since alice.smith gets no message.
    send(L"   ", L"hi");
    send(L"alice.smith", L"");
    send(L"alice.smith", L"typed", L"bob.jones");
    EXPECT_EQ(std::vector<std::wstring>{L"MESSAGE bob.jones typed"}, messages());
}

TEST(ActionsConference, WithoutCollectionNothingIsShown) {
    ComPtr<IDlgActions> dialog = create_dialog();
    ASSERT_TRUE(dialog);
    // With no steps, the driver is only there to collect a box, should one be shown.
    DialogDriver driver({});
    EXPECT_HR(S_OK, dialog->OpenConference(nullptr, nullptr));
    EXPECT_TRUE(driver.boxes().empty());
}

// Registering the library leaves the component's interfaces with the component's own
// type library, so a call on a contact from another apartment still finds its proxy.
TEST(ActionsRegistration, KeepsTheComponentsInterfaceKeys) {
    const IID* interfaces[] = {&IID_IABContact,          &IID_IABContactsCollection, &IID_IPhoneNumber,
                               &IID_IPhoneNumberCollection, &IID_IEmailsCollection,   &IID_ICountryCollection};
    // Reads the library id registered for each interface. A missing key gives an empty string, so
    // the results keep their positions and the loss shows up in the comparison.
    const auto libraries = [&] {
        std::vector<std::wstring> out;
        for (const IID* iid : interfaces) {
            auto key = kit::win::open_key(HKEY_CLASSES_ROOT, L"Interface\\" + kit::com::guid_string(*iid) + L"\\TypeLib");
            out.push_back(key ? kit::win::get_string(key.get(), L"").value_or(L"") : L"");
        }
        return out;
    };
    const std::vector<std::wstring> before = libraries();
    // Without this check the later comparisons would prove little: keys that were wrong from the
    // start would also be unchanged.
    for (const auto& library : before) EXPECT_EQ(kit::com::guid_string(LIBID_TOLVOEMAILCOMPONENTLib), library);
    HMODULE module = LoadLibraryW(L"" TOLVO_BINARY_DIR "/bin/T4OLDlgActions.dll");
    ASSERT_TRUE(module);
    using Entry = HRESULT(STDAPICALLTYPE*)();
    // The two entries are called directly in the loaded module and share one signature: no
    // arguments and an HRESULT back.
    auto registration = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(module, "DllRegisterServer")));
    auto unregistration =
        reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(module, "DllUnregisterServer")));
    ASSERT_TRUE(registration && unregistration);
    // Unregistering comes first and registering last, so the library is left registered, and the
    // keys are compared after both.
    EXPECT_HR(S_OK, unregistration());
    EXPECT_EQ(before, libraries());
    EXPECT_HR(S_OK, registration());
    EXPECT_EQ(before, libraries());
    CLSID clsid{};
    // The name can be resolved to a class again, so the registration did write the library's own
    // entries while it left the interfaces alone.
    EXPECT_HR(S_OK, CLSIDFromProgID(L"T4OLDlgActions.DlgActions", &clsid));
    FreeLibrary(module);
}

}  // namespace
}  // namespace dlgactions_testing
