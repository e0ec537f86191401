/*
 * Condenses the facts about a contact into action types. Name and e-mail choose one of four
 * opening groups, then numbers, mobile, voicemail and contact identity add their entries
 * independently. The order counts, because PlanActionList makes the copies of an action in the
 * order of these entries.
 */
#include "emailcomponent/actions/action_types.h"

#include "TolvoEmailComponent.h"

namespace tec::actions {

std::vector<TypeEntry> ActionTypesOf(const ContactFacts& f, bool names_differ) {
    std::vector<TypeEntry> out;
    auto add = [&](long type) { out.push_back({type}); };
    const bool named = !f.name.empty();
    if (named && names_differ) {
        add(T4ETolvoUser);
        if (f.friend_of_user) add(T4ETolvoNotPending);
        add(T4EContact);
        if (f.has_email) add(T4EContactEmail);
    } else if (named && f.has_email) {
        add(T4EContactEmail);
    } else if (f.has_email) {
        add(T4ENotTolvo);
        add(T4EEmailNotTolvo);
        add(T4EContactEmail);
        add(T4EContact);
    } else {
        add(T4ENotTolvo);
        add(T4EContact);
    }
    // The position counts unreadable numbers too: with the second of three unreadable, the entries
    // carry 1 and 3.
    for (size_t i = 0; i < f.numbers.size(); ++i)
        if (f.numbers[i].known) out.push_back({f.numbers[i].fax ? T4ETolvoOutFax : T4ETolvoOut, static_cast<long>(i + 1)});
    if (f.has_mobile || !f.client_mobile.empty()) add(T4EMobile);
    if (f.voicemail) add(T4EVoiceMail);
    if (!f.full_name.empty() && f.has_email && !f.has_id) add(TFEEMAILUNKNOWN);
    if (f.has_id) add(T4EEMAILKNOWN);
    return out;
}

}  // namespace tec::actions
