/*
 * Implements a property page whose dialog controls mirror named properties of COM objects.
 * Activate creates the dialog and load() fills it from the first object; edits then set the dirty
 * flag and notify the site. Apply reads the controls back with read(), compares them with values_,
 * and writes the differences to every object. values_ is therefore the baseline that load() and
 * Apply must both keep in step with the controls. The page object and its window find each other
 * through dialog_ and a window property.
 */
#include "kit/controls/property_page.h"

#include "kit/com/guard.h"
#include "kit/com/late_call.h"

namespace kit::controls {
namespace {

const wchar_t kSelfProperty[] = L"KitPropertyPage";

// Stands in for dialog_proc while measuring, so the probe window is never tied to a page object.
INT_PTR CALLBACK probe_proc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

}  // namespace

DialogPropertyPage::DialogPropertyPage(HINSTANCE module, UINT dialog, std::wstring title,
                                       std::vector<PageBinding> bindings)
    : module_(module), template_(dialog), title_(std::move(title)), bindings_(std::move(bindings)) {}

DialogPropertyPage::~DialogPropertyPage() {
    // WM_NCDESTROY arrives during this call, while the members that dialog_proc touches are still
    // alive.
    if (dialog_) DestroyWindow(dialog_);
}

std::wstring DialogPropertyPage::range_message(long minimum, long maximum) {
    return L"Enter a whole number from " + std::to_wstring(minimum) + L" to " + std::to_wstring(maximum) + L".";
}

STDMETHODIMP DialogPropertyPage::SetPageSite(IPropertyPageSite* site) {
    site_ = kit::com::ComPtr<IPropertyPageSite>(site);
    return S_OK;
}

STDMETHODIMP DialogPropertyPage::Activate(HWND parent, LPCRECT rect, BOOL) {
    return kit::com::guarded([&]() -> HRESULT {
        // A second Activate without a Deactivate between them would lose the first window's
        // handle.
        if (dialog_) return E_UNEXPECTED;
        dialog_ = CreateDialogParamW(module_, MAKEINTRESOURCEW(template_), parent, &DialogPropertyPage::dialog_proc,
                                     reinterpret_cast<LPARAM>(this));
        if (!dialog_) return E_OUTOFMEMORY;
        if (rect) Move(rect);
        // Comes last since it writes into the dialog's controls, and it leaves the page clean.
        load();
        return S_OK;
    });
}

STDMETHODIMP DialogPropertyPage::Deactivate() {
    // Edits not applied are lost, because the next Activate loads the properties afresh.
    if (dialog_) DestroyWindow(dialog_);
    dialog_ = nullptr;
    return S_OK;
}

SIZE DialogPropertyPage::dialog_size() const {
    // The template's size in pixels: a hidden copy of the dialog measured.
    SIZE size{};
    // Templates are measured in dialog units, which depend on the font, so creating the dialog
    // lets the system do the conversion. If that fails the size is 0 by 0.
    HWND probe = CreateDialogParamW(module_, MAKEINTRESOURCEW(template_), GetDesktopWindow(), &probe_proc, 0);
    if (!probe) return size;
    RECT rect{};
    GetWindowRect(probe, &rect);
    DestroyWindow(probe);
    size.cx = rect.right - rect.left;
    size.cy = rect.bottom - rect.top;
    return size;
}

STDMETHODIMP DialogPropertyPage::GetPageInfo(PROPPAGEINFO* info) {
    if (!info) return E_POINTER;
    return kit::com::guarded([&]() -> HRESULT {
        info->cb = sizeof *info;
        // Includes the terminating null: a title of 7 characters needs 8 * 2 = 16 bytes. The
        // caller frees the copy with CoTaskMemFree.
        const size_t bytes = (title_.size() + 1) * sizeof(wchar_t);
        info->pszTitle = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
        if (!info->pszTitle) return E_OUTOFMEMORY;
        memcpy(info->pszTitle, title_.c_str(), bytes);
        info->size = dialog_size();
        info->pszDocString = nullptr;
        info->pszHelpFile = nullptr;
        info->dwHelpContext = 0;
        return S_OK;
    });
}

// Replaces the whole list, so a count of 0 empties it. Null entries and objects without IDispatch
// are skipped, since properties are reached only by name. An open dialog is reloaded at once,
// which discards its edits.
STDMETHODIMP DialogPropertyPage::SetObjects(ULONG count, IUnknown** objects) {
    if (count && !objects) return E_POINTER;
    return kit::com::guarded([&] {
        objects_.clear();
        for (ULONG i = 0; i < count; ++i) {
            if (!objects[i]) continue;
            kit::com::ComPtr<IDispatch> object;
            if (SUCCEEDED(objects[i]->QueryInterface(IID_IDispatch, object.put_void()))) objects_.push_back(object);
        }
        if (dialog_) load();
        return S_OK;
    });
}

STDMETHODIMP DialogPropertyPage::Show(UINT command) {
    if (dialog_) ShowWindow(dialog_, static_cast<int>(command));
    return S_OK;
}

STDMETHODIMP DialogPropertyPage::Move(LPCRECT rect) {
    if (!rect) return E_POINTER;
    if (dialog_) MoveWindow(dialog_, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE);
    return S_OK;
}

STDMETHODIMP DialogPropertyPage::IsPageDirty() { return dirty_ ? S_OK : S_FALSE; }

// Works in two passes: every control is read and checked before any property is written, so one
// bad number leaves all objects untouched.
STDMETHODIMP DialogPropertyPage::Apply() {
    return kit::com::guarded([&]() -> HRESULT {
        if (!dialog_ || !dirty_) return S_OK;
        std::vector<long> edited(bindings_.size());
        for (size_t i = 0; i < bindings_.size(); ++i) {
            const PageBinding& binding = bindings_[i];
            if (read(binding, edited[i])) continue;
            HWND edit = GetDlgItem(dialog_, binding.first);
            wchar_t caption[256] = L"";
            // The message box takes its title from the top-level window, which is the frame around
            // the page.
            GetWindowTextW(GetAncestor(dialog_, GA_ROOT), caption, 256);
            MessageBoxW(dialog_, range_message(binding.minimum, binding.maximum).c_str(), caption,
                        MB_OK | MB_ICONEXCLAMATION);
            if (edit) {
                SetFocus(edit);
                SendMessageW(edit, EM_SETSEL, 0, -1);
            }
            // The page stays dirty, and the failure makes the frame select it and remain open.
            return E_FAIL;
        }
        for (size_t i = 0; i < bindings_.size(); ++i) {
            const PageBinding& binding = bindings_[i];
            // The controls show only the first object. If two objects hold 3 and 5 and the user
            // leaves the 3 alone, the 5 must not be overwritten.
            if (edited[i] == values_[i]) continue;
            // A radio group with no button chosen leaves its property alone.
            if (binding.kind == PageBinding::Kind::Radio && edited[i] < 0) continue;
            const kit::com::Variant value = binding.kind == PageBinding::Kind::Check
                                                ? kit::com::Variant(edited[i] != 0)
                                                : kit::com::Variant(static_cast<short>(edited[i]));
            for (const auto& object : objects_) kit::com::late_put(object.get(), binding.property, value);
            // The new baseline, so another Apply does not write the same value again.
            values_[i] = edited[i];
        }
        set_dirty(false);
        return S_OK;
    });
}

STDMETHODIMP DialogPropertyPage::TranslateAccelerator(MSG* message) {
    if (!message) return E_POINTER;
    return dialog_ && IsDialogMessageW(dialog_, message) ? S_OK : S_FALSE;
}

void DialogPropertyPage::load() {
    // Setting an edit box's text sends EN_CHANGE during the call; without this flag filling the
    // page would mark it dirty.
    loading_ = true;
    values_.assign(bindings_.size(), 0);
    for (size_t i = 0; i < bindings_.size(); ++i) {
        const PageBinding& binding = bindings_[i];
        kit::com::Variant property;
        // With no objects, or when the property cannot be read, a number shows 0, a check box is
        // clear and a radio group has no choice.
        const bool known = !objects_.empty() &&
                           SUCCEEDED(kit::com::late_get(objects_.front().get(), binding.property, property));
        const long value = known ? property.as_long().value_or(0) : 0;
        switch (binding.kind) {
            case PageBinding::Kind::Radio: {
                // No button chosen unless the property names one of the group's.
                const long chosen = known && value >= 0 && value <= binding.last - binding.first ? value : -1;
                for (int id = binding.first; id <= binding.last; ++id)
                    CheckDlgButton(dialog_, id, id - binding.first == chosen ? BST_CHECKED : BST_UNCHECKED);
                values_[i] = chosen;
                break;
            }
            case PageBinding::Kind::Check:
                // Reduced to 0 or 1, the same two values read() returns, so an untouched box
                // compares equal in Apply.
                values_[i] = value != 0;
                CheckDlgButton(dialog_, binding.first, values_[i] ? BST_CHECKED : BST_UNCHECKED);
                break;
            case PageBinding::Kind::Number:
                values_[i] = value;
                SetDlgItemInt(dialog_, binding.first, static_cast<UINT>(value), TRUE);
                break;
        }
    }
    loading_ = false;
    set_dirty(false);
}

bool DialogPropertyPage::read(const PageBinding& binding, long& value) const {
    switch (binding.kind) {
        case PageBinding::Kind::Radio:
            // Stays -1 when no button is checked, matching what load() stores for that case.
            value = -1;
            for (int id = binding.first; id <= binding.last; ++id)
                if (IsDlgButtonChecked(dialog_, id) == BST_CHECKED) value = id - binding.first;
            return true;
        case PageBinding::Kind::Check:
            value = IsDlgButtonChecked(dialog_, binding.first) == BST_CHECKED;
            return true;
        case PageBinding::Kind::Number: {
            BOOL translated = FALSE;
            // The result is unsigned even for signed text: -5 arrives as 4294967291 and the cast
            // restores it. Empty or overflowing text leaves translated FALSE and so counts as out
            // of range.
            value = static_cast<int>(GetDlgItemInt(dialog_, binding.first, &translated, TRUE));
            return translated && value >= binding.minimum && value <= binding.maximum;
        }
    }
    return false;
}

void DialogPropertyPage::set_dirty(bool dirty) {
    dirty_ = dirty;
    // Only becoming dirty is reported; the frame disables its own Apply button after a successful
    // apply_all.
    if (dirty && site_) site_->OnStatusChange(PROPPAGESTATUS_DIRTY | PROPPAGESTATUS_VALIDATE);
}

INT_PTR CALLBACK DialogPropertyPage::dialog_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_INITDIALOG) {
        // Messages that arrive before this find no property and are left to default handling.
        SetPropW(window, kSelfProperty, reinterpret_cast<HANDLE>(lparam));
        return FALSE;
    }
    auto* self = static_cast<DialogPropertyPage*>(GetPropW(window, kSelfProperty));
    if (!self) return FALSE;
    switch (message) {
        case WM_COMMAND:
            if (!self->loading_ && (HIWORD(wparam) == BN_CLICKED || HIWORD(wparam) == EN_CHANGE)) self->set_dirty(true);
            return FALSE;
        case WM_NCDESTROY:
            // Also when the frame's window goes first and takes the page's with it.
            RemovePropW(window, kSelfProperty);
            // Clears the handle so that neither Deactivate nor the destructor destroys a window
            // that is already gone.
            if (self->dialog_ == window) self->dialog_ = nullptr;
            return FALSE;
    }
    return FALSE;
}

}  // namespace kit::controls
