/*
 * Reads, writes and clears the values of one registry key under HKEY_CURRENT_USER for a test. Each
 * call opens the key anew from path() and closes it before returning, so the host name is the only
 * state kept. The constructor and the destructor both go through remove(), which gives a test a
 * clean start and end. For "Outlook", remove() lists the key through values() and deletes just the
 * names that dialog_value() accepts; for another host the whole tree goes.
 */
#include "options_key.h"

#include "kit/win/handle.h"

namespace dlgsettings_testing {

// The process id keeps test processes that run side by side off each other's key: base "Host" in
// process 4120 gives "Host4120".
std::wstring own_host(const wchar_t* base) { return base + std::to_wstring(GetCurrentProcessId()); }

OptionsKey::OptionsKey(std::wstring host) : host_(std::move(host)) { remove(); }

OptionsKey::~OptionsKey() { remove(); }

bool OptionsKey::exists() const {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path().c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// A key that does not exist gives an empty map, the same as a key without values.
StoredValues OptionsKey::values() const {
    StoredValues all;
    HKEY raw = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path().c_str(), 0, KEY_READ, &raw) != ERROR_SUCCESS) return all;
    kit::win::UniqueHKey key(raw);
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD name_size = 256, type = 0, size = 0;
        if (RegEnumValueW(raw, i, name, &name_size, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
        // The first call gives the size, the second the data. The two spare bytes are zero and end
        // a string that was stored without its terminator.
        std::vector<BYTE> data(size + 2);
        // The first call replaced the buffer size with the name's length, so it is set back before
        // the name is read again.
        name_size = 256;
        DWORD got = size;
        RegEnumValueW(raw, i, name, &name_size, nullptr, &type, data.data(), &got);
        StoredValue value;
        value.type = type;
        // For other types, such as REG_BINARY, only the type is kept; text and number stay at
        // their defaults.
        if (type == REG_SZ) value.text = reinterpret_cast<const wchar_t*>(data.data());
        if (type == REG_DWORD) value.number = *reinterpret_cast<const DWORD*>(data.data());
        all[name] = value;
    }
    return all;
}

void OptionsKey::set(const std::wstring& name, const StoredValue& value) const {
    HKEY raw = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, path().c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &raw, nullptr);
    kit::win::UniqueHKey key(raw);
    // A number is written as four bytes. Text goes with its terminator counted in, so "DE" takes
    // six bytes.
    if (value.type == REG_DWORD)
        RegSetValueExW(raw, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value.number), sizeof(DWORD));
    else
        RegSetValueExW(raw, name.c_str(), 0, value.type, reinterpret_cast<const BYTE*>(value.text.c_str()),
                       static_cast<DWORD>((value.text.size() + 1) * sizeof(wchar_t)));
}

void OptionsKey::set_binary(const std::wstring& name, const std::vector<BYTE>& data) const {
    HKEY raw = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, path().c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &raw, nullptr);
    kit::win::UniqueHKey key(raw);
    RegSetValueExW(raw, name.c_str(), 0, REG_BINARY, data.data(), static_cast<DWORD>(data.size()));
}

namespace {

// The values the settings dialog reads and writes; the options key of "Outlook" holds
// others too (the add-in's own), which other tests use and which are left alone.
bool dialog_value(const std::wstring& name) {
    static const wchar_t* const kNames[] = {
        L"CreateJournalItems", L"CreateJournalIncomingCalls", L"CreateContactForUnkownCaller",
        L"OpenContactOnIncomingCall", L"DefaultPrefix", L"AssumeCountry", L"CountryName", L"AnalyzeEmailBody",
        L"ShowEmailToolbar", L"SubjectToTopic", L"EmailBodyToChat", L"TolvoSignNew", L"TolvoSignReplies",
        L"SignatureURL", L"SignatureCommand", L"SignatureId", L"AutoAddTolvoNames", L"SearchTolvoDir",
        L"AutoCreateContacts", L"ButtonsQuickLaunch", L"ButtonsDropDown", L"ButtonsType", L"GetExchangePhoneNumbers",
        L"ShowCalendar", L"SetTolvoStatus", L"intMeetingTolvoStatus", L"SendInvitationsGroupChat",
        L"InvitationSendBody", L"ContactFoldersCount"};
    for (const wchar_t* known : kNames)
        if (name == known) return true;
    // The prefixes cover the numbered and composed names, such as
    // "ContactFolder2OutlookFolderPath" and "JournalOutlookFolderEntryID", which a fixed list
    // could not hold.
    return name.rfind(L"ContactFolder", 0) == 0 || name.rfind(L"Journal", 0) == 0;
}

}  // namespace

void OptionsKey::remove() const {
    if (host_ != L"Outlook") {
        RegDeleteTreeW(HKEY_CURRENT_USER, path().c_str());
        return;
    }
    HKEY raw = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path().c_str(), 0, KEY_READ | KEY_WRITE, &raw) != ERROR_SUCCESS) return;
    kit::win::UniqueHKey key(raw);
    // values() returns a finished copy, so deleting while looping does not shift the indexes of a
    // running enumeration.
    for (const auto& [name, value] : values())
        if (dialog_value(name)) RegDeleteValueW(raw, name.c_str());
}

}  // namespace dlgsettings_testing
