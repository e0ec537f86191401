/*
 * Loads the host's options from the registry into cSettings and writes them back. Reading goes
 * value by value through the typed read overloads: assigning a member, even from a default, marks
 * it known, and the write overloads pass over what is still unknown. GetSettings must fetch the
 * engine's country and the image base before the members whose defaults come from them, and it
 * adds the Outlook part for that host alone. A first run ends in a save, so defaults reach the key
 * as well. Contact folders are kept as numbered entries with a count.
 */
#include "dlgsettings/settings_store.h"

#include "dlgsettings/library_state.h"
#include "dlgsettings/stored_values.h"
#include "kit/com/bstr.h"
#include "shared/dialogs/dialog_languages.h"
#include "shared/outlook/outlook_code.h"
#include "shared/registry/registry_values.h"
#include "shared/runtime/guard.h"
#include "shared/runtime/late_object.h"

#include <algorithm>

namespace dlgsettings {

using kit::com::Bstr;
using kit::com::Variant;
using modErroHandling::subSetLastStep;
using shared::guarded;
using shared::ignoring_errors;

// Ends in a slash because picture names are joined straight onto it, and holds no "_" because
// GetSettings falls back to it when the configured base has one.
const wchar_t kButtonImageBase[] = L"https://download.tolvo.example/share/tolvobuttons/buttons/";

namespace {

const wchar_t kDefaultDropDown[] = L"1_2_3_5_6_7_11_";
const wchar_t kSignaturePicture[] = L"call_green_white_153x63.png";
// Where the signature pictures come from; a value of the options key may point elsewhere.
const wchar_t kButtonImageBaseName[] = L"ButtonImageBase";

std::wstring options_key(const std::wstring& short_name) { return L"Software\\Tolvo\\Toolbars\\" + short_name + L"\\"; }

// The number of values in the options key: no more folder references can be stored.
long value_count(const shared::cSimpleReg& reg) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(shared::root_key(reg.RegRoot), reg.RegPath.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return 0;
    kit::win::UniqueHKey holder(key);
    DWORD values = 0;
    // When the query fails, values stays 0, the same answer as for a key that cannot be opened,
    // and the caller then reads no numbered folder.
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                     nullptr);
    return static_cast<long>(values);
}

}  // namespace

cSettings::cSettings(const std::wstring& short_name) {
    reg_.RegRoot = shared::kHkeyCurrentUser;
    reg_.RegPath = options_key(short_name);
}

// Balances the LNG_Load in GetSettings, but also runs for a store whose settings were never read.
cSettings::~cSettings() { shared::dialogs::LNG_Unload(); }

// A missing value gives way to the default, and the assignment makes the member known, so the next
// save stores that default. Should ReadValue throw, the assignment is not reached and the member
// stays as it was.
void cSettings::read(Setting<bool>& member, const wchar_t* name, bool default_value) {
    ignoring_errors([&] { member = stored_flag(reg_.ReadValue(name)).value_or(default_value); });
}

void cSettings::read(Setting<short>& member, const wchar_t* name, short default_value) {
    ignoring_errors([&] { member = stored_short(reg_.ReadValue(name)).value_or(default_value); });
}

// Without a default (the engine gave none) a missing value leaves the member unknown.
void cSettings::read(Setting<std::wstring>& member, const wchar_t* name, const std::wstring* default_value) {
    ignoring_errors([&] {
        // Empty text counts as missing, so a stored empty prefix gives way to the engine's one.
        if (auto text = stored_text(reg_.ReadValue(name)); text && !text->empty()) member = *text;
        else if (default_value) member = *default_value;
    });
}

void cSettings::read(Setting<ButtonList>& member, const wchar_t* name, const std::wstring& default_value) {
    ignoring_errors([&] {
        const auto text = stored_text(reg_.ReadValue(name));
        member = read_button_list(text && !text->empty() ? *text : default_value);
    });
}

void cSettings::GetSettings() {
    guarded(L"cSettings.GetSettings", [&] {
        subSetLastStep(L"Getting settings from registry");
        // The first run writes every value back, so that the options key holds them all.
        const bool first_run = V_VT(&reg_.ReadValue(L"OpenContactOnIncomingCall").get()) == VT_ERROR;

        read(OpenContactOnIncomingCall, L"OpenContactOnIncomingCall", false);
        std::optional<std::wstring> prefix, country;
        // Both texts are filled only after both engine calls have been checked, so prefix and name
        // come from the same country or neither is offered as a default.
        ignoring_errors([&] {
            const auto& engine = library_state().objPNR;
            if (!engine) return;
            kit::com::ComPtr<IPNRCountry> current;
            shared::check(engine->get_CurrentCountry(current.put()), L"CurrentCountry");
            if (!current) return;
            Bstr p, k;
            shared::check(current->get_DiallingPrefix(p.put()), L"DiallingPrefix");
            shared::check(current->get_Key(k.put()), L"Key");
            prefix = p.str();
            country = k.str();
        });
        // Null means no default. With no engine country and no stored value, DefaultPrefix still
        // reads "+1" from its initial value but is unknown, so a save leaves it out of the key.
        read(DefaultPrefix, L"DefaultPrefix", prefix ? &*prefix : nullptr);
        read(AssumeCountry, L"AssumeCountry", true);
        read(CountryName, L"CountryName", country ? &*country : nullptr);
        read(SignNew, L"TolvoSignNew", false);
        read(SignReplies, L"TolvoSignReplies", false);
        // A local Setting lets the text overload do the reading; its known flag goes unused, since
        // the base is not written back.
        Setting<std::wstring> base{kButtonImageBase};
        const std::wstring fallback_base = kButtonImageBase;
        read(base, kButtonImageBaseName, &fallback_base);
        // A picture's command type is the part of its address before the first "_", so a
        // base holding "_" could not be told from the picture's name.
        ButtonImageBase = base.value().find(L'_') == std::wstring::npos ? base.value() : fallback_base;
        // Built from the base just chosen, so a redirected base moves the default picture too.
        const std::wstring signature_default = ButtonImageBase + kSignaturePicture;
        read(SignatureURL, L"SignatureURL", &signature_default);
        const std::wstring empty;
        read(SignatureCommand, L"SignatureCommand", &empty);
        read(SignatureId, L"SignatureId", 0);
        read(AnalyzeEmailBody, L"AnalyzeEmailBody", false);
        // Set without a read: the assignment makes it known, so a save writes true over whatever
        // the key holds.
        ShowEmailToolbar = true;
        read(SubjectToTopic, L"SubjectToTopic", false);
        read(EmailBodyToChat, L"EmailBodyToChat", false);
        read(SearchTolvoDir, L"SearchTolvoDir", false);
        read(AutoAddTolvoNames, L"AutoAddTolvoNames", true);
        AutoCreateContacts = false;
        read(ButtonsQuickLaunch, L"ButtonsQuickLaunch", fncDefaultQuickLaunch());
        read(ButtonsDropDown, L"ButtonsDropDown", kDefaultDropDown);
        read(ButtonsType, L"ButtonsType", 0);
        // Written for every host, so read for every host.
        read(CreateContactForUnkownCaller, L"CreateContactForUnkownCaller", false);

        if (is_outlook_host()) SubReadOutlookSettings();
        shared::dialogs::LNG_Load();
        // Saving comes last because a member not yet read is unknown and would be left out, the
        // Outlook ones included.
        if (first_run) SaveSettings();
    });
}

void cSettings::SubReadOutlookSettings() {
    guarded(L"SubReadOutlookSettings", [&] {
        subSetLastStep(L"Reading the Outlook-specific settings");
        objJournalFolder = std::make_unique<shared::cOutlookFolder>();
        // If this throws, the reads below are skipped; their members stay unknown, so a save does
        // not overwrite the stored values with initial ones.
        shared::dialogs::subStartOutlook(6);
        read(GetExchangePhoneNumbers, L"GetExchangePhoneNumbers", false);
        read(ShowCalendar, L"ShowCalendar", false);
        read(SendInvitationsGroupChat, L"SendInvitationsGroupChat", false);
        read(InvitationSendBody, L"InvitationSendBody", false);
        read(SetTolvoStatus, L"SetTolvoStatus", false);
        read(MeetingTolvoStatus, L"intMeetingTolvoStatus", 1);

        objJournalFolder->GetFromRegProps(reg_, shared::kJournalFolderPrefix);
        if (objJournalFolder->EntryID.empty()) {
            // 11 is olFolderJournal in Outlook's object model, so the default journal folder
            // stands in when none is stored. A failure is traced here and not passed on, so the
            // journal flags and contact folders are still read.
            try {
                shared::dialogs::subStartOutlook(6);
                objJournalFolder->GetFromOutlookFolder(
                    modOutlookCode::oun.call_object(L"GetDefaultFolder", {Variant(11L)}));
            } catch (...) {
                const shared::ErrorDetails e = shared::current_error(L"cSettings::SubReadOutlookSettings");
                modAPI::subTraceErrorLine(e.number, e.line, e.procedure, e.description);
            }
        }
        read(CreateJournalItems, L"CreateJournalItems", false);
        read(CreateJournalIncomingCalls, L"CreateJournalIncomingCalls", false);
        read_contact_folders();
    });
}

void cSettings::read_contact_folders() {
    colContactItems = std::make_unique<shared::dialogs::ContactFolders>();
    long count = 0;
    ignoring_errors([&] {
        const auto stored = reg_.ReadValue(shared::kContactFoldersCountName, Variant(0L));
        if (V_VT(&stored.get()) == VT_I4) count = V_I4(&stored.get());
    });
    // A missing count, or one that is not a VT_I4, also ends up here as 0 and is treated as no
    // stored choice.
    if (count <= 0) {
        shared::dialogs::subGetAllContactFolders(*colContactItems);
        return;
    }
    // A count beyond what the key can hold reads only what is there.
    count = std::min(count, value_count(reg_));
    // Numbers start at 1, as in SaveSettings. With a stored count of 500 and 40 values in the key,
    // the loop ends at 40.
    for (long n = 1; n <= count; ++n) {
        shared::cOutlookFolder folder;
        folder.GetFromRegProps(reg_, shared::contact_folder_prefix(n));
        // A number with nothing stored behind it is passed over, so a gap does not add a blank
        // folder.
        if (folder.Path.empty() && folder.EntryID.empty() && folder.Name.empty()) continue;
        // A path listed twice (keys compare without case) is kept once; the rest is read.
        if (colContactItems->find_item(folder.Path)) continue;
        colContactItems->Add(folder, folder.Path);
    }
}

void cSettings::write(const Setting<bool>& member, const wchar_t* name) const {
    if (member.known()) reg_.WriteValue(name, Variant(member.value()));
}

void cSettings::write(const Setting<short>& member, const wchar_t* name) const {
    if (member.known()) reg_.WriteValue(name, Variant(static_cast<long>(member.value())));
}

void cSettings::write(const Setting<std::wstring>& member, const wchar_t* name) const {
    if (member.known()) reg_.WriteValue(name, Variant(member.value()));
}

void cSettings::write(const Setting<ButtonList>& member, const wchar_t* name) const {
    if (member.known()) reg_.WriteValue(name, Variant(write_button_list(member.value())));
}

void cSettings::SaveSettings() {
    guarded(L"cSettings.SaveSettings", [&] {
        subSetLastStep(L"Saving settings to Outlook item in subfolder");
        write(AssumeCountry, L"AssumeCountry");
        write(CreateContactForUnkownCaller, L"CreateContactForUnkownCaller");
        write(OpenContactOnIncomingCall, L"OpenContactOnIncomingCall");
        write(DefaultPrefix, L"DefaultPrefix");
        write(CountryName, L"CountryName");
        write(AnalyzeEmailBody, L"AnalyzeEmailBody");
        write(ShowEmailToolbar, L"ShowEmailToolbar");
        write(SubjectToTopic, L"SubjectToTopic");
        write(EmailBodyToChat, L"EmailBodyToChat");
        write(SignNew, L"TolvoSignNew");
        write(SignReplies, L"TolvoSignReplies");
        write(SignatureURL, L"SignatureURL");
        write(SignatureCommand, L"SignatureCommand");
        write(SignatureId, L"SignatureId");
        write(SearchTolvoDir, L"SearchTolvoDir");
        write(AutoAddTolvoNames, L"AutoAddTolvoNames");
        // The constant is written whatever the member holds, in line with GetSettings, which sets
        // it to false without reading the key.
        reg_.WriteValue(L"AutoCreateContacts", Variant(false));
        write(ButtonsQuickLaunch, L"ButtonsQuickLaunch");
        write(ButtonsDropDown, L"ButtonsDropDown");
        write(ButtonsType, L"ButtonsType");
        // Leaves the lambda, so other hosts get no Outlook values in their key.
        if (!is_outlook_host()) return;
        write(CreateJournalItems, L"CreateJournalItems");
        write(CreateJournalIncomingCalls, L"CreateJournalIncomingCalls");
        write(SetTolvoStatus, L"SetTolvoStatus");
        write(ShowCalendar, L"ShowCalendar");
        write(MeetingTolvoStatus, L"intMeetingTolvoStatus");
        write(SendInvitationsGroupChat, L"SendInvitationsGroupChat");
        write(InvitationSendBody, L"InvitationSendBody");
        if (objJournalFolder) objJournalFolder->SaveToRegProps(reg_, shared::kJournalFolderPrefix);
        write(GetExchangePhoneNumbers, L"GetExchangePhoneNumbers");
        if (colContactItems) {
            // Entries are renumbered from 1 in collection order, which closes the gaps left by
            // entries skipped on reading: folders read from 1, 2 and 4 go back as 1, 2 and 3. The
            // count is written after them, when n has reached 3.
            long n = 0;
            for (const auto& entry : *colContactItems) entry.item.SaveToRegProps(reg_, shared::contact_folder_prefix(++n));
            reg_.WriteValue(shared::kContactFoldersCountName, Variant(n));
        }
    });
}

}  // namespace dlgsettings
