/*
 * Analyses the one item behind a toolbar in numbered stages, one per call of DoNextStep, and
 * writes each stage's findings both to the toolbar and to results_. The first stage opens the item
 * and sets intCurrType and strTopic_, the second turns it into objCurrContact_, and the later ones
 * only read these, so their order matters. A step ends the run early by setting Abort, which the
 * next DoNextStep answers with subWorkDone. subWorkDone lets go of the toolbar, so objCurrToolbar
 * must be set again before another run, while results_ stays readable.
 */
#include "addin/contacts/item_analysis.h"

#include "addin/contacts/ab_contact_access.h"
#include "addin/contacts/body_numbers.h"
#include "addin/contacts/contacts_hooks.h"
#include "addin/contacts/gathering.h"
#include "addin/contacts/item_rules.h"
#include "addin/contacts/mod_redemption.h"
#include "addin/contacts/outlook_contact.h"
#include "addin/core/error_handling.h"
#include "kit/com/bstr.h"
#include "shared/runtime/guard.h"

using addin::contacts::ItemKind;
using kit::com::ComPtr;
using kit::com::Variant;
using shared::ignoring_errors;
using shared::LateObject;

namespace {

// Values of intCurrType, separate from ItemKind: a distribution list with one person is stored as
// kContact too.
constexpr long kMail = 1;
constexpr long kContact = 2;
constexpr wchar_t kProductTitle[] = L"Tolvo Toolbar for Outlook";

bool option(const wchar_t* name) { return addin::contacts::tec_options().flag(name); }

// Runs a statement of a step that skips its failures; remembers that one failed.
template <class F>
void skipping(bool& failed, F&& statement) {
    // The flag is only ever set, so several statements can share it and a later success does not
    // hide an earlier failure.
    if (!ignoring_errors(statement)) failed = true;
}

}  // namespace

// Errors are swallowed because an exception leaving a destructor would end the process.
cOutlookItemAnalysis::~cOutlookItemAnalysis() {
    ignoring_errors([&] {
        objCurrToolbar.reset();
        objSafeMail = {};
        objSafecontact = {};
        objSenderEntry_ = {};
        objCurrContact_ = nullptr;
    });
}

// False also when there is no toolbar. A true result therefore proves that objCurrToolbar is set,
// but the negated test does not, which is why callers pair it with a check of their own.
bool cOutlookItemAnalysis::fncIsTaskPane() const { return objCurrToolbar && objCurrToolbar->IsTaskPane(); }

// Moves WorkStage on first and then runs the step of that number, so between ticks it names the
// last step run. A mail with every step wanted goes through 1, 2, 3, 5, 6, 7 and ends at 8.
void cOutlookItemAnalysis::DoNextStep() {
    shared::guarded(L"cOutlookItemAnalysis.DoNextStep", [&] {
        modErroHandling::subSetLastStep(L"");
        // Leaves without starting the timer again, so the run stands still at its present stage.
        if (addin::contacts::settings_error_mode()) return;
        if (Abort) return subWorkDone();
        if (WorkStage == 3) FinishedOtherRecipients = false;
        ++WorkStage;
        // Stage 4 has no step of its own; the tick after stage 3 goes straight on to 5.
        if (WorkStage == 4) WorkStage = 5;
        if (WorkStage == 5) {
            if (!fncIsTaskPane() && objCurrToolbar) objCurrToolbar->hideBody();
            // Raising the stage here lets the next test see it in the same tick. For a contact
            // with body analysis off, one call goes from 3 over 5 and 6 to 7 and runs
            // subUpdateOtherRecipients. The hide calls come before the skip tests, so they are
            // made even when the step itself is left out.
            if (!option(L"AnalyzeEmailBody")) WorkStage = 6;
        }
        if (WorkStage == 6) {
            if (!fncIsTaskPane() && objCurrToolbar) objCurrToolbar->HideAttachments();
            const bool send_file = objCurrToolbar && objCurrToolbar->send_file_action_exists();
            if (intCurrType != kMail || !send_file) WorkStage = 7;
        }
        switch (WorkStage) {
            case 1: subGetCurrentItem(); break;
            case 2: subAnalyzeSender(); break;
            case 3: subUpdateSender(); break;
            case 5: subDoAnalyzeBody(); break;
            case 6:
                // Without a contact the stage does nothing, but the timer still starts for stage
                // 7.
                if (objCurrContact_) subAnalyzeAttachments();
                break;
            case 7: subUpdateOtherRecipients(); break;
            // Reached with 8, after the last step; returning here keeps the timer off.
            default: return subWorkDone();
        }
        if (WorkStage == 0 || Abort) return;
        // DetachToolbar may have run since the step began. Without a toolbar there is no timer to
        // start, and Abort makes any further call finish the run.
        if (!objCurrToolbar) {
            Abort = true;
            return;
        }
        objCurrToolbar->enable_step_timer();
    });
}

// Opens the selected item according to its message class and settles intCurrType and the chat
// topic for all later steps. Kinds that cannot be analysed as one person set Abort after telling
// the toolbar.
void cOutlookItemAnalysis::subGetCurrentItem() {
    constexpr wchar_t kPlace[] = L"cOutlookItemAnalysis::subGetCurrentItem";
    bool failed = false;
    strTopic_.clear();
    if (!objCurrToolbar) return modAPI::subTraceError(kPlace, L"objCurrToolbar Is Nothing");
    const LateObject item = objCurrToolbar->current_item();
    if (!item) return modAPI::subTraceError(kPlace, L"objCurrToolbar.objCurrentItem Is Nothing");
    std::wstring message_class;
    // A failed read leaves the class empty, which analysed_kind reports as Other, so the run ends
    // in that branch.
    skipping(failed, [&] { message_class = item.text(L"MessageClass"); });
    switch (addin::contacts::analysed_kind(message_class)) {
        case ItemKind::Mail:
            skipping(failed, [&] {
                const modRedemption::Session session = modRedemption::current_session();
                // A missing session is not counted as a failure: the kind still becomes kMail, and
                // objSafeMail is not assigned.
                if (!session) return;
                objSafeMail = addin::contacts::rdo::Mail(ComPtr<IDispatch>(
                    session.GetMessageFromID(item.text(L"EntryID"), item.object(L"Parent").text(L"StoreID")).dispatch()));
                // Raising turns an empty result into a recorded failure, so Abort is set at the
                // end of the method.
                if (!objSafeMail) shared::raise(static_cast<HRESULT>(0x8004010FL), L"The mail cannot be opened");
                const LateObject opts = addin::contacts::tec_options();
                const bool quote = opts.flag(L"EmailBodyToChat");
                // Quoting the whole mail wins over using its subject; with neither option the
                // topic stays empty, as cleared above.
                const bool subject_only = !quote && opts.flag(L"SubjectToTopic");
                if (quote)
                    strTopic_ = addin::contacts::chat_topic(true, false, objSafeMail.Subject(), addin::contacts::vb_date_text(objSafeMail.SentOn()),
                                                            objSafeMail.SenderName(), objSafeMail.Body());
                else if (subject_only)
                    strTopic_ = objSafeMail.Subject();
            });
            intCurrType = kMail;
            break;
        case ItemKind::Contact:
            skipping(failed, [&] {
                const modRedemption::Session session = modRedemption::current_session();
                if (session)
                    objSafecontact =
                        session.GetMessageFromID(item.text(L"EntryID"), item.object(L"Parent").text(L"StoreID"));
            });
            intCurrType = kContact;
            break;
        case ItemKind::DistList:
            // The person is already known here, so the early return leaves objCurrContact_ for
            // subAnalyzeSender, which then does not convert the list item itself.
            objCurrContact_ = modTolvoCommands::ResolveSinglePersonDistList(item);
            if (objCurrContact_) {
                intCurrType = kContact;
                results_.kind = intCurrType;
                results_.contact = objCurrContact_;
                return;
            }
            Abort = true;
            objCurrToolbar->EnableMultiSelect();
            break;
        case ItemKind::Other:
            Abort = true;
            objCurrToolbar->NothingValidSelected();
            break;
    }
    if (failed) Abort = true;
    results_.kind = intCurrType;
    results_.topic = strTopic_;
}

// Finds the person behind the item: the sender for a mail, the toolbar's current item for a
// contact. Finding nobody is no failure and leaves objCurrContact_ as it was; only a raised error
// sets Abort.
void cOutlookItemAnalysis::subAnalyzeSender() {
    bool failed = false;
    modErroHandling::subSetLastStep(L"Analyzing sender of email");
    if (!fncIsTaskPane() && objCurrToolbar) skipping(failed, [&] { objCurrToolbar->drop_down_nothing_valid_selected(false); });
    if (intCurrType == kMail) {
        skipping(failed, [&] {
            objSenderEntry_ = objSafeMail.Sender();
            if (!objSenderEntry_) return;
            std::wstring address = objSenderEntry_.SMTPAddress();
            // The user's own address gives no contact, so for a mail the user sent the attachment
            // stage is passed over as well.
            if (modRedemption::fncIsMyEmailAddress(address)) return;
            objCurrContact_ = modTolvoCommands::fncGetABContact(address, objSenderEntry_.Name());
            // Exchange addresses are recognised by the lower-case text cn= in the entry's own
            // address, not in the SMTP address used for the lookup.
            if (objSenderEntry_.Address().find(L"cn=") != std::wstring::npos && option(L"GetExchangePhoneNumbers"))
                modAnalyzeCommon::subGetExchangeValues(objSenderEntry_, objCurrContact_.get());
        });
    }
    // The test for an existing contact keeps the person already taken from a one-member list.
    if (intCurrType == kContact && !objCurrContact_ && objCurrToolbar)
        skipping(failed, [&] { objCurrContact_ = modTolvoCommands::fncOutlookContactToTECContact(objCurrToolbar->current_item()); });
    if (objCurrContact_ && !fncIsTaskPane() && (intCurrType == kMail || intCurrType == kContact) && objCurrToolbar)
        skipping(failed, [&] { objCurrToolbar->show_sender(objCurrContact_.get(), strTopic_); });
    if (failed) Abort = true;
    results_.contact = objCurrContact_;
}

// Shows the contact in the task pane or in the toolbar. An error in the pane is contained by the
// guard and the run goes on, while one in the toolbar sets Abort.
void cOutlookItemAnalysis::subUpdateSender() {
    if (objCurrToolbar) ignoring_errors([&] { objCurrToolbar->clear_rebuild_flag(); });
    if (fncIsTaskPane()) {
        shared::guarded(L"subUpdateSender", [&] {
            const LateObject pane = objCurrToolbar->task_pane();
            if (!pane) return;
            const LateObject control = pane.object(L"ContentControl");
            const LateObject action = control.object(L"DefaultAction");
            if (objCurrContact_) {
                action.put(L"caption", Variant(addin::contacts::full_name_of(objCurrContact_.get())));
                TContactStatus status = csUnknown;
                addin::contacts::checked(objCurrContact_->get_OnlineStatus(&status));
                // Picture holds an object, so it is assigned by reference; the icon comes from the
                // control's own GetStatusIcon, called by name with the status as a number.
                action.put_ref(L"Picture", control.get(L"GetStatusIcon", {Variant(static_cast<long>(status))}));
            } else {
                action.put(L"caption", Variant(kProductTitle));
                // The cast makes the value an object reference to nothing, which removes the
                // picture, rather than some other kind of null.
                action.put_ref(L"Picture", Variant(static_cast<IDispatch*>(nullptr)));
            }
            objCurrToolbar->AddContactButtons(objCurrContact_.get(), intCurrType == kContact);
        });
        if (objCurrToolbar) ignoring_errors([&] { objCurrToolbar->subSetDefaultAction(false); });
        return;
    }
    bool failed = false;
    modErroHandling::subSetLastStep(L"Updating sender information in toolbar");
    if (!objCurrToolbar) return;
    // Each call is wrapped on its own, so a failure in one does not keep the others from running.
    skipping(failed, [&] { objCurrToolbar->subSetDefaultAction(false); });
    skipping(failed, [&] { objCurrToolbar->subSetDDCaption(false); });
    skipping(failed, [&] { objCurrToolbar->EnableProperQuickLaunchButtons(objCurrContact_.get(), nullptr, strTopic_); });
    if (failed) Abort = true;
}

// Searches the body for phone numbers, preferring the HTML and falling back to the plain text. The
// last argument tells the engine which of the two it gets; only the HTML copy is lowered
// beforehand.
void cOutlookItemAnalysis::subDoAnalyzeBody() {
    shared::guarded(L"subDoAnalyzeBody", [&] {
        modErroHandling::subSetLastStep(L"Analyzing body of selected message");
        if (!objSafeMail || !objCurrToolbar) return;
        // A body can be megabytes long: it is read as the library hands it over, and
        // lowered in the one copy that goes to the engine.
        const kit::com::Bstr html = objSafeMail.HTMLBodyText();
        if (addin::contacts::html_body_usable(html.view())) {
            const kit::com::Bstr text = modAnalyzeEmail::fncGetHTMLBody(html.view());
            addin::contacts::lower_in_place(text.get(), text.length());
            results_.body_numbers = modAnalyzeBody::subAnalyzeBody(*objCurrToolbar, text, true);
        } else {
            results_.body_numbers = modAnalyzeBody::subAnalyzeBody(*objCurrToolbar, kit::com::Bstr(objSafeMail.Body()), false);
        }
    });
}

// Publishes the attachment list and its count, then shows them in the pane or the drop-down.
// DoNextStep comes here only for a mail with a contact, on a toolbar with a send-file action.
void cOutlookItemAnalysis::subAnalyzeAttachments() {
    shared::guarded(L"subAnalyzeAttachments", [&] {
        constexpr wchar_t kPlace[] = L"cOutlookItemAnalysis::subAnalyzeAttachments";
        modErroHandling::subSetLastStep(L"Analyzing attaments in current email");
        if (!objSafeMail) return modAPI::subTraceError(kPlace, L"objSafeMail Is Nothing");
        const addin::contacts::rdo::Object list = objSafeMail.Attachments();
        if (!list) return modAPI::subTraceError(kPlace, L"objSafeMail.Attachments Is Nothing");
        if (!objCurrToolbar) return modAPI::subTraceError(kPlace, L"objCurrToolbar Is Nothing");
        const bool drop_down = objCurrToolbar->has_drop_down();
        // Only traced, without leaving: the task pane does not need the drop-downs, and the
        // toolbar path does not need the item.
        if (!drop_down) modAPI::subTraceError(kPlace, L"objCurrToolbar.objDropDowns Is Nothing");
        const LateObject item = objCurrToolbar->current_item();
        if (!item) modAPI::subTraceError(kPlace, L"objCurrToolbar.objCurrentItem Is Nothing");
        const LateObject attachments(ComPtr<IDispatch>(list.dispatch()));
        const long count = attachments.number(L"Count");
        // Stored before anything is shown, so the results hold even if a toolbar call below
        // raises.
        results_.attachments = attachments;
        results_.attachment_count = count;
        if (count > 0) {
            if (fncIsTaskPane()) {
                if (item) objCurrToolbar->AddAttachmentsDropdown(item.object(L"GetInspector"), attachments);
            } else if (drop_down) {
                objCurrToolbar->ShowAttachments(attachments);
            }
        } else if (!fncIsTaskPane() && drop_down) {
            objCurrToolbar->HideAttachments();
        }
    });
}

// Counts the recipients without resolving them and offers the actions for several people. Errors
// are swallowed without setting Abort, so the finishing step still follows.
void cOutlookItemAnalysis::subUpdateOtherRecipients() {
    ignoring_errors([&] {
        modErroHandling::subSetLastStep(L"Updating other email recipients");
        long recipients = 0;
        if (intCurrType == kMail && objSafeMail)
            recipients = LateObject(ComPtr<IDispatch>(objSafeMail.Recipients().dispatch())).number(L"Count");
        results_.recipient_count = recipients;
        // One recipient is not enough: a count of 1 gives false and no placeholder, 2 gives true.
        // A contact item keeps the count 0.
        const bool several = recipients > 1;
        results_.several_recipients = several;
        if (!objCurrToolbar) return;
        if (fncIsTaskPane()) {
            if (several) objCurrToolbar->AddCollectionButtons();
        } else {
            // The local pointer keeps the collection alive while the calls below use it as a raw
            // pointer.
            ComPtr<IABContactsCollection> placeholder = several ? objCurrToolbar->dummy_contacts() : nullptr;
            // Repeats the call made in subUpdateSender, now with the collection that was null
            // there.
            objCurrToolbar->EnableProperQuickLaunchButtons(objCurrContact_.get(), placeholder.get(), strTopic_);
            objCurrToolbar->enable_drop_down_popup();
            objCurrToolbar->enable_multi_menu(placeholder.get(), strTopic_);
        }
        // A contact item that yielded no person is reported only here, after the menus have been
        // set.
        if (intCurrType == kContact && !objCurrContact_) objCurrToolbar->NothingValidSelected();
    });
}

// Ends a run, whether completed or aborted, and puts the machine back to stage 0. The toolbar is
// released last because the steps before it still use it.
void cOutlookItemAnalysis::subWorkDone() {
    shared::guarded(L"subWorkDone", [&] {
        modErroHandling::subSetLastStep(L"Analyzing the current email is done");
        if (objCurrToolbar) objCurrToolbar->subStopTimers();
        objSafeMail = {};
        objSafecontact = {};
        objSenderEntry_ = {};
        objCurrContact_ = nullptr;
        // An abort in an early step arrives here with that step's number, for example 2, and a
        // full run arrives with 8. Only from 7 on can the results be marked finished.
        if (WorkStage < 7) {
            if (objCurrToolbar) objCurrToolbar->NothingValidSelected();
        } else if (objCurrToolbar) {
            const bool visible = fncIsTaskPane() || objCurrToolbar->has_visible_drop_down_entry();
            if (!visible && !fncIsTaskPane()) objCurrToolbar->NothingValidSelected();
            else if (visible && !fncIsTaskPane()) objCurrToolbar->nudge_default_action();
            results_.finished = true;
        }
        Abort = false;
        WorkStage = 0;
        objSafeMail = {};
        objSafecontact = {};
        objSafeDistList = {};
        objSenderEntry_ = {};
        objCurrToolbar.reset();
    });
}

namespace modAnalyzeEmail {

// Returns a copy, which the caller may lower without touching the mail's text; an error inside the
// guard leaves the result empty.
kit::com::Bstr fncGetHTMLBody(std::wstring_view html) {
    kit::com::Bstr result;
    shared::guarded(L"fncGetHTMLBody", [&] {
        modErroHandling::subSetLastStep(L"Getting html body of message");
        result = kit::com::Bstr(html.substr(addin::contacts::body_text_start(html)));
    });
    return result;
}

}  // namespace modAnalyzeEmail
