/*
 * Turns Outlook's window events into work for the toolbars. The hub hears of new windows: it hands
 * an explorer to the timer form and adds an inspector at once. Each explorer sink then classifies
 * the folder shown, compares the selection with the key kept in its toolbar, and starts an item or
 * clears the toolbar. A sink whose window has gone is marked blnClosed and dropped from the hub's
 * list by subClearExplorers, even in the middle of one of its own methods, so whoever calls into a
 * sink must hold a reference to it.
 */
#include "addin/core/window_events.h"

#include "addin/core/event_args.h"
#include "addin/core/globals.h"
#include "addin/core/inspector_events.h"
#include "addin/core/main_module.h"
#include "addin/core/settings_owner.h"
#include "addin/core/timer_form.h"
#include "addin/core/toolbar_services.h"
#include "idl/outlook_events.h"
#include "shared/outlook/outlook_code.h"
#include "shared/runtime/guard.h"
#include "shared/runtime/trace.h"

using kit::com::Variant;
using shared::guarded;
using shared::ignoring_errors;
using shared::LateObject;

namespace {

// These are Outlook's own enumeration values, written out because its objects are called late
// bound. Item types and item classes are separate scales: a contact is 2 as a folder's
// DefaultItemType but 40 as an item's Class.
constexpr long kContactItems = 2, kMailItems = 0, kPostItems = 6;
constexpr long kOutbox = 4, kDrafts = 16;
constexpr long kMailClass = 43, kContactClass = 40, kAppointmentClass = 26;

// Advises a window's events, the newer interface first.
HRESULT advise_either(kit::com::AdvisedSink& sink, IDispatch* object, REFIID newer, REFIID older,
                      kit::com::EventSink::Handler handler) {
    // The handler is copied for the first attempt and moved only in the second, so it is still
    // intact when the newer interface is refused.
    HRESULT hr = sink.advise(object, newer, handler);
    if (FAILED(hr)) hr = sink.advise(object, older, std::move(handler));
    return hr;
}

// Missing settings count as error mode, so the handlers that ask stay idle when there is no
// settings owner.
bool settings_in_error_mode() {
    return !GlobalVariables::objCommonSettings || GlobalVariables::objCommonSettings->blnErrorMode;
}

}  // namespace

// ---- explorer sink -------------------------------------------------------------------

cExplorerEvents::cExplorerEvents() {
    // The two parts are guarded separately: if the saved position can't be read, the toolbar is
    // still created.
    ignoring_errors([&] {
        ToolbarSettings = std::make_shared<cOfficeCommandbar>();
        ToolbarSettings->FromRegProps(L"Explorer");
    });
    ignoring_errors([&] { objToolbar = cToolbar::create(); });
}

cExplorerEvents::~cExplorerEvents() {
    ignoring_errors([&] {
        if (objToolbar) objToolbar->RemoveTimers();
    });
    // Events stop before the window and the toolbar are released, so none can arrive at a
    // half-dismantled sink.
    events_.reset();
    explorer_.reset();
    objToolbar.reset();
    ToolbarSettings.reset();
}

// The sink must already be owned by a shared_ptr: otherwise weak_from_this() is empty and every
// event is silently ignored. That rules out a call from the constructor. The old connection is
// dropped first, so one sink never listens to two windows.
void cExplorerEvents::set_oueMyExplorer(const LateObject& explorer) {
    events_.reset();
    explorer_ = explorer;
    if (!explorer_) return;
    // The sink lives in the hub's list; the events hold no reference to it.
    std::weak_ptr<cExplorerEvents> self = weak_from_this();
    advise_either(events_, explorer_.dispatch(), outlook_events::ExplorerEvents_10::iid,
                  outlook_events::ExplorerEvents::iid, [self](DISPID id, DISPPARAMS*) {
                      if (auto sink = self.lock()) sink->on_event(id);
                  });
}

void cExplorerEvents::on_event(DISPID id) {
    using E = outlook_events::ExplorerEvents_10;
    // Close can take this sink out of the hub's list, which may hold the last lasting reference;
    // this one keeps the object alive until the handler has returned.
    auto keep = shared_from_this();
    switch (id) {
        case E::Activate: oueMyExplorer_Activate(); break;
        case E::Close: oueMyExplorer_Close(); break;
        case E::FolderSwitch: oueMyExplorer_FolderSwitch(); break;
        case E::SelectionChange: oueMyExplorer_SelectionChange(); break;
        default: break;
    }
}

// Tests whether the window is still there by reading a property of its command bar. The value is
// thrown away and only a failure counts, so a hidden bar is still reachable. A missing toolbar
// raises an error to take the same path as a dead one. The method returns nothing, so callers go
// on after the sink has been dropped from the list.
void cExplorerEvents::fncCheckClosed() {
    const bool reachable = ignoring_errors([&] {
        if (!objToolbar) shared::raise(shared::vb_error::ObjectNotSet, L"Object variable not set");
        objToolbar->ofbCommandBar.flag(L"Visible");
    });
    if (reachable) return;
    blnClosed = true;
    modOutlookTools::subClearExplorers();
}

void cExplorerEvents::oueMyExplorer_Activate() {
    ignoring_errors([&] {
        if (objToolbar && GlobalVariables::has_timer_form())
            GlobalVariables::timer_form().nActiveToolbarID = objToolbar->nUniqueTimerID;
    });
}

void cExplorerEvents::oueMyExplorer_Close() {
    auto keep = shared_from_this();
    guarded(L"oueMyExplorer_Close", [&] {
        fncCheckClosed();
        // The bar's position is read and stored before CleanReferences, while the toolbar still
        // has its bar.
        ignoring_errors([&] {
            ToolbarSettings->GetBarProps(objToolbar->ofbCommandBar);
            ToolbarSettings->ToRegProps(L"Explorer");
        });
        // A build of the bar that is running under this close stops quietly.
        if (objToolbar) objToolbar->CleanReferences();
        // Set here as well because the bar may still answer during the close, in which case
        // fncCheckClosed has not marked the sink and subClearExplorers would keep it.
        blnClosed = true;
        modErroHandling::subSetLastStep(L"Closing down an explorer");
        if (!GlobalVariables::objCalendarReactions) return;
        if (modOutlookCode::oua.object(L"Explorers").number(L"Count") == 0) {
            modErroHandling::subSetLastStep(L"This is the last explorer - so we shut everything down");
            modOutlookTools::subClearExplorers();
            GlobalVariables::subRemoveAll();
        } else {
            modOutlookTools::subClearExplorers();
        }
    });
}

void cExplorerEvents::oueMyExplorer_FolderSwitch() {
    ignoring_errors([&] {
        fncCheckClosed();
        if (settings_in_error_mode()) return;
        LateObject folder = explorer_.object(L"CurrentFolder");
        subCheckFolder(folder);
        // An empty folder has no item to select, so the toolbar is cleared here; otherwise its
        // content is left to the selection handler.
        if (!folder || folder.object(L"Items").number(L"Count") == 0) objToolbar->NothingValidSelected();
    });
}

// Updates the stored classification rather than working out a fresh one: an early return or an
// error leaves folder_valid_ and folder_kind_ as far as they had been set. A contacts folder gives
// kind 1 whatever the options say, while mail and post folders count only with ShowEmailToolbar
// on.
void cExplorerEvents::subCheckFolder(const LateObject& folder) {
    guarded(L"cExplorerEvents.subCheckFolder", [&] {
        const auto settings = GlobalVariables::objCommonSettings;
        if (!modMain::fncMayProceed() || !folder || !settings || !settings->objTEC) return;
        LateObject options = settings->objTEC.object(L"Options");
        if (!options) return;
        const long type = folder.number(L"DefaultItemType");
        if (type == kContactItems) {
            folder_valid_ = true;
            folder_kind_ = 1;
            return;
        }
        if (type != kMailItems && type != kPostItems) return;
        if (!options.flag(L"ShowEmailToolbar")) return;
        // Validity is granted first and withdrawn below for the outbox and the drafts folder, so
        // an error while reading the ids leaves the folder valid with its earlier kind.
        folder_valid_ = true;
        const std::wstring id = folder.text(L"EntryID");
        // The id is asked for once per sink and then kept; an empty string means not yet known, so
        // a failed lookup is tried again next time.
        if (outbox_id_.empty())
            outbox_id_ = modOutlookCode::oun.call_object(L"GetDefaultFolder", {Variant(kOutbox)}).text(L"EntryID");
        if (id == outbox_id_) {
            folder_valid_ = false;
            return;
        }
        // Outlook 2000 keeps the folder's previous kind for mail folders.
        if (modOutlookCode::fncGetOutlookVersion() <= 9) return;
        if (drafts_id_.empty())
            drafts_id_ = modOutlookCode::oun.call_object(L"GetDefaultFolder", {Variant(kDrafts)}).text(L"EntryID");
        if (id == drafts_id_)
            folder_valid_ = false;
        else
            folder_kind_ = 2;
    });
}

void cExplorerEvents::oueMyExplorer_SelectionChange() {
    ignoring_errors([&] { OnSelectionChanged(); });
}

// Does the same work as the event but outside ignoring_errors, and through fncCheckClosed it may
// drop this sink from the hub's list.
void cExplorerEvents::subSelection_Refresh() { OnSelectionChanged(); }

void cExplorerEvents::OnSelectionChanged() {
    shared::traced(L"cExplorerEvents::OnSelectionChanged", [&] {
        if (!modMain::fncMayProceed()) return;
        fncCheckClosed();
        if (!objToolbar || !objToolbar->ofbCommandBar || !objToolbar->ofbCommandBar.flag(L"Visible")) return;
        if (settings_in_error_mode() || !explorer_) return;
        // The folder is classified again on each selection change, so the result does not depend
        // on a folder switch having been handled first.
        subCheckFolder(explorer_.object(L"CurrentFolder"));
        if (!folder_valid_) {
            objToolbar->NothingValidSelected();
            // Forgetting the key makes the next selection in a valid folder count as new, even if
            // it is the one shown before.
            objToolbar->strEntryID.clear();
            return;
        }
        // The new key is already stored when this returns true, so if a later step fails, the same
        // key does not start the work again.
        if (!fncChangedSel()) return;
        LateObject selection = explorer_.object(L"Selection");
        const long n = selection ? selection.number(L"Count") : 0;
        // Timers and analysis of the previous item go before objCurrentItem is replaced, so
        // nothing pending for the old item carries on against the new one.
        objToolbar->subStopTimers();
        objToolbar->objItemAnalyzer.reset();
        // Contacts folders tell none, one and several selected items apart; mail folders accept
        // exactly one and clear the toolbar for any other count. Outlook's collections count from
        // 1, hence Item(1).
        if (folder_kind_ == 1) {
            if (n == 0) {
                objToolbar->NothingValidSelected();
            } else if (n == 1) {
                objToolbar->objCurrentItem = selection.call_object(L"Item", {Variant(1L)});
                objToolbar->subNewSelection();
            } else {
                objToolbar->EnableMultiSelect();
            }
        } else if (folder_kind_ == 2) {
            if (n == 1) {
                objToolbar->objCurrentItem = selection.call_object(L"Item", {Variant(1L)});
                objToolbar->subNewSelection();
            } else {
                objToolbar->NothingValidSelected();
            }
        }
    });
}

// Compares a key of the selection with the one stored in the toolbar. The key is the count in
// brackets and the first item's size; a contact whose size equals the last one also gets its
// EntryID. After a contact of size 5120 the key is "[1]5120"; another contact of the same size
// gives "[1]5120-" and its id, so it counts as changed. A repeated event for the first contact
// also gains the id and passes once more; the third time the keys match.
bool cExplorerEvents::fncChangedSel() {
    bool started = false;
    guarded(L"fncChangedSel", [&] {
        modErroHandling::subSetLastStep(L"Trying to determine if a selection change has really occured");
        // While a rebuild is wanted the stored key is emptied; a freshly built key has at least
        // the bracketed count, so any readable selection counts as changed.
        if (GlobalVariables::blnRebuildButtons) {
            objToolbar->strEntryID.clear();
            objToolbar->m_nLastItemSize = 0;
        }
        started = true;
    });
    if (!started) return false;
    if (!explorer_) {
        modAPI::subTraceError(L"cExplorerEvents::fncChangedSel", L"oueMyExplorer Is Nothing");
        return false;
    }
    std::wstring key;
    long size = 0;
    const bool read = ignoring_errors([&] {
        LateObject selection = explorer_.object(L"Selection");
        const long count = selection ? selection.number(L"Count") : 0;
        key = L"[" + std::to_wstring(count) + L"]";
        if (count >= 1) {
            LateObject first = selection.call_object(L"Item", {Variant(1L)});
            size = first.number(L"Size");
            key += std::to_wstring(size);
            if (first.number(L"Class") == kContactClass && size == objToolbar->m_nLastItemSize)
                key += L"-" + first.text(L"EntryID");
        }
    });
    // Must follow the building of the key, which compares the new size with the previous one.
    objToolbar->m_nLastItemSize = size;
    // An unreadable selection clears the toolbar and forgets key and size, so the next readable
    // one is taken as new. Clearing has its own guard, so the state is reset even if it fails.
    if (!read) {
        ignoring_errors([&] { objToolbar->NothingValidSelected(); });
        objToolbar->strEntryID.clear();
        objToolbar->m_nLastItemSize = 0;
        return false;
    }
    if (key == objToolbar->strEntryID) return false;
    objToolbar->strEntryID = key;
    return true;
}

void cExplorerEvents::subSelection_Reset() {
    shared::traced(L"cExplorerEvents::subSelection_Reset", [&] {
        if (!objToolbar) return;
        objToolbar->strEntryID.clear();
        objToolbar->m_nLastItemSize = 0;
    });
}

// ---- the hub -----------------------------------------------------------------------

cCalendarReactions::cCalendarReactions() = default;

cCalendarReactions::~cCalendarReactions() {
    // The hub's handlers capture a plain this, not a weak pointer as the explorer sinks do, so
    // both connections must end before anything else is taken down.
    inspectors_events_.reset();
    explorers_events_.reset();
    inspectors_.reset();
    explorers_.reset();
    // Sinks may reach the hub's lists while they go: the lists are emptied first.
    const auto explorers = std::move(colExplorers);
    // As locals these go in reverse order: the inspector sinks are released first, then the
    // explorer sinks.
    const auto inspectors = std::move(colInspectors);
}

void cCalendarReactions::set_ouesMyExplorers(const LateObject& explorers) {
    explorers_events_.reset();
    explorers_ = explorers;
    if (!explorers_) return;
    explorers_events_.advise(explorers_.dispatch(), outlook_events::ExplorersEvents::iid,
                             [this](DISPID id, DISPPARAMS* params) {
                                 if (id == outlook_events::ExplorersEvents::NewExplorer)
                                     ouesMyExplorers_NewExplorer(addin::object_arg(params, 0));
                             });
}

void cCalendarReactions::set_ouisMyInspectors(const LateObject& inspectors) {
    inspectors_events_.reset();
    inspectors_ = inspectors;
    if (!inspectors_) return;
    inspectors_events_.advise(inspectors_.dispatch(), outlook_events::InspectorsEvents::iid,
                              [this](DISPID id, DISPPARAMS* params) {
                                  if (id == outlook_events::InspectorsEvents::NewInspector)
                                      ouisMyInspectors_NewInspector(addin::object_arg(params, 0));
                              });
}

// Leaves the adding to the timer form, which keeps announced explorers waiting, instead of
// building a toolbar inside Outlook's event.
void cCalendarReactions::ouesMyExplorers_NewExplorer(const LateObject& explorer) {
    guarded(L"cCalendarReactions.ouesMyExplorers_NewExplorer",
            [&] { GlobalVariables::timer_form().subNewExplorer(explorer); });
}

void cCalendarReactions::ouisMyInspectors_NewInspector(const LateObject& inspector) {
    guarded(L"cCalendarReactions.ouisMyInspectors_NewInspector", [&] {
        if (!settings_in_error_mode()) AddInspector(inspector);
    });
}

void cCalendarReactions::AddExplorer(const LateObject& explorer) {
    if (!explorer) return;
    ignoring_errors([&] {
        modErroHandling::subSetLastStep(L"Adding the new explorer to the collection");
        auto sink = std::make_shared<cExplorerEvents>();
        // The sink is listed before its events and toolbar are set up, so if a later step fails it
        // stays in the list and is dropped like the others once marked closed.
        colExplorers.push_back(sink);
        sink->set_oueMyExplorer(explorer);
        sink->objToolbar->ofbCommandBar = sink->ToolbarSettings->fncGetToolbar(explorer);
        // Without a command bar no buttons are added; the sink remains, and its selection handler
        // returns early for the same reason.
        if (sink->objToolbar->ofbCommandBar) {
            bool contact_inspector = false;
            sink->objToolbar->subAddButtons(contact_inspector);
        }
    });
}

// Only whether the command bars can be reached matters; the count itself is ignored, so an
// inspector with none still passes.
bool cCalendarReactions::IsGoodInspector(const LateObject& inspector) {
    return ignoring_errors([&] { inspector.object(L"CommandBars").number(L"Count"); });
}

void cCalendarReactions::AddInspector(const LateObject& inspector) {
    constexpr wchar_t kPlace[] = L"cCalendarReactions::AddInspector";
    // Becomes true only at the end of the checks, so an early return and a swallowed error both
    // mean the window is left alone. Items other than mail, contacts and appointments end here.
    bool go_on = false;
    ignoring_errors([&] {
        if (!inspector) return modAPI::subTraceError(kPlace, L"Inspector Is Nothing");
        LateObject item = inspector.object(L"CurrentItem");
        if (!item) return modAPI::subTraceError(kPlace, L"Inspector.CurrentItem Is Nothing");
        const long item_class = item.number(L"Class");
        if (item_class != kMailClass && item_class != kContactClass && item_class != kAppointmentClass) return;
        if (!IsGoodInspector(inspector)) return;
        go_on = true;
    });
    if (!go_on) return;
    // The duplicate check: a window already listed only has its pending set-up stopped.
    if (GlobalVariables::has_timer_form()) {
        auto& registered = GlobalVariables::timer_form().colAllInspectors;
        // A comparison that fails marks a dead window, whose sink is told to remove its timer.
        // That can change the registry being walked, so the walk starts again from the beginning.
        // The loop relies on RemoveTimer taking the entry out: an entry that stayed and kept
        // failing would repeat it for ever.
        for (bool again = true; again;) {
            again = false;
            for (auto& entry : registered) {
                // A copy, so the sink survives the removal of its own registry entry during
                // RemoveTimer.
                std::shared_ptr<cInspectorEvents> sink = entry.item;
                bool same = false;
                if (!ignoring_errors([&] { same = sink && sink->ouiMyInspector().is(inspector); })) {
                    sink->RemoveTimer();
                    again = true;
                    break;
                }
                if (same) {
                    modAPI::subTraceInfo(kPlace, L"nextInsp.ouiMyInspector = Inspector");
                    sink->subStopTimer();
                    return;
                }
            }
        }
    }
    guarded(L"cCalendarReactions.AddInspector", [&] {
        modErroHandling::subSetLastStep(L"Adding the new inspector object to the collection");
        auto sink = cInspectorEvents::create();
        sink->set_ouiMyInspector(inspector);
        // Listed only once it has its window, so a failure in set_ouiMyInspector leaves nothing
        // behind; subNewInspector then runs on a sink the hub already holds.
        colInspectors.push_back(sink);
        sink->subNewInspector();
    });
}

namespace modOutlookTools {

void subClearExplorers() {
    guarded(L"subClearExplorers", [] {
        modErroHandling::subSetLastStep(L"Clearing all explorer objects from the collection");
        auto hub = GlobalVariables::objCalendarReactions;
        if (!hub) return;
        // Holds the removed sinks until the walk is over. Their destructors remove timers and
        // release toolbars, which could otherwise reach the list in the middle of an erase.
        std::vector<std::shared_ptr<cExplorerEvents>> closed;
        auto& list = hub->colExplorers;
        for (auto it = list.begin(); it != list.end();) {
            if (*it && (*it)->blnClosed) {
                closed.push_back(*it);
                it = list.erase(it);
            } else {
                ++it;
            }
        }
    });
}

}  // namespace modOutlookTools
