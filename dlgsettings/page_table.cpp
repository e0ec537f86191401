/*
 * Creates settings pages from their class names: make_page walks a fixed table that pairs each
 * name with an instance of make_one, calls the matching entry and hands the new page to the
 * caller.
 */
#include <cwchar>

#include "dlgsettings/pages/buttons_page.h"
#include "dlgsettings/pages/calendar_page.h"
#include "dlgsettings/pages/calling_page.h"
#include "dlgsettings/pages/contacts_page.h"
#include "dlgsettings/pages/email_page.h"
#include "dlgsettings/pages/folders_page.h"
#include "dlgsettings/pages/journal_page.h"
#include "dlgsettings/pages/signature_page.h"
#include "dlgsettings/settings_page.h"

namespace dlgsettings {
namespace {

struct PageClass {
    const wchar_t* name;
    // A plain function pointer, so no page exists until make_page calls it.
    std::unique_ptr<SettingsPage> (*make)();
};

template <class Page>
std::unique_ptr<SettingsPage> make_one() {
    return std::make_unique<Page>();
}

// The pages by the class names the tabs ask for.
const PageClass kPages[] = {
    {L"uscCalling", &make_one<uscCalling>},      {L"uscContacts", &make_one<uscContacts>},
    {L"uscEmail", &make_one<uscEmail>},        {L"uscSignature2", &make_one<uscSignature2>},
    {L"uscOutlookContacts", &make_one<uscOutlookContacts>}, {L"uscCalendaring", &make_one<uscCalendaring>},
    {L"uscJournal", &make_one<uscJournal>},      {L"uscButtons", &make_one<uscButtons>},
};

}  // namespace

std::unique_ptr<SettingsPage> make_page(const std::wstring& name) {
    // The match is exact, case included: "uscSignature" finds nothing, since the entry is
    // "uscSignature2", and gives null.
    for (const PageClass& page : kPages)
        if (name == page.name) return page.make();
    return nullptr;
}

}  // namespace dlgsettings
