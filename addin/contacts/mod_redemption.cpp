/*
 * Keeps one library session and the list of the user's own addresses in a single static state, and
 * counts the locks on it. RDL_Init comes first; each successful RDL_Open is then paired with one
 * RDL_Close, and RDL_Uninit ends the use. In between, RDL_GetSession hands out the session. The
 * address list is built from that session by the first fncIsMyEmailAddress that finds none, and
 * closing drops it. Nothing here synchronises access, so callers must stay on one thread.
 */
#include "addin/contacts/mod_redemption.h"

#include <cwctype>

#include "addin/contacts/contact_fields.h"
#include "addin/contacts/contacts_hooks.h"
#include "addin/core/error_handling.h"
#include "shared/outlook/outlook_code.h"
#include "shared/runtime/guard.h"

namespace modRedemption {

namespace {

struct SessionState {
    Session objRDOSession;
    long m_ncLocks = 0;
    std::optional<MyEmails> colMyEmails;
    bool blnOpenFailed = false;
    std::wstring strOnlyMyEmail;
};

SessionState& state() {
    static SessionState s;
    return s;
}

std::wstring lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

bool fncOpenRedemption() {
    SessionState& s = state();
    modAPI::subTrace(L"Trying to open REDEMPTION library");
    modErroHandling::subSetLastStep(L"Starting Redemption.SRDOSession");
    // This test has to precede the next one: when attaching fails after Session::create,
    // objRDOSession is already set, and without the flag a later call would answer true for a
    // session that never connected.
    if (s.blnOpenFailed) return false;
    if (s.objRDOSession) return true;
    try {
        s.objRDOSession = Session::create();
        if (modOutlookCode::fncGetOutlookVersion() <= 9) {
            s.objRDOSession.Logon();
        } else {
            shared::LateObject name_space = modOutlookCode::oua.object(L"Session");
            s.objRDOSession.put_MAPIOBJECT(name_space.get(L"MAPIOBJECT"));
        }
    } catch (...) {
        const shared::ErrorDetails e = shared::current_error(L"modRedemption::fncOpenRedemption");
        modErroHandling::fncGlobalErrorMessage(L"CRITICAL ERROR: Redemption was failed to connect.\r\n"
                                               L"System erorr message is:" + e.description);
        addin::contacts::set_error_state(true, addin::contacts::kErrorComponentsMissing);
        s.blnOpenFailed = true;
        return false;
    }
    modAPI::subTrace(L"REDEMPTION library is opened");
    return true;
}

// Errors are ignored step by step, so a failed trace or Logoff cannot keep the session from being
// released. Logoff needs the object and so comes before the release.
void subCloseRedemption() {
    SessionState& s = state();
    shared::ignoring_errors([] { modAPI::subTrace(L"Trying to close REDEMPTION library"); });
    s.colMyEmails.reset();
    if (s.objRDOSession) {
        shared::ignoring_errors([&] { s.objRDOSession.Logoff(); });
        s.objRDOSession = Session();
    }
    shared::ignoring_errors([] { modAPI::subTrace(L"REDEMPTION library is closed"); });
}

// An address read from an address entry, lower-cased when it holds "@"; a read error is
// traced and gives nothing.
std::optional<std::wstring> own_address(const addin::contacts::rdo::AddressEntry& entry) {
    std::optional<std::wstring> address;
    shared::traced(L"modRedemption::subGetMyEmailAddresses", [&] {
        std::wstring smtp = entry.SMTPAddress();
        if (smtp.find(L'@') != std::wstring::npos) address = lower(std::move(smtp));
    });
    return address;
}

}  // namespace

void RDL_Init() { state().m_ncLocks = 0; }

void RDL_Uninit() {
    SessionState& s = state();
    if (s.m_ncLocks > 1) {
        modAPI::subTraceError(L"modRedemption::RDL_Uninit", L"m_ncLocks='" + std::to_wstring(s.m_ncLocks) + L"'!");
        subCloseRedemption();
    }
    s.m_ncLocks = 0;
}

bool RDL_Open() {
    SessionState& s = state();
    if (s.m_ncLocks == 0 && !fncOpenRedemption()) return false;
    ++s.m_ncLocks;
    return true;
}

// Two opens and two closes take the count through 1, 2, 1, 0: only the first open connects and
// only the last close logs off.
void RDL_Close() {
    SessionState& s = state();
    if (s.m_ncLocks < 1) {
        modAPI::subTraceError(L"modRedemption::m_ncLocks", L"m_ncLocks='" + std::to_wstring(s.m_ncLocks) + L"'!");
        return;
    }
    if (s.m_ncLocks == 1) subCloseRedemption();
    --s.m_ncLocks;
}

// The wrapper is returned by value, so a copy kept beyond the last RDL_Close still points at the
// logged-off object. Fetch it again after a new RDL_Open.
Session RDL_GetSession() {
    if (!state().objRDOSession) modAPI::subTraceError(L"modRedemption::RDL_GetSession", L"objRDOSession Is Nothing");
    return state().objRDOSession;
}

Session current_session() { return state().objRDOSession; }

long RDL_LockCount() { return state().m_ncLocks; }

// The reference is to the live list: closing the session empties the optional under a caller who
// still holds it, so copy what must last.
const std::optional<MyEmails>& RDL_GetMyEmails() { return state().colMyEmails; }

void RDL_SetMyEmails(std::optional<MyEmails> emails) { state().colMyEmails = std::move(emails); }

void subAddMyEmail(const std::wstring& address) {
    if (address.empty()) return;
    std::optional<MyEmails>& list = state().colMyEmails;
    if (!list) list.emplace();
    for (const std::wstring& e : *list)
        if (addin::contacts::same_text_no_case(e, address)) return;
    list->push_back(address);
}

void subGetMyEmailAddresses() {
    SessionState& s = state();
    const wchar_t* where = L"modRedemption::subGetMyEmailAddresses";
    // The list exists from here on, even when a step below fails. An empty list counts as built,
    // so fncIsMyEmailAddress does not repeat the lookup on each call.
    s.colMyEmails.emplace();
    shared::traced(where, [&] {
        if (!s.objRDOSession) {
            modAPI::subTraceError(where, L"objRDOSession Is Nothing");
            return;
        }
        const auto user = s.objRDOSession.CurrentUser();
        if (!user) {
            modAPI::subTraceError(where, L"ptrUser Is Nothing");
            return;
        }
        if (auto address = own_address(user)) subAddMyEmail(*address);
        const auto sent = s.objRDOSession.GetDefaultFolder(addin::contacts::rdo::kSentItemsFolder);
        if (!sent) {
            modAPI::subTraceError(where, L"rdfSent Is Nothing");
            return;
        }
        const auto items = sent.GetItems();
        if (!items) {
            modAPI::subTraceError(where, L"rdfSent.Items Is Nothing");
            return;
        }
        if (items.Count() < 1) return;
        // The library's items count from 1: the first message is Item(1).
        const addin::contacts::rdo::Mail mail(kit::com::ComPtr<IDispatch>(items.Item(1).dispatch()));
        if (!mail) {
            modAPI::subTraceError(where, L"rdmSent Is Nothing");
            return;
        }
        const auto sender = mail.Sender();
        if (!sender) {
            modAPI::subTraceError(where, L"rdmSent.Sender Is Nothing");
            return;
        }
        // When this sender equals the current user, the list holds the address twice and has size
        // 2, so fncIsMyEmailAddress searches the list instead of using its single-address
        // shortcut.
        if (auto address = own_address(sender)) s.colMyEmails->push_back(*address);
    });
}

bool fncIsMyEmailAddress(std::wstring& address) {
    SessionState& s = state();
    // The comparisons below are exact, so the text is lowered first; stored addresses must be in
    // lower case already, also those given to RDL_SetMyEmails.
    address = lower(std::move(address));
    if (!s.colMyEmails) {
        subGetMyEmailAddresses();
        if (s.colMyEmails && s.colMyEmails->size() == 1) s.strOnlyMyEmail = s.colMyEmails->front();
    }
    if (s.strOnlyMyEmail.empty()) {
        if (!s.colMyEmails) return false;
        for (const std::wstring& e : *s.colMyEmails)
            if (e == address) return true;
        return false;
    }
    return s.strOnlyMyEmail == address;
}

}  // namespace modRedemption
