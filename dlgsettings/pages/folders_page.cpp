#include "dlgsettings/pages/folders_page.h"

#include "dlgsettings/lang_keys.h"
#include "dlgsettings/library_state.h"
#include "dlgsettings/settings_form.h"
#include "kit/com/variant.h"
#include "shared/dialogs/dialog_outlook.h"
#include "shared/outlook/outlook_code.h"
#include "shared/runtime/guard.h"
#include "shared/runtime/text_replace.h"

namespace dlgsettings {

using kit::com::Variant;
using modErroHandling::subSetLastStep;
using shared::cOutlookFolder;

namespace {

constexpr long kContactItems = 2;  // olContactItem

// The reference of the folder at that path now; an empty path when Outlook has none there.
cOutlookFolder resolve(const std::wstring& path) {
    cOutlookFolder found;
    found.GetFromOutlookFolder(modOutlookCode::fncGetFolderFromPath(path));
    return found;
}

}  // namespace

void uscOutlookContacts::build() {
    uscContactsFolders_ = &heading(120, 0, 5775, 435);
    lblContactsFoldersExpl_ = &label(L"lblContactsFoldersExpl", L"", place(150, 465, 5775, 645),
                                     place(-75, -90, 5775, 495));
    lstContactFolders_ = &hosted_control(L"lstContactFolders", L"LISTBOX", L"",
                                         WS_BORDER | WS_VSCROLL | LBS_MULTIPLESEL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY,
                                         place(120, 1155, 5775, 735), nullptr);
    cmdAdd_ = &button(L"cmdAdd", place(2850, 2040, 3045, 375), [this] { cmdAdd_Click(); });
    icon(place(105, 2595, 400, 400), L'E');
    chkGetExchangePhoneNumber_ = &checkbox(540, 2640, 5340, 1185);
}

void uscOutlookContacts::UserControl_Initialize() {
    shared::dialogs::subTranslateControls(controls());
    subGetSettings();
    shared::dialogs::LNG_SetFormCharSet(controls());
    const std::wstring& host = library_state().ShortName;
    uscContactsFolders_->put_Caption(shared::replace_all(modLangs::LNGCONTACTFOLDERS(), L"%s", host));
    lblContactsFoldersExpl_->put(L"Caption",
                                 Variant(shared::replace_all(modLangs::LNGCONTACTFOLDERSEXPL(), L"%s", host)));
    lblContactsFoldersExpl_->put(L"ForeColor", Variant(0L));
    cmdAdd_->put(L"Caption", Variant(shared::replace_all(modLangs::LNGADDCONTACTFOLDER(), L"%s", host) + L" ..."));
    chkGetExchangePhoneNumber_->put_Caption(modLangs::LNGGETEXCHANGEPHONENUMBERSEXPL());
}

void uscOutlookContacts::add_entry(const cOutlookFolder& reference, bool available) {
    const std::wstring text =
        available ? reference.Path : reference.Path + L" (" + modLangs::LNGNOTAVAILABLE() + L")";
    const LRESULT index = SendMessageW(lstContactFolders_->window(), LB_ADDSTRING, 0,
                                       reinterpret_cast<LPARAM>(text.c_str()));
    if (index < 0) shared::raise(E_OUTOFMEMORY, L"Out of memory");
    SendMessageW(lstContactFolders_->window(), LB_SETSEL, TRUE, index);
    entries_.push_back({reference, available});
}

bool uscOutlookContacts::listed(const std::wstring& path) const {
    for (const Entry& entry : entries_)
        if (shared::same_key(entry.reference.Path, path)) return true;
    return false;
}

void uscOutlookContacts::subGetSettings() {
    SendMessageW(lstContactFolders_->window(), LB_RESETCONTENT, 0, 0);
    entries_.clear();
    cSettings& settings = store();
    if (settings.colContactItems) {
        for (const auto& stored : *settings.colContactItems) {
            if (stored.item.Path.empty() || listed(stored.item.Path)) continue;
            // A folder not found now is listed as unavailable rather than dropped.
            add_entry(stored.item, !resolve(stored.item.Path).Path.empty());
        }
    }
    chkGetExchangePhoneNumber_->put_Value(settings.GetExchangePhoneNumbers);
}

void uscOutlookContacts::cmdAdd_Click() {
    shared::guarded(L"cmdAdd_Click", [&] {
        subSetLastStep(L"Adding a new Outlook folder");
        const shared::LateObject folder = shared::dialogs::fncPickFolder(settings_form().hwnd());
        if (!folder) return;
        if (folder.number(L"DefaultItemType") != kContactItems) return;
        cOutlookFolder reference;
        reference.GetFromOutlookFolder(folder);
        cSettings& settings = store();
        if (!settings.colContactItems) settings.colContactItems = std::make_unique<shared::dialogs::ContactFolders>();
        if (reference.Path.empty() || settings.colContactItems->find_item(reference.Path))
            return;
        settings.colContactItems->Add(reference, reference.Path);
        if (!listed(reference.Path)) add_entry(reference, true);
    });
}

void uscOutlookContacts::subSaveSettings() {
    shared::guarded(L"uscOutlookContacts.subSaveSettings", [&] {
        subSetLastStep(L"Saving Folders settings");
        cSettings& settings = store();
        auto folders = std::make_unique<shared::dialogs::ContactFolders>();
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (SendMessageW(lstContactFolders_->window(), LB_GETSEL, i, 0) <= 0) continue;
            const Entry& entry = entries_[i];
            cOutlookFolder reference = resolve(entry.reference.Path);
            // Kept as stored while Outlook cannot reach it, unless the user unmarked it.
            if (reference.Path.empty()) reference = entry.reference;
            if (reference.Path.empty() || folders->find_item(reference.Path)) continue;
            folders->Add(reference, reference.Path);
        }
        settings.colContactItems = std::move(folders);
        settings.GetExchangePhoneNumbers = chkGetExchangePhoneNumber_->Value();
    });
}

}  // namespace dlgsettings
