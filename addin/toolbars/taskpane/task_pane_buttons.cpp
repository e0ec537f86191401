/*
 * Keeps the entries of one pane in the order they are added and applies building, disabling and
 * removal to them as a group. The Add methods create an entry through new_entry, which passes on
 * the parent pointer, let it build its controls and then append it to colButtons. The order of
 * calls matters: the attachments' drop-down sets the flag that tells the body drop-down to leave
 * out its separator, and the collection actions get a separator only if entries already exist.
 */
#include "addin/toolbars/taskpane/task_pane_buttons.h"

#include "TolvoEmailComponent.h"
#include "addin/core/globals.h"
#include "addin/core/outlook_helpers.h"
#include "addin/toolbars/taskpane/task_pane_services.h"
#include "shared/runtime/guard.h"
#include "shared/runtime/trace.h"

namespace addin::taskpane {

namespace {

using kit::com::Variant;
using shared::ignoring_errors;
using shared::LateObject;

constexpr wchar_t kCollectionPlace[] = L"cTaskPaneButtons::AddCollectionButtons";


}  // namespace

cTaskPaneButtons::~cTaskPaneButtons() { subCleanup(); }

std::shared_ptr<cTaskPaneButton> cTaskPaneButtons::new_entry() {
    // Shared ownership is required, because the entry's click sink finds it again through
    // weak_from_this.
    auto entry = std::make_shared<cTaskPaneButton>();
    // Copied at creation, so the family's own pointer must be set before anything is added; a
    // later change does not reach existing entries.
    entry->objParentToolbar = objParentToolbar;
    return entry;
}

void cTaskPaneButtons::subRemoveButtons() {
    shared::guarded(L"cTaskPaneButtons.subRemoveButtons", [&] {
        modErroHandling::subSetLastStep(L"Removing all single user dropdown buttons");
        // The entries are cleaned up while still in the list, which takes their controls off the
        // pane even if someone else still holds a reference to one.
        for (const auto& entry : colButtons) entry->subCleanup();
        colButtons.clear();
    });
}

void cTaskPaneButtons::subCleanup() {
    subRemoveButtons();
    objParentToolbar = nullptr;
}

void cTaskPaneButtons::AddButtons() {
    shared::guarded(L"cTaskPaneButtons.AddButtons", [&] {
        modErroHandling::subSetLastStep(L"Adding single user dropdown actions cTaskPaneButtons" +
                                        std::to_wstring(colButtons.size()));
        // Loads each entry again from the action it already holds, with empty extra data.
        for (const auto& entry : colButtons) entry->subLoadFromAction(entry->objAction, L"");
    });
}

void cTaskPaneButtons::Disable() {
    shared::guarded(L"cTaskPaneButtons.Disable", [&] {
        modErroHandling::subSetLastStep(L"Disabling single user dropdowns");
        // The entries stay in the list and on the pane; only their targets and their enabled state
        // go.
        for (const auto& entry : colButtons) entry->DisableButton();
    });
}

void cTaskPaneButtons::AddContactSubmenu(const LateObject& inspector, const LateObject& contact) {
    shared::guarded(L"cTaskPaneButtons.AddContactSubmenu", [&] {
        auto entry = new_entry();
        entry->subCreatePopup(inspector, contact);
        // An entry joins the list only after its build call has returned.
        colButtons.push_back(entry);
    });
}

void cTaskPaneButtons::AddAttachmentsDropdown(const LateObject& inspector, const LateObject& attachments) {
    shared::guarded(L"cTaskPaneButtons.AddAttachmentsDropdown", [&] {
        // Leaves before an entry is made, so bAttachments stays as it was and a body drop-down
        // added next can still bring its own separator.
        if (!modRedemption::RDL_IsAttachmentsAvailable(attachments)) return;
        auto entry = new_entry();
        entry->subCreateAttachmentsPopup(inspector, attachments);
        colButtons.push_back(entry);
        bAttachments = true;
    });
}

void cTaskPaneButtons::AddBodyDropdown(const LateObject& inspector, const LateObject& body_contact) {
    shared::guarded(L"cTaskPaneButtons.AddBodyDropdown", [&] {
        auto entry = new_entry();
        // After attachments the flag is true and no separator is added; without them the numbers'
        // drop-down starts below one.
        entry->subCreateBodyPopup(inspector, body_contact, bAttachments);
        colButtons.push_back(entry);
        bBody = true;
    });
}

void cTaskPaneButtons::AddContactButtons(const LateObject& contact, bool blnIsContactItem) {
    shared::guarded(L"cTaskPaneButtons.AddContactButtons", [&] {
        if (!contact) return;
        const LateObject actions = tec().object(L"DDActionsForContact", {Variant(contact.dispatch())});
        if (!actions) return;
        const long count = actions.number(L"Count");
        // The component's collections count from 1, so the last index is the count itself.
        for (long i = 1; i <= count; ++i) {
            const LateObject action = actions.object(L"Item", {Variant(i)});
            // An open contact does not offer to open itself again.
            if (blnIsContactItem && action.number(L"ID") == Action_OpenContact) continue;
            auto entry = new_entry();
            // The contact is bound first, since loading the action asks for this contact's caption
            // and enabled state.
            entry->subAddCurrContact(contact);
            entry->subLoadFromAction(action, L"");
            colButtons.push_back(entry);
        }
    });
}

void cTaskPaneButtons::AddCollectionButtons() {
    shared::guarded(kCollectionPlace, [&] {
        // The dummy collection is created on first need; the second test catches a creation that
        // brought none.
        if (!GlobalVariables::objABDummyContacts) GlobalVariables::subCreateDummyContacts();
        if (!GlobalVariables::objABDummyContacts)
            return modAPI::subTraceError(kCollectionPlace, L"objABDummyContacts Is Nothing");
        const LateObject actions =
            tec().object(L"DDContactCollActions", {Variant(GlobalVariables::objABDummyContacts.dispatch())});
        if (!actions) return modAPI::subTraceError(kCollectionPlace, L"colActions Is Nothing");
        const long count = actions.number(L"Count");
        std::wstring separator;
        // Adds at most one separator, and only below existing entries. With two entries present
        // and a multi-contact action in third place, the loop passes two actions, adds the line
        // and stops.
        for (long i = 1; i <= count && !colButtons.empty(); ++i) {
            if (actions.object(L"Item", {Variant(i)}).number(L"ActionType") != T4EMultipleContact) continue;
            const LateObject line = LateObject::from(objParentToolbar->pane().call(L"AddSeparator"));
            if (line) separator = line.text(L"Name");
            break;
        }
        for (long i = 1; i <= count; ++i) {
            auto entry = new_entry();
            // The first entry takes over the separator's name and the exchange empties it, so the
            // line is removed exactly once, together with that entry.
            if (!separator.empty()) entry->keep_pane_control(std::exchange(separator, {}));
            // The entries are bound to the dummy collection at first; for a multi-contact action
            // the click puts the real contacts in its place.
            entry->subAddCurrContact(GlobalVariables::objABDummyContacts);
            entry->subLoadFromAction(actions.object(L"Item", {Variant(i)}), L"");
            colButtons.push_back(entry);
        }
    });
}

void cTaskPaneButtons::HideAll() {
    // The list itself is kept, with the control names in its entries, so subRemoveButtons can
    // still clear the pane later. One failing entry does not stop the rest.
    for (const auto& entry : colButtons) ignoring_errors([&] { entry->Remove(); });
}

}  // namespace addin::taskpane
