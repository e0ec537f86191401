// Adding a contact's e-mail address to an Outlook contact, and the attachment test of the
// extended-MAPI library, against the simulated Outlook and its MAPI stand-in.
#include <gtest/gtest.h>

#include "addin/core/lang_keys.h"
#include "addin/core/tests/addin_fixture.h"
#include "addin/core/tests/named_object.h"
#include "sim/outlook/model/fixture.h"
#include "shared/runtime/text_replace.h"

namespace {

using namespace addin_testing;
using kit::com::ComPtr;

// An address-book contact: its full name and e-mail addresses.
struct BookContact {
    std::wstring full_name;
    std::vector<std::wstring> emails;
    // Both late-bound objects read this struct through `this` at each call, so an address added to
    // `emails` later shows up in Count and Item, and the struct must stay in place while an object
    // made from it is in use.
    ComPtr<IDispatch> object() {
        ComPtr<IDispatch> list = NamedObject::make({
            {L"Count", [this](auto&, Variant& r) { r = Variant(static_cast<long>(emails.size())); return S_OK; }},
            {L"Item", [this](auto& args, Variant& r) {
                 // The index counts from 1: with one address, 1 gives emails[0] and 2 gives
                 // DISP_E_BADINDEX. A call without an argument becomes index 0 and fails the same
                 // way.
                 const long i = args.empty() ? 0 : *args[0].as_long();
                 if (i < 1 || i > static_cast<long>(emails.size())) return DISP_E_BADINDEX;
                 r = Variant(emails[static_cast<size_t>(i - 1)]);
                 return S_OK;
             }},
        });
        return NamedObject::make({
            {L"FullName", [this](auto&, Variant& r) { r = Variant(full_name); return S_OK; }},
            {L"Emails", [list](auto&, Variant& r) { r = Variant(list.get()); return S_OK; }},
        });
    }
};

class AddEmailToContactTest : public AddinRuntimeVersionTest {
protected:
    void SetUp() override {
        AddinRuntimeVersionTest::SetUp();
        modGenericLanguages::LNG_Load();
        chosen_object = chosen.object();
        // The e-mail component's dialog: the user picks `chosen`, which gets the address.
        tec = NamedObject::make({
            {L"ABContacts", [](auto&, Variant& r) { r = Variant(static_cast<IDispatch*>(nullptr)); return S_OK; }},
            {L"TOpenAddEmailToContact", [this](auto& args, Variant& r) {
                 asked_for = *args[1].as_string();
                 // Leaving the dialog without a choice is a null object with S_OK, not a failed
                 // call, and adds no address.
                 if (!pick) {
                     r = Variant(static_cast<IDispatch*>(nullptr));
                     return S_OK;
                 }
                 // Appended before the contact goes back, so the caller already sees the new
                 // count: one address becomes two, and the test then expects the address in
                 // Email2Address.
                 chosen.emails.push_back(asked_for);
                 r = Variant(chosen_object.get());
                 return S_OK;
             }},
        });
        // Changes a copy of the current hooks and sets it again, so the hooks not named here stay
        // as they were. Both lambdas read the members when they are called, which is why `bob` may
        // be filled in afterwards.
        addin::RuntimeHooks hooks = addin::runtime_hooks();
        hooks.tec = [this] { return LateObject(tec); };
        hooks.outlook_contact = [this](const LateObject&) { return bob; };
        addin::set_runtime_hooks(hooks);
        bob = default_folder(10).object(L"Items").object(L"Item", {Variant(L"Bob Meyer")});
        ASSERT_TRUE(bob);
    }
    void TearDown() override {
        // Released before the base class's teardown, so the fixture holds no item of the simulated
        // Outlook while that runs.
        bob.reset();
        AddinRuntimeVersionTest::TearDown();
    }
    // What the user was told: the Assistant's alert, or the message box without one.
    std::wstring told() {
        // The last alert wins over the message boxes; an empty result means that neither was
        // shown.
        if (!app->answers().alerts.empty()) return app->answers().alerts.back().text;
        return boxes.empty() ? std::wstring() : boxes.back().text;
    }

    BookContact sender{L"Carla Rossi", {L"carla@example.it"}};
    BookContact chosen{L"Bob Meyer", {L"bob.meyer@example.org"}};
    ComPtr<IDispatch> chosen_object, tec;
    bool pick = true;
    std::wstring asked_for;
    LateObject bob;
};

TEST_P(AddEmailToContactTest, TheAddressBecomesTheNextEmailOfTheOutlookContact) {
    auto watch = answer_boxes(IDOK);
    ComPtr<IDispatch> contact = sender.object();
    modOutlookTools::subAddEmailToContact(LateObject(contact));
    EXPECT_EQ(L"carla@example.it", asked_for);
    EXPECT_EQ(L"carla@example.it", bob.text(L"Email2Address"));
    EXPECT_EQ(L"SMTP", bob.text(L"Email2AddressType"));
    EXPECT_EQ(L"bob.meyer@example.org", bob.text(L"Email1Address"));
    EXPECT_EQ(L"The e-mail address carla@example.it was saved as e-mail 2 of the Outlook contact Bob Meyer.", told());
}

TEST_P(AddEmailToContactTest, AFourthAddressIsNotAddedAndOutlookIsUnchanged) {
    // With the address the dialog appends this makes four, one more than the three e-mail fields
    // of an Outlook contact.
    chosen.emails = {L"a@x", L"b@x", L"c@x"};
    auto watch = answer_boxes(IDOK);
    ComPtr<IDispatch> contact = sender.object();
    modOutlookTools::subAddEmailToContact(LateObject(contact));
    EXPECT_EQ(L"", bob.text(L"Email2Address"));
    EXPECT_EQ(L"The e-mail address\r\ncarla@example.it could not be added to the Outlook contact \r\nBob Meyer!", told());
}

TEST_P(AddEmailToContactTest, NothingChosenChangesNothing) {
    pick = false;
    auto watch = answer_boxes(IDOK);
    ComPtr<IDispatch> contact = sender.object();
    modOutlookTools::subAddEmailToContact(LateObject(contact));
    EXPECT_EQ(L"", bob.text(L"Email2Address"));
    EXPECT_EQ(L"", told());
    // Leaving the dialog is a normal outcome and must not put the add-in into error mode.
    EXPECT_FALSE(modErroHandling::fncIsErrorMode());
}

INSTANTIATE_FOR_EACH_OUTLOOK_VERSION(AddEmailToContactTest);

class AttachmentsTest : public AddinRuntimeTest {
protected:
    // Finds the mail by subject through the object model, then opens the same mail again through
    // the library by its EntryID. The library session takes over the add-in's MAPIOBJECT first, so
    // both sides work on one MAPI session and the id is valid in either.
    LateObject library_attachments(const wchar_t* subject) {
        ComPtr<IDispatch> session;
        EXPECT_HRESULT_SUCCEEDED(kit::com::create_instance(L"SafeTolvoO.SRDOSession", session));
        LateObject rdo(session);
        rdo.put(L"MAPIOBJECT", modOutlookCode::oun.get(L"MAPIOBJECT"));
        const std::wstring entry_id = default_folder(6).object(L"Items").object(L"Item", {Variant(subject)}).text(L"EntryID");
        return rdo.call_object(L"GetMessageFromID", {Variant(entry_id)}).object(L"Attachments");
    }
};

TEST_F(AttachmentsTest, OnlyPicturesOfTheBodyDoNotCount) {
    // Adds a mail whose single attachment carries the value 4 in property 0x37140003; the test
    // expects such an attachment not to count, so the mail is treated as having none.
    sim::outlook::load_fixture(app->store(), L"[item pictures]\n"
                                             L"folder = Personal Folders\\Inbox\n"
                                             L"kind = mail\n"
                                             L"Subject = Pictures only\n"
                                             L"attachment = logo.png | PNG\n"
                                             L"attachment.0x37140003 = 4\n");
    EXPECT_TRUE(modRedemption::RDL_IsAttachmentsAvailable(library_attachments(L"Welcome to the team")));
    EXPECT_FALSE(modRedemption::RDL_IsAttachmentsAvailable(library_attachments(L"Pictures only")));
    EXPECT_FALSE(modRedemption::RDL_IsAttachmentsAvailable(library_attachments(L"Quarterly figures")));
    // An empty object must give false instead of an error.
    EXPECT_FALSE(modRedemption::RDL_IsAttachmentsAvailable(LateObject()));
}

}  // namespace
