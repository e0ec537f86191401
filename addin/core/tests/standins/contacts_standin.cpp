// A stand-in for the contact commands until they are built: Outlook contacts are created
// through the object model, and the call buttons are left alone.
#include "addin/core/contacts_services.h"
#include "shared/outlook/outlook_code.h"
#include "shared/runtime/guard.h"
#include "addin/contacts/contact_fields.h"

using kit::com::Variant;
using shared::ignoring_errors;
using shared::LateObject;

namespace modTolvoCommands {

LateObject subCreateContact(const LateObject& contact, bool show) {
    LateObject created;
    ignoring_errors([&] {
        LateObject item = modOutlookCode::oua.call_object(L"CreateItem", {Variant(2L)});
        item.put(L"FullName", Variant(contact.text(L"FullName")));
        LateObject emails = contact.object(L"Emails");
        if (emails && emails.number(L"Count") >= 1) item.put(L"Email1Address", emails.get(L"Item", {Variant(1L)}));
        item.put(addin::contacts::kClientNameField,
                 Variant(addin::contacts::handle_of_client_name(contact.text(L"TolvoName"))));
        item.call(L"Save");
        if (show) item.call(L"Display");
        created = item;
    });
    return created;
}

void subCheckHangUp(bool) {}

}  // namespace modTolvoCommands
