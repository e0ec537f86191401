// What the e-mail component's installation check finds in the test prefix: the contacts
// control itself, the dialog libraries, the test doubles put in place by a test and the two outside
// stand-ins, each under the ProgID the check uses, answering the interface it asks for;
// and the doubles writing down the calls the component makes on them.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dlgs-actions-lib.h"
#include "dlgs-emailsettings-lib.h"
#include "idl/tests/doubles/answers.h"
#include "idl/tests/doubles/class_override.h"
#include "idl/tests/doubles/fake_contacts.h"
#include "idl/tests/doubles/recorded_calls.h"
#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/com/server.h"
#include "kit/testing/hresult.h"
#include "kit/win/registry.h"

using kit::com::Bstr;
using kit::com::ComPtr;
using test_doubles::recorded_calls;

namespace {

struct Component {
    const wchar_t* prog_id;
    const IID* asked_for;  // what the check asks the new object for
};

// The ProgIDs and interfaces the installation check uses. Each COM object answers IUnknown, so
// those rows test only that the object can be created; the others also test that it offers the
// named interface.
const Component kComponents[] = {
    {L"T4OLDlgActions.DlgActions", &IID_IDlgActions},
    {L"TCX.TCListCtrl.1", &IID_IUnknown},
    {L"T4OLDlgSettings.DlgOptionsEMail", &IID_IDlgOptions2},
    {L"TolvoDialog.TolvoHighlightSettings2", &IID_IDispatch},
    {L"ButtonPlusCtl.ButtonPlus", &IID_IUnknown},
};

// The list of recorded calls outlives a single test, so it is cleared on both sides: before, so
// that exact comparisons start from nothing, and after, so that no calls are left for tests that
// do not use this fixture.
class ComponentsPresent : public ::testing::Test {
protected:
    void SetUp() override { test_doubles::clear_recorded_calls(); }
    void TearDown() override { test_doubles::clear_recorded_calls(); }
};

// No double is put in place here, unlike in the tests below, so each class is found through its
// own registration. The steps follow the path COM takes: ProgID to CLSID, CLSID to server file,
// then creation.
TEST_F(ComponentsPresent, EveryProgIdResolvesToAnInstalledServerAndCreates) {
    for (const Component& c : kComponents) {
        // Names the component in each failure message of this pass. The plain narrowing from wide
        // characters is enough because the ProgIDs are ASCII.
        SCOPED_TRACE(std::string(c.prog_id, c.prog_id + wcslen(c.prog_id)));
        CLSID clsid;
        // The steps after this need the CLSID, so a failure ends the whole test and the remaining
        // components are not tried. The EXPECT checks below let the loop go on.
        ASSERT_HR(S_OK, CLSIDFromProgID(c.prog_id, &clsid));
        auto server = kit::win::open_key(HKEY_CLASSES_ROOT, L"CLSID\\" + kit::com::guid_string(clsid) + L"\\InprocServer32");
        ASSERT_TRUE(server);
        const std::wstring file = kit::win::get_string(server.get(), L"").value_or(L"");
        // A registration can outlive its DLL, so the file is looked up as well; the path is
        // printed when it is not there.
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(file.c_str())) << file;
        ComPtr<IUnknown> object;
        EXPECT_HR(S_OK, CoCreateInstance(clsid, nullptr, CLSCTX_ALL, *c.asked_for, object.put_void()));
    }
}

TEST_F(ComponentsPresent, ActionsDialogDoubleRecordsTheSetUpAndTheDialogOpened) {
    // The double must be in place before the dialog is created, and its status is checked first,
    // so that a failed set-up is not mistaken for a fault in the calls. Being declared first, it
    // is destroyed last, after the dialog pointer has been released.
    test_doubles::ActionsDialogDouble in_place;
    ASSERT_HR(S_OK, in_place.status());
    ComPtr<IDlgActions> dialog;
    ASSERT_HR(S_OK, kit::com::create_instance(L"T4OLDlgActions.DlgActions", dialog, CLSCTX_ALL));
    ComPtr<IDispatch> translator;
    ASSERT_HR(S_OK, kit::com::create_instance(L"TolvoLanguageTranslation.CSVTableTranslator", translator, CLSCTX_ALL));
    ASSERT_HR(S_OK, dialog->put_ShortName(Bstr(L"Outlook").get()));
    ASSERT_HR(S_OK, dialog->put_TradeMarkName(Bstr(L"Tolvo for Outlook").get()));
    ASSERT_HR(S_OK, dialog->put_LanguageTranslator(translator.get()));
    ASSERT_HR(S_OK, dialog->OpenAbout(Bstr(L"4.1.0.0").get()));
    Bstr chosen;
    ASSERT_HR(S_OK, dialog->OpenFindTolvoUser(nullptr, nullptr, chosen.put()));
    // With no answer set for this member, the double returns S_OK and an empty name.
    EXPECT_EQ(L"", chosen.str());
    Bstr short_name;
    // The double keeps what was put and gives it back. This read is not in the expected list
    // below, so a recorded getter would make the comparison fail.
    ASSERT_HR(S_OK, dialog->get_ShortName(short_name.put()));
    EXPECT_EQ(L"Outlook", short_name.str());

    // The whole list is compared, so order, arguments and any additional call count. Creating the
    // object is an entry of its own, texts are quoted, and null pointers and the translator appear
    // as words, which keeps addresses out of the comparison.
    const std::vector<std::wstring> expected = {
        L"Create()",
        L"put_ShortName(\"Outlook\")",
        L"put_TradeMarkName(\"Tolvo for Outlook\")",
        L"put_LanguageTranslator(translator)",
        L"OpenAbout(\"4.1.0.0\")",
        L"OpenFindTolvoUser(null, null)",
    };
    EXPECT_EQ(expected, recorded_calls(L"DlgActions"));
}

TEST_F(ComponentsPresent, SettingsDialogDoubleRecordsDisplayOptions) {
    test_doubles::SettingsDialogDouble in_place;
    ASSERT_HR(S_OK, in_place.status());
    ComPtr<IDlgOptions2> dialog;
    ASSERT_HR(S_OK, kit::com::create_instance(L"T4OLDlgSettings.DlgOptionsEMail", dialog, CLSCTX_ALL));
    ComPtr<IDispatch> translator;
    ASSERT_HR(S_OK, kit::com::create_instance(L"TolvoLanguageTranslation.CSVTableTranslator", translator, CLSCTX_ALL));
    ASSERT_HR(S_OK, dialog->DisplayOptions(Bstr(L"Tolvo for Outlook").get(), Bstr(L"Outlook").get(),
                                           Bstr(L"alice").get(), nullptr, translator.get()));
    // The null fourth argument must show as null in its own place, so that the entry still has
    // five arguments.
    const std::vector<std::wstring> expected = {
        L"Create()",
        L"DisplayOptions(\"Tolvo for Outlook\", \"Outlook\", \"alice\", null, translator)",
    };
    EXPECT_EQ(expected, recorded_calls(L"DlgOptionsEMail"));
}

// A test scripts what the user chooses in the actions dialog and what each member returns.
TEST_F(ComponentsPresent, ActionsDialogDoubleAnswersAsTheTestSays) {
    test_doubles::ActionsDialogDouble in_place;
    ASSERT_HR(S_OK, in_place.status());
    ComPtr<IDlgActions> dialog;
    ASSERT_HR(S_OK, kit::com::create_instance(L"T4OLDlgActions.DlgActions", dialog, CLSCTX_ALL));
    ComPtr<IDispatch> alice, bob;
    ASSERT_HR(S_OK, kit::com::ComObject<test_doubles::FakeContact>::create(IID_IDispatch, alice.put_void(), L"Alice Smith"));
    ASSERT_HR(S_OK, kit::com::ComObject<test_doubles::FakeContact>::create(IID_IDispatch, bob.put_void(), L"Bob Jones"));
    ComPtr<IDispatch> both;
    // Alice is first and Bob second; the choice scripted further down depends on this order.
    ASSERT_HR(S_OK, kit::com::ComObject<test_doubles::FakeContacts>::create(
                        IID_IDispatch, both.put_void(), std::vector<ComPtr<IDispatch>>{alice, bob}));
    ComPtr<IABContact> alice_contact = alice.try_query<IABContact>();
    ComPtr<IABContactsCollection> contacts = both.try_query<IABContactsCollection>();

    // The match-user window's choice is written into the contact and handed out.
    test_doubles::set_answer(L"DlgActions", L"OpenFindTolvoUser", L"tolvo:alice.smith");
    Bstr chosen;
    ASSERT_HR(S_OK, dialog->OpenFindTolvoUser(alice_contact.get(), nullptr, chosen.put()));
    EXPECT_EQ(L"tolvo:alice.smith", chosen.str());
    // The cast goes from the interface pointer back to the test's own class, to read a name that
    // was written through COM. It holds only because this object was created as a FakeContact a
    // few lines above.
    const auto* fake_alice = static_cast<test_doubles::FakeContact*>(alice.get());
    EXPECT_EQ(L"tolvo:alice.smith", fake_alice->tolvo_name());

    // The add-e-mail window's choice (the second contact) gets the address.
    test_doubles::set_answer(L"DlgActions", L"OpenAddEmailToContact", DWORD{2});
    ComPtr<IABContact> picked;
    ASSERT_HR(S_OK, dialog->OpenAddEmailToContact(contacts.get(), Bstr(L"bob@example.org").get(), picked.put()));
    // Both sides are compared as IDispatch pointers, the interface bob was created with. Pointers
    // to different interfaces of one object may differ in address, so the types have to match
    // first. The scripted 2 picks Bob, so the choice counts from 1.
    EXPECT_EQ(bob.get(), static_cast<IDispatch*>(picked.get()));
    EXPECT_EQ(std::vector<std::wstring>{L"bob@example.org"}, static_cast<test_doubles::FakeContact*>(bob.get())->emails());

    // A member made to fail hands out nothing.
    test_doubles::set_result(L"DlgActions", L"OpenAddEmailToContact", E_ABORT);
    EXPECT_HR(E_ABORT, dialog->OpenAddEmailToContact(contacts.get(), Bstr(L"x@y.z").get(), picked.put()));
    // picked held Bob from the call before, so this shows that a failing call leaves the caller
    // with no old contact, although the scripted choice of 2 was never withdrawn.
    EXPECT_FALSE(picked);
    test_doubles::set_result(L"DlgActions", L"OpenAbout", E_FAIL);
    EXPECT_HR(E_FAIL, dialog->OpenAbout(Bstr(L"1.0").get()));

    // Failing calls are recorded too: the second OpenAddEmailToContact and OpenAbout both return
    // errors and still have entries. A contact is written with its name and a collection with its
    // count.
    const std::vector<std::wstring> expected = {
        L"Create()",
        L"OpenFindTolvoUser(contact \"Alice Smith\", null)",
        L"OpenAddEmailToContact(2 contacts, \"bob@example.org\")",
        L"OpenAddEmailToContact(2 contacts, \"x@y.z\")",
        L"OpenAbout(\"1.0\")",
    };
    EXPECT_EQ(expected, recorded_calls(L"DlgActions"));
}

TEST_F(ComponentsPresent, SettingsDialogDoubleFailsAsTheTestSays) {
    test_doubles::SettingsDialogDouble in_place;
    ASSERT_HR(S_OK, in_place.status());
    ComPtr<IDlgOptions2> dialog;
    ASSERT_HR(S_OK, kit::com::create_instance(L"T4OLDlgSettings.DlgOptionsEMail", dialog, CLSCTX_ALL));
    // The second pass sets a new result for the same member, and the later one must replace the
    // earlier. The dialog object stays the same, so results are looked up at the time of the call,
    // not at creation.
    for (const HRESULT error : {HRESULT(0x80040003), HRESULT(0x80040004)}) {
        test_doubles::set_result(L"DlgOptionsEMail", L"DisplayOptions", error);
        EXPECT_HR(error, dialog->DisplayOptions(Bstr(L"Tolvo").get(), Bstr(L"Outlook").get(), Bstr(L"").get(), nullptr,
                                                nullptr));
    }
    // One entry for Create() and one for each of the two failing calls make three.
    EXPECT_EQ(3u, recorded_calls(L"DlgOptionsEMail").size());
}

}  // namespace
