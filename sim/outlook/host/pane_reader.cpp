/*
 * Describes a COM control as rows of text: first the control itself, then its properties, then its
 * windows. Properties are found through type information and read with Invoke; windows are found
 * by walking down from the handle that IOleWindow gives. A property that cannot be read or turned
 * into text is left out and the rest still follow.
 */
#include "sim/outlook/host/pane_reader.h"

#include <oleauto.h>

#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/com/variant.h"

namespace sim::outlook::host {

namespace {

using Rows = std::vector<std::vector<std::wstring>>;
using kit::com::Bstr;
using kit::com::ComPtr;
using kit::com::Variant;

std::wstring type_name(IDispatch* object) {
    ComPtr<ITypeInfo> info;
    Bstr name;
    // MEMBERID_NIL asks for the name of the type itself instead of one of its members. Without
    // type information the name stays empty.
    if (SUCCEEDED(object->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.put())) && info)
        info->GetDocumentation(MEMBERID_NIL, name.put(), nullptr, nullptr, nullptr);
    return name.str();
}

// Every property get without arguments that the type information lists and does not
// hide, read once; objects go on one level down.
void property_rows(IDispatch* object, const std::wstring& prefix, bool descend, Rows& rows) {
    ComPtr<ITypeInfo> info;
    if (FAILED(object->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.put())) || !info) return;
    TYPEATTR* attr = nullptr;
    if (FAILED(info->GetTypeAttr(&attr))) return;
    // The count is copied out because attr may not be used after ReleaseTypeAttr. The same holds
    // below for the fields of f, which are read before ReleaseFuncDesc.
    const WORD functions = attr->cFuncs;
    info->ReleaseTypeAttr(attr);
    for (WORD i = 0; i < functions; ++i) {
        FUNCDESC* f = nullptr;
        if (FAILED(info->GetFuncDesc(i, &f))) continue;
        // A readable and writable property has a separate description for its put, so testing for
        // the get alone lists it once.
        const bool readable = f->invkind == INVOKE_PROPERTYGET && f->cParams == 0 &&
                              !(f->wFuncFlags & (FUNCFLAG_FRESTRICTED | FUNCFLAG_FHIDDEN));
        const MEMBERID id = f->memid;
        info->ReleaseFuncDesc(f);
        if (!readable) continue;
        Bstr name;
        UINT got = 0;
        if (FAILED(info->GetNames(id, name.put(), 1, &got)) || got == 0) continue;
        const std::wstring full = prefix + name.str();
        DISPPARAMS none{};
        Variant value;
        if (FAILED(object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, value.put(),
                                  nullptr, nullptr)))
            continue;
        if (value.vt() == VT_DISPATCH) {
            IDispatch* inner = V_DISPATCH(&value.get());
            // The inner call passes false, so the descent ends after one level even where objects
            // refer back to each other. An object "Font" gives rows such as "Font.Name", but an
            // object inside Font gives none.
            if (descend && inner) property_rows(inner, full + L".", false, rows);
            continue;
        }
        if (value.vt() == VT_UNKNOWN) continue;
        Variant text;
        // VARIANT_ALPHABOOL turns booleans into words instead of "-1" and "0". Values with no text
        // form, such as arrays, fail here and get no row.
        if (FAILED(VariantChangeType(text.put(), value.ptr(), VARIANT_ALPHABOOL, VT_BSTR))) continue;
        rows.push_back({L"property", full, text.as_string().value_or(L"")});
    }
}

std::wstring number_text(long long n) { return std::to_wstring(n); }

void window_row(HWND window, int depth, Rows& rows) {
    wchar_t class_name[128] = {};
    GetClassNameW(window, class_name, 128);
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    RECT rect{};
    GetWindowRect(window, &rect);
    // A RECT is passed as two points, its top left and bottom right corners. The null source means
    // screen coordinates; if there is no parent the target is the screen too and the numbers stay
    // as they are.
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    rows.push_back({L"window", number_text(depth), class_name, text, IsWindowVisible(window) ? L"true" : L"false",
                    IsWindowEnabled(window) ? L"true" : L"false", number_text(rect.left), number_text(rect.top),
                    number_text(rect.right), number_text(rect.bottom)});
    // Children follow their parent directly, depth first and in z-order, so the depth column is
    // enough to rebuild the tree.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        window_row(child, depth + 1, rows);
}

}  // namespace

Rows describe_control(IDispatch* control) {
    Rows rows;
    if (!control) return rows;
    HWND window = nullptr;
    // A control without IOleWindow leaves the handle null: its row then says 0 and no window rows
    // follow.
    if (auto ole_window = ComPtr<IDispatch>(control).try_query<IOleWindow>()) ole_window->GetWindow(&window);
    rows.push_back({L"control", type_name(control),
                    number_text(static_cast<long long>(reinterpret_cast<UINT_PTR>(window)))});
    property_rows(control, L"", true, rows);
    if (window) window_row(window, 0, rows);
    return rows;
}

}  // namespace sim::outlook::host
