// Options as the add-in and the settings dialog see them: every option's registry value
// (name, type) checked from outside, the HRESULTs of missing and mistyped values.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <string>

#include "TolvoLanguageTranslation.h"
#include "emailcomponent/core/tests/tec_fixture.h"
#include "idl/tests/doubles/recorded_calls.h"
#include "kit/com/bstr.h"
#include "kit/testing/hresult.h"
#include "kit/testing/window_answer.h"
#include "kit/win/registry.h"

using kit::com::Bstr;
using kit::com::ComPtr;
using namespace tec::testing;

namespace {

// Drives an Options object through COM and looks at the registry directly, so a wrong value name
// or type cannot hide behind a get and a put that agree with each other. SetUp leaves the object
// without a host name; Open gives it one, and from then on its values lie under that host's key.
// Tables of member pointers take the flag, text and number options through the same steps. The
// host's key is deleted before and after each test, so every option starts out missing.
class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = UniqueHostName(L"OptionsTest");
        DeleteHostKey(host);
        ASSERT_HR(S_OK, kit::com::create_instance(L"TolvoEmailComponent.Options", options));
    }
    void TearDown() override { DeleteHostKey(host); }
    // Kept out of SetUp because one test needs the object while it has no host name.
    void Open() { ASSERT_HR(S_OK, options->put_ToolbarHostName(Bstr(host).get())); }
    // Opens the key anew on each call; the handle closes at the end of the expression that uses
    // it.
    kit::win::UniqueHKey Key() { return kit::win::open_key(HKEY_CURRENT_USER, HostKey(host), KEY_READ | KEY_WRITE); }
    DWORD Type(const wchar_t* name) {
        // Stays REG_NONE if the value cannot be queried, so a comparison with REG_SZ fails instead
        // of reading an unset variable.
        DWORD type = REG_NONE;
        RegQueryValueExW(Key().get(), name, nullptr, &type, nullptr, nullptr);
        return type;
    }

    std::wstring host;
    ComPtr<IOptions> options;
};

// The flag options: each is a REG_DWORD value named like its property.
struct FlagOption {
    const wchar_t* name;
    HRESULT (STDMETHODCALLTYPE IOptions::*get)(VARIANT_BOOL*);
    HRESULT (STDMETHODCALLTYPE IOptions::*put)(VARIANT_BOOL);
};
// Builds the wide value name and both member pointers from one word: FLAG(ShowCalendar) gives
// L"ShowCalendar", get_ShowCalendar and put_ShowCalendar. The spelling in the table is therefore
// also the name looked up in the registry.
#define FLAG(n) {L## #n, &IOptions::get_##n, &IOptions::put_##n}
const FlagOption kFlags[] = {
    FLAG(AnalyzeEmailBody),         FLAG(AssumeCountry),          FLAG(AutoAddTolvoNames),
    FLAG(AutoCreateContacts),       FLAG(CreateContactForUnkownCaller), FLAG(CreateJournalIncomingCalls),
    FLAG(CreateJournalItems),       FLAG(GetExchangePhoneNumbers), FLAG(InvitationSendBody),
    FLAG(OpenContactOnIncomingCall), FLAG(SearchTolvoDir),        FLAG(SendInvitationsGroupChat),
    FLAG(SetTolvoStatus),           FLAG(ShowCalendar),           FLAG(ShowEmailToolbar),
    FLAG(TolvoSignNew),             FLAG(TolvoSignReplies),       FLAG(SubjectToTopic),
    FLAG(EmailBodyToChat),
};
#undef FLAG

struct TextOption {
    const wchar_t* name;
    HRESULT (STDMETHODCALLTYPE IOptions::*get)(BSTR*);
    HRESULT (STDMETHODCALLTYPE IOptions::*put)(BSTR);
};
#define TEXT_OPTION(n) {L## #n, &IOptions::get_##n, &IOptions::put_##n}
const TextOption kTexts[] = {TEXT_OPTION(CountryName),    TEXT_OPTION(ButtonsQuickLaunch), TEXT_OPTION(ButtonsDropDown),
                             TEXT_OPTION(LastUserHandle), TEXT_OPTION(LastLanguage), TEXT_OPTION(ClientVersion)};
#undef TEXT_OPTION

struct NumberOption {
    const wchar_t* name;
    HRESULT (STDMETHODCALLTYPE IOptions::*get)(long*);
    HRESULT (STDMETHODCALLTYPE IOptions::*put)(long);
};
const NumberOption kNumbers[] = {{L"intMeetingTolvoStatus", &IOptions::get_intMeetingTolvoStatus,
                                  &IOptions::put_intMeetingTolvoStatus},
                                 {L"ButtonsType", &IOptions::get_ButtonsType, &IOptions::put_ButtonsType}};

TEST_F(OptionsTest, WithoutAHostNameNothingIsStored) {
    // Starts as true to show that the getter writes false even when it finds nothing.
    VARIANT_BOOL flag = VARIANT_TRUE;
    EXPECT_HR(S_FALSE, options->get_AnalyzeEmailBody(&flag));
    EXPECT_EQ(flag, VARIANT_FALSE);
    EXPECT_HR(E_FAIL, options->put_AnalyzeEmailBody(VARIANT_TRUE));
    Bstr key;
    EXPECT_HR(S_OK, options->get_RegKey(key.put()));
    // With no host name the key path is only the common prefix, ending in its backslash.
    EXPECT_EQ(key.str(), L"Software\\Tolvo\\Toolbars\\");
    EXPECT_HR(E_UNEXPECTED, options->put_ToolbarHostName(Bstr(L"").get()));
    long hive = 0;
    EXPECT_HR(S_OK, options->get_RegHive(&hive));
    // 0x80000001 is the value of HKEY_CURRENT_USER. As a long it is negative, hence the cast
    // before comparing.
    EXPECT_EQ(static_cast<unsigned long>(hive), 0x80000001ul);
}

TEST_F(OptionsTest, EveryFlagIsADwordOfItsOwnName) {
    Open();
    for (const auto& f : kFlags) {
        VARIANT_BOOL value = VARIANT_TRUE;
        // The outer parentheses are needed because a call binds tighter than the .* operator.
        EXPECT_HR(S_FALSE, ((*options).*f.get)(&value)) << f.name;
        EXPECT_EQ(value, VARIANT_FALSE) << f.name;
        ASSERT_HR(S_OK, ((*options).*f.put)(VARIANT_TRUE)) << f.name;
        EXPECT_EQ(kit::win::get_dword(Key().get(), f.name), std::optional<DWORD>(1)) << f.name;
        EXPECT_HR(S_OK, ((*options).*f.get)(&value)) << f.name;
        EXPECT_EQ(value, VARIANT_TRUE) << f.name;
        // Only VARIANT_TRUE stores 1; any nonzero value reads as true; text reads as nothing.
        ASSERT_HR(S_OK, ((*options).*f.put)(1)) << f.name;
        // VARIANT_TRUE is -1, so the 1 put above is a different value and is stored as 0.
        EXPECT_EQ(kit::win::get_dword(Key().get(), f.name), std::optional<DWORD>(0)) << f.name;
        // Written past the object, so the next get succeeds only if it reads the registry again.
        kit::win::set_dword(Key().get(), f.name, 5);
        EXPECT_HR(S_OK, ((*options).*f.get)(&value)) << f.name;
        EXPECT_EQ(value, VARIANT_TRUE) << f.name;
        // The text would read as 1, but the stored type decides: it counts as no value, and the
        // flag goes back to false.
        kit::win::set_string(Key().get(), f.name, L"1");
        EXPECT_HR(S_FALSE, ((*options).*f.get)(&value)) << f.name;
        EXPECT_EQ(value, VARIANT_FALSE) << f.name;
    }
}

TEST_F(OptionsTest, EveryTextIsAStringOfItsOwnName) {
    Open();
    for (const auto& t : kTexts) {
        Bstr value;
        EXPECT_HR(S_FALSE, ((*options).*t.get)(value.put())) << t.name;
        // With S_FALSE the caller gets a null string, not an empty one that was allocated.
        EXPECT_FALSE(value) << t.name;
        ASSERT_HR(S_OK, ((*options).*t.put)(Bstr(L"3_4_").get())) << t.name;
        EXPECT_EQ(Type(t.name), static_cast<DWORD>(REG_SZ)) << t.name;
        EXPECT_EQ(kit::win::get_string(Key().get(), t.name), std::optional<std::wstring>(L"3_4_")) << t.name;
        EXPECT_HR(S_OK, ((*options).*t.get)(value.put())) << t.name;
        EXPECT_EQ(value.str(), L"3_4_") << t.name;
        // A null text can be stored. The get after it returns S_OK and not S_FALSE, so the value
        // exists, yet it comes back as null.
        ASSERT_HR(S_OK, ((*options).*t.put)(nullptr)) << t.name;
        EXPECT_HR(S_OK, ((*options).*t.get)(value.put())) << t.name;
        EXPECT_FALSE(value) << t.name;
        // A number under a text option's name is treated like a missing value.
        kit::win::set_dword(Key().get(), t.name, 3);
        EXPECT_HR(S_FALSE, ((*options).*t.get)(value.put())) << t.name;
    }
}

TEST_F(OptionsTest, EveryNumberIsADwordOfItsOwnName) {
    Open();
    for (const auto& n : kNumbers) {
        // Any value other than 0 would do here; it shows that a missing number is written as 0 and
        // not left alone.
        long value = 7;
        EXPECT_HR(S_FALSE, ((*options).*n.get)(&value)) << n.name;
        EXPECT_EQ(value, 0) << n.name;
        ASSERT_HR(S_OK, ((*options).*n.put)(3)) << n.name;
        EXPECT_EQ(kit::win::get_dword(Key().get(), n.name), std::optional<DWORD>(3)) << n.name;
        EXPECT_HR(S_OK, ((*options).*n.get)(&value)) << n.name;
        EXPECT_EQ(value, 3) << n.name;
    }
}

TEST_F(OptionsTest, DefaultPrefixIsDecimalTextAsTheSettingsDialogWritesIt) {
    Open();
    long prefix = 7;
    // A missing prefix is a failure, while the flag, text and number options answer S_FALSE; the
    // output is still set to 0.
    EXPECT_HR(E_FAIL, options->get_DefaultPrefix(&prefix));
    EXPECT_EQ(prefix, 0);
    ASSERT_HR(S_OK, options->put_DefaultPrefix(49));
    EXPECT_EQ(Type(L"DefaultPrefix"), static_cast<DWORD>(REG_SZ));
    EXPECT_HR(S_OK, options->get_DefaultPrefix(&prefix));
    EXPECT_EQ(prefix, 49);
    const struct {
        const wchar_t* text;
        HRESULT hr;
        long value;
    } cases[] = {{L"49", S_OK, 49}, {L" 44abc", S_OK, 44}, {L"", S_FALSE, 0}};
    // Reading follows the decimal prefix: " 44abc" gives 44. An empty text gives 0 as well, but
    // with S_FALSE, which sets it apart from the missing value above.
    for (const auto& c : cases) {
        kit::win::set_string(Key().get(), L"DefaultPrefix", c.text);
        EXPECT_HR(c.hr, options->get_DefaultPrefix(&prefix)) << c.text;
        EXPECT_EQ(prefix, c.value) << c.text;
    }
    // What an older store wrote still reads.
    kit::win::set_dword(Key().get(), L"DefaultPrefix", 33);
    EXPECT_HR(S_OK, options->get_DefaultPrefix(&prefix));
    EXPECT_EQ(prefix, 33);
}

TEST_F(OptionsTest, SignaturesGetTheUserHandle) {
    Open();
    Bstr text;
    // A missing signature passes on the registry's error, whereas a stored but empty one gives
    // E_FAIL further down.
    EXPECT_HR(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), options->get_SignatureURL(text.put()));
    // The signature getters take the handle from this option, so it has to be stored before they
    // are read.
    ASSERT_HR(S_OK, options->put_LastUserHandle(Bstr(L"alice").get()));
    ASSERT_HR(S_OK, options->put_SignatureURL(Bstr(L"http://x/%h/%h").get()));
    EXPECT_HR(S_OK, options->get_SignatureURL(text.put()));
    EXPECT_EQ(text.str(), L"http://x/alice/alice");
    ASSERT_HR(S_OK, options->put_SignatureCommand(Bstr(L"").get()));
    EXPECT_HR(E_FAIL, options->get_SignatureCommand(text.put()));
    const std::wstring expand = L"%TEMP%\\%h";
    // The size is in bytes and includes the terminator: 9 characters and a zero make 20 bytes.
    RegSetValueExW(Key().get(), L"SignatureCommand", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(expand.c_str()),
                   static_cast<DWORD>((expand.size() + 1) * sizeof(wchar_t)));
    EXPECT_HR(S_OK, options->get_SignatureCommand(text.put()));
    // Only %h is replaced; the environment variable stays as written although the type is
    // REG_EXPAND_SZ.
    EXPECT_EQ(text.str(), L"%TEMP%\\alice");
}

TEST_F(OptionsTest, HostNameTradeMarkAndClientObject) {
    Open();
    Bstr text;
    EXPECT_HR(S_OK, options->get_ToolbarHostName(text.put()));
    EXPECT_EQ(text.str(), host);
    EXPECT_HR(S_OK, options->get_RegKey(text.put()));
    EXPECT_EQ(text.str(), HostKey(host));
    // A refused name must leave the earlier one in force, as the next get shows.
    EXPECT_HR(E_UNEXPECTED, options->put_ToolbarHostName(Bstr(L"").get()));
    EXPECT_HR(S_OK, options->get_ToolbarHostName(text.put()));
    EXPECT_EQ(text.str(), host);
    EXPECT_HR(S_OK, options->put_TradeMarkName(Bstr(L"Tolvo Toolbar for Outlook").get()));
    EXPECT_HR(S_OK, options->get_TradeMarkName(text.put()));
    EXPECT_EQ(text.str(), L"Tolvo Toolbar for Outlook");

    ComPtr<IDispatch> client, none;
    ASSERT_HR(S_OK, kit::com::create_instance(L"Tolvo4COM.Tolvo", client));
    EXPECT_HR(S_OK, options->put_Tolvo(client.get()));
    // The options object is an IDispatch but no client. It is refused, and the get below still
    // returns the client put before.
    EXPECT_HR(E_NOINTERFACE, options->put_Tolvo(ComPtr<IDispatch>(options.get()).get()));
    EXPECT_HR(S_OK, options->get_Tolvo(none.put()));
    EXPECT_EQ(none.get(), client.get());
    // Null is a way to drop the client, not an error; afterwards the getter has nothing to give
    // and answers S_FALSE.
    EXPECT_HR(S_FALSE, options->put_Tolvo(nullptr));
    EXPECT_HR(S_FALSE, options->get_Tolvo(none.put()));
}

TEST_F(OptionsTest, DisplayOptionsOpensTheSettingsDialog) {
    Open();
    test_doubles::clear_recorded_calls();
    // This name becomes the title by which WindowAnswer finds the dialog, so it must be put before
    // the dialog opens.
    ASSERT_HR(S_OK, options->put_TradeMarkName(Bstr(L"Tolvo Toolbar for Outlook").get()));
    ASSERT_HR(S_OK, options->put_LastUserHandle(Bstr(L"bob").get()));
    ComPtr<ITolvoLangTranslator> translator;
    ASSERT_HR(S_OK, kit::com::create_instance(L"TolvoLanguageTranslation.CSVTableTranslator", translator));
    ASSERT_HR(S_OK, translator->Load(Bstr(L"en").get(), Bstr(L"").get()));
    // The settings window, titled with the trade-mark name, is answered with its OK; it
    // then has written the options into the host's key.
    kit::testing::WindowAnswer ok(L"Tolvo Toolbar for Outlook", L"OK");
    // The call returns only after OK was pressed, so the answering object has to exist before it.
    EXPECT_HR(S_OK, options->DisplayOptions(ComPtr<IDispatch>(translator.get()).get()));
    EXPECT_EQ(ok.presses(), 1);
    Bstr quick;
    EXPECT_HR(S_OK, options->get_ButtonsQuickLaunch(quick.put()));
    // The test itself puts no value for this option and the key started out deleted, so the text
    // comes from the dialog.
    EXPECT_EQ(quick.str(), L"4_6_7_14_");
}

}  // namespace
