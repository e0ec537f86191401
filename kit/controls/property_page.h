// A property page over a dialog template: the IPropertyPage a control names in its
// property_pages(). The page's dialog is made as a child of the frame's window when the page
// is activated. Each control of the dialog is bound to a property by name: a radio group
// (its buttons in id order, the property the chosen button's index), a check box (a
// boolean property) or a number edit box (a 16-bit property with an accepted range). On
// activation the page reads the properties of the first object into its controls; on Apply
// it writes the values that changed to every object of the page through IDispatch, unless
// a number lies outside its range: then it tells the user, keeps the dialog as it is and
// refuses the Apply. Any click or edit marks the page dirty for the frame.
//
//   class MyPage : public kit::com::ObjectRoot<MyPage>, public kit::controls::DialogPropertyPage {
//       using Interfaces = kit::com::InterfaceList<IPropertyPage>;
//       MyPage() : DialogPropertyPage(module, 100, L"General",
//                                     {PageBinding::radio(10, 11, L"SortBy"), PageBinding::check(12, L"Shown")}) {}
//   };
//
// Threads: the thread of the frame (the host's user-interface thread).
#pragma once

#include <windows.h>
#include <ocidl.h>
#include <olectl.h>

#include <string>
#include <vector>

#include "kit/com/com_ptr.h"
#include "kit/com/variant.h"

namespace kit::controls {

struct PageBinding {
    enum class Kind { Radio, Check, Number };
    Kind kind;
    int first;  // the control, or a radio group's first button
    int last;   // a radio group's last button
    const wchar_t* property;
    long minimum = 0, maximum = 0;  // a number's accepted range

    static PageBinding radio(int first, int last, const wchar_t* property) {
        return {Kind::Radio, first, last, property};
    }
    static PageBinding check(int id, const wchar_t* property) { return {Kind::Check, id, id, property}; }
    static PageBinding number(int id, const wchar_t* property, long minimum, long maximum) {
        return {Kind::Number, id, id, property, minimum, maximum};
    }
};

class DialogPropertyPage : public IPropertyPage {
public:
    DialogPropertyPage(HINSTANCE module, UINT dialog, std::wstring title, std::vector<PageBinding> bindings);
    virtual ~DialogPropertyPage();

    // ---- IPropertyPage
    STDMETHODIMP SetPageSite(IPropertyPageSite* site) override;
    STDMETHODIMP Activate(HWND parent, LPCRECT rect, BOOL modal) override;
    STDMETHODIMP Deactivate() override;
    STDMETHODIMP GetPageInfo(PROPPAGEINFO* info) override;
    STDMETHODIMP SetObjects(ULONG count, IUnknown** objects) override;
    STDMETHODIMP Show(UINT command) override;
    STDMETHODIMP Move(LPCRECT rect) override;
    STDMETHODIMP IsPageDirty() override;
    STDMETHODIMP Apply() override;
    STDMETHODIMP Help(LPCOLESTR) override { return E_NOTIMPL; }
    STDMETHODIMP TranslateAccelerator(MSG* message) override;

    // The text that tells the user a number must lie from `minimum` to `maximum`.
    static std::wstring range_message(long minimum, long maximum);

private:
    static INT_PTR CALLBACK dialog_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    SIZE dialog_size() const;
    void load();
    // The binding's value as its control shows it; false when a number is not in range.
    bool read(const PageBinding& binding, long& value) const;
    void set_dirty(bool dirty);

    HINSTANCE module_;
    UINT template_;
    std::wstring title_;
    std::vector<PageBinding> bindings_;
    std::vector<long> values_;  // per binding, as last loaded or applied
    HWND dialog_ = nullptr;
    bool dirty_ = false;
    bool loading_ = false;
    kit::com::ComPtr<IPropertyPageSite> site_;
    std::vector<kit::com::ComPtr<IDispatch>> objects_;
};

}  // namespace kit::controls
