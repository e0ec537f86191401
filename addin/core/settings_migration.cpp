/*
 * Supplies the table by which cSettings::migrate_settings_item copies the old settings item into
 * the options, and the conversion that its DefaultPrefix row needs before it is stored.
 */
#include "addin/core/settings_migration.h"

#include "shared/outlook/outlook_code.h"
#include "shared/runtime/guard.h"
#include "shared/runtime/late_object.h"

namespace addin {

using kit::com::Variant;
using modOutlookCode::vtBoolean;
using modOutlookCode::vtInteger;
using modOutlookCode::vtString;

// Built on the first call and kept, so the returned reference stays valid. The names are used in
// late-bound calls exactly as spelt here. ShowEmailToolbar has no user property and therefore
// becomes True whatever the old item holds.
const std::vector<MigratedOption>& migrated_options() {
    static const std::vector<MigratedOption> options = {
        {L"CreateJournalItems", L"blnCreateJournalItems", vtBoolean, Variant(false)},
        {L"CreateJournalIncomingCalls", L"blnCreateJournalIncomingCalls", vtBoolean, Variant(false)},
        {L"CreateContactForUnkownCaller", L"blnCreateContactForUnkownCaller", vtBoolean, Variant(false)},
        {L"OpenContactOnIncomingCall", L"blnOpenContactOnIncomingCall", vtBoolean, Variant(false)},
        {L"DefaultPrefix", L"strDefaultPrefix", vtString, Variant(L"+1")},
        {L"AssumeCountry", L"blnAssumeCountry", vtBoolean, Variant(false)},
        {L"CountryName", L"strCountryName", vtString, Variant(L"US")},
        {L"SubjectToTopic", L"blnSubjectToTopic", vtBoolean, Variant(false)},
        {L"AnalyzeEmailBody", L"blnAnalyzeEmailBody", vtBoolean, Variant(false)},
        {L"ShowEmailToolbar", nullptr, vtBoolean, Variant(true)},
        {L"ShowCalendar", L"blnShowCalendar", vtBoolean, Variant(false)},
        {L"SendInvitationsGroupChat", L"blnSendInvitationsGroupChat", vtBoolean, Variant(false)},
        {L"intMeetingTolvoStatus", L"intMeetingTolvoStatus", vtInteger, Variant(1L)},
        {L"SearchTolvoDir", L"blnSearchTolvoDir", vtBoolean, Variant(false)},
        {L"AutoAddTolvoNames", L"blnAutoAddTolvoNames", vtBoolean, Variant(true)},
        {L"AutoCreateContacts", L"blnAutoCreateContacts", vtBoolean, Variant(false)},
    };
    return options;
}

// Stored "44" gives 44, while "abc" fails the numeric test and gives 1. The table's default "+1"
// is text because it takes this same path when the old item has no prefix.
long default_prefix_number(const Variant& stored) {
    constexpr long kDefaultPrefix = 1;
    if (!shared::is_numeric(stored)) return kDefaultPrefix;
    long number = kDefaultPrefix;
    // A number too large for the option (overflow) is no prefix either.
    if (!shared::ignoring_errors([&] { number = shared::number_of(stored); })) return kDefaultPrefix;
    return number;
}

}  // namespace addin
