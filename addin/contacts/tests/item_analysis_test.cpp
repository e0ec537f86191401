// The item analysis step by step over the simulated Outlook's items, against a toolbar
// that records what it is told; the body numbers, Exchange senders and the contact
// commands on their own.
#include "addin/contacts/tests/contacts_fixture.h"

#include "addin/contacts/body_numbers.h"
#include "addin/contacts/contact_commands.h"
#include "addin/contacts/item_analysis.h"

namespace {

using namespace contacts_testing;
using addin::contacts::full_name_of;

// A toolbar that records the analysis' calls, one text each.
class RecordingToolbar : public addin::contacts::AnalysisToolbar {
public:
    // The item under analysis. analyse() puts it here before the first step, and current_item()
    // hands it to the analysis.
    LateObject item;
    std::vector<std::wstring> calls;
    // Set when the analysis asks for another step. analyse() clears it before each step, so a true
    // value afterwards can only come from the step just run.
    bool step_timer = false;
    // Filled in the fixture's SetUp, so the engine must be running before dummy_contacts() has a
    // collection to give.
    ComPtr<IABContactsCollection> placeholder;

    LateObject current_item() const override { return item; }
    bool send_file_action_exists() const override { return true; }
    ComPtr<IABContactsCollection> dummy_contacts() override { return placeholder; }
    void NothingValidSelected() override { calls.push_back(L"NothingValidSelected"); }
    void EnableMultiSelect() override { calls.push_back(L"EnableMultiSelect"); }
    void enable_step_timer() override { step_timer = true; }
    bool has_drop_down() const override { return true; }
    void hideBody() override { calls.push_back(L"hideBody"); }
    void ShowBody(IABContact* found) override { calls.push_back(L"ShowBody " + full_name_of(found)); }
    void HideAttachments() override { calls.push_back(L"HideAttachments"); }
    // Reads Count at the moment of the call and stores it as text, so the record does not depend
    // on the attachments object later: two attachments give "ShowAttachments 2".
    void ShowAttachments(const LateObject& a) override { calls.push_back(L"ShowAttachments " + std::to_wstring(a.number(L"Count"))); }
    void show_sender(IABContact* c, const std::wstring& topic) override {
        calls.push_back(L"show_sender " + full_name_of(c) + L" [" + topic + L"]");
    }
    // A null contact is written as "-", and a collection that is not null adds " +several". So
    // "QuickLaunch Carla Rossi +several" means a contact and a collection, while "QuickLaunch -"
    // means neither. The last argument is not recorded.
    void EnableProperQuickLaunchButtons(IABContact* c, IABContactsCollection* coll, const std::wstring&) override {
        calls.push_back(L"QuickLaunch " + (c ? full_name_of(c) : L"-") + (coll ? L" +several" : L""));
    }
    void enable_multi_menu(IABContactsCollection* coll, const std::wstring&) override {
        calls.push_back(std::wstring(L"multi") + (coll ? L" +several" : L""));
    }
};

// Runs a cOutlookItemAnalysis over an item of the simulated store and keeps what it told the
// toolbar. A test sets options through opts, calls analyse() with an entry ID and then looks at
// the results, at the recorded calls and at the number of ticks.
class ItemAnalysisTest : public ContactsTest {
protected:
    void SetUp() override {
        ContactsTest::SetUp();
        // The error flags are globals shared with the add-in's code, so they are reset here to
        // keep one test's failure out of the next.
        error_mode = false;
        error_state = 0;
        ASSERT_HR(S_OK, tec->get_Options(opts.put()));
        ASSERT_HR(S_OK, opts->put_AnalyzeEmailBody(VARIANT_TRUE));
        ASSERT_HR(S_OK, tec->CreateABContactsCollection(toolbar->placeholder.put()));
    }
    // Finds the first item of a folder by its exact Subject; contacts, lists and tasks are looked
    // up the same way. An unknown subject gives an empty ID.
    std::wstring entry_of(sim::outlook::FolderRole role, const std::wstring& subject) {
        for (const auto& i : driver->items_in(role))
            if (i->text(L"Subject") == subject) return i->entry_id;
        return L"";
    }
    // Runs the analysis of an item tick by tick, as the toolbar's step timer does.
    std::unique_ptr<cOutlookItemAnalysis> analyse(const std::wstring& entry_id) {
        // The item is fetched through Outlook's own namespace, so the analysis works on a
        // late-bound object as it would in the add-in.
        toolbar->item = modOutlookCode::oun.call_object(L"GetItemFromID", {Variant(entry_id)});
        auto analysis = std::make_unique<cOutlookItemAnalysis>();
        // The analysis shares ownership of the toolbar. It has to give its share back at the end,
        // which the first test checks.
        analysis->objCurrToolbar = toolbar;
        int ticks = 0;
        // The first step runs without being asked for; each further one needs a request made
        // during the step before. A mail that takes seven ticks therefore asks six times and stays
        // silent in the seventh. The limit of 20 ends the loop if an analysis keeps asking, so a
        // test fails on its tick count and does not hang.
        do {
            toolbar->step_timer = false;
            analysis->DoNextStep();
            ++ticks;
        } while (toolbar->step_timer && ticks < 20);
        // The local counter hides the member of the same name, hence the explicit this. The tests
        // read the member after analyse() has returned.
        this->ticks = ticks;
        return analysis;
    }
    // Compares the whole text, not a part of it: "QuickLaunch Anna Berg" does not match a record
    // that ends in " +several".
    bool called(const std::wstring& call) const {
        return std::find(toolbar->calls.begin(), toolbar->calls.end(), call) != toolbar->calls.end();
    }
    std::shared_ptr<RecordingToolbar> toolbar = std::make_shared<RecordingToolbar>();
    ComPtr<IOptions> opts;
    int ticks = 0;
};

TEST_F(ItemAnalysisTest, AMailGivesItsSenderBodyNumbersAndAttachmentsStepByStep) {
    // With this option the subject becomes the topic, which is seen both in the results and in the
    // brackets of the show_sender record.
    ASSERT_HR(S_OK, opts->put_SubjectToTopic(VARIANT_TRUE));
    auto analysis = analyse(entry_of(sim::outlook::FolderRole::Inbox, L"Welcome to the team"));
    const auto& r = analysis->results();
    EXPECT_EQ(ticks, 7) << "steps 1, 2, 3, 5, 6, 7 and the finishing step";
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.kind, 1);
    EXPECT_EQ(r.topic, L"Welcome to the team");
    ASSERT_TRUE(r.contact);
    EXPECT_EQ(full_name_of(r.contact.get()), L"Anna Berg");
    ASSERT_TRUE(r.body_numbers);
    EXPECT_EQ(full_name_of(r.body_numbers.get()), L"Found in body");
    // phones_of() writes each number as the text found, an equals sign, the number reduced to plus
    // and digits, and its kind. Here "+46 8 123 456" becomes "+468123456".
    EXPECT_EQ(phones_of(r.body_numbers.get()), (std::vector<std::wstring>{L"+46 8 123 456=+468123456 Phone"}));
    EXPECT_EQ(r.attachment_count, 2);
    EXPECT_EQ(r.recipient_count, 1);
    EXPECT_FALSE(r.several_recipients);
    EXPECT_TRUE(called(L"show_sender Anna Berg [Welcome to the team]"));
    EXPECT_TRUE(called(L"ShowBody Found in body"));
    EXPECT_TRUE(called(L"ShowAttachments 2"));
    // One recipient is not several, so this record must have no " +several" at its end; the exact
    // comparison in called() proves that no collection was passed.
    EXPECT_TRUE(called(L"QuickLaunch Anna Berg"));
    EXPECT_FALSE(called(L"NothingValidSelected"));
    EXPECT_EQ(analysis->WorkStage, 0);
    EXPECT_FALSE(analysis->objCurrToolbar) << "the finished analysis lets go of its toolbar";
}

TEST_F(ItemAnalysisTest, AnExchangeSenderBringsTheDirectorysDetailsAndSeveralRecipientsTheMultiActions) {
    // The option is set before the analysis starts, since the phone number expected below comes
    // from the directory entry of the sender.
    ASSERT_HR(S_OK, opts->put_GetExchangePhoneNumbers(VARIANT_TRUE));
    auto analysis = analyse(entry_of(sim::outlook::FolderRole::Inbox, L"Quarterly figures"));
    const auto& r = analysis->results();
    ASSERT_TRUE(r.contact);
    EXPECT_EQ(full_name_of(r.contact.get()), L"Carla Rossi");
    EXPECT_EQ(addin::contacts::countries_of(r.contact.get()), (std::vector<std::wstring>{L"Italy"}));
    EXPECT_EQ(phones_of(r.contact.get()), (std::vector<std::wstring>{L"+39 06 5555 0000=+390655550000 Business"}));
    EXPECT_TRUE(r.several_recipients);
    // The same condition shows in two places: with several recipients, both the quick-launch call
    // and the multi-menu call receive a collection.
    EXPECT_TRUE(called(L"QuickLaunch Carla Rossi +several"));
    EXPECT_TRUE(called(L"multi +several"));
}

TEST_F(ItemAnalysisTest, ContactsListsAndOtherItems) {
    auto contact = analyse(entry_of(sim::outlook::FolderRole::Contacts, L"Anna Berg"));
    EXPECT_EQ(contact->results().kind, 2);
    ASSERT_TRUE(contact->results().contact);
    EXPECT_EQ(full_name_of(contact->results().contact.get()), L"Anna Berg");
    EXPECT_TRUE(contact->results().finished);

    // All three runs write to the same toolbar. Without clearing it, a call left over from an
    // earlier item could satisfy the checks for the next.
    toolbar->calls.clear();
    auto list = analyse(entry_of(sim::outlook::FolderRole::Contacts, L"Team"));
    EXPECT_TRUE(list->Abort) << "a list of two stands for a multiple selection";
    EXPECT_TRUE(called(L"EnableMultiSelect"));
    // The list is recognised in the very first step, which sets Abort and asks for no further
    // tick.
    EXPECT_EQ(ticks, 1);

    toolbar->calls.clear();
    auto task = analyse(entry_of(sim::outlook::FolderRole::Tasks, L"Write report"));
    EXPECT_TRUE(task->Abort);
    EXPECT_TRUE(called(L"NothingValidSelected"));
}

TEST_F(ItemAnalysisTest, AMailFromAnOwnAddressHasNoSenderAndNoAttachmentStep) {
    // The user's addresses are loaded before the analysis, so that the sender of the sent mail can
    // be recognised as the user.
    modRedemption::subGetMyEmailAddresses();
    auto analysis = analyse(entry_of(sim::outlook::FolderRole::SentItems, L"Hello Anna"));
    EXPECT_FALSE(analysis->results().contact);
    EXPECT_FALSE(called(L"ShowAttachments 0"));
    // The buttons are still updated when there is no sender, with a null contact, which the
    // toolbar records as "-".
    EXPECT_TRUE(called(L"QuickLaunch -"));
}

TEST_F(ItemAnalysisTest, BodyNumbersAssumeACountryOnlyWhenTheUserLetsThem) {
    // Two kinds of number in one text: "+49 30 1234567" carries its country code, while "08 123
    // 456" can only be completed once a country is assumed.
    const std::wstring body = L"Call +49 30 1234567 or 08 123 456 today.";
    ComPtr<IABContact> found = modAnalyzeBody::fncFindBodyNumbers(Bstr(body), false);
    ASSERT_TRUE(found);
    EXPECT_EQ(phones_of(found.get()), (std::vector<std::wstring>{L"+49 30 1234567=+49301234567 Phone"}))
        << "a national number without a country is not taken for an Afghan one";
    // Both options are needed: the switch alone names no country. With Sweden assumed, the
    // national number counts too and the same body gives two phones instead of one.
    ASSERT_HR(S_OK, opts->put_AssumeCountry(VARIANT_TRUE));
    ASSERT_HR(S_OK, opts->put_CountryName(Bstr(L"Sweden").get()));
    found = modAnalyzeBody::fncFindBodyNumbers(Bstr(body), false);
    ASSERT_TRUE(found);
    EXPECT_EQ(phones_of(found.get()).size(), 2u);
    // A blank body, or one without numbers, gives a null contact and not an empty one, so callers
    // have to test the result before using it.
    EXPECT_FALSE(modAnalyzeBody::fncFindBodyNumbers(Bstr(L"   "), false));
    EXPECT_FALSE(modAnalyzeBody::fncFindBodyNumbers(Bstr(L"no numbers here"), false));
    EXPECT_EQ(book_count(), 0) << "the found contact never joins the address book";
}

TEST_F(ItemAnalysisTest, BodyNumbersAreNamedInTheUsersLanguage) {
    // The engine names each number's kind by a language key; the menus show the text.
    const struct {
        const wchar_t* body;
        // The expected texts in order. In the "Tel./Fax" case one number is listed twice, since it
        // serves both for faxing and for calling; both entries print alike because the text shows
        // only the kind.
        std::vector<std::wstring> phones;
    } cases[] = {
        {L"Call +49 30 1234567 today.", {L"+49 30 1234567=+49301234567 Phone"}},
        {L"Mobile +49 170 1234567", {L"+49 170 1234567=+491701234567 Mobile"}},
        {L"Fax +49 30 7654321", {L"+49 30 7654321=+49307654321 Fax"}},
        {L"Tel./Fax +49 30 7654321", {L"+49 30 7654321=+49307654321 Fax", L"+49 30 7654321=+49307654321 Fax"}},
    };
    for (const auto& c : cases) {
        ComPtr<IABContact> found = modAnalyzeBody::fncFindBodyNumbers(Bstr(c.body), false);
        ASSERT_TRUE(found) << ::testing::PrintToString(std::wstring(c.body));
        EXPECT_EQ(phones_of(found.get()), c.phones) << ::testing::PrintToString(std::wstring(c.body));
    }
}

TEST_F(ItemAnalysisTest, ContactCommands) {
    ComPtr<IABContact> bare;
    ASSERT_HR(S_OK, tec->CreateABContact(bare.put()));
    addin::contacts::put_text(bare.get(), &IABContact::put_FullName, L"Dora Lind");
    // The engine's contact is passed as a plain IDispatch. With only a name set, the missing
    // address and Tolvo name must end up as empty fields and not as an error.
    LateObject item = modTolvoCommands::subCreateContact(LateObject(ComPtr<IDispatch>(bare.get())), false);
    ASSERT_TRUE(item);
    EXPECT_EQ(item.text(L"FullName"), L"Dora Lind");
    EXPECT_EQ(item.text(L"Email1Address"), L"");
    EXPECT_EQ(item.text(L"RadioTelephoneNumber"), L"");
    EXPECT_EQ(item.text(L"EntryID"), L"") << "not saved";
    // The name is stored with its "tolvo:" prefix, but the Outlook item gets only the part behind
    // it: "tolvo:dora.lind" is written as "dora.lind".
    addin::contacts::put_text(bare.get(), &IABContact::put_TolvoName, L"tolvo:dora.lind");
    ASSERT_HR(S_OK, bare->AddEmail(Bstr(L"dora@example.se").get()));
    item = modTolvoCommands::subCreateContact(LateObject(ComPtr<IDispatch>(bare.get())), false);
    EXPECT_EQ(item.text(L"RadioTelephoneNumber"), L"dora.lind");
    EXPECT_EQ(item.text(L"Email1Address"), L"dora@example.se");

    // An unknown address with an empty name and ID is looked up no further.
    const long windows = modOutlookCode::oua.object(L"Inspectors").number(L"Count");
    modTolvoCommands::subOpenContact(L"", L"nobody@example.com", L"");
    EXPECT_EQ(releases, 0) << "the add-in went into error mode";
    configure_folder(L"Personal Folders\\Contacts");
    // The contact list has to be read from the configured folder first; the address in the next
    // call is then looked up among those contacts.
    modContactListCache::subGetAllContacts(true);
    modTolvoCommands::subOpenContact(L"", L"bob.meyer@example.org", L"");
    // The window count was taken before both calls, so exactly one more also proves that the
    // unknown address opened nothing.
    EXPECT_EQ(modOutlookCode::oua.object(L"Inspectors").number(L"Count"), windows + 1);
    EXPECT_EQ(modTolvoCommands::fncOnlineStatusToBitmapFileName(5), L"TOLVOUNKNOWN.BMP");
}

}  // namespace
