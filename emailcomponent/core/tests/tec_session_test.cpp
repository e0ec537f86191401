// One session of the main object as the add-in runs it: create it twice and get one
// object, Initialize for Outlook, Connect to a running simulated client, read and store
// options, clean numbers, translate, Disconnect; the registry and toolbar.log are checked
// from outside, the events through a real connection point.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "emailcomponent/core/tests/tec_fixture.h"
#include "TolvoLanguageTranslation.h"
#include "idl/tests/doubles/recorded_calls.h"
#include "kit/com/bstr.h"
#include "kit/testing/hresult.h"
#include "kit/testing/dialog_watch.h"
#include "kit/testing/window_answer.h"
#include "kit/win/registry.h"
#include "sim/client/testing/client_process.h"

using kit::com::Bstr;
using kit::com::ComPtr;
using namespace tec::testing;

namespace {

const std::wstring kExe = L"" TOLVO_BINARY_DIR "/bin/tolvo.exe";
const std::wstring kFixture = L"" TOLVO_SOURCE_DIR "/sim/client/fixtures/default.ini";

std::wstring Text(HRESULT expected, const std::function<HRESULT(BSTR*)>& get) {
    Bstr text;
    EXPECT_HR(expected, get(text.put()));
    return text.str();
}

std::vector<std::wstring> Texts(const std::vector<std::wstring>& lines) {
    std::vector<std::wstring> texts;
    for (const auto& line : lines) texts.push_back(LogText(line));
    return texts;
}

bool Contains(const std::vector<std::wstring>& texts, const std::wstring& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(TecSession, OutlookSessionWithTheSimulatedClient) {
    tolvo::testing::ClientProcess client(kExe, kFixture);
    ASSERT_TRUE(client.Start(L" /nosplash /minimized", kTimeoutMs));
    test_doubles::clear_recorded_calls();

    auto tec = CreateTec();
    auto again = CreateTec();
    ASSERT_TRUE(tec && again);
    EXPECT_EQ(tec.try_query<IUnknown>().get(), again.try_query<IUnknown>().get());
    EventRecorder events;
    ASSERT_HR(S_OK, events.Advise(tec.get()));

    // A first run: no button lists yet, and no user handle seen before.
    const std::wstring key = HostKey(L"Outlook");
    if (auto k = kit::win::open_key(HKEY_CURRENT_USER, key, KEY_WRITE)) {
        RegDeleteValueW(k.get(), L"ButtonsQuickLaunch");
        RegDeleteValueW(k.get(), L"ButtonsDropDown");
        RegDeleteValueW(k.get(), L"LastUserHandle");
    }
    const std::wstring marker = L"session start " + std::to_wstring(GetCurrentProcessId());
    ASSERT_HR(S_OK, tec->ReportError(Bstr(marker).get()));

    Bstr title(L"Tolvo Toolbar for Outlook"), host(L"Outlook"), version(L"4.2.0.7");
    ASSERT_HR(S_OK, tec->Initialize(title.get(), host.get(), version.get()));
    EXPECT_EQ(Text(S_OK, [&](BSTR* t) { return tec->get_TolvoPath(t); }), tolvo::testing::WindowsPath(kExe));
    VARIANT_BOOL missing = VARIANT_TRUE;
    EXPECT_HR(S_OK, tec->get_IsComponentsMissing(&missing));
    EXPECT_EQ(missing, VARIANT_FALSE);

    // The first run opens the settings window; the user closes it with Cancel. No Outlook
    // runs beside this test, which the window's Outlook settings tell in a box first.
    kit::testing::DialogWatch boxes([](HWND box) { PostMessageW(box, WM_COMMAND, IDOK, 0); });
    kit::testing::WindowAnswer cancel(L"Tolvo Toolbar for Outlook", L"Cancel");
    ASSERT_HR(S_OK, tec->Connect());
    ASSERT_TRUE(PumpUntil([&] { return events.Count(7) > 0; })) << "no ConnectionStatus event";
    const auto* status = events.Last(7);
    ASSERT_EQ(status->args.size(), 1u);
    EXPECT_EQ(status->args[0].vt(), VT_I2);
    EXPECT_EQ(V_I2(&status->args[0].get()), -1);
    EXPECT_EQ(status->thread, GetCurrentThreadId());
    VARIANT_BOOL attached = VARIANT_FALSE;
    EXPECT_HR(S_OK, tec->get_IsTolvoAttached(&attached));
    EXPECT_EQ(attached, VARIANT_TRUE);
    EXPECT_EQ(Text(S_OK, [&](BSTR* t) { return tec->get_TolvoName(t); }), L"tolvo:tolvo.user");

    // The first run opened the settings window (answered above), then asked for an update.
    EXPECT_EQ(cancel.presses(), 1);
    EXPECT_EQ(events.Count(3), 1u);

    // Options: the client's version stored by Connect; a flag and texts written through
    // IOptions and seen in the registry.
    ComPtr<IOptions> options;
    ASSERT_HR(S_OK, tec->get_Options(options.put()));
    EXPECT_EQ(Text(S_OK, [&](BSTR* t) { return options->get_ClientVersion(t); }), L"5.1.0.100");
    ASSERT_HR(S_OK, options->put_AssumeCountry(VARIANT_TRUE));
    ASSERT_HR(S_OK, options->put_CountryName(Bstr(L"DE").get()));
    ASSERT_HR(S_OK, options->put_DefaultPrefix(49));
    ASSERT_HR(S_OK, options->put_ButtonsQuickLaunch(Bstr(L"3_4_").get()));
    auto k = kit::win::open_key(HKEY_CURRENT_USER, key);
    ASSERT_TRUE(k);
    EXPECT_EQ(kit::win::get_dword(k.get(), L"AssumeCountry"), std::optional<DWORD>(1));
    EXPECT_EQ(kit::win::get_string(k.get(), L"CountryName"), std::optional<std::wstring>(L"DE"));
    EXPECT_EQ(kit::win::get_string(k.get(), L"DefaultPrefix"), std::optional<std::wstring>(L"49"));
    EXPECT_EQ(kit::win::get_string(k.get(), L"ButtonsQuickLaunch"), std::optional<std::wstring>(L"3_4_"));
    long prefix = 0;
    EXPECT_HR(S_OK, options->get_DefaultPrefix(&prefix));
    EXPECT_EQ(prefix, 49);

    // Numbers of two countries: with the options' country, and with explicit countries.
    EXPECT_EQ(Text(S_OK, [&](BSTR* t) { return tec->CleanUpNumber(Bstr(L"030 1234567").get(), nullptr, t); }),
              L"+49301234567");
    EXPECT_EQ(Text(S_OK, [&](BSTR* t) {
                  return tec->Q_CleanUpNumber(Bstr(L"(212) 555-0147").get(), Bstr(L"").get(), Bstr(L"US").get(), t);
              }),
              L"+12125550147");
    EXPECT_EQ(Text(S_OK, [&](BSTR* t) {
                  return tec->Q_CleanUpNumber(Bstr(L"20 7946 0958").get(), Bstr(L"44").get(), Bstr(L"").get(), t);
              }),
              L"+442079460958");
    EXPECT_EQ(Text(S_FALSE, [&](BSTR* t) {
                  return tec->Q_CleanUpNumber(Bstr(L"12").get(), Bstr(L"").get(), Bstr(L"US").get(), t);
              }),
              L"");

    // Translation with its fallbacks.
    EXPECT_EQ(Text(S_OK, [&](BSTR* t) { return tec->get_Translation(Bstr(L"lngsendinvitation").get(), nullptr, t); }),
              L"Share Tolvo");
    EXPECT_EQ(Text(S_OK, [&](BSTR* t) { return tec->get_Translation(Bstr(L"LNGNOSUCHKEY").get(), Bstr(L"Call").get(), t); }),
              L"DEFAULT::LNGNOSUCHKEYCall");
    EXPECT_EQ(Text(S_OK, [&](BSTR* t) { return tec->get_Translation(Bstr(L"LNGNOSUCHKEY").get(), nullptr, t); }),
              L"DEFAULT::LNGNOSUCHKEY<Default>");
    EXPECT_EQ(Text(S_OK, [&](BSTR* t) { return tec->get_TolvoLanguage(t); }), L"en");

    // The client's language changes: the translator follows, and the options keep it.
    EXPECT_EQ(client.Sim(L"LANGUAGE de"), std::optional<std::wstring>(L"SIM OK"));
    ASSERT_TRUE(PumpUntil([&] { return Text(S_OK, [&](BSTR* t) { return options->get_LastLanguage(t); }) == L"de"; }));
    EXPECT_EQ(Text(S_OK, [&](BSTR* t) { return tec->get_TolvoLanguage(t); }), L"de");
    ComPtr<IDispatch> translator;
    ASSERT_HR(S_OK, tec->get_LanguageTranslator(translator.put()));
    Bstr language;
    ASSERT_HR(S_OK, translator.try_query<ITolvoLangTranslator>()->get_LanguageID(language.put()));
    EXPECT_EQ(language.str(), L"de");
    EXPECT_EQ(client.Sim(L"LANGUAGE en"), std::optional<std::wstring>(L"SIM OK"));
    ASSERT_TRUE(PumpUntil([&] { return Text(S_OK, [&](BSTR* t) { return options->get_LastLanguage(t); }) == L"en"; }));

    ASSERT_HR(S_OK, tec->Disconnect());
    ComPtr<IABContactsCollection> none;
    EXPECT_HR(E_FAIL, tec->get_ABContacts(none.put()));
    EXPECT_HR(E_ABORT, tec->TranslationReload());

    const auto texts = Texts(LogLinesAfter(marker));
    EXPECT_TRUE(Contains(texts, L"Tolvo Client version 5.1.0.100 detected.")) << "log after the marker lacks it";
    EXPECT_TRUE(Contains(texts, L"Disconnected"));
}

}  // namespace
