/*
 * Hosts the client's contacts list in a window and writes the chosen user's handle back into
 * objABContact. Form_Load subclasses the window, creates the controls once, then hands the list
 * its translator, attaches it and sets the captions. From then on the list's events drive the
 * window: loading finished preselects the known user, a selection change enables OK, and Return or
 * a double click acts as OK. OK and Cancel only hide the window, so objABContact can be read
 * afterwards and reload() can run the load routine again on the same controls. Calls on the list
 * go through list_call, which raises when Invoke fails.
 */
#include "dlgactions/match_users_form.h"

#include <utility>
#include <vector>

#include "TolvoContactsX.h"
#include "dlgactions/back_image.h"
#include "dlgactions/form_parts.h"
#include "dlgactions/lang_keys.h"
#include "kit/com/bstr.h"
#include "kit/com/late_call.h"
#include "kit/controls/property_bag.h"
#include "shared/dialogs/dialog_languages.h"
#include "shared/runtime/guard.h"
#include "shared/runtime/text_replace.h"

namespace dlgactions {

using kit::com::Bstr;
using kit::com::ComPtr;
using kit::com::Variant;
using kit::forms::FormControl;
using modErroHandling::subSetLastStep;

namespace {

const wchar_t kListProgId[] = L"TCX.TCListCtrl.1";
// Window property holding the form pointer. Form_Load sets it, ActivateWindowProc reads it and
// Form_Unload removes it, so all three must use this one name.
const wchar_t kFormProperty[] = L"TolvoMatchUsersForm";
// The panels behind the header, the list and the search, and the labels on them.
constexpr COLORREF kPanelColour = RGB(255, 255, 255);

// The list control's members and events this window uses.
constexpr DISPID kSelection = 21, kLanguageTranslator = 25, kTolvoAttach = 90, kSelectUsers = 98;
constexpr DISPID kOnSelectionChanged = 3, kDoubleClick = 6, kReturnClick = 7, kEscClick = 8, kOnLoadingFinished = 13;

// The values stored with the window for its list: display name and handle, one row at a
// time, no toolbar, call buttons, balance, context menu, picture or double-click action;
// users whose handle holds a "+" or begins with "outlook:" are not listed.
kit::controls::FormData list_values() {
    // BackColor 0xFFFFFF is the same white as kPanelColour, so the list blends into the panel
    // behind it. In the filter each doubled backslash reaches the control as a single one.
    return {
        {L"ForeColor", Variant(0L)},
        {L"BackColor", Variant(0xFFFFFFL)},
        {L"AllowMultiSelect", Variant(false)},
        {L"SortByColumn", Variant(1L)},
        {L"SortStyle", Variant(0L)},
        {L"DisplayOptions", Variant(false)},
        {L"ShowToolbar", Variant(false)},
        {L"ShowCallButtons", Variant(false)},
        {L"ShowBalance", Variant(false)},
        {L"EnableContextMenu", Variant(false)},
        {L"EnableDblClkAction", Variant(false)},
        {L"UsePicture", Variant(false)},
        {L"ColumnFilter", Variant(L"[DISPLAYNAME][HANDLE]")},
        {L"Filter", Variant(L"[HANDLE]<>\"\\+\"; [HANDLE]<>\"^outlook\\:\"")},
    };
}

// The first e-mail address of the contact, or nothing.
std::wstring first_email(IABContact* contact) {
    ComPtr<IEmailsCollection> emails;
    shared::check(contact->get_Emails(emails.put()), L"Emails");
    long count = 0;
    if (emails) shared::check(emails->get_Count(&count), L"Count");
    // Covers both a missing collection, where count keeps its initial 0, and an empty one. Past
    // this point item 1 exists, the collection being counted from 1.
    if (count < 1) return L"";
    Bstr first;
    shared::check(emails->get_Item(1, first.put()), L"Item");
    return first.str();
}

// Looks at the count alone, so an entry that is an empty string still counts. The contact must not
// be null: subSetCaptions has already read a name through text_of, which raises on null, before it
// calls this.
bool has_email(IABContact* contact) {
    ComPtr<IEmailsCollection> emails;
    shared::check(contact->get_Emails(emails.put()), L"Emails");
    long count = 0;
    if (emails) shared::check(emails->get_Count(&count), L"Count");
    return count > 0;
}

// Takes the getter as a member pointer so that one routine reads any string property of the
// contact. A null contact raises before the pointer is used, and the last argument names the
// property in a failure.
std::wstring text_of(IABContact* contact, HRESULT (STDMETHODCALLTYPE IABContact::*get)(BSTR*), const wchar_t* what) {
    if (!contact) shared::raise(E_POINTER, L"Object variable not set");
    Bstr value;
    shared::check((contact->*get)(value.put()), what);
    return value.str();
}

}  // namespace

// Unloading has to happen here: once the base destructor runs, virtual calls no longer reach this
// class's Form_Unload and the members it uses are gone.
frmMatchUsers::~frmMatchUsers() { Unload(); }

// Form_Load can be repeated because it guards its one-time parts: the subclassing by
// previous_proc_, the creation of controls by looking for cmdOK.
void frmMatchUsers::reload() {
    handler([this] { Form_Load(); });
}

void frmMatchUsers::create_controls() {
    // Places are left, top, width and height in the units of client_twips(): 360 + 6840 = 7200
    // leaves a margin of 360 in the width of 7560.
    FormControl& header = add_label(*this, L"btnHeader", L"", at(360, 180, 6840, 420));
    put(header, L"BackColor", Variant(static_cast<long>(kPanelColour)));
    FormControl& explanation = add_label(*this, L"lblFindExpl", L"", at(360, 660, 6840, 420));
    put(explanation, L"BackColor", Variant(static_cast<long>(kPanelColour)));
    put(explanation, L"WordWrap", Variant(true));
    const kit::controls::FormData values = list_values();
    HRESULT hr = S_OK;
    // A failure is only noted in hr here and raised at the very end, so the rest of the window is
    // still built without the list.
    FormControl* tc_list = add_control(kListProgId, L"TCList1", L"TCList", at(360, 1140, 6840, 3300), true, &hr, &values);
    if (tc_list) {
        kit::controls::ControlEvents& events = tc_list->site()->events();
        events.on(kOnLoadingFinished, [this](const kit::controls::EventCall&) {
            handler([this] { TCList1_OnLoadingFinished(); });
        });
        events.on(kOnSelectionChanged, [this](const kit::controls::EventCall& call) {
            handler([&] { TCList1_OnSelectionChanged(call.arg(0)); });
        });
        // Return and a double click do not pass through the OK button, so its disabled state does
        // not hold them back; cmdOK_Click checks the selection itself.
        const auto ok = [this](const kit::controls::EventCall&) { handler([this] { cmdOK_Click(); }); };
        events.on(kReturnClick, ok);
        events.on(kDoubleClick, ok);
        events.on(kEscClick, [this](const kit::controls::EventCall&) { handler([this] { cmdCancel_Click(); }); });
    }
    FormControl& search_for = add_label(*this, L"lblFindTolvoExpl3", L"", at(360, 4620, 4800, 420));
    put(search_for, L"BackColor", Variant(static_cast<long>(kPanelColour)));
    add_button(*this, L"cmdFind", L"", at(5280, 4560, 1920, 375), [this] { cmdFind_Click(); });
    FormControl& ok = add_button(*this, L"cmdOK", L"", at(4185, 5580, 1455, 375), [this] { cmdOK_Click(); });
    // OK stays disabled until TCList1_OnSelectionChanged reports at least one user.
    put(ok, L"Enabled", Variant(false));
    add_button(*this, L"cmdCancel", L"", at(5745, 5580, 1455, 375), [this] { cmdCancel_Click(); });
    // The panels, then the background below them, each put at the bottom of the z-order:
    // every control lies on top of both.
    for (const auto& [name, place] : {std::pair{L"Picture1", at(240, 120, 7080, 960)},
                                      std::pair{L"Picture2", at(240, 1110, 7080, 3360)},
                                      std::pair{L"Picture3", at(240, 4500, 7080, 900)}})
        if (!add_frame(name, L"PictureBox", place, kPanelColour, true)) shared::raise(E_FAIL, name);
    // This size is only the starting one; Form_Load fits the picture to the client area again at
    // each load.
    RECT client{};
    GetClientRect(hwnd(), &client);
    HWND back = create_back_image(hwnd(), client, make_back_picture());
    if (!back) shared::raise(HRESULT_FROM_WIN32(GetLastError()), L"ImageBack");
    add_window(L"ImageBack", L"Image", back, true);
    // Runs after the last control has been added, because it works on the collection as it stands
    // now.
    shared::dialogs::LNG_SetFormCharSet(controls());
    // Raised last so that only the list is lacking when it cannot be created. Form_Load ignores
    // the fault, and later list_call attempts raise because list() returns null. A null control
    // with a success code still counts as E_FAIL.
    if (!tc_list) shared::raise(FAILED(hr) ? hr : E_FAIL, kListProgId);
}

void frmMatchUsers::Form_Load() {
    // Subclass once only. A second pass would store ActivateWindowProc as its own predecessor, and
    // the first message forwarded would then recurse without end.
    if (!previous_proc_ && hwnd()) {
        // The property is set before the procedure is swapped, so the first message to arrive
        // already finds the form.
        SetPropW(hwnd(), kFormProperty, this);
        previous_proc_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&frmMatchUsers::ActivateWindowProc)));
    }
    // Each step of the load routine is skipped when it fails; the window opens anyway.
    if (!control(L"cmdOK")) shared::ignoring_errors([this] { create_controls(); });
    // The picture is moved to the bottom of the z-order as well as resized, which keeps the panels
    // and controls above it.
    shared::ignoring_errors([this] {
        const FormControl* back = control(L"ImageBack");
        if (!back) shared::raise(E_POINTER, L"ImageBack");
        RECT client{};
        GetClientRect(hwnd(), &client);
        SetWindowPos(back->window(), HWND_BOTTOM, 0, 0, client.right, client.bottom, SWP_NOACTIVATE);
    });
    // Without a translator the object stays null and the property is still put, with a null
    // object.
    shared::ignoring_errors([this] {
        const ComPtr<ITolvoLangTranslator> translator = shared::dialogs::LNG_GetTranslator();
        ComPtr<IDispatch> object;
        if (translator) shared::check(translator->QueryInterface(IID_IDispatch, object.put_void()), L"Translator");
        list_call(kLanguageTranslator, DISPATCH_PROPERTYPUT, {Variant(object.get())});
    });
    shared::ignoring_errors([this] { list_call(kTolvoAttach, DISPATCH_METHOD); });
    shared::ignoring_errors([this] { subSetCaptions(); });
    // Set even when steps above failed, since each of them swallows its own fault.
    blnLoaded = true;
}

void frmMatchUsers::Form_Unload() {
    // The list goes first, without its sink: nothing it still has to say reaches us.
    if (FormControl* tc_list = control(L"TCList1")) {
        tc_list->site()->events().disconnect();
        remove(L"TCList1");
    }
    // The old procedure goes back before the property is removed; the other way round, a message
    // in between would find no form and go to DefWindowProcW. Clearing previous_proc_ afterwards
    // lets a later load subclass again.
    if (previous_proc_ && hwnd()) {
        SetWindowLongPtrW(hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_proc_));
        RemovePropW(hwnd(), kFormProperty);
    }
    previous_proc_ = nullptr;
    // Only the client object is released. objABContact is kept, because it carries the result.
    objTolvo.reset();
}

void frmMatchUsers::subSetCaptions() {
    // These two captions need no contact, so they come before the first read of objABContact,
    // which raises on null and ends the routine.
    put(*control(L"cmdCancel"), L"Caption", Variant(modLangs::LNGCANCEL()));
    put(*control(L"cmdOK"), L"Caption", Variant(modLangs::LNGOK()));
    const std::wstring full_name = text_of(objABContact.get(), &IABContact::get_FullName, L"FullName");
    const std::wstring trimmed = shared::trim_blanks(full_name);
    put(*control(L"lblFindExpl"), L"Caption",
        Variant(shared::replace_all(modLangs::LNGFINDTOLVOEXPL(), L"XXX", trimmed)));
    // Shows what cmdFind_Click will search for, chosen in the same order: first e-mail address,
    // else full name. Keep the two in step. With neither there is nothing to search for, and the
    // button is disabled.
    FormControl& search_for = *control(L"lblFindTolvoExpl3");
    if (has_email(objABContact.get())) {
        put(search_for, L"Caption", Variant(modLangs::LNGFINDTOLVOEXPL3() + L" " + first_email(objABContact.get())));
    } else if (!full_name.empty()) {
        put(search_for, L"Caption", Variant(modLangs::LNGFINDTOLVOEXPL3() + L" " + full_name));
    } else {
        put(search_for, L"Caption", Variant(modLangs::LNGFINDTOLVOEXPL3()));
        put(*control(L"cmdFind"), L"Enabled", Variant(false));
    }
    // A contact that already has a client name gets the "change" heading, one without gets the
    // "find" heading; the same text serves the title bar and the header label.
    const bool named = !text_of(objABContact.get(), &IABContact::get_TolvoName, L"TolvoName").empty();
    const std::wstring heading = named ? modLangs::LNGCHANGETOLVONAME() : modLangs::LNGFINDTOLVOID();
    set_caption(heading + L" " + trimmed);
    put(*control(L"btnHeader"), L"Caption", Variant(heading));
    put(*control(L"cmdFind"), L"Caption", Variant(modLangs::LNGSEARCHTOLVO() + L"..."));
}

void frmMatchUsers::TCList1_OnLoadingFinished() {
    shared::guarded(L"LoadingFinished", [&] {
        // No contact is a normal state here: cmdCancel_Click empties the pointer but only hides
        // the window, so the list lives on and may still report.
        if (!objABContact) return;
        const std::wstring name = text_of(objABContact.get(), &IABContact::get_TolvoName, L"TolvoName");
        if (!name.empty()) list_call(kSelectUsers, DISPATCH_METHOD, {Variant(name)});
    });
}

// An argument that is null, not an object, or an empty object leaves count at 0 and so disables
// OK. An object of another type raises, and the button keeps its state.
void frmMatchUsers::TCList1_OnSelectionChanged(const VARIANT* users) {
    shared::guarded(L"TCList1_OnSelectionChanged", [&] {
        long count = 0;
        if (users && V_VT(users) == VT_DISPATCH && V_DISPATCH(users)) {
            ComPtr<IUserCollection> selected;
            shared::check(V_DISPATCH(users)->QueryInterface(IID_IUserCollection, selected.put_void()), L"Type mismatch");
            shared::check(selected->get_Count(&count), L"Count");
        }
        // The button is looked up with a check because the list and its events are set up before
        // cmdOK is created.
        if (FormControl* ok = control(L"cmdOK")) put(*ok, L"Enabled", Variant(count >= 1));
    });
}

void frmMatchUsers::cmdOK_Click() {
    subSetLastStep(L"");
    shared::guarded(L"cmdOK_Click", [&] {
        // Reads the selection afresh from the list at each use, and raises if the list gives no
        // object or one that is not a user collection.
        const auto selection = [this] {
            const Variant value = list_call(kSelection, DISPATCH_PROPERTYGET);
            ComPtr<IUserCollection> users;
            const ComPtr<IDispatch> object = kit::com::object_of(value);
            if (!object) shared::raise(E_POINTER, L"Object variable not set");
            shared::check(object->QueryInterface(IID_IUserCollection, users.put_void()), L"Type mismatch");
            return users;
        };
        long count = 0;
        shared::check(selection()->get_Count(&count), L"Count");
        // Anything but exactly one user leaves the window open and the contact untouched, for
        // example Return pressed with no row selected.
        if (count != 1) return;
        ComPtr<IUser> user;
        shared::check(selection()->get_Item(1, user.put()), L"Item");
        if (!user) shared::raise(E_POINTER, L"Object variable not set");
        Bstr handle;
        shared::check(user->get_Handle(handle.put()), L"Handle");
        if (!objABContact) shared::raise(E_POINTER, L"Object variable not set");
        // Handle "alice" is stored as "tolvo:alice". The window is hidden only after this
        // succeeds, so a failed write leaves it on screen.
        shared::check(objABContact->put_TolvoName(Bstr(L"tolvo:" + handle.str()).get()), L"TolvoName");
        Hide();
    });
}

void frmMatchUsers::cmdCancel_Click() {
    // Drops this form's reference only; the contact's own data is not changed.
    objABContact.reset();
    Hide();
}

void frmMatchUsers::cmdFind_Click() {
    subSetLastStep(L"Starting add a friend searching for email ");
    shared::guarded(L"cmdFind_Click", [&] {
        if (!objTolvo) shared::raise(E_POINTER, L"Object variable not set");
        long status = 0;
        shared::check(objTolvo->get_StatusValue(&status), L"StatusValue");
        // Any status other than 0 ends the click silently, before the contact is read.
        if (status != 0) return;
        std::wstring text;
        if (has_email(objABContact.get())) text = first_email(objABContact.get());
        else text = text_of(objABContact.get(), &IABContact::get_FullName, L"FullName");
        if (text.empty()) return;
        ComPtr<ITolvoDialog> dialog;
        shared::check(objTolvo->get_Dialog(dialog.put()), L"Dialog");
        if (!dialog) shared::raise(E_POINTER, L"Object variable not set");
        shared::check(dialog->OpenAddContactSearch(Bstr(L"\"" + text + L"\"").get()), L"OpenAddContactSearch");
    });
}

void frmMatchUsers::Form_Activate() { subSetLastStep(L""); }

// Null when the control was not created, was already removed or has no site. The pointer is
// borrowed: list_call uses it without releasing it.
IDispatch* frmMatchUsers::list() const {
    FormControl* tc_list = control(L"TCList1");
    return tc_list && tc_list->site() ? tc_list->site()->control() : nullptr;
}

Variant frmMatchUsers::list_call(DISPID id, WORD flags, const std::vector<Variant>& args) const {
    IDispatch* object = list();
    if (!object) shared::raise(E_POINTER, L"Object variable not set");
    std::vector<VARIANT> packed;
    // Invoke expects the arguments last first, so {a, b} is packed as {b, a}. The packed entries
    // are plain copies that are not cleared here; args keeps ownership and outlives the call.
    for (size_t i = args.size(); i-- > 0;) packed.push_back(args[i].get());
    // A property put must pass its new value as an argument named DISPID_PROPERTYPUT, hence the
    // one named argument. It also takes no result pointer.
    DISPID put_id = DISPID_PROPERTYPUT;
    const bool put = (flags & DISPATCH_PROPERTYPUT) != 0;
    DISPPARAMS params{packed.empty() ? nullptr : packed.data(), put ? &put_id : nullptr,
                      static_cast<UINT>(packed.size()), put ? 1u : 0u};
    Variant result;
    EXCEPINFO excep{};
    UINT arg_error = 0;
    const HRESULT hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, put ? nullptr : result.put(),
                                      &excep, &arg_error);
    // The caller of Invoke owns these three strings. They are adopted before the check, so they
    // are freed even when the check raises.
    Bstr description = Bstr::adopt(excep.bstrDescription);
    Bstr source = Bstr::adopt(excep.bstrSource);
    Bstr help = Bstr::adopt(excep.bstrHelpFile);
    shared::check(hr, L"TCList1");
    return result;
}

LRESULT CALLBACK frmMatchUsers::ActivateWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* form = static_cast<frmMatchUsers*>(GetPropW(window, kFormProperty));
    // The form is missing without the property, and previous_proc_ is still null while Form_Load
    // is swapping the procedure; the default procedure answers in both cases.
    if (!form || !form->previous_proc_) return DefWindowProcW(window, message, wparam, lparam);
    // Activation is only observed: the message still goes on to the previous procedure. The low
    // word holds the activation state, the high word the minimized flag.
    if (message == WM_ACTIVATE && LOWORD(wparam) != WA_INACTIVE) form->Form_Activate();
    return CallWindowProcW(form->previous_proc_, window, message, wparam, lparam);
}

}  // namespace dlgactions
