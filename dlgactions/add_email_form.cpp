/*
 * Shows a list of contacts and adds strEmail to the one the user picks. strEmail and colContacts
 * must be set before loading, which derives the e-mail columns and the address limit from the
 * contacts and then fills the rows. Each row stores an index into row_contacts_, and the OK step
 * uses it to get back to the contact. The outcome is left in objABContact, which is emptied on
 * Cancel or when the window is simply closed. The list reports clicks to its parent, so the form's
 * window procedure is replaced while it is loaded.
 */
#include "dlgactions/add_email_form.h"

#include <commctrl.h>

#include <cwctype>
#include <set>

#include "dlgactions/action_rules.h"
#include "dlgactions/form_parts.h"
#include "dlgactions/lang_keys.h"
#include "dlgactions/library_state.h"
#include "kit/com/bstr.h"
#include "kit/forms/twips.h"
#include "shared/dialogs/dialog_languages.h"
#include "shared/runtime/guard.h"
#include "shared/runtime/text_replace.h"

namespace dlgactions {

using kit::com::Bstr;
using kit::com::ComPtr;
using kit::forms::FormControl;
using kit::forms::twips_to_pixels;
using modErroHandling::subSetLastStep;

namespace {

// In twips; the label, the list and the sharing out of column widths all use it.
constexpr long kListWidth = 6720;

std::wstring lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

// A contact that gives no e-mail collection counts as having no addresses.
long email_count(IABContact* contact) {
    ComPtr<IEmailsCollection> emails;
    shared::check(contact->get_Emails(emails.put()), L"Emails");
    long count = 0;
    if (emails) shared::check(emails->get_Count(&count), L"Count");
    return count;
}

void add_column(HWND list, int index, const std::wstring& caption, long width_twips) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = twips_to_pixels(width_twips, true);
    column.pszText = const_cast<wchar_t*>(caption.c_str());
    ListView_InsertColumn(list, index, &column);
}

// Asks the list's header, so the result includes the name column and follows the columns really
// inserted.
int column_count(HWND list) { return Header_GetItemCount(ListView_GetHeader(list)); }

// The window procedure gets no object pointer, so the form loaded last on this thread is found
// here.
thread_local frmAddEmailToContact* notified_form = nullptr;

struct SortOrder {
    HWND list;
    int column;
};

// Rows in the order of one column's texts, without regard to case.
int CALLBACK compare_rows(LPARAM a, LPARAM b, LPARAM data) {
    const SortOrder* order = reinterpret_cast<const SortOrder*>(data);
    wchar_t left[512] = L"", right[512] = L"";
    // ListView_SortItemsEx passes row indexes, not the rows' lParam values, which is why a and b
    // can be used to fetch the texts.
    ListView_GetItemText(order->list, static_cast<int>(a), order->column, left, 512);
    ListView_GetItemText(order->list, static_cast<int>(b), order->column, right, 512);
    // CompareStringW returns 1, 2 or 3 for less, equal and greater; taking off 2 gives the -1, 0
    // or 1 a sort callback needs.
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, left, -1, right, -1) - 2;
}

}  // namespace

frmAddEmailToContact::frmAddEmailToContact() {
    CoCreateInstance(CLSID_ABContact, nullptr, CLSCTX_ALL, IID_IABContact, objABContact.put_void());
}

// Unloading has to happen here, while the object is still a frmAddEmailToContact: in the base
// destructor a virtual call would no longer reach this class's Form_Unload, which puts the window
// procedure back.
frmAddEmailToContact::~frmAddEmailToContact() { Unload(); }

void frmAddEmailToContact::Form_Load() {
    subSetLastStep(L"Loading frmAddEmailToContact");
    chosen_ = false;
    notified_form = this;
    // Replaced once per load. A second replacement would store NotifyWindowProc as its own
    // predecessor and make it call itself without end.
    if (!previous_proc_)
        previous_proc_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
            hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&frmAddEmailToContact::NotifyWindowProc)));
    shared::guarded(L"Form_Load", [&] {
        kit::forms::FormControl& select =
            add_label(*this, L"lblSelect", L"LNGADDEMAILTOEXISTINGCONTACT", at(240, 120, kListWidth, 600));
        put(select, L"WordWrap", kit::com::Variant(true));
        const RECT list_rect{twips_to_pixels(240, true), twips_to_pixels(840, false),
                             twips_to_pixels(240 + kListWidth, true), twips_to_pixels(840 + 3240, false)};
        lstContacts = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                                      WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL |
                                          LVS_SHOWSELALWAYS,
                                      list_rect.left, list_rect.top, list_rect.right - list_rect.left,
                                      list_rect.bottom - list_rect.top, hwnd(), nullptr, GetModuleHandleW(nullptr),
                                      nullptr);
        if (!lstContacts) shared::raise(HRESULT_FROM_WIN32(GetLastError()), L"lstContacts");
        ListView_SetExtendedListViewStyle(lstContacts, LVS_EX_FULLROWSELECT);
        add_window(L"lstContacts", L"ListView", lstContacts, true);
        kit::forms::FormControl& ok = add_button(*this, L"cmdOK", L"LNGOK", at(4020, 4260, 1455, 375),
                                                 [this] { cmdOK_Click(); });
        // OK stays disabled until subFillCombo inserts the first row, so an empty list cannot be
        // confirmed.
        put(ok, L"Enabled", kit::com::Variant(false));
        add_button(*this, L"cmdCancel", L"LNGCANCEL", at(5580, 4260, 1455, 375), [this] {
            objABContact.reset();
            // Cancel also counts as a deliberate end: the result is already empty, and the flag
            // tells Form_Unload that the outcome is settled.
            chosen_ = true;
            Unload();
        });
        shared::dialogs::LNG_SetFormCharSet(controls());
        // Translation runs while the captions still hold their language keys. The request text is
        // put into the label afterwards, so it is not treated as a key.
        shared::dialogs::subTranslateControls(controls());

        const LibraryState& state = library_state();
        std::wstring request = shared::replace_all(modLangs::LNGSELECTOUTLOOKCONTACTTOADDEMAIL(), L"%s", state.ShortName);
        // The address goes in after the host name, so a "%s" inside an address would stay as it
        // is.
        request = shared::replace_all(request, L" X", L" " + strEmail);
        put(select, L"Caption", kit::com::Variant(request));
        set_caption(modLangs::LNGCONTACTS());

        long largest = 0;
        long count = 0;
        if (colContacts) shared::check(colContacts->get_Count(&count), L"Count");
        for (long i = 1; i <= count; ++i) {
            ComPtr<IABContact> contact;
            shared::check(colContacts->get_Item(i, contact.put()), L"Item");
            // The maximum is taken over the whole collection, including contacts that later get no
            // row because they have no name or a repeated one.
            if (contact) largest = std::max(largest, email_count(contact.get()));
        }
        const EmailLimit limit = email_limit(static_cast<int>(largest), state.ShortName);
        MaxCount = static_cast<short>(limit.max_count);
        add_column(lstContacts, 0, modLangs::LNGNAME(), 2000);
        // Column 0 is the name, so e-mail columns start at 1, and there are none when no contact
        // has an address. The width of 1000 is provisional; subAutoSize replaces it.
        for (int n = 1; n <= limit.columns; ++n)
            add_column(lstContacts, n, modLangs::LNGEMAIL() + L" " + std::to_wstring(n), 1000);
        subFillCombo();
        subAutoSize();
        blnLoaded = true;
    });
}

void frmAddEmailToContact::Form_Unload() {
    // The old procedure is put back only while the window exists. Clearing the pointer afterwards
    // allows the next load to install the replacement again.
    if (previous_proc_ && hwnd()) SetWindowLongPtrW(hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_proc_));
    previous_proc_ = nullptr;
    // Another form may have taken the slot since, and its notifications must go on working.
    if (notified_form == this) notified_form = nullptr;
    // Closed by its frame (neither OK nor Cancel): nothing is chosen.
    if (!chosen_) objABContact.reset();
    row_contacts_.clear();
    lstContacts = nullptr;
}

void frmAddEmailToContact::subFillCombo() {
    shared::guarded(L"frmNewTolvoContact.subFillCombo", [&] {
        row_contacts_.clear();
        if (!colContacts) return;
        std::set<std::wstring> names;
        const int columns = column_count(lstContacts);
        long count = 0;
        shared::check(colContacts->get_Count(&count), L"Count");
        for (long i = 1; i <= count; ++i) {
            ComPtr<IABContact> contact;
            shared::check(colContacts->get_Item(i, contact.put()), L"Item");
            if (!contact) continue;
            Bstr full_name;
            shared::check(contact->get_FullName(full_name.put()), L"FullName");
            const std::wstring name = full_name.str();
            // Names are compared without regard to case and the first contact wins: after "Ann
            // Lee", a contact called "ANN LEE" gets no row. Contacts without a name are left out
            // as well.
            if (name.empty() || !names.insert(lower(name)).second) continue;
            LVITEMW item{};
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.iItem = ListView_GetItemCount(lstContacts);
            item.pszText = const_cast<wchar_t*>(name.c_str());
            // The size before push_back is the index this contact is about to get. Storing it in
            // the row keeps the link when sorting moves the row to another place.
            item.lParam = static_cast<LPARAM>(row_contacts_.size());
            const int row = ListView_InsertItem(lstContacts, &item);
            row_contacts_.push_back(contact);
            if (FormControl* ok = control(L"cmdOK")) put(*ok, L"Enabled", kit::com::Variant(true));
            ComPtr<IEmailsCollection> emails;
            long addresses = 0;
            if (SUCCEEDED(contact->get_Emails(emails.put())) && emails) emails->get_Count(&addresses);
            // Stops at the columns that exist: with three columns, name included, addresses 1 and
            // 2 are shown and a third is not.
            for (long n = 1; n <= addresses && n < columns; ++n) {
                // Each address is read on its own, so one that fails leaves its cell blank and the
                // others are still filled in.
                shared::ignoring_errors([&] {
                    Bstr address;
                    shared::check(emails->get_Item(n, address.put()), L"Item");
                    ListView_SetItemText(lstContacts, row, static_cast<int>(n), address.get());
                });
            }
            subAutoSize();
        }
    });
}

// Gives the e-mail columns equal widths and leaves the name column as it was inserted. With a name
// column alone there is nothing to share out.
void frmAddEmailToContact::subAutoSize() {
    const int columns = column_count(lstContacts);
    const auto width = email_column_width(kListWidth, columns);
    if (!width) return;
    for (int c = 1; c < columns; ++c) ListView_SetColumnWidth(lstContacts, c, twips_to_pixels(*width, true));
}

// Runs for the OK button and for a double click in the list.
void frmAddEmailToContact::cmdOK_Click() {
    subSetLastStep(L"Handling OK click");
    shared::guarded(L"cmdOK_Click", [&] {
        const int selected = ListView_GetNextItem(lstContacts, -1, LVNI_SELECTED);
        // The double click can arrive with no row selected. The form then stays open with an empty
        // result.
        if (selected < 0) {
            objABContact.reset();
            return;
        }
        LVITEMW item{};
        item.mask = LVIF_PARAM;
        item.iItem = selected;
        ListView_GetItem(lstContacts, &item);
        objABContact = row_contacts_.at(static_cast<size_t>(item.lParam));
        // The limit is the count allowed after the addition: with MaxCount 3, a contact holding 2
        // addresses is accepted and one holding 3 is refused. A refusal leaves the form open for
        // another choice, and since chosen_ is still false, closing it then empties the result.
        if (MaxCount > email_count(objABContact.get())) {
            shared::check(objABContact->AddEmail(Bstr(strEmail).get()), L"AddEmail");
            // Set after the address was added and before Unload, because Form_Unload reads it to
            // decide whether the contact is kept.
            chosen_ = true;
            Unload();
            return;
        }
        const std::wstring text =
            shared::replace_all(modLangs::LNGTOOMANYEMAILS(), L"%cnt", std::to_wstring(MaxCount));
        MessageBoxW(hwnd(), text.c_str(), library_state().TradeMarkName.c_str(),
                    MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
    });
}

void frmAddEmailToContact::sort_by(int column) {
    // The order can live on the stack because the sort finishes before the call returns.
    SortOrder order{lstContacts, column};
    ListView_SortItemsEx(lstContacts, &compare_rows, reinterpret_cast<LPARAM>(&order));
}

// Handles double clicks and column header clicks of the list and passes every other message to the
// form's own procedure. Messages that arrive when no form is registered get the default handling.
LRESULT CALLBACK frmAddEmailToContact::NotifyWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    frmAddEmailToContact* form = notified_form;
    if (!form || !form->previous_proc_) return DefWindowProcW(window, message, wparam, lparam);
    const WNDPROC previous = form->previous_proc_;
    if (message == WM_NOTIFY) {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lparam);
        if (header && header->hwndFrom == form->lstContacts) {
            if (header->code == NM_DBLCLK) {
                form->handler([&] { form->cmdOK_Click(); });
                // The OK step may have unloaded the form, so the procedure returns at once without
                // using it again.
                return 0;
            }
            if (header->code == LVN_COLUMNCLICK) {
                // For a header click, iSubItem is the index of the clicked column.
                const int column = reinterpret_cast<const NMLISTVIEW*>(lparam)->iSubItem;
                form->handler([&] { form->sort_by(column); });
                return 0;
            }
        }
    }
    return CallWindowProcW(previous, window, message, wparam, lparam);
}

}  // namespace dlgactions
