/*
 * Decides, once an inspector window has settled, between a command bar, a task pane and just a
 * signature, and undoes the choice when the window or its item closes. create() registers the sink
 * with the timer form; subNewInspector starts the timer and connects the item's events, and the
 * tick makes the decision. set_ouiMyInspector must come before subNewInspector, which reads the
 * item from that window. Event and timer callbacks hold the sink weakly and lock it for each call,
 * so none of them keeps it alive. Closing can arrive through the item or through the window, and
 * each path copes with parts already released.
 */
#include "addin/core/inspector_events.h"

#include "addin/contacts/mod_redemption.h"
#include "addin/core/contacts_services.h"
#include "addin/core/error_handling.h"
#include "addin/core/globals.h"
#include "addin/core/main_module.h"
#include "addin/core/product.h"
#include "addin/core/settings_owner.h"
#include "addin/core/timer_form.h"
#include "addin/core/toolbar_services.h"
#include "addin/core/window_events.h"
#include "idl/outlook_events.h"
#include "shared/outlook/outlook_code.h"
#include "shared/runtime/guard.h"
#include "shared/runtime/trace.h"

using kit::com::Variant;
using shared::guarded;
using shared::ignoring_errors;
using shared::LateObject;

namespace {

constexpr wchar_t kPlace[] = L"cInspectorEvents::timNewInspector_Timer";
constexpr wchar_t kPaneProgId[] = L"Tolvo_for_Outlook.Pane";
constexpr long kOutbox = 4, kDrafts = 16;
// A contact must be older than this to get a toolbar: 4 seconds passes, exactly 3 does not.
constexpr long kNewContactSeconds = 3;

// Whole seconds between an OLE date and now, as the platform's date difference counts them.
long long seconds_since(const Variant& date) {
    Variant converted;
    // A value that is no date counts as age 0, so its contact is treated as new and gets no
    // toolbar.
    if (FAILED(VariantChangeType(converted.put(), const_cast<VARIANT*>(&date.get()), 0, VT_DATE))) return 0;
    SYSTEMTIME now{};
    // Local time, because Outlook gives an item's CreationTime in local time too.
    GetLocalTime(&now);
    double now_date = 0;
    SystemTimeToVariantTime(&now, &now_date);
    const double then = V_DATE(&converted.get());
    // OLE dates count days, so 86400 turns them into seconds. Each side is rounded before
    // subtracting, so floating-point noise cannot lose a second: 10:00:00 to 10:00:04 gives 4. A
    // date in the future gives a negative number.
    return static_cast<long long>(now_date * 86400.0 + 0.5) - static_cast<long long>(then * 86400.0 + 0.5);
}

}  // namespace

// The constructor is private, hence the plain new. Registration waits until the shared_ptr owns
// the object, because SetupTimer takes weak_from_this, which is still empty inside the
// constructor.
std::shared_ptr<cInspectorEvents> cInspectorEvents::create() {
    std::shared_ptr<cInspectorEvents> sink(new cInspectorEvents());
    ignoring_errors([&] { GlobalVariables::timer_form().RegisterInspectorTimer(sink); });
    return sink;
}

// The two halves are guarded apart, so failing to read the saved settings does not cost the window
// its toolbar object.
cInspectorEvents::cInspectorEvents() {
    ignoring_errors([&] {
        ToolbarSettings = std::make_shared<cOfficeCommandbar>();
        ToolbarSettings->FromRegProps(L"Inspector");
    });
    ignoring_errors([&] { objToolbar = cToolbar::create(); });
}

// Stops the timer and cleans the toolbar while their members still exist, then drops each event
// connection before the object it listens to.
cInspectorEvents::~cInspectorEvents() {
    ignoring_errors([&] { RemoveTimer(); });
    ignoring_errors([&] {
        if (objToolbar) objToolbar->CleanReferences();
    });
    objToolbar.reset();
    ToolbarSettings.reset();
    inspector_events_.reset();
    inspector_.reset();
    item_events_.reset();
    item_.reset();
    timNewInspector.reset();
}

// Drops the old connection first, so at most one window feeds this sink at a time. An empty object
// ends there, with events off and no window held.
void cInspectorEvents::set_ouiMyInspector(const LateObject& inspector) {
    inspector_events_.reset();
    inspector_ = inspector;
    if (!inspector_) return;
    // The sink owns the connection and the connection owns the handler, so a strong pointer here
    // would form a cycle and the sink would never be destroyed.
    std::weak_ptr<cInspectorEvents> self = weak_from_this();
    auto handler = [self](DISPID id, DISPPARAMS*) {
        if (auto sink = self.lock()) sink->on_inspector_event(id);
    };
    // Tries the newer event interface first and falls back to the older one when the connection is
    // refused.
    if (FAILED(inspector_events_.advise(inspector_.dispatch(), outlook_events::InspectorEvents_10::iid, handler)))
        inspector_events_.advise(inspector_.dispatch(), outlook_events::InspectorEvents::iid, handler);
}

void cInspectorEvents::on_inspector_event(DISPID id) {
    // Keeps the sink alive until the handler returns, because the close path erases it from
    // colInspectors, which may hold the last other reference.
    auto keep = shared_from_this();
    using E = outlook_events::InspectorEvents_10;
    if (id == E::Activate) {
        ignoring_errors([&] {
            // Without a toolbar or a timer form, nActiveToolbarID keeps its earlier value.
            if (objToolbar && GlobalVariables::has_timer_form())
                GlobalVariables::timer_form().nActiveToolbarID = objToolbar->nUniqueTimerID;
        });
    } else if (id == E::Close) {
        ouiMyInspector_Close();
    }
}

void cInspectorEvents::on_item_event(DISPID id) {
    auto keep = shared_from_this();
    using E = outlook_events::ItemEvents_10;
    if (id == E::Close) {
        item_Close();
    } else if (id == E::Write && item_type_ == L"ContactItem") {
        myContact_Write();
    } else if (id == E::Open && item_type_ == L"MailItem") {
        modAPI::subTrace(L"cInspectorEvents::myMail_Open started");
        modAPI::subTrace(L"cInspectorEvents::myMail_Open finished");
    }
}

// Gives up any earlier timer, then finds the control by name: n = 7 looks up "timNewInspector7".
// Calling it again therefore moves the sink to another timer.
void cInspectorEvents::SetupTimer(int n) {
    ignoring_errors([&] {
        RemoveTimer();
        nUniqueInspectorID = n;
        timNewInspector = GlobalVariables::timer_form().Controls(L"timNewInspector" + std::to_wstring(n));
        std::weak_ptr<cInspectorEvents> self = weak_from_this();
        if (timNewInspector)
            timNewInspector->Timer = [self] {
                if (auto sink = self.lock()) sink->timNewInspector_Timer();
            };
    });
}

void cInspectorEvents::RemoveTimer() {
    ignoring_errors([&] {
        // An ID of -1 means no timer is registered. Both close paths, the tick and the destructor
        // call this method, so a repeated call has to end here.
        if (nUniqueInspectorID == -1) return;
        if (timNewInspector) {
            timNewInspector->set_Enabled(false);
            timNewInspector.reset();
        }
        const int n = nUniqueInspectorID;
        // Cleared before the form is told, so a nested call finds -1 and does not unregister the
        // same ID twice.
        nUniqueInspectorID = -1;
        if (GlobalVariables::has_timer_form()) GlobalVariables::timer_form().UnregisterInspectorTimer(n);
    });
}

// Only pauses: unlike RemoveTimer it keeps the control and the ID, so the timer can be enabled
// again.
void cInspectorEvents::subStopTimer() {
    ignoring_errors([&] {
        if (objToolbar) objToolbar->subStopTimers();
        if (timNewInspector) timNewInspector->set_Enabled(false);
    });
}

void cInspectorEvents::subNewInspector() {
    ignoring_errors([&] {
        if (timNewInspector) {
            // The timer is started before the item is looked at, so the tick also comes for item
            // types refused below; it judges by message class instead.
            timNewInspector->set_Interval(300);
            timNewInspector->set_Enabled(true);
        } else {
            modErroHandling::subGlobalErrorMessageRuntime(L"timNewInspector Is Nothing");
        }
        LateObject item = inspector_.object(L"CurrentItem");
        // The numbers are Outlook's OlObjectClass values. Any other class becomes "Object", which
        // is traced and leaves item_ and its events unset.
        const std::wstring type = !item ? L"Nothing"
                                  : item.number(L"Class") == 40 ? L"ContactItem"
                                  : item.number(L"Class") == 26 ? L"AppointmentItem"
                                  : item.number(L"Class") == 43 ? L"MailItem"
                                                                : L"Object";
        if (type != L"ContactItem" && type != L"AppointmentItem" && type != L"MailItem")
            return modAPI::subTraceError(L"cInspectorEvents::subNewInspector", L"TypeName(ptrSomeThing)='" + type + L"'");
        item_ = item;
        item_type_ = type;
        std::weak_ptr<cInspectorEvents> self = weak_from_this();
        auto handler = [self](DISPID id, DISPPARAMS*) {
            if (auto sink = self.lock()) sink->on_item_event(id);
        };
        if (FAILED(item_events_.advise(item_.dispatch(), outlook_events::ItemEvents_10::iid, handler)))
            item_events_.advise(item_.dispatch(), outlook_events::ItemEvents::iid, handler);
    });
}

void cInspectorEvents::timNewInspector_Timer() {
    auto keep = shared_from_this();
    guarded(L"timNewInspector_Timer", [&] {
        modErroHandling::subSetLastStep(L"Timer event to add toolbar to newly opened Inspector");
        // Makes the timer fire once per start; otherwise it would tick again every 300 ms.
        if (timNewInspector) timNewInspector->set_Enabled(false);
        // The window can close during the calls below and let go of its controller.
        const std::shared_ptr<cToolbar> bar = objToolbar;
        if (!bar) return;
        const modErroHandling::WindowWork work(closed_);
        bar->blnInspector = true;
        if (bar->IsTaskPane()) bar->ReInitialize();
        // The folder IDs are kept in the sink, so a later tick skips the session once the drafts
        // ID is known.
        if (drafts_id_.empty()) {
            if (!modRedemption::RDL_Open()) return;
            const modRedemption::Session session = modRedemption::RDL_GetSession();
            if (!session) {
                modRedemption::RDL_Close();
                return modAPI::subTraceError(kPlace, L"ptrRDSession Is Nothing");
            }
            // Each lookup has its own guard, so an error in one neither skips the other nor the
            // RDL_Close that balances the RDL_Open above.
            ignoring_errors([&] {
                const auto drafts = session.GetDefaultFolder(kDrafts);
                if (drafts) drafts_id_ = drafts.EntryID();
                else modAPI::subTraceError(kPlace, L"ptrFolderDrafts Is Nothing");
            });
            ignoring_errors([&] {
                const auto outbox = session.GetDefaultFolder(kOutbox);
                if (outbox) outbox_id_ = outbox.EntryID();
                else modAPI::subTraceError(kPlace, L"ptrFolderOutBox Is Nothing");
            });
            modRedemption::RDL_Close();
        }
        // The drafts ID is required to go on; a missing outbox ID has only been traced.
        if (drafts_id_.empty()) return modAPI::subTraceError(kPlace, L"Len(strDraftsID) = 0");

        bool toolbar = false;
        bool contact = false;
        // A lambda called on the spot, so its returns leave just this folder check with toolbar
        // still false. An item opened from the Inbox gets past it; one opened while Drafts or the
        // Outbox is the current folder does not, nor does one without any explorer window.
        [&] {
            if (modOutlookCode::oua.object(L"Explorers").number(L"Count") < 1) return;
            LateObject active = modOutlookCode::oua.object(L"ActiveExplorer");
            if (!active) return modAPI::subTraceError(kPlace, L"oua.ActiveExplorer is nothing");
            LateObject folder = active.object(L"CurrentFolder");
            if (!folder) return modAPI::subTraceError(kPlace, L"oua.ActiveExplorer.CurrentFolder is nothing");
            const std::wstring folder_id = folder.text(L"EntryID");
            if (folder_id == drafts_id_ || folder_id == outbox_id_) return;
            toolbar = true;
        }();
        LateObject item = inspector_.object(L"CurrentItem");
        if (!item) return;
        std::wstring message_class;
        // An unreadable message class ends the tick here, with neither toolbar nor signature.
        if (!ignoring_errors([&] { message_class = item.text(L"MessageClass"); })) return;
        if (toolbar) {
            // The folder check only allows a toolbar; the item must now earn it. "IPM.Note" needs
            // its Sent flag, so a mail being written fails. "IPM.Contact" must be older than
            // kNewContactSeconds. "IPM.Appointment" has the head "IPM.APPO" and fails the class
            // check.
            toolbar = false;
            if (modMain::fncCheckMessageClass(message_class)) {
                const std::wstring head = modMain::fncMessageClassHead(message_class);
                if (head == L"IPM.NOTE") {
                    toolbar = item.flag(L"Sent");
                } else if (head == L"IPM.CONT") {
                    contact = true;
                    toolbar = seconds_since(item.get(L"CreationTime")) > kNewContactSeconds;
                }
            }
        }
        // The bar must hold the item before subNewSelection runs below, so a failure to set it
        // ends the tick.
        if (toolbar && !ignoring_errors([&] { bar->objCurrentItem = item; })) return;
        if (toolbar) {
            if (!GlobalVariables::blnCTPFactoryAvailable) {
                bar->ofbCommandBar = ToolbarSettings->fncGetToolbar(inspector_);
                if (bar->ofbCommandBar) {
                    bar->subAddButtons(contact);
                    bar->subNewSelection();
                }
            } else {
                // A pane made by an earlier tick is used again, so the window does not get a
                // second one.
                if (!bar->objTaskPane)
                    bar->objTaskPane = GlobalVariables::objCTPFactory.call_object(
                        L"CreateCTP", {Variant(kPaneProgId), Variant(addin::kProductTitle), Variant(inspector_.dispatch())});
                if (!bar->objTaskPane) return modAPI::subTraceError(kPlace, L"objToolbar.objTaskPane");
                LateObject control = bar->objTaskPane.object(L"ContentControl");
                // The control receives its window and its button's caption and state before the
                // pane is made visible, so it does not appear unfilled.
                control.put_ref(L"ActiveInspector", Variant(inspector_.dispatch()));
                LateObject action = control.object(L"DefaultAction");
                action.put(L"caption", Variant(addin::kProductTitle));
                action.put(L"enabled", Variant(true));
                bar->objTaskPane.put(L"Visible", Variant(true));
                bar->subNewSelection();
            }
        } else {
            // The signature needs inspector_, so it comes before the next line clears it. Window
            // events and timer are then given up, but item_events_ stays connected, so item_Close
            // still runs for this item.
            modRedemption::subAddSignature(inspector_);
            set_ouiMyInspector(LateObject());
            RemoveTimer();
            bar->CleanReferences();
        }
    });
}

void cInspectorEvents::item_Close() {
    // Set before the cleanup starts; the tick hands this same flag to its WindowWork.
    closed_ = true;
    const bool mail = item_type_ == L"MailItem";
    auto body = [&] {
        // The position is read from the command bar, so it has to be saved before the bar is
        // deleted below.
        subSaveToolbarPosition();
        RemoveTimer();
        if (objToolbar) {
            objToolbar->CleanReferences();
            if (objToolbar->ofbCommandBar) objToolbar->ofbCommandBar.call(L"Delete");
            if (objToolbar->objTaskPane) objToolbar->objTaskPane.call(L"Delete");
            objToolbar.reset();
        }
        release_item();
    };
    if (mail) {
        modAPI::subTrace(L"cInspectorEvents::myMail_Close started");
        guarded(L"myMail_Close", body);
        modAPI::subTrace(L"cInspectorEvents::myMail_Close finished");
    } else {
        ignoring_errors(body);
    }
}

// Disconnects the events before letting go of the item. Clearing the type also keeps on_item_event
// from matching its contact and mail branches.
void cInspectorEvents::release_item() {
    item_events_.reset();
    item_.reset();
    item_type_.clear();
}

// Each step has its own guard, so a failure in one still lets the later ones run and the window is
// released in the end.
void cInspectorEvents::ouiMyInspector_Close() {
    closed_ = true;
    ignoring_errors([&] { subSaveToolbarPosition(); });
    ignoring_errors([&] { RemoveTimer(); });
    ignoring_errors([&] {
        if (!GlobalVariables::objCalendarReactions) return;
        auto& list = GlobalVariables::objCalendarReactions->colInspectors;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == this) {
                // Erasing invalidates the iterator, so the loop has to stop here.
                list.erase(it);
                break;
            }
    });
    ignoring_errors([&] {
        if (!objToolbar) return;
        // Guarded on its own, so a pane that cannot be deleted still has its toolbar cleaned and
        // released.
        if (objToolbar->objTaskPane) ignoring_errors([&] { objToolbar->objTaskPane.call(L"Delete"); });
        objToolbar->CleanReferences();
        objToolbar.reset();
    });
    set_ouiMyInspector(LateObject());
    release_item();
}

void cInspectorEvents::myContact_Write() {
    ignoring_errors([&] {
        if (!GlobalVariables::objCalendarReactions) return;
        // Each explorer window is guarded apart, so one failing toolbar does not keep the others
        // from being refreshed.
        for (const auto& explorer : GlobalVariables::objCalendarReactions->colExplorers)
            ignoring_errors([&] {
                if (!explorer || !explorer->objToolbar) return;
                const std::wstring& key = explorer->objToolbar->strEntryID;
                // rfind from position 0 tests for a prefix: "[1]ABC" matches, "A[1]" does not.
                // Matching keys get their selection read anew, others only EnableMultiSelect.
                if (key.rfind(L"[1]", 0) == 0 || key.rfind(L"[0]", 0) == 0)
                    explorer->objToolbar->subNewSelection();
                else
                    explorer->objToolbar->EnableMultiSelect();
            });
    });
}

// Reads the bar into the settings, then writes the settings out. The second guard lets the write
// happen even when there is no bar or reading it failed.
void cInspectorEvents::subSaveToolbarPosition() {
    ignoring_errors([&] {
        if (objToolbar && ToolbarSettings) ToolbarSettings->GetBarProps(objToolbar->ofbCommandBar);
    });
    ignoring_errors([&] {
        if (ToolbarSettings) ToolbarSettings->ToRegProps(L"Inspector");
    });
}
