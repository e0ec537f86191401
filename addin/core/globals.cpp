/*
 * Holds the add-in's shared objects and flags, creates the timer form on demand, and takes
 * everything down again in subRemoveAll. The clean-up works in a fixed order: timer form,
 * component events and connection, settings owner, toolbars, then the event hub and Outlook
 * itself. Toolbars can only be removed while the Outlook object is still held, so that object goes
 * late. The other parts reach these objects through the globals and have to expect them to be
 * empty afterwards.
 */
#include "addin/core/globals.h"

#include "addin/contacts/contact_list_cache.h"
#include "addin/core/outlook_helpers.h"
#include "addin/core/product.h"
#include "addin/core/settings_owner.h"
#include "addin/core/timer_form.h"
#include "addin/core/toolbar_services.h"
#include "addin/core/window_events.h"
#include "shared/outlook/outlook_code.h"
#include "shared/runtime/guard.h"

using kit::com::Variant;
using shared::ignoring_errors;
using shared::LateObject;

namespace GlobalVariables {

long nControlCounter = 0;
int nPopupNumber = 0;
bool blnCTPFactoryAvailable = false;
LateObject objCTPFactory;
std::shared_ptr<cCalendarReactions> objCalendarReactions;
std::shared_ptr<cSettings> objCommonSettings;
bool blnConnected = false;
bool blnRebuildButtons = false;
bool blnRemovingAll = false;
bool blnSendFileActionExists = false;
bool blnCancelAnalysis = false;
bool blnRefreshContacts = false;
LateObject objABDummyContacts;
LateObject objPNR;
LateObject objParserSimple;

const wchar_t* const kTestCallAccounts[2] = {L"echo123", L"echo-sound-test"};

namespace {
std::unique_ptr<frmDummy> form;

// The settings owner goes: it stops receiving the e-mail component's events first, so no
// event reaches a half-released owner.
void release_settings_owner() {
    // A caller that copied the shared pointer keeps the owner alive past the reset, so stopping
    // the events cannot be left to its destructor.
    if (objCommonSettings) objCommonSettings->stop_events();
    objCommonSettings.reset();
}
}  // namespace

frmDummy& timer_form() {
    if (!form) form = std::make_unique<frmDummy>();
    return *form;
}

bool has_timer_form() { return static_cast<bool>(form); }

void release_timer_form() {
    if (!form) return;
    // The form leaves the global before Unload runs, so has_timer_form() is already false
    // meanwhile and a nested release returns at once.
    std::unique_ptr<frmDummy> going = std::move(form);
    going->Unload();
}

void subCreateDummyContacts() {
    LateObject tec = objCommonSettings ? objCommonSettings->objTEC : LateObject();
    LateObject contacts = tec.call_object(L"CreateABContactsCollection", {});
    // Published before it is filled: if a later call throws, the global keeps the new, partly
    // filled collection.
    objABDummyContacts = contacts;
    for (const wchar_t* account : kTestCallAccounts) {
        LateObject contact = tec.call_object(L"CreateABContact", {});
        // The prefix is joined on here, so "echo123" is stored as "tolvo:echo123" while
        // kTestCallAccounts keeps the bare names.
        contact.put(L"TolvoName", Variant(std::wstring(L"tolvo:") + account));
        contacts.call(L"Add", {Variant(contact.dispatch())});
    }
}

namespace {

// Removes the product's bars from every window; an error once a removal has started goes
// to the central error handler.
void remove_window_toolbars() {
    modErroHandling::subSetLastStep(L"Removing all objects before close-down to prevent Outlook not closing down properly");
    LateObject explorers = modOutlookCode::oua.object(L"Explorers");
    const long count = explorers.number(L"Count");
    for (long i = 1; i <= count; ++i) {
        LateObject explorer = explorers.call_object(L"Item", {Variant(i)});
        modErroHandling::subSetLastStep(L"Checking for remaining commandbars");
        LateObject bars;
        // Reading Count tests whether the window's bars can really be used. A window that fails is
        // skipped, so the remaining ones are still cleaned.
        if (!ignoring_errors([&] {
                bars = explorer.object(L"CommandBars");
                bars.number(L"Count");
            }))
            continue;
        modErroHandling::subSetLastStep(L"Calling subRemoveCommandBar with the explorer commandbars collection");
        modOutlookTools::subRemoveToolbar(bars);
        LateObject controls = bars.object(L"ActiveMenuBar").object(L"Controls");
        // Runs backwards because deleting shifts the later controls down: after control 4 of 5
        // goes, the next index, 3, still names the right control.
        for (long c = controls.number(L"Count"); c >= 1; --c) {
            LateObject control = controls.call_object(L"Item", {Variant(c)});
            if (control.text(L"Caption") == addin::kProductTitle) control.call(L"Delete");
        }
    }
    LateObject inspectors = modOutlookCode::oua.object(L"Inspectors");
    const long inspector_count = inspectors.number(L"Count");
    for (long i = 1; i <= inspector_count; ++i)
        modOutlookTools::subRemoveToolbar(inspectors.call_object(L"Item", {Variant(i)}).object(L"CommandBars"));
}

}  // namespace

void subRemoveAll() {
    // A call that arrives while a removal is running skips this block, so the form and the
    // toolbars are not taken down twice.
    if (!blnRemovingAll) {
        blnRemovingAll = true;
        ignoring_errors([] { release_timer_form(); });
        ignoring_errors([] {
            if (objCommonSettings && objCommonSettings->objTEC) {
                LateObject tec = objCommonSettings->objTEC;
                // Events stop before Disconnect, so the disconnection cannot call back into an
                // owner that is being dismantled.
                objCommonSettings->stop_events();
                ignoring_errors([&] { tec.call(L"Disconnect"); });
                objCommonSettings->objTEC.reset();
            }
        });
        objPNR.reset();
        objParserSimple.reset();
        ignoring_errors([] { release_settings_owner(); });
        // The hub is released further down, so a later clean-up without a new hub does not walk
        // the windows again.
        if (objCalendarReactions) {
            try {
                remove_window_toolbars();
            } catch (...) {
                const shared::ErrorDetails e = shared::current_error(L"subRemoveAll");
                modErroHandling::subErrorHandler(e.description, e.number, e.line, e.procedure);
            }
        }
    }
    // Each step ignores its own errors, so one failure does not keep the rest from being released.
    // The releases repeated from above serve a call that skipped the block; on empty holders they
    // do nothing.
    ignoring_errors([] { modContactListCache::subClearCorrectStores(); });
    ignoring_errors([] { modCustomToolbarButtons::subClearButtonImages(); });
    objPNR.reset();
    objParserSimple.reset();
    ignoring_errors([] { release_settings_owner(); });
    ignoring_errors([] { objCalendarReactions.reset(); });
    modOutlookCode::oua.reset();
    objABDummyContacts.reset();
    blnRemovingAll = false;
}

}  // namespace GlobalVariables
