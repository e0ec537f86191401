// cSettings: the settings dialog's store. It reads every option of the host's options key
// (HKCU "Software\Tolvo\Toolbars\<host>\") into its members when the dialog opens; the
// pages read and change the members; SaveSettings (OK) writes them back. The e-mail
// component reads the same values through its options object.
//
// Each value is read on its own: a missing value, or one of a wrong type or range, leaves
// the member at its default (the engine's country for the prefix and the country name).
// Only what was read or set is written back, so a read that failed for one value never
// empties the others. Booleans are written as -1 (0xFFFFFFFF) and 0.
//
// Threads: the dialog's thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "shared/dialogs/dialog_outlook.h"
#include "shared/outlook/outlook_folder.h"
#include "shared/registry/simple_reg.h"

namespace dlgsettings {

// A member of the store: its value, and whether it was read or set (only such a value is
// written back).
template <class T>
class Setting {
public:
    explicit Setting(T initial) : value_(std::move(initial)) {}
    const T& value() const noexcept { return value_; }
    operator const T&() const noexcept { return value_; }
    bool known() const noexcept { return known_; }
    Setting& operator=(T value) {
        value_ = std::move(value);
        known_ = true;
        return *this;
    }

private:
    T value_;
    bool known_ = false;
};

using ButtonList = std::vector<std::wstring>;

// The button-image download location, the base of the signature pictures' addresses.
extern const wchar_t kButtonImageBase[];

class cSettings {
public:
    // Binds the store to the options key of the host.
    explicit cSettings(const std::wstring& short_name);
    // Drops the library's translator with the store.
    ~cSettings();
    cSettings(const cSettings&) = delete;
    cSettings& operator=(const cSettings&) = delete;

    Setting<bool> CreateJournalItems{false};
    Setting<bool> CreateJournalIncomingCalls{false};
    Setting<bool> CreateContactForUnkownCaller{false};
    Setting<bool> OpenContactOnIncomingCall{false};
    Setting<std::wstring> DefaultPrefix{L"+1"};
    Setting<bool> AssumeCountry{false};
    Setting<std::wstring> CountryName{L""};
    Setting<bool> AnalyzeEmailBody{false};
    Setting<bool> ShowEmailToolbar{false};
    Setting<bool> SubjectToTopic{false};
    Setting<bool> EmailBodyToChat{false};
    Setting<bool> SignNew{false};
    Setting<bool> SignReplies{false};
    Setting<std::wstring> SignatureURL{L""};
    Setting<std::wstring> SignatureCommand{L""};
    Setting<short> SignatureId{0};
    Setting<bool> AutoAddTolvoNames{false};
    Setting<bool> SearchTolvoDir{false};
    Setting<bool> AutoCreateContacts{false};
    Setting<ButtonList> ButtonsQuickLaunch{{}};
    Setting<ButtonList> ButtonsDropDown{{}};
    Setting<short> ButtonsType{0};
    Setting<bool> GetExchangePhoneNumbers{false};
    Setting<bool> ShowCalendar{false};
    Setting<bool> SetTolvoStatus{false};
    Setting<short> MeetingTolvoStatus{0};
    Setting<bool> SendInvitationsGroupChat{false};
    Setting<bool> InvitationSendBody{false};
    // Where the signature pictures are downloaded from (read only, never written).
    std::wstring ButtonImageBase = kButtonImageBase;
    std::unique_ptr<shared::cOutlookFolder> objJournalFolder;
    std::unique_ptr<shared::dialogs::ContactFolders> colContactItems;

    void GetSettings();
    void SubReadOutlookSettings();
    void SaveSettings();

    const shared::cSimpleReg& registry() const noexcept { return reg_; }

private:
    void read(Setting<bool>& member, const wchar_t* name, bool default_value);
    void read(Setting<short>& member, const wchar_t* name, short default_value);
    void read(Setting<std::wstring>& member, const wchar_t* name, const std::wstring* default_value);
    void read(Setting<ButtonList>& member, const wchar_t* name, const std::wstring& default_value);
    void read_contact_folders();
    void write(const Setting<bool>& member, const wchar_t* name) const;
    void write(const Setting<short>& member, const wchar_t* name) const;
    void write(const Setting<std::wstring>& member, const wchar_t* name) const;
    void write(const Setting<ButtonList>& member, const wchar_t* name) const;

    shared::cSimpleReg reg_;
};

}  // namespace dlgsettings
