/*
 * Shows a scrolling list of contacts, each with a tick box, a status icon and a menu of call
 * targets, and starts one conference call to the ticked ones. Contacts_Prepare must run before
 * loading: it fills m_colUniqueContacts, which Form_Load turns into rows and then empties. While
 * rows are built, intCurrRow names the row being filled, and subAddRow, subAddContactInfo,
 * subAddPhoneNumber and subRemoveRow all work on it. A row's tag holds the target chosen in its
 * menu, and OK joins the tags of the ticked rows. The wheel and the scroll bar arrive through a
 * replaced window procedure.
 */
#include "dlgactions/conference_form.h"

#include <windowsx.h>

#include <algorithm>
#include <cwctype>
#include <set>

#include "dlgactions/action_rules.h"
#include "dlgactions/client_start.h"
#include "dlgactions/form_parts.h"
#include "dlgactions/lang_keys.h"
#include "dlgactions/library_state.h"
#include "kit/com/bstr.h"
#include "kit/com/late_call.h"
#include "kit/forms/twips.h"
#include "shared/dialogs/dialog_languages.h"
#include "shared/runtime/guard.h"
#include "shared/runtime/text_replace.h"

namespace dlgactions {

using kit::com::Bstr;
using kit::com::ComPtr;
using kit::com::Variant;
using kit::forms::FormControl;
using kit::forms::twips_to_pixels;
using modErroHandling::subSetLastStep;

namespace {

constexpr long kRowStep = 400;
// Visible height of the list in twips: 2880 / 400 = 7.2, so seven rows fit without scrolling.
constexpr long kExternalHeight = 2880;
constexpr UINT kFocusTimer = 1;
constexpr wchar_t kEightBlanks[] = L"        ";

std::wstring lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

// Converts the edges, not the sizes, so that two areas sharing an edge in twips share it in pixels
// too.
RECT pixels_of(long left, long top, long width, long height) {
    return RECT{twips_to_pixels(left, true), twips_to_pixels(top, false), twips_to_pixels(left + width, true),
                twips_to_pixels(top + height, false)};
}

FormControl picker(kit::controls::CControlSite* site) { return FormControl(L"imgPhoneNumber", L"ButtonPlus", site); }

// The form whose wheel moves its scroll bar (one per thread, while loaded).
thread_local frmConference* wheel_form = nullptr;

}  // namespace

// Unloads while this class still exists; a virtual call from the base destructor would no longer
// reach this Form_Unload.
frmConference::~frmConference() { Unload(); }

// Keeps the first contact of each full name and of each handle, ignoring case. An empty name or
// handle is not compared, so a contact with neither is kept. After "Ann Lee" / "ann1", both "ANN
// LEE" / "ann2" and "Bob" / "ann1" are left out.
void frmConference::Contacts_Prepare() {
    subSetLastStep(L"Preparing the list of contacts");
    shared::guarded(L"frmConference::Contacts_Prepare", [&] {
        m_colUniqueContacts.clear();
        std::set<std::wstring> names, handles;
        long count = 0;
        shared::check(objContacts->get_Count(&count), L"Count");
        // The collection counts from 1.
        for (long i = 1; i <= count; ++i) {
            ComPtr<IABContact> contact;
            shared::check(objContacts->get_Item(i, contact.put()), L"Item");
            if (!contact) continue;
            Bstr full_name, tolvo_name;
            shared::check(contact->get_FullName(full_name.put()), L"FullName");
            const std::wstring name = lower(full_name.str());
            if (!name.empty() && names.count(name)) continue;
            shared::check(contact->get_TolvoName(tolvo_name.put()), L"TolvoName");
            const std::wstring handle = lower(tolvo_name.str());
            // insert reports true in second when the handle was not there before, so the test and
            // the recording are one step.
            if (handle.empty() || handles.insert(handle).second) m_colUniqueContacts.push_back(contact);
            if (!name.empty()) names.insert(name);
        }
    });
}

void frmConference::Form_Load() {
    subSetLastStep(L"Loading frmConference");
    // Set before the window procedure is replaced, because WheelWindowProc finds its form through
    // this pointer.
    wheel_form = this;
    // Replaced once only: a second time would store WheelWindowProc as its own predecessor, and it
    // would call itself without end.
    if (!lngPrevWndProc)
        lngPrevWndProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&frmConference::WheelWindowProc)));
    shared::guarded(L"frmConference.Form_Load", [&] {
        add_label(*this, L"lblDialogHeader", modLangs::LNGSTARTCONFERENCECALL(), at(1035, 240, 6520, 450));
        FormControl& explanation =
            add_label(*this, L"lblConferenceExpl", modLangs::LNGTOLVOCONFERENCEEXPL(), at(1035, 780, 6520, 700));
        put(explanation, L"WordWrap", Variant(true));
        // The fixed frame through which the list is seen. The rows lie on picInternal, a taller
        // sheet inside it, and scrolling moves that sheet.
        picExternal.create(hwnd(), pixels_of(1035, 1590, 6520, kExternalHeight),
                           WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN);
        picExternal.set_back_colour(RGB(255, 255, 255));
        // A provisional height with room for 48000 / 400 = 120 rows; subCheckMoreThan7 sets the
        // real one when the list has to scroll.
        picInternal.create(picExternal.handle(), pixels_of(0, 0, 6520, 48000), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN);
        const RECT bar = pixels_of(7560, 1680, 255, 2865);
        // Made without WS_VISIBLE; subCheckMoreThan7 decides whether it is shown.
        VScroll1 = CreateWindowExW(0, L"SCROLLBAR", L"", WS_CHILD | SBS_VERT, bar.left, bar.top, bar.right - bar.left,
                                   bar.bottom - bar.top, hwnd(), nullptr, GetModuleHandleW(nullptr), nullptr);
        add_window(L"VScroll1", L"VScrollBar", VScroll1, true);
        add_button(*this, L"cmdOK", modLangs::LNGOK(), at(4785, 4755, 1455, 375), [this] { cmdOK_Click(); });
        add_button(*this, L"cmdCancel", modLangs::LNGCANCEL(), at(6330, 4755, 1455, 375), [this] { Unload(); });
        shared::dialogs::LNG_SetFormCharSet(controls());
        set_caption(modLangs::LNGTOLVOCONFERENCE());

        rows_.clear();
        // Row 0 exists before any contact is added: subAddRow places each later row relative to
        // the one above it.
        make_row(0, 0, true);
        intCurrRow = 0;
        subAddContacts();
        // Has to follow the adding of contacts, as it judges by the final intCurrRow.
        subCheckMoreThan7();
        set_timer(kFocusTimer, 100, [this] {
            // Killed at its first tick, so the focus is moved to OK once and not taken from the
            // user again later.
            kill_timer(kFocusTimer);
            if (FormControl* ok = control(L"cmdOK")) SetFocus(ok->window());
        });
        // Row 0 is hidden only when it offers nothing (a single filled row stays).
        if (intCurrRow == 0 && menu_count(0) == 0) {
            Row& row = rows_[0];
            row.chkAttendeeName->put_WhiteBG(false);
            // Unticked as well as hidden, so that the row does not count towards the limit of
            // nine.
            row.chkAttendeeName->put_Value(false);
            ShowWindow(row.chkAttendeeName->window(), SW_HIDE);
            picker(row.imgPhoneNumber).put(L"Visible", Variant(false));
            row.imgOnlineStatus->show(false);
        }
        blnLoaded = true;
    });
}

void frmConference::Form_Unload() {
    // The old procedure goes back before the rows and windows are taken down, so messages sent
    // meanwhile no longer pass through this form's scrolling code.
    if (lngPrevWndProc && hwnd())
        SetWindowLongPtrW(hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(lngPrevWndProc));
    lngPrevWndProc = nullptr;
    // Another form on this thread may have taken the place since; its pointer must stay.
    if (wheel_form == this) wheel_form = nullptr;
    // The rows go first, since their controls are children of picInternal; then the sheet, then
    // its frame.
    rows_.clear();
    picInternal.destroy();
    if (picExternal.handle()) DestroyWindow(picExternal.handle());
    VScroll1 = nullptr;
    objTolvo.reset();
}

// Builds a row completely before storing it in rows_, at a top given in twips on the sheet. The
// event handlers capture the index and not the Row, because growing rows_ can move its elements.
void frmConference::make_row(size_t index, long top, bool ticked) {
    Row row;
    row.top = top;
    row.chkAttendeeName = std::make_unique<shared::dialogs::zuscCheckbox>();
    if (!row.chkAttendeeName->create(picInternal.handle(), 375, top + 90, 3045, 345))
        shared::raise(E_FAIL, L"chkAttendeeName");
    row.chkAttendeeName->put_WhiteBG(true);
    row.chkAttendeeName->put_Value(ticked);
    row.chkAttendeeName->Click = [this, index] { handler([&] { chkAttendeeName_Click(index); }); };
    // The index in the name lets subRemoveRow find this control again.
    shared::check(picInternal.container().add(kButtonProgId, L"imgPhoneNumber" + std::to_wstring(index),
                                              pixels_of(3465, top + 75, 2985, 375), &row.imgPhoneNumber),
                  kButtonProgId);
    FormControl button = picker(row.imgPhoneNumber);
    put(button, L"Caption", Variant(L""));
    put(button, L"CaptionAlignment", Variant(3L));
    row.imgPhoneNumber->events().on(1, [this, index](const kit::controls::EventCall& call) {
        const VARIANT* chosen = call.arg(0);
        // A missing or non-numeric argument becomes entry 0.
        const long entry = chosen ? kit::com::Variant::to_long(*chosen).value_or(0) : 0;
        handler([&] { pick(index, entry); });
    });
    row.imgOnlineStatus = std::make_unique<zuscIcon>();
    if (!row.imgOnlineStatus->create(picInternal, RECT{0, top + 80, 375, top + 80 + 370}))
        shared::raise(E_FAIL, L"imgOnlineStatus");
    // Grows the list for a new index; an index already present has its row replaced.
    if (rows_.size() <= index) rows_.resize(index + 1);
    rows_[index] = std::move(row);
}

// Gives 0 also for a missing row, a missing control or a failing property, so callers can read 0
// as "nothing to offer".
long frmConference::menu_count(size_t index) const {
    if (index >= rows_.size() || !rows_[index].imgPhoneNumber) return 0;
    Variant count;
    if (FAILED(picker(rows_[index].imgPhoneNumber).get(L"MenuCount", count))) return 0;
    return count.as_long().value_or(0);
}

// Each contact first gets a row and then its data; subAddContactInfo takes the row back if no
// target was found. Emptying the list at the end releases its references to the contacts.
void frmConference::subAddContacts() {
    subSetLastStep(L"Adding contacts to controls");
    shared::guarded(L"frmConference::subAddContacts", [&] {
        if (m_colUniqueContacts.empty()) {
            modAPI::subTraceError(L"frmConference::subAddContacts", L"m_colUniqueContacts Is Nothing");
            return;
        }
        for (const ComPtr<IABContact>& contact : m_colUniqueContacts) {
            subAddRow();
            subAddContactInfo(contact.get());
        }
        m_colUniqueContacts.clear();
    });
}

// Chooses the row for the next contact. While row 0 has no menu entries it is reused and nothing
// is made; once it has some, the next contact gets row 1, later ones the row after intCurrRow. If
// row 1 is removed again, intCurrRow is back at 0 and the next contact gets a new row 1.
void frmConference::subAddRow() {
    subSetLastStep(L"Adding row ");
    shared::guarded(L"subAddRow", [&] {
        if (intCurrRow != 0) ++intCurrRow;
        else if (menu_count(0) > 0) intCurrRow = 1;
        if (intCurrRow > 0) {
            const size_t i = static_cast<size_t>(intCurrRow);
            // Rows 0 to 8 start ticked: nine, the limit that chkAttendeeName_Click and cmdOK_Click
            // keep.
            make_row(i, rows_[i - 1].top + kRowStep, i < 9);
        }
    });
}

// Fills row intCurrRow: the handle first, then the status icon, the caption and the phone numbers.
// The order of adding matters, because subAddPhoneNumber makes the first accepted entry the row's
// target.
void frmConference::subAddContactInfo(IABContact* contact) {
    subSetLastStep(L"Adding information for Outlook contact ");
    shared::guarded(L"subAddContactInfo", [&] {
        ComPtr<IPhoneNumberCollection> numbers;
        // A temporary collection that merges two sources of numbers, so that FindEqual can drop
        // repeats before they reach the menu.
        if (FAILED(CoCreateInstance(CLSID_PhoneNumberCollection, nullptr, CLSCTX_ALL, IID_IPhoneNumberCollection,
                                    numbers.put_void())) ||
            !numbers) {
            modAPI::subTraceError(L"frmConference::subAddContactInfo",
                                  L"'TolvoEmailComponent.PhoneNumberCollection' can not be created!");
            return;
        }
        Row& row = rows_[static_cast<size_t>(intCurrRow)];
        Bstr tolvo_name;
        shared::check(contact->get_TolvoName(tolvo_name.put()), L"TolvoName");
        const std::wstring handle = shared::replace_all(tolvo_name.str(), L"tolvo:", L"");
        // Added ahead of the numbers, so an accepted handle becomes the preselected target:
        // "tolvo:ann1" is offered as "ann1".
        if (!handle.empty()) subAddPhoneNumber(handle, L"");

        TContactStatus status = csUnknown;
        // The status is asked for only with a handle; other contacts get the fixed TolvoOut.bmp.
        if (!handle.empty()) shared::check(contact->get_OnlineStatus(&status), L"OnlineStatus");
        row.imgOnlineStatus->put_Picture(
            status_picture(handle.empty() ? L"TolvoOut.bmp" : fncOnlineStatusToBitmapFileName(status)).get());

        Bstr full_name;
        shared::check(contact->get_FullName(full_name.put()), L"FullName");
        std::wstring caption = full_name.str();
        // Without a full name the first e-mail address names the row, and without an address the
        // handle does.
        if (caption.empty()) {
            ComPtr<IEmailsCollection> emails;
            long count = 0;
            if (SUCCEEDED(contact->get_Emails(emails.put())) && emails && SUCCEEDED(emails->get_Count(&count)) &&
                count > 0) {
                Bstr first;
                shared::check(emails->get_Item(1, first.put()), L"Emails");
                caption = first.str();
            } else {
                caption = handle;
            }
        }
        row.chkAttendeeName->put_Caption(caption);

        // Adds the numbers of one source that have no equal in the merged collection yet. Clean
        // comes before FindEqual, so numbers are compared as Clean leaves them. A missing source
        // adds nothing.
        const auto gather = [&](IPhoneNumberCollection* from) {
            if (!from) return;
            long count = 0;
            shared::check(from->get_Count(&count), L"Count");
            for (long i = 1; i <= count; ++i) {
                ComPtr<IPhoneNumber> number;
                shared::check(from->get_Item(i, number.put()), L"Item");
                if (!number) {
                    modAPI::subTraceError(L"frmConference::subAddContactInfo", L"objPhone Is Nothing");
                    continue;
                }
                number->Clean();
                ComPtr<IPhoneNumber> equal;
                shared::check(numbers->FindEqual(number.get(), equal.put()), L"FindEqual");
                if (!equal) shared::check(numbers->Add(number.get()), L"Add");
            }
        };
        ComPtr<IPhoneNumberCollection> own;
        shared::check(contact->get_PhoneNumbers(own.put()), L"PhoneNumbers");
        gather(own.get());
        // Gathered second, so for a number in both sources the contact's own entry is kept, with
        // its name.
        if (!handle.empty()) {
            ComPtr<IPhoneNumberCollection> client_numbers;
            shared::check(contact->get_TolvoPhoneNumbers(client_numbers.put()), L"TolvoPhoneNumbers");
            gather(client_numbers.get());
        }

        const ComPtr<ITolvoLangTranslator> translator = shared::dialogs::LNG_GetTranslator();
        long count = 0;
        shared::check(numbers->get_Count(&count), L"Count");
        for (long i = 1; i <= count; ++i) {
            ComPtr<IPhoneNumber> number;
            shared::check(numbers->get_Item(i, number.put()), L"Item");
            if (!number) continue;
            number->Clean();
            VARIANT_BOOL fax = VARIANT_FALSE;
            shared::check(number->get_IsFax(&fax), L"IsFax");
            // A fax number is no use in a voice conference.
            if (fax) continue;
            Bstr to_call, to_display, name;
            shared::check(number->get_NumberToCall(to_call.put()), L"NumberToCall");
            shared::check(number->get_NumberToDisplay(to_display.put()), L"NumberToDisplay");
            shared::check(number->get_Name(name.put()), L"Name");
            std::wstring label = name.str();
            // Without a translator, or when it fails, the untranslated name stays as the label.
            if (translator) {
                Bstr text;
                if (SUCCEEDED(translator->Translate(name.get(), text.put()))) label = text.str();
            }
            // The form meant for calling is preferred and the displayed one stands in when it is
            // empty; with both empty the number is left out.
            if (!to_call.str().empty()) subAddPhoneNumber(to_call.str(), label);
            else if (!to_display.str().empty()) subAddPhoneNumber(to_display.str(), label);
        }
        // Decided last, when the handle and the numbers have all had their chance to be accepted.
        if (menu_count(static_cast<size_t>(intCurrRow)) == 0) subRemoveRow();
    });
}

// Adds one entry to the menu of row intCurrRow, unless is_callable_target refuses the value or its
// key is there already. An accepted "+4520" labelled "Work" gets the key "_+4520", the text "Work
// +4520" and the value "+4520". The label is not part of the key, so the same value under another
// label is still a repeat.
void frmConference::subAddPhoneNumber(const std::wstring& value, const std::wstring& label) {
    shared::guarded(L"subAddPhoneNumber", [&] {
        if (!is_callable_target(value)) return;
        const size_t index = static_cast<size_t>(intCurrRow);
        const std::wstring key = L"_" + value;
        const long count = menu_count(index);
        for (long i = 1; i <= count; ++i)
            if (menu_item(index, L"MenuItemKey", i) == key) return;
        const std::wstring text = label.empty() ? value : label + L" " + value;
        Variant ignored;
        shared::check(kit::com::late_call(rows_[index].imgPhoneNumber->control(), L"AddMenuItem", ignored,
                                          {Variant(key), Variant(text), Variant(value)}),
                      L"AddMenuItem");
        // count was taken before the adding, so 0 means this is the first entry; it becomes the
        // row's target.
        if (count == 0) show_target(index, value, text);
    });
}

// Entries count from 1. A failing read raises; a value that is not text comes back empty.
std::wstring frmConference::menu_item(size_t index, const wchar_t* property, long entry) const {
    Variant value;
    shared::check(kit::com::late_get(rows_[index].imgPhoneNumber->control(), property, value, {Variant(entry)}),
                  property);
    return value.as_string().value_or(L"");
}

// Sets picture, tag and caption together, so that what the button shows is what OK will call. A
// leading "+" selects picture 2, anything else picture 1.
void frmConference::show_target(size_t index, const std::wstring& value, const std::wstring& text) {
    FormControl button = picker(rows_[index].imgPhoneNumber);
    put(button, L"Picture", Variant(static_cast<IDispatch*>(picker_picture(value[0] == L'+' ? 2 : 1).get())));
    rows_[index].tag = value;
    put(button, L"Caption", Variant(kEightBlanks + text));
}

// Undoes the latest make_row. With intCurrRow 3, the control named for 3 leaves the container,
// rows_ shrinks to rows 0 to 2, and intCurrRow becomes 2, so the next row reuses the index, name
// and place. Row 0 is not removed, since subAddRow builds on it.
void frmConference::subRemoveRow() {
    subSetLastStep(L"Removing the last row because  it did not have enough telephone numbers");
    shared::guarded(L"subRemoveRow", [&] {
        if (intCurrRow <= 0) return;
        const size_t index = static_cast<size_t>(intCurrRow);
        picInternal.container().remove(L"imgPhoneNumber" + std::to_wstring(index));
        rows_.resize(index);
        --intCurrRow;
    });
}

// intCurrRow is an index, so "> 6" means at least eight rows. With intCurrRow 7 the sheet becomes
// 7 * 400 + 600 = 3400 twips high, and the bar runs from 0 to 3400 - 2880 = 520, the distance that
// brings the sheet's end to the bottom of the frame. Bar positions are therefore twips.
void frmConference::subCheckMoreThan7() {
    subSetLastStep(L"Checking if there are more 7 potential conference attendees");
    shared::guarded(L"subCheckMoreThan7", [&] {
        if (intCurrRow > 6) {
            const long height = intCurrRow * kRowStep + 600;
            const RECT inner = pixels_of(0, 0, 6520, height);
            MoveWindow(picInternal.handle(), 0, 0, inner.right, inner.bottom, TRUE);
            ShowWindow(picInternal.handle(), SW_SHOW);
            SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0,
                            static_cast<int>(height - kExternalHeight), 0, 0, 0};
            SetScrollInfo(VScroll1, SB_CTL, &info, TRUE);
            ShowWindow(VScroll1, SW_SHOW);
        } else {
            ShowWindow(VScroll1, SW_HIDE);
        }
    });
}

// Moves the bar and the sheet together. A value outside the range is ignored, not clamped. Until
// subCheckMoreThan7 sets a range, the bar's range is empty, so the wheel leaves a short list in
// place.
void frmConference::scroll_to(int value) {
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_POS, 0, 0, 0, 0, 0};
    GetScrollInfo(VScroll1, SB_CTL, &info);
    if (value < info.nMin || value > info.nMax) return;
    SetScrollPos(VScroll1, SB_CTL, value, TRUE);
    // The sheet moves up as the value grows: at 15 twips to the pixel, 300 puts its top at -20.
    SetWindowPos(picInternal.handle(), nullptr, 0, -twips_to_pixels(value, false), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void frmConference::pick(size_t index, long entry) {
    shared::guarded(L"imgPhoneNumber_MenuClick", [&] {
        if (index >= rows_.size()) return;
        // An empty value leaves the row's present target as it was.
        const std::wstring value = menu_item(index, L"MenuItemValue", entry);
        if (!value.empty()) show_target(index, value, menu_item(index, L"MenuItemText", entry));
    });
}

void frmConference::chkAttendeeName_Click(size_t index) {
    subSetLastStep(L"Handlling chkAttendeeName_Click event");
    shared::guarded(L"chkAttendeeName_Click", [&] {
        if (index >= rows_.size()) return;
        // The count includes the box just clicked, so a tenth tick gives 10 and is taken back at
        // once; unticking always passes.
        const long ticked = static_cast<long>(std::count_if(
            rows_.begin(), rows_.end(), [](const Row& row) { return row.chkAttendeeName->Value(); }));
        if (rows_[index].chkAttendeeName->Value() && ticked > 9) rows_[index].chkAttendeeName->put_Value(false);
    });
}

// Joins the targets of the ticked rows with semicolons, such as "ann1;+4520", skipping rows
// without a target and stopping at nine. Unload stands outside the block, so the form closes also
// when no row gave a target.
void frmConference::cmdOK_Click() {
    subSetLastStep(L"Figuring out who to call etc");
    shared::ignoring_errors([&] {
        std::wstring targets;
        int n = 0;
        for (const Row& row : rows_) {
            if (!row.chkAttendeeName->Value() || row.tag.empty() || n >= 9) continue;
            if (!targets.empty()) targets += L";";
            targets += row.tag;
            ++n;
        }
        if (!targets.empty()) PlaceCallURI(targets);
    });
    Unload();
}

// subRunClientURI raises when the client cannot be started; cmdOK_Click calls this inside its
// ignoring_errors block.
void frmConference::PlaceCallURI(const std::wstring& handle) {
    subRunClientURI(conference_uri(handle, call_origin_tag(library_state().ShortName)));
}

// A window procedure has no object, so the form comes from wheel_form. Wheel messages are passed
// on to the previous procedure after scrolling, while those of this scroll bar end here.
LRESULT CALLBACK frmConference::WheelWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    frmConference* form = wheel_form;
    if (!form || !form->lngPrevWndProc) return DefWindowProcW(window, message, wparam, lparam);
    // Copied first, so the final call does not depend on the form's field after the handling.
    const WNDPROC previous = form->lngPrevWndProc;
    if (message == WM_MOUSEWHEEL && form->VScroll1) {
        // One message moves the list by 75 twips whatever its delta; turning the wheel away from
        // the user lowers the position.
        const int position = GetScrollPos(form->VScroll1, SB_CTL);
        form->scroll_to(GET_WHEEL_DELTA_WPARAM(wparam) > 0 ? position - 75 : position + 75);
    } else if (message == WM_VSCROLL && reinterpret_cast<HWND>(lparam) == form->VScroll1 && form->VScroll1) {
        // Asks for the track position here because the one packed into wparam has just 16 bits.
        SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
        GetScrollInfo(form->VScroll1, SB_CTL, &info);
        const int range = info.nMax - info.nMin;
        // The range plus the visible height is the height of the sheet; a line step is a tenth of
        // it and a page step a quarter, rounded. For a range of 520: 3405 / 10 = 340 and 3402 / 4
        // = 850.
        const int small = (range + kExternalHeight + 5) / 10;
        const int large = (range + kExternalHeight + 2) / 4;
        int value = info.nPos;
        switch (LOWORD(wparam)) {
            case SB_LINEUP: value -= small; break;
            case SB_LINEDOWN: value += small; break;
            case SB_PAGEUP: value -= large; break;
            case SB_PAGEDOWN: value += large; break;
            case SB_THUMBTRACK:
            case SB_THUMBPOSITION: value = info.nTrackPos; break;
            case SB_TOP: value = info.nMin; break;
            case SB_BOTTOM: value = info.nMax; break;
            default: break;
        }
        // Clamped because scroll_to would ignore a step past the end: 400 + 340 = 740 becomes 520,
        // the bottom of the list.
        form->scroll_to(std::clamp(value, info.nMin, info.nMax));
        return 0;
    }
    return CallWindowProcW(previous, window, message, wparam, lparam);
}

}  // namespace dlgactions
