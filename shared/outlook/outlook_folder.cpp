/*
 * Saves folder references as four texts under a prefix and turns them back into live folders.
 * Saving and loading, for item properties and registry values alike, run over one table of
 * suffixes and members, so both stores use the same names. GetFolder works from the stored fields
 * and finds a folder only while `oun` is attached. The contact folder list adds a numbered prefix
 * for each reference and a count that decides how many are read back.
 */
#include "shared/outlook/outlook_folder.h"

#include "shared/outlook/outlook_code.h"
#include "shared/runtime/error_handling.h"
#include "shared/runtime/guard.h"

namespace shared {

const wchar_t kJournalFolderPrefix[] = L"Journal";
const wchar_t kContactFoldersCountName[] = L"ContactFoldersCount";

namespace {

// The four fields in the order they are written and read.
struct Field {
    const wchar_t* suffix;
    std::wstring cOutlookFolder::*member;
};
// A row added here is saved and loaded by all four routines. The suffixes are part of the stored
// names, as in "ContactFolder1OutlookFolderName", so a changed one no longer finds values saved
// before.
const Field kFields[] = {
    {L"OutlookFolderName", &cOutlookFolder::Name},
    {L"OutlookFolderEntryID", &cOutlookFolder::EntryID},
    {L"OutlookFolderStoreID", &cOutlookFolder::StoreID},
    {L"OutlookFolderPath", &cOutlookFolder::Path},
};

// An unreadable name comes back empty and so counts as a mismatch with a set Name.
std::wstring folder_name(const LateObject& folder) {
    std::wstring name;
    ignoring_errors([&] { name = folder.text(L"Name"); });
    return name;
}

}  // namespace

LateObject cOutlookFolder::GetFolder() const {
    LateObject folder;
    ignoring_errors([&] {
        if (!EntryID.empty()) {
            // Has its own error scope, so that IDs Outlook cannot resolve still let the path be
            // tried.
            ignoring_errors([&] {
                folder = modOutlookCode::oun.call_object(L"GetFolderFromID", {Variant(EntryID), Variant(StoreID)});
            });
        }
        if (!folder && !Path.empty()) folder = modOutlookCode::fncGetFolderFromPath(Path);
        // The IDs can lead to a folder that has since been renamed; the path then gets a chance to
        // find one with the stored name. An empty Path gives nothing here.
        if (!Name.empty() && folder && folder_name(folder) != Name) folder = modOutlookCode::fncGetFolderFromPath(Path);
        if (!Name.empty() && folder && folder_name(folder) != Name) folder.reset();
    });
    return folder;
}

void cOutlookFolder::GetFromOutlookFolder(const LateObject& folder) {
    guarded(L"cOutlookFolder.GetFromOutlookFolder", [&] {
        modErroHandling::subSetLastStep(L"GetFromOutlookFolder");
        if (!folder) return;
        // The fields are filled one by one, so an error midway leaves the earlier ones new and the
        // later ones as they were.
        EntryID = folder.text(L"EntryID");
        StoreID = folder.text(L"StoreID");
        Name = folder.text(L"Name");
        Path = modOutlookCode::fncGetFullFolderPath(folder, modOutlookCode::oun);
    });
}

void cOutlookFolder::SaveToOutlookProps(const LateObject& item, const std::wstring& prefix) const {
    guarded(L"cOutlookFolder.SaveToOutlookProps", [&] {
        for (const Field& f : kFields)
            modOutlookCode::subSetOutlookValue(item, prefix + f.suffix, Variant(this->*f.member),
                                               modOutlookCode::vtString);
    });
}

void cOutlookFolder::GetFromOutlookProps(const LateObject& item, const std::wstring& prefix) {
    guarded(L"cOutlookFolder.GetFromOutlookProps", [&] {
        // A missing property gives the empty default, which replaces what the field held.
        for (const Field& f : kFields)
            this->*f.member = text_of(
                modOutlookCode::fncGetItemProperty(item, prefix + f.suffix, modOutlookCode::vtString, Variant(L"")));
    });
}

void cOutlookFolder::SaveToRegProps(const cSimpleReg& reg, const std::wstring& prefix) const {
    guarded(L"cOutlookFolder.SaveToRegProps", [&] {
        for (const Field& f : kFields) reg.WriteValue(prefix + f.suffix, Variant(this->*f.member));
    });
}

void cOutlookFolder::GetFromRegProps(const cSimpleReg& reg, const std::wstring& prefix) {
    guarded(L"cOutlookFolder.GetFromRegProps", [&] {
        for (const Field& f : kFields) this->*f.member = text_of(reg.ReadValue(prefix + f.suffix, Variant(L"")));
    });
}

std::wstring contact_folder_prefix(long index) { return L"ContactFolder" + std::to_wstring(index); }

std::vector<cOutlookFolder> read_contact_folder_references(const cSimpleReg& reg) {
    long count = 0;
    ignoring_errors([&] { count = number_of(reg.ReadValue(kContactFoldersCountName, Variant(0L))); });
    std::vector<cOutlookFolder> folders;
    // A reference without stored values is still added, with empty fields, so that entry i - 1
    // keeps matching number i.
    for (long i = 1; i <= count; ++i) {
        cOutlookFolder folder;
        folder.GetFromRegProps(reg, contact_folder_prefix(i));
        folders.push_back(std::move(folder));
    }
    return folders;
}

void write_contact_folder_references(const cSimpleReg& reg, const std::vector<cOutlookFolder>& folders) {
    for (size_t i = 0; i < folders.size(); ++i)
        folders[i].SaveToRegProps(reg, contact_folder_prefix(static_cast<long>(i + 1)));
    // Written last, so the count does not run ahead of the references. When three references
    // become two, the values of ContactFolder3 stay in the key, but the count 2 keeps them from
    // being read.
    reg.WriteValue(kContactFoldersCountName, Variant(static_cast<long>(folders.size())));
}

}  // namespace shared
