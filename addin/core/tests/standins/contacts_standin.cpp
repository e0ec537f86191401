// A stand-in for the contact commands, the status signature and the calendar watcher until
// they are built: Outlook contacts are created through the object model, no signature is
// added, and the calendar watcher reads the calendar's appointments.
#include <windows.h>

#include "addin/core/contacts_services.h"
#include "shared/outlook/outlook_code.h"
#include "shared/runtime/guard.h"
#include "addin/contacts/contact_fields.h"

using kit::com::Variant;
using shared::ignoring_errors;
using shared::LateObject;

namespace {

double now_date() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    double date = 0;
    SystemTimeToVariantTime(&now, &date);
    return date;
}

double date_of(const Variant& value) {
    Variant converted;
    if (FAILED(VariantChangeType(converted.put(), const_cast<VARIANT*>(&value.get()), 0, VT_DATE))) return 0;
    return V_DATE(&converted.get());
}

}  // namespace

namespace modRedemption {
void subAddSignature(const LateObject&) {}
}  // namespace modRedemption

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

cOutlookFreeBusy::cOutlookFreeBusy() = default;
cOutlookFreeBusy::~cOutlookFreeBusy() = default;

long cOutlookFreeBusy::CurrentStatus() {
    long status = 0;
    ignoring_errors([&] {
        const double now = now_date();
        LateObject items = modOutlookCode::oun.call_object(L"GetDefaultFolder", {Variant(9L)}).object(L"Items");
        for (long i = 1; i <= items.number(L"Count") && status == 0; ++i) {
            LateObject item = items.call_object(L"Item", {Variant(i)});
            if (item.number(L"BusyStatus") == 2 && date_of(item.get(L"Start")) <= now && now < date_of(item.get(L"End")))
                status = 2;
        }
    });
    blnTimeToUpdate = false;
    return status;
}
