// The actions through COM with the real main object connected to the simulated client: the
// action object, the lists offered for contacts and collections with their captions and
// enabled states, and running actions, checked by the exact command lines the client was
// started with, what it did, and what the actions dialog (its test double, put in place for this process) was asked.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "TolvoEmailComponent.h"
#include "emailcomponent/core/tests/tec_fixture.h"
#include "idl/tests/doubles/answers.h"
#include "idl/tests/doubles/class_override.h"
#include "idl/tests/doubles/recorded_calls.h"
#include "kit/com/bstr.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"
#include "kit/com/variant.h"
#include "kit/testing/hresult.h"
#include "kit/win/registry.h"
#include "sim/client/testing/client_process.h"
#include "sim/shell/testing/shell_recorder.h"

using kit::com::Bstr;
using kit::com::ComPtr;
using kit::com::Variant;
using namespace tec::testing;

namespace {

// The wide literal in front makes the whole concatenation wide, so the directory macros can be
// narrow literals.
const std::wstring kExe = L"" TOLVO_BINARY_DIR "/bin/tolvo.exe";
const std::wstring kFixture = L"" TOLVO_SOURCE_DIR "/sim/client/fixtures/default.ini";
const std::wstring kShellRecorder = L"" TOLVO_BINARY_DIR "/bin/tolvo-shell-recorder.exe";

// The caller gets an action with no main object and no identifier; Init or Assign fills it.
ComPtr<ITolvoAction> new_action() {
    ComPtr<ITolvoAction> a;
    kit::com::create_instance(L"TolvoEmailComponent.TolvoAction", a);
    return a;
}

TEST(TolvoAction, StartsUnknownAndChecksItsArguments) {
    auto a = new_action();
    ASSERT_TRUE(a);
    TActionType type;
    TActionID id;
    TGraphicID graphic;
    long order = 0, phone = 0;
    Bstr caption, tooltip;
    ComPtr<IDispatch> holder;
    EXPECT_HR(S_OK, a->get_ActionType(&type));
    EXPECT_HR(S_OK, a->get_ID(&id));
    EXPECT_HR(S_OK, a->get_GraphicID(&graphic));
    EXPECT_HR(S_OK, a->get_Order(&order));
    EXPECT_HR(S_OK, a->get_PhoneIndex(&phone));
    EXPECT_HR(S_OK, a->get_Caption(caption.put()));
    EXPECT_HR(S_OK, a->get_Tooltip(tooltip.put()));
    EXPECT_HR(S_OK, a->get_TEC(holder.put()));
    EXPECT_EQ(ActionType_Unknown, type);
    EXPECT_EQ(Action_Unknown, id);
    EXPECT_EQ(Graph_Unknown, graphic);
    // -1 marks an action that has no place in a list and stands for no phone number. The main
    // object's own table hands out actions with the same -1 values.
    EXPECT_EQ(-1, order);
    EXPECT_EQ(-1, phone);
    EXPECT_FALSE(caption);
    EXPECT_FALSE(tooltip);
    EXPECT_FALSE(holder);
    // The getters do not share one error code for a null pointer: the type and the caption give
    // E_POINTER, the phone index and the main object give E_INVALIDARG. Callers may compare these
    // codes, so both are pinned.
    EXPECT_HR(E_POINTER, a->get_ActionType(nullptr));
    EXPECT_HR(E_POINTER, a->get_Caption(nullptr));
    EXPECT_HR(E_INVALIDARG, a->get_PhoneIndex(nullptr));
    EXPECT_HR(E_INVALIDARG, a->get_TEC(nullptr));
    // Button lists store identifiers as decimal numbers, so the value of an identifier is part of
    // the stored format and must not move.
    EXPECT_EQ(Action_Hangup, 31);
    EXPECT_EQ(Graph_Hangup, 31);

    // Only a holder of the main object is taken; Init changes nothing when it is refused.
    ComPtr<IDispatch> not_holder;
    // Another action serves as an object that is valid and has IDispatch but holds no main object.
    // The pointer keeps it alive after the temporary is gone.
    new_action().query(not_holder);
    EXPECT_HR(E_INVALIDARG, a->put_TEC(not_holder.get()));
    EXPECT_HR(E_INVALIDARG, a->Init(not_holder.get(), Action_StartCall, T4ETolvoUser, Graph_StartCall,
                                    Bstr(L"Call").get(), Bstr(L"Tip").get()));
    // The refused Init had a full set of other arguments, so an identifier that is still unknown
    // shows that the holder is checked before anything is stored.
    EXPECT_HR(S_OK, a->get_ID(&id));
    EXPECT_EQ(Action_Unknown, id);
    // A null holder is accepted, unlike an object of the wrong kind.
    EXPECT_HR(S_OK, a->Init(nullptr, Action_StartCall, T4ETolvoUser, Graph_StartCall, Bstr(L"Call %s").get(),
                            Bstr(L"Tip").get()));
    // Init takes neither an order nor a phone index, so both keep their -1 until they are put
    // separately.
    EXPECT_HR(S_OK, a->get_Order(&order));
    EXPECT_EQ(-1, order);
    // Values other than the starting -1, so that the copy below can show that Assign takes them
    // over too.
    a->put_Order(5);
    a->put_PhoneIndex(2);

    auto copy = new_action();
    EXPECT_HR(E_INVALIDARG, copy->Assign(nullptr));
    EXPECT_HR(S_OK, copy->Assign(a.get()));
    copy->get_ID(&id);
    copy->get_Order(&order);
    copy->get_PhoneIndex(&phone);
    copy->get_Caption(caption.put());
    copy->get_Tooltip(tooltip.put());
    EXPECT_EQ(Action_StartCall, id);
    EXPECT_EQ(5, order);
    EXPECT_EQ(2, phone);
    EXPECT_EQ(L"Call %s", caption.str());
    EXPECT_EQ(L"Tip", tooltip.str());
    // Without a main object an action cannot run.
    Variant none;
    EXPECT_HR(E_FAIL, a->ExecuteTolvoAction(none.get(), none.get()));
}

// A contact of another implementation (as the add-in may hand one): its Tolvo name is
// whatever it says, unchecked.
class ForeignContact : public kit::com::ObjectRoot<ForeignContact>, public kit::com::Dispatch<IABContact> {
public:
    using Interfaces = kit::com::InterfaceList<IABContact>;
    // The name is set through the concrete class before the object is handed out as an IABContact,
    // because put_TolvoName of this class refuses.
    static ComPtr<IABContact> make(const std::wstring& tolvo_name) {
        kit::com::ComObject<ForeignContact>* made = nullptr;
        kit::com::ComObject<ForeignContact>::create_instance(&made);
        made->name_ = tolvo_name;
        return ComPtr<IABContact>::adopt(made);
    }
    STDMETHODIMP get_TolvoName(BSTR* out) override { return kit::com::copy_to(name_, out); }
    STDMETHODIMP get_FullName(BSTR* out) override { return kit::com::copy_to(std::wstring(L"Foreign"), out); }
    // From here on the methods refuse and leave their out parameter unwritten. An action run on
    // this contact has to manage with the two names above, without numbers, e-mail addresses or an
    // online status.
    STDMETHODIMP CreatePhoneNumber(IPhoneNumber **) override { return E_NOTIMPL; }
    STDMETHODIMP AddEmail(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP SendFile(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_FirstName(BSTR *) override { return E_NOTIMPL; }
    STDMETHODIMP put_FirstName(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP put_FullName(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP put_TolvoName(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_PhoneNumbers(IPhoneNumberCollection **) override { return E_NOTIMPL; }
    STDMETHODIMP get_Emails(IEmailsCollection **) override { return E_NOTIMPL; }
    STDMETHODIMP put_Emails(IEmailsCollection *) override { return E_NOTIMPL; }
    STDMETHODIMP get_ID(BSTR *) override { return E_NOTIMPL; }
    STDMETHODIMP put_ID(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_OnlineStatus(TContactStatus *) override { return E_NOTIMPL; }
    STDMETHODIMP SearchMatchByName(IABContactsCollection **) override { return E_NOTIMPL; }
    STDMETHODIMP SearchMatchByDirectory(IABContactsCollection **) override { return E_NOTIMPL; }
    STDMETHODIMP get_Countries(ICountryCollection **) override { return E_NOTIMPL; }
    STDMETHODIMP AddCountry(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_longID(LONG *) override { return E_NOTIMPL; }
    STDMETHODIMP put_longID(LONG) override { return E_NOTIMPL; }
    STDMETHODIMP get_internalID(LONG *) override { return E_NOTIMPL; }
    STDMETHODIMP put_internalID(LONG) override { return E_NOTIMPL; }
    STDMETHODIMP get_Birthday(DATE *) override { return E_NOTIMPL; }
    STDMETHODIMP put_Birthday(DATE) override { return E_NOTIMPL; }
    STDMETHODIMP get_Sex(_TUserSex *) override { return E_NOTIMPL; }
    STDMETHODIMP put_Sex(_TUserSex) override { return E_NOTIMPL; }
    STDMETHODIMP get_Homepage(BSTR *) override { return E_NOTIMPL; }
    STDMETHODIMP put_Homepage(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_City(BSTR *) override { return E_NOTIMPL; }
    STDMETHODIMP put_City(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_TEC(IDispatch **) override { return E_NOTIMPL; }
    STDMETHODIMP put_TEC(IDispatch *) override { return E_NOTIMPL; }
    STDMETHODIMP get_TolvoPhoneNumbers(IPhoneNumberCollection **) override { return E_NOTIMPL; }
    STDMETHODIMP Q_IsEqualID_LC(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP Q_IsEqualTolvoName_LC_N(BSTR) override { return E_NOTIMPL; }

private:
    std::wstring name_;
};

// The main object of this program, connected to a simulated client of its own.
class ActionsTest : public ::testing::Test {
protected:
    // One client and one main object serve the whole suite, so settings, log lines and event
    // counts carry over from test to test. The order matters: the dialog double and the client are
    // there before the main object is created, and the button lists are stored before Connect.
    static void SetUpTestSuite() {
        // The dialogs the actions open are the double's, which records what it was asked.
        actions_dialog = new test_doubles::ActionsDialogDouble;
        ASSERT_HR(S_OK, actions_dialog->status());
        client = new tolvo::testing::ClientProcess(kExe, kFixture);
        ASSERT_TRUE(client->Start(L" /nosplash /minimized", kTimeoutMs));
        // The host name is unique to this run and selects the registry key that the tear-down
        // deletes. It also appears in captions, which the tests therefore build from this
        // variable.
        host = UniqueHostName(L"Outlook");
        tec = new ComPtr<ITEC>(CreateTec());
        ASSERT_TRUE(*tec);
        events = new EventRecorder;
        // The recorder is attached before Initialize and Connect, so events raised by them reach
        // it.
        ASSERT_HR(S_OK, events->Advise(tec->get()));
        Bstr title(L"Tolvo Toolbar for Outlook"), host_name(host), version(L"4.2.0.7");
        ASSERT_HR(S_OK, (*tec)->Initialize(title.get(), host_name.get(), version.get()));
        // Button lists already stored: not a first run, which would open the settings window.
        ComPtr<IOptions> options;
        ASSERT_HR(S_OK, (*tec)->get_Options(options.put()));
        ASSERT_HR(S_OK, options->put_ButtonsQuickLaunch(Bstr(L"4_6_7_").get()));
        ASSERT_HR(S_OK, options->put_ButtonsDropDown(Bstr(L"1_2_3_5_6_7_11_").get()));
        ASSERT_HR(S_OK, (*tec)->Connect());
        // A successful Connect does not yet mean that the client is attached. The tests would race
        // with the connection if they began before this flag turns true, and messages must be
        // pumped meanwhile.
        ASSERT_TRUE(PumpUntil([] {
            VARIANT_BOOL attached = VARIANT_FALSE;
            (*tec)->get_IsTolvoAttached(&attached);
            return attached == VARIANT_TRUE;
        }));
    }
    // Undoes the set-up step by step. The main object is released before its registry key is
    // deleted and its client ended, and the dialog double goes last, so it is still in place while
    // the main object shuts down.
    static void TearDownTestSuite() {
        // The set-up may have stopped at a failed assertion before the main object existed; the
        // deletes below accept null pointers as well.
        if (tec && *tec) (*tec)->Disconnect();
        delete events;
        delete tec;
        events = nullptr;
        tec = nullptr;
        DeleteHostKey(host);
        delete client;
        client = nullptr;
        delete actions_dialog;
        actions_dialog = nullptr;
    }
    // This clears the calls recorded by the doubles. The client's log files and the event counts
    // keep growing, which is why the tests compare them with a count taken beforehand.
    void SetUp() override { test_doubles::clear_recorded_calls(); }

    ITEC* main() { return tec->get(); }
    // The options belong to the shared main object, so a button list put here is still in force in
    // later tests. A test that depends on a list stores its own first.
    ComPtr<IOptions> options() {
        ComPtr<IOptions> o;
        main()->get_Options(o.put());
        return o;
    }
    struct NumberSpec {
        // The defaults let a plain number be written as {L"+4930123456"}: neither mobile nor fax,
        // and without a label.
        NumberSpec(std::wstring number, bool is_mobile = false, bool is_fax = false, std::wstring label = L"")
            : call(std::move(number)), mobile(is_mobile), fax(is_fax), name(std::move(label)) {}
        std::wstring call;
        bool mobile;
        bool fax;
        std::wstring name;
    };
    // Builds the contact through the main object, as a client of the component would. The tests
    // pass names with the prefix, such as "tolvo:alice.smith", and expect the bare "alice.smith"
    // in URIs and dialogs.
    ComPtr<IABContact> contact(const std::wstring& full_name, const std::wstring& tolvo_name,
                               const std::vector<NumberSpec>& numbers = {}, const std::wstring& email = L"") {
        ComPtr<IABContact> c;
        EXPECT_HR(S_OK, main()->CreateABContact(c.put()));
        c->put_FullName(Bstr(full_name).get());
        // A contact without a Tolvo name never has the setter called, so the name stays as
        // CreateABContact left it.
        if (!tolvo_name.empty()) {
            EXPECT_HR(S_OK, c->put_TolvoName(Bstr(tolvo_name).get()));
        }
        if (!email.empty()) c->AddEmail(Bstr(email).get());
        ComPtr<IPhoneNumberCollection> list;
        c->get_PhoneNumbers(list.put());
        for (const NumberSpec& n : numbers) {
            ComPtr<IPhoneNumber> p;
            c->CreatePhoneNumber(p.put());
            p->put_NumberToCall(Bstr(n.call).get());
            p->put_NumberToDisplay(Bstr(n.call).get());
            p->put_Name(Bstr(n.name).get());
            p->put_IsMobile(n.mobile ? VARIANT_TRUE : VARIANT_FALSE);
            p->put_IsFax(n.fax ? VARIANT_TRUE : VARIANT_FALSE);
            // A number joins the contact's list here, after its fields are set. Its place in the
            // list, counted from 1, is the phone index the actions use: home, fax, mobile make the
            // mobile number 3.
            list->Add(p.get());
        }
        return c;
    }
    ComPtr<IABContactsCollection> collection(const std::vector<ComPtr<IABContact>>& contacts) {
        ComPtr<IABContactsCollection> c;
        main()->CreateABContactsCollection(c.put());
        for (const auto& x : contacts) c->Add(x.get());
        return c;
    }
    // ID, PhoneIndex and the caption for the contact of every action of a list.
    struct Item {
        TActionID id;
        long phone_index;
        std::wstring caption;
        // The position in the list is not a field, since comparing two vectors of items already
        // checks it.
        bool operator==(const Item& o) const {
            return id == o.id && phone_index == o.phone_index && caption == o.caption;
        }
        // GoogleTest finds this friend through the argument type and uses it in failure messages,
        // where an Item would otherwise show as raw bytes.
        friend void PrintTo(const Item& i, std::ostream* os) {
            *os << "{" << i.id << ", " << i.phone_index << ", " << testing::PrintToString(i.caption) << "}";
        }
    };
    // A null list or a failed count gives an empty vector, so a test fails on the comparison
    // instead of calling through a null pointer.
    static std::vector<Item> items(ITolvoActionCollection* list, IABContact* for_contact) {
        std::vector<Item> out;
        long n = 0;
        if (!list || FAILED(list->get_Count(&n))) return out;
        // Collections count from 1 up to and including the count.
        for (long i = 1; i <= n; ++i) {
            ComPtr<ITolvoAction> a;
            list->get_Item(i, a.put());
            Item item{};
            a->get_ID(&item.id);
            a->get_PhoneIndex(&item.phone_index);
            Bstr caption;
            // Without a contact the caption stays empty. The result code is not looked at, so a
            // caption that could not be made shows up as a difference in the text.
            if (for_contact) a->CaptionForContact(for_contact, caption.put());
            item.caption = caption.str();
            out.push_back(item);
        }
        return out;
    }
    static std::vector<TActionID> ids(ITolvoActionCollection* list) {
        std::vector<TActionID> out;
        // Passing no contact skips the captions, which leaves identifiers in list order, with a
        // repeat for each phone copy.
        for (const Item& i : items(list, nullptr)) out.push_back(i.id);
        return out;
    }
    // The default -2 accepts any phone index; -1 could not serve for that, because it is the real
    // index of the table's own actions. The first match wins, and a missing action gives a null
    // pointer.
    ComPtr<ITolvoAction> action_of(ITolvoActionCollection* list, TActionID id, long phone_index = -2) {
        long n = 0;
        list->get_Count(&n);
        for (long i = 1; i <= n; ++i) {
            ComPtr<ITolvoAction> a;
            list->get_Item(i, a.put());
            TActionID x;
            long p;
            a->get_ID(&x);
            a->get_PhoneIndex(&p);
            if (x == id && (phone_index == -2 || p == phone_index)) return a;
        }
        return nullptr;
    }
    std::vector<std::wstring> starts() const { return client->ReadRecords(L"starts.log"); }
    // Waits until done() holds, woken by every change of the client's records folder and
    // by this thread's messages, or the time limit passes.
    static bool WaitForRecords(const std::function<bool()>& done, DWORD timeout_ms = kTimeoutMs) {
        // The watch begins before done() is first asked. A record written between that check and
        // the wait then still signals the handle, so the change is not slept through.
        HANDLE change = FindFirstChangeNotificationW(client->records().c_str(), FALSE,
                                                     FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE |
                                                         FILE_NOTIFY_CHANGE_FILE_NAME);
        // Without a watch the condition is still polled through the message pump, with the same
        // time limit.
        if (change == INVALID_HANDLE_VALUE) return PumpUntil(done, timeout_ms);
        const ULONGLONG end = GetTickCount64() + timeout_ms;
        bool held = false;
        for (;;) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
            // The condition is asked before the clock, so a record that arrives just at the limit
            // still counts. It is also asked once when the limit is zero.
            if ((held = done())) break;
            const ULONGLONG now = GetTickCount64();
            if (now >= end) break;
            // The subtraction cannot wrap, because the loop has already ended if now has reached
            // end. A message ends the wait with another value than WAIT_OBJECT_0 and leads back to
            // the message loop above; a change of the folder has to be armed again for the next
            // wait.
            if (MsgWaitForMultipleObjects(1, &change, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT) == WAIT_OBJECT_0)
                FindNextChangeNotification(change);
        }
        // The loop is left by break alone, so the handle is closed on success and on timeout.
        FindCloseChangeNotification(change);
        return held;
    }
    // Runs the action for the target and waits for the client start it makes (the new line
    // of starts.log), which it gives; empty when none came within the time limit.
    std::wstring run_and_wait_for_start(ITolvoAction* action, IDispatch* target, const Variant& extra = Variant()) {
        // The count is taken before the action runs; taken afterwards, a quick client start would
        // pass for an old one.
        const size_t before = starts().size();
        Variant input(target);
        EXPECT_HR(S_OK, action->ExecuteTolvoAction(input.get(), extra.get()));
        if (!WaitForRecords([&] { return starts().size() > before; })) return std::wstring();
        // With 3 starts before, index 3 is the fourth line, the first new one. If more than one
        // start came, this gives the earliest.
        return starts()[before];
    }
    // The line has two quoted parts: the program's path and one /uri: switch that holds the whole
    // URI. Comparing the complete line also catches an extra switch or a changed quote.
    std::wstring uri_line(const std::wstring& uri) const {
        return L"\"" + tolvo::testing::WindowsPath(kExe) + L"\" \"/uri:" + uri + L"\"";
    }
    // The action of the table itself (Order and PhoneIndex -1).
    ComPtr<ITolvoAction> own_table_action(TActionID id) {
        ComPtr<ITolvoActionCollection> table;
        main()->get_AllTolvoActions(table.put());
        return action_of(table.get(), id);
    }
    // Gives null when the list for ActionType_All does not hold the identifier, which is why some
    // tests assert the result before they use it.
    ComPtr<ITolvoAction> table_action(TActionID id) {
        ComPtr<ITolvoActionCollection> all;
        main()->get_TolvoActions(ActionType_All, all.put());
        return action_of(all.get(), id);
    }

    // Pointers rather than objects, so that the set-up and the tear-down decide when each one is
    // made and destroyed.
    static test_doubles::ActionsDialogDouble* actions_dialog;
    static tolvo::testing::ClientProcess* client;
    static ComPtr<ITEC>* tec;
    static EventRecorder* events;
    static std::wstring host;
};

// They start as null, which the tear-down relies on if the set-up ends early.
test_doubles::ActionsDialogDouble* ActionsTest::actions_dialog = nullptr;
tolvo::testing::ClientProcess* ActionsTest::client = nullptr;
ComPtr<ITEC>* ActionsTest::tec = nullptr;
EventRecorder* ActionsTest::events = nullptr;
std::wstring ActionsTest::host;

// A contact with a Tolvo name and the numbers home, fax and mobile, as the toolbar sees it.
TEST_F(ActionsTest, ListsForAContactWithNameMobileAndFax) {
    auto alice = contact(L"Alice Smith", L"tolvo:alice.smith",
                         {{L"+4930123456", false, false, L"Home"}, {L"+4930999999", false, true, L"Fax"},
                          {L"+491701234567", true, false, L"Mobile"}});
    // These two lists replace the ones from the set-up. The full list below must not be affected
    // by them.
    ASSERT_HR(S_OK, options()->put_ButtonsQuickLaunch(Bstr(L"3_4_14_5_").get()));
    ASSERT_HR(S_OK, options()->put_ButtonsDropDown(Bstr(L"10_11_9_").get()));
    Variant target(static_cast<IDispatch*>(alice.get()));

    ComPtr<ITolvoActionCollection> all;
    ASSERT_HR(S_OK, main()->get_ActionsForContact(target.get(), all.put()));
    // The fax is number 2 and has no entry, so the call copies carry 1 and 3. Their captions are
    // the number's own label and display text, while the other captions come from the action. The
    // order is that of the action table.
    const std::vector<Item> expected = {
        {Action_StartCall, 0, L"Call"},
        {Action_StartChat, 0, L"Start Chat"},
        {Action_SMS, 0, L"Send SMS"},
        {Action_SendVoicemail, 0, L"Send VoiceMail"},
        {Action_SendFile, 0, L"Send File"},
        {Action_ViewProfile, 0, L"View Profile"},
        {Action_TolvoOut, 1, L"Home +4930123456"},
        {Action_TolvoOut, 3, L"Mobile +491701234567"},
        {Action_EditTolvoUser, 2, L"Change Tolvo Name"},
    };
    EXPECT_EQ(expected, items(all.get(), alice.get()));

    ComPtr<ITolvoActionCollection> dropdown;
    // S_FALSE comes together with a filled list here, so a caller must not take it for an empty
    // result. Both phone copies are present although the stored text names neither them nor their
    // numbers.
    EXPECT_HR(S_FALSE, main()->get_DDActionsForContact(target.get(), dropdown.put()));
    EXPECT_EQ((std::vector<TActionID>{Action_SendFile, Action_ViewProfile, Action_TolvoOut, Action_TolvoOut}),
              ids(dropdown.get()));

    ComPtr<ITolvoActionCollection> quick;
    ASSERT_HR(S_OK, main()->get_TolvoQuickLaunchActions(ActionType_All, quick.put()));
    EXPECT_EQ((std::vector<TActionID>{Action_StartCall, Action_StartChat, Action_SMS, Action_SendVoicemail}),
              ids(quick.get()));

    // Enabled states for this contact, and for one without a name and with only a fax.
    auto fax_only = contact(L"Fax Only", L"", {{L"+4930999999", false, true}});
    VARIANT_BOOL enabled = VARIANT_FALSE;
    auto call = table_action(Action_StartCall);
    ASSERT_TRUE(call);
    EXPECT_HR(S_OK, call->IsEnabledForContact(alice.get(), &enabled));
    EXPECT_EQ(VARIANT_TRUE, enabled);
    EXPECT_HR(S_OK, call->IsEnabledForContact(fax_only.get(), &enabled));
    EXPECT_EQ(VARIANT_FALSE, enabled);
    // The argument is an action list, not a contact. The answer is then S_FALSE with a state of
    // false, whereas a real contact that cannot be called gives S_OK with false.
    EXPECT_HR(S_FALSE, call->IsEnabledForContact(quick.get(), &enabled));
    EXPECT_EQ(VARIANT_FALSE, enabled);

    // A phone copy beyond the contact's numbers, and the table's own (index -1).
    auto out = action_of(all.get(), Action_TolvoOut, 3);
    // The index is changed on a copy, so the action in the list keeps its 3. The contact has three
    // numbers, which makes 4 the first index out of range.
    auto beyond = new_action();
    beyond->Assign(out.get());
    beyond->put_PhoneIndex(4);
    Bstr caption;
    EXPECT_HR(S_FALSE, beyond->CaptionForContact(alice.get(), caption.put()));
    EXPECT_EQ(L"<range index exceeded>", caption.str());
    // -1 is no index at all and is refused as an argument, unlike an index that is merely too
    // high.
    EXPECT_HR(E_INVALIDARG, own_table_action(Action_TolvoOut)->CaptionForContact(alice.get(), caption.put()));
}

TEST_F(ActionsTest, ListsForCollectionsAndOutlookContactCaptions) {
    // One of the two contacts has no Tolvo name, so actions that need names find a single one in
    // this collection.
    auto named = contact(L"Alice Smith", L"tolvo:alice.smith", {{L"+4930123456"}});
    auto unnamed = contact(L"Nobody", L"", {{L"+4930555555"}});
    auto contacts = collection({named, unnamed});
    ASSERT_HR(S_OK, options()->put_ButtonsDropDown(Bstr(L"6_7_8_").get()));
    ComPtr<ITolvoActionCollection> list;
    ASSERT_HR(S_OK, main()->get_DDContactCollActions(contacts.get(), list.put()));
    EXPECT_EQ((std::vector<TActionID>{Action_ConferenceCall}), ids(list.get()));
    VARIANT_BOOL enabled = VARIANT_FALSE;
    // Being listed and being enabled are separate questions: the message action is enabled for
    // this collection although the list above holds just the conference call.
    EXPECT_HR(S_OK, table_action(Action_SendMessage)->IsEnabledForCollection(contacts.get(), &enabled));
    EXPECT_EQ(VARIANT_TRUE, enabled);
    EXPECT_HR(S_OK, table_action(Action_Multichat)->IsEnabledForCollection(contacts.get(), &enabled));
    EXPECT_EQ(VARIANT_FALSE, enabled);

    auto correspondent = contact(L"Bob Jones", L"", {}, L"bob@example.com");
    Bstr caption;
    EXPECT_HR(S_OK, table_action(Action_AddEmailToContact)->CaptionForContact(correspondent.get(), caption.put()));
    // The address takes the place of the X in the template and the host name that of the %s. The
    // host is the unique one of this run, so the text cannot be a constant.
    EXPECT_EQ(L"Add the address bob@example.com to an existing " + host + L" contact", caption.str());
    EXPECT_HR(S_OK, table_action(Action_CreateNewContact)->CaptionForContact(correspondent.get(), caption.put()));
    EXPECT_EQ(L"Create " + host + L" contact", caption.str());
}

// Call, SMS and voicemail start the client with exactly these command lines.
TEST_F(ActionsTest, CallSmsAndVoicemailStartTheClientWithTheirUris) {
    auto alice = contact(L"Alice Smith", L"tolvo:alice.smith",
                         {{L"+4930123456", false, false, L"Home"}, {L"+4930999999", false, true, L"Fax"},
                          {L"+491701234567", true, false, L"Mobile"}});
    Variant target(static_cast<IDispatch*>(alice.get()));
    ComPtr<ITolvoActionCollection> all;
    ASSERT_HR(S_OK, main()->get_ActionsForContact(target.get(), all.put()));

    // A call goes to the Tolvo name, and the SMS after it goes to the mobile number of the same
    // contact, the third in its list.
    EXPECT_EQ(uri_line(L"tolvo:alice.smith?call&origin=OLTB"),
              run_and_wait_for_start(action_of(all.get(), Action_StartCall).get(), alice.get()));
    EXPECT_EQ(uri_line(L"tolvo:+491701234567?sms"),
              run_and_wait_for_start(action_of(all.get(), Action_SMS).get(), alice.get()));
    EXPECT_EQ(uri_line(L"tolvo:alice.smith?VOICEMAIL"),
              run_and_wait_for_start(action_of(all.get(), Action_SendVoicemail).get(), alice.get()));
    // The mobile number's copy calls the mobile number, whatever ExtraData holds.
    EXPECT_EQ(uri_line(L"tolvo:+491701234567?call&origin=OLTB"),
              run_and_wait_for_start(action_of(all.get(), Action_TolvoOut, 3).get(), alice.get(), Variant(L"x")));
    // The table's own action reads its index from ExtraData, converted from a text; one
    // that does not convert is no index.
    EXPECT_EQ(uri_line(L"tolvo:+4930123456?call&origin=OLTB"),
              run_and_wait_for_start(own_table_action(Action_TolvoOut).get(), alice.get(), Variant(L"1")));
    const size_t before = starts().size();
    // The run reports success although no number could be read from the text. A start that must
    // not happen cannot be waited for, so the voicemail that follows serves as the marker: once
    // its line has arrived, exactly one line may have been added.
    EXPECT_HR(S_OK, own_table_action(Action_TolvoOut)->ExecuteTolvoAction(target.get(), Variant(L"first").get()));

    EXPECT_EQ(uri_line(L"tolvo:alice.smith?VOICEMAIL"),
              run_and_wait_for_start(action_of(all.get(), Action_SendVoicemail).get(), alice.get()));
    EXPECT_EQ(before + 1, starts().size());  // only the last voicemail started the client

    // The start log shows what was sent, this one how the client understood it. The lines are
    // looked up one by one, so their order is not checked.
    const auto actions = client->ReadRecords(L"actions.log");
    for (const wchar_t* done : {L"URI CALL alice.smith origin=OLTB", L"URI SMS +491701234567",
                                L"URI VOICEMAIL alice.smith", L"URI CALL +491701234567 origin=OLTB"})
        EXPECT_NE(std::find(actions.begin(), actions.end(), done), actions.end()) << testing::PrintToString(std::wstring(done));
}

// Names that would change the meaning of the command line if they went into it as they
// are: the line keeps one switch and one URI, and the URI one target and its own verb.
TEST_F(ActionsTest, HostileNamesCannotChangeTheCommandLine) {
    // The names hold quotes, blanks, line breaks and backslashes, which matter to the command
    // line, and ? & # % ; and the scheme prefix, which matter to the URI. One contains the
    // right-to-left override U+202E, and the last is 10002 characters long.
    const std::wstring hostile[] = {
        L"\"",        L"a\" /register \"b", L"a&b=1",      L"a?sms",         L"a#frag",
        L"100%",      L"a b",                 L"a\tb\r\nc", L"\x202e" L"lvo:x", L"a\\\" /x",
        L"a;b",       L"tolvo:a?call&origin=XX", std::wstring(10000, L'x') + L"&y",
    };
    for (const std::wstring& name : hostile) {
        auto foreign = ForeignContact::make(name);
        // Two verbs with different endings, one with a parameter and one without, so that the
        // ending is checked for both forms.
        for (TActionID id : {Action_StartCall, Action_SendVoicemail}) {
            const std::wstring line = run_and_wait_for_start(table_action(id).get(), foreign.get());
            ASSERT_FALSE(line.empty()) << testing::PrintToString(name.substr(0, 60));
            // The line is split again as a program would see its arguments. A quote or blank that
            // came through from the name would give more than two.
            const std::vector<std::wstring> args = SplitCommandLine(line);
            ASSERT_EQ(2u, args.size()) << testing::PrintToString(line.substr(0, 200));
            const std::wstring& uri = args[1];
            ASSERT_EQ(0u, uri.rfind(L"/uri:tolvo:", 0)) << testing::PrintToString(uri.substr(0, 200));
            const size_t query = uri.find(L'?');
            ASSERT_NE(std::wstring::npos, query);
            // "/uri:tolvo:" has 11 characters, so the target begins at index 11 and ends before
            // the first question mark.
            const std::wstring target = uri.substr(11, query - 11);
            // Everything from the first question mark on must be the action's own verb. For the
            // name "a?sms" an unencoded mark would make this part begin with "?sms" and fail.
            EXPECT_EQ(id == Action_StartCall ? L"?call&origin=OLTB" : L"?VOICEMAIL", uri.substr(query))
                << testing::PrintToString(uri.substr(0, 200));
            EXPECT_EQ(std::wstring::npos, target.find_first_of(L"?&#;\" \\/:"))
                << testing::PrintToString(target.substr(0, 200));
            // This allows 0x21 to 0x7e, the printable ASCII characters without the blank. Other
            // characters have to arrive in an encoded form.
            EXPECT_TRUE(std::all_of(uri.begin(), uri.end(), [](wchar_t c) { return c > 0x20 && c < 0x7f; }))
                << testing::PrintToString(uri.substr(0, 200));
        }
    }
}

TEST_F(ActionsTest, ConferenceMessageFindUserAndChatsReachTheDialogAndTheClient) {
    auto alice = contact(L"Alice Smith", L"tolvo:alice.smith", {{L"+4930123456"}});
    auto nobody = contact(L"Nobody", L"", {{L"+4930555555"}});
    auto bob = contact(L"Bob Jones", L"tolvo:bob.jones", {{L"+442079460123"}});
    auto three = collection({alice, nobody, bob});
    Variant input(static_cast<IDispatch*>(three.get()));
    Variant none;

    // The conference dialog is given the whole collection, three contacts, while the message
    // dialog is given the names joined by "; ", which leaves out the contact that has none.
    EXPECT_HR(S_OK, table_action(Action_ConferenceCall)->ExecuteTolvoAction(input.get(), none.get()));
    EXPECT_HR(S_OK, table_action(Action_SendMessage)->ExecuteTolvoAction(input.get(), none.get()));
    const auto dialog = test_doubles::recorded_calls(L"DlgActions");
    EXPECT_NE(std::find(dialog.begin(), dialog.end(), L"OpenConference(3 contacts, object)"), dialog.end());
    EXPECT_NE(std::find(dialog.begin(), dialog.end(), L"OpenSendMessage(\"alice.smith; bob.jones\", object)"),
              dialog.end());

    // Find the matching user: the dialog's choice becomes a contact reported by ResultFound.
    test_doubles::set_answer(L"DlgActions", L"OpenFindTolvoUser", L"tolvo:bob.jones");
    // The recorder has been counting since the set-up, so the checks ask for exactly one more
    // event of each kind.
    const size_t found_before = events->Count(1);
    const size_t changed_before = events->Count(8);
    Variant who(static_cast<IDispatch*>(nobody.get()));
    EXPECT_HR(S_OK, table_action(Action_FindTolvoUser)->ExecuteTolvoAction(who.get(), none.get()));
    EXPECT_EQ(found_before + 1, events->Count(1));
    EXPECT_EQ(changed_before + 1, events->Count(8));

    // A chat with the seed text, and SMS for a collection does nothing.
    Variant single(static_cast<IDispatch*>(alice.get()));
    EXPECT_HR(S_OK, table_action(Action_StartChat)->ExecuteTolvoAction(single.get(), Variant(L"Budget").get()));
    // The client handles the chat after ExecuteTolvoAction has returned, so its record is waited
    // for. The line must hold both the name and CHAT; the rest of it is left open.
    EXPECT_TRUE(WaitForRecords([&] {
        auto a = client->ReadRecords(L"actions.log");
        return std::any_of(a.begin(), a.end(), [](const std::wstring& l) { return l.find(L"alice.smith") != std::wstring::npos && l.find(L"CHAT") != std::wstring::npos; });
    }));
    const size_t before = starts().size();
    EXPECT_HR(S_OK, table_action(Action_SMS)->ExecuteTolvoAction(input.get(), none.get()));
    EXPECT_EQ(before, starts().size());
    Variant text(L"not an object");
    // The main object can also run an action by type and identifier. A target that is a text
    // instead of an object is refused there as an argument.
    EXPECT_HR(E_INVALIDARG, main()->TExecuteTolvoAction(ActionType_All, Action_StartCall, text.get(), none.get()));
}

// The payment page opens through the shell with the address encoded, and only from a
// configured host: an empty or damaged host setting opens nothing.
TEST_F(ActionsTest, ThePaymentPageOpensThroughTheShellOnlyFromAConfiguredHost) {
    // The recorder receives the https opens during this test, so it has to be ready before the
    // first action runs.
    tolvo::testing::ShellOpenRecorder shell(tolvo::testing::WindowsPath(kShellRecorder), L"https");
    ASSERT_TRUE(shell.ready());
    auto bob = contact(L"Bob Jones", L"", {}, L"bob+x@example.com&cmd=_y#z");
    Variant input(static_cast<IDispatch*>(bob.get()));
    Variant none;
    auto pay = table_action(Action_SendMoney);
    ASSERT_TRUE(pay);
    const std::wstring key = HostKey(host);
    // A null pointer removes the value and a text stores it. The two differ: a missing value means
    // the default host, an unusable one means that no page opens.
    auto set_host = [&](const wchar_t* value) {
        auto k = kit::win::create_key(HKEY_CURRENT_USER, key);
        if (value)
            kit::win::set_string(k.get(), L"PaymentHost", value);
        else
            RegDeleteValueW(k.get(), L"PaymentHost");
    };

    set_host(nullptr);
    EXPECT_HR(S_OK, pay->ExecuteTolvoAction(input.get(), none.get()));
    ASSERT_TRUE(shell.WaitForOpens(1, kTimeoutMs));
    // The plus sign, @, &, = and # of the address are encoded, so the whole text stays one value
    // of business. Dots and the underscore stay as they are.
    EXPECT_EQ(L"https://www.paypal.com/xclick/business=bob%2Bx%40example.com%26cmd%3D_y%23z", shell.Opened()[0]);

    // The setting is read when the action runs, so a change takes effect without a new connection.
    set_host(L"pay.example");
    EXPECT_HR(S_OK, pay->ExecuteTolvoAction(input.get(), none.get()));
    ASSERT_TRUE(shell.WaitForOpens(2, kTimeoutMs));
    EXPECT_EQ(L"https://pay.example/xclick/business=bob%2Bx%40example.com%26cmd%3D_y%23z", shell.Opened()[1]);

    // Nothing for these; the contact without an address opens nothing either. The last run
    // has a sound host, so its open shows that the ones before it opened nothing.
    for (const wchar_t* bad : {L"", L"evil.example/x?", L"C:\\Windows"}) {
        set_host(bad);
        // The action reports success even when it opens nothing, so the result code cannot tell
        // the two outcomes apart and the count of opens has to.
        EXPECT_HR(S_OK, pay->ExecuteTolvoAction(input.get(), none.get()));
    }
    auto no_address = contact(L"No Address", L"");
    Variant nobody(static_cast<IDispatch*>(no_address.get()));
    // A usable host is put back first, so that the missing address alone can be the reason that
    // nothing opens.
    set_host(L"pay.example");
    EXPECT_HR(S_OK, pay->ExecuteTolvoAction(nobody.get(), none.get()));
    set_host(L"last.example");
    EXPECT_HR(S_OK, pay->ExecuteTolvoAction(input.get(), none.get()));
    ASSERT_TRUE(shell.WaitForOpens(3, kTimeoutMs));
    const auto opened = shell.Opened();
    // Three opens in all, with the last host in third place: an open from one of the runs between
    // would have taken that place or raised the count.
    ASSERT_EQ(3u, opened.size());
    EXPECT_EQ(0u, opened[2].rfind(L"https://last.example/", 0));
    set_host(nullptr);
}

}  // namespace
