// The task pane's controls as the add-in and the host meet them: made by ProgID through
// the add-in's registration, hosted in a real window, called by the DISPIDs of their type
// library; the pointer, mouse presses and the popup of a drop-down on the real windows;
// entries removed and added again many times without stacking or leaking windows.
#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "TolvoOLAddIn.h"
#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/com/object.h"
#include "kit/com/variant.h"
#include "kit/controls/container_window.h"
#include "kit/testing/late.h"
#include "kit/testing/window_answer.h"

namespace {

using kit::com::ComPtr;
using kit::com::Variant;

constexpr wchar_t kPaneProgId[] = L"Tolvo_for_Outlook.Pane";
// Compared exactly with single sampled pixels, so a blended or dithered fill would not match.
constexpr COLORREF kHighlightFill = RGB(255, 211, 96);

// DISPIDs of the type library.
namespace dispid {
// A number means something only together with the object it is sent to: 0x68030000 is ButtonWidth
// on a button, DefaultAction on the pane and LineName on a separator, and 0x60030007 is both
// CheckHighlight and NothingValidSelected.
constexpr DISPID CheckHighlight = 0x60030007;
constexpr DISPID ButtonPicture = 0x68030005;
constexpr DISPID caption = 0x68030004;
constexpr DISPID enabled = 0x68030003;
constexpr DISPID ControlName = 0x68030002;
constexpr DISPID ButtonHeight = 0x68030001;
constexpr DISPID ButtonWidth = 0x68030000;
constexpr DISPID DropdownMenu = 0x68030006;
constexpr DISPID ContactName = 0x68030005;
constexpr DISPID ContactType = 0x68030004;
constexpr DISPID MenuPicture = 0x68030003;
constexpr DISPID ActiveInspector = 0x68030001;
constexpr DISPID DefaultAction = 0x68030000;
constexpr DISPID AddSeparator = 0x60030003;
constexpr DISPID AddDropdown = 0x60030004;
constexpr DISPID AddButton = 0x60030005;
constexpr DISPID RemoveButton = 0x60030006;
constexpr DISPID NothingValidSelected = 0x60030007;
constexpr DISPID GetStatusIcon = 0x60030008;
constexpr DISPID LineName = 0x68030000;
constexpr DISPID LineY1 = 0x68030002;
constexpr DISPID LineX2 = 0x68030003;
}  // namespace dispid

// A call by DISPID; arguments in declaration order.
Variant invoke(IDispatch* object, DISPID id, WORD flags, std::vector<Variant> args = {}) {
    // DISPPARAMS wants the arguments last to first, hence the reverse walk. The VARIANTs here are
    // flat copies that own nothing: args keeps the strings and objects alive until Invoke has
    // returned, so they must not be cleared here as well.
    std::vector<VARIANT> raw;
    for (auto it = args.rbegin(); it != args.rend(); ++it) raw.push_back(it->get());
    // IDispatch requires the value of a property put to be a named argument with this special
    // DISPID. It has to outlive the call because params only points to it.
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{raw.data(), nullptr, static_cast<UINT>(raw.size()), 0};
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        params.rgdispidNamedArgs = &put;
        params.cNamedArgs = 1;
    }
    Variant result;
    const HRESULT hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result.put(), nullptr, nullptr);
    // A failure is recorded without ending the test, and the DISPID is printed in hexadecimal to
    // match the table above. Calls whose result is ignored are still checked by this line.
    EXPECT_EQ(hr, S_OK) << "DISPID " << std::hex << id;
    return result;
}

Variant get(IDispatch* object, DISPID id) { return invoke(object, id, DISPATCH_PROPERTYGET); }
void put(IDispatch* object, DISPID id, Variant value) { invoke(object, id, DISPATCH_PROPERTYPUT, {std::move(value)}); }
void put_ref(IDispatch* object, DISPID id, Variant value) {
    invoke(object, id, DISPATCH_PROPERTYPUTREF, {std::move(value)});
}
// The pointer is borrowed, without a reference of its own, so it is valid only while the variant
// or another owner keeps the object. A variant of another type gives null, which the tests assert
// on.
IDispatch* dispatch_of(const Variant& v) { return V_VT(&v.get()) == VT_DISPATCH ? V_DISPATCH(&v.get()) : nullptr; }

// Gives null for a null control, for one without IOleWindow and for one that has no window yet.
HWND window_of(IDispatch* control) {
    ComPtr<IOleWindow> window;
    HWND handle = nullptr;
    if (control && SUCCEEDED(control->QueryInterface(IID_IOleWindow, window.put_void()))) window->GetWindow(&handle);
    return handle;
}

// A window's place in its parent's client area.
RECT place(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    // GetWindowRect answers in screen coordinates. A RECT is laid out as two POINTs, so both
    // corners are converted in one call, and the result does not depend on where the form stands
    // on the screen.
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Counts direct children only; windows nested inside a control do not change the number.
int child_count(HWND window) {
    int n = 0;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) ++n;
    return n;
}

// Runs the thread's messages until the condition holds or the time is up.
bool pump_until(const std::function<bool()>& done, DWORD ms = 5000) {
    // The unsigned difference stays right when the tick count wraps to zero. The condition is
    // tested before the clock, so one that already holds returns true without running a single
    // message.
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > ms) return false;
        // Waits for input, but at most 20 ms, because a condition such as a changed pixel need not
        // announce itself with a message and has to be polled.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return true;
}

COLORREF pixel(HWND window, int x, int y) {
    // RDW_UPDATENOW paints before the call returns, so the pixel read next shows the control's
    // present state and not an earlier frame.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

// The popup command bar of a drop-down: records where ShowPopup was asked to open it.
class CRecordingPopup : public kit::com::ObjectRoot<CRecordingPopup>, public IDispatch {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch>;
    // The points exactly as the caller passed them, in the order of the calls; an empty list means
    // the popup was never asked to open.
    std::vector<POINT> shown;
    HWND dropdown = nullptr;
    std::vector<COLORREF> arrow_while_open;

    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // Just enough for a late-bound caller: one name per lookup, compared without regard to case,
    // mapped to DISPID 1, which Invoke expects back.
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        if (count != 1 || _wcsicmp(names[0], L"ShowPopup") != 0) return DISP_E_UNKNOWNNAME;
        ids[0] = 1;
        return S_OK;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
        if (id != 1 || params->cArgs != 2) return DISP_E_MEMBERNOTFOUND;
        Variant x, y;
        // The arguments arrive last to first, so x is at index 1 and y at index 0. Converting to
        // VT_I4 lets the caller pass short, long or floating-point coordinates.
        VariantChangeType(x.put(), &params->rgvarg[1], 0, VT_I4);
        VariantChangeType(y.put(), &params->rgvarg[0], 0, VT_I4);
        shown.push_back(POINT{V_I4(&x.get()), V_I4(&y.get())});
        return S_OK;
    }
};

// Gives each test a form of its own with one freshly made pane on it, so names and positions start
// from the same state. The pane is reached only through its automation interface and its window.
class PaneControlsTest : public ::testing::Test {
protected:
    // A failed assertion here makes the framework skip the test's body, so the tests may use pane
    // and pane_window without checking them again.
    void SetUp() override {
        ASSERT_TRUE(form.create(nullptr, RECT{40, 40, 340, 700}, WS_POPUP | WS_VISIBLE, L"Task pane controls test"));
        ASSERT_EQ(form.container().add(kPaneProgId, L"ContentControl", RECT{0, 0, 250, 620}, &site), S_OK);
        pane = site->control();
        ASSERT_TRUE(pane);
        pane_window = window_of(pane);
        ASSERT_TRUE(pane_window);
        // Brings the form to the front, since the pointer and mouse tests work on real screen
        // positions that another window could cover.
        SetForegroundWindow(form.handle());
    }
    void TearDown() override { form.destroy(); }

    // The result is stored in last, so the next call drops the fixture's reference to the previous
    // button. A pointer from an earlier call then depends on the pane still holding that entry; do
    // not use it after RemoveButton.
    IDispatch* add_button(const std::wstring& caption, bool enabled = true) {
        Variant icon = invoke(pane, dispid::GetStatusIcon, DISPATCH_METHOD, {Variant(short{1})});
        last = invoke(pane, dispid::AddButton, DISPATCH_METHOD, {Variant(caption), icon, Variant(enabled)});
        return dispatch_of(last);
    }

    kit::controls::ContainerWindow form;
    kit::controls::CControlSite* site = nullptr;
    // Borrowed from the site, like the site from the form: neither may be used once form.destroy()
    // has run.
    IDispatch* pane = nullptr;
    HWND pane_window = nullptr;
    Variant last;
};

TEST_F(PaneControlsTest, TheControlsAnswerTheirTypeLibraryByDispid) {
    // The default button starts disabled with the product's title; the add-in enables it.
    const Variant action = get(pane, dispid::DefaultAction);
    IDispatch* default_button = dispatch_of(action);
    ASSERT_TRUE(default_button);
    EXPECT_EQ(get(default_button, dispid::caption).as_string().value_or(L""), L"Tolvo Toolbar for Outlook");
    // The temporary variant lives until the end of the whole expression, so the macro may take the
    // address of its content here.
    EXPECT_EQ(V_BOOL(&get(default_button, dispid::enabled).get()), VARIANT_FALSE);
    put(default_button, dispid::enabled, Variant(true));
    EXPECT_EQ(V_BOOL(&get(default_button, dispid::enabled).get()), VARIANT_TRUE);
    EXPECT_EQ(get(default_button, dispid::ControlName).as_string().value_or(L""), L"DefaultButton");
    EXPECT_EQ(place(window_of(default_button)).top, 88);
    // Every entry spans the pane.
    EXPECT_EQ(V_I2(&get(default_button, dispid::ButtonWidth).get()), 250);

    // The inspector is kept as it was given.
    put_ref(pane, dispid::ActiveInspector, Variant(static_cast<IDispatch*>(default_button)));
    EXPECT_EQ(dispatch_of(get(pane, dispid::ActiveInspector)), default_button);

    // The stack: a button at 118.8, a separator's line at 152.6, then a drop-down.
    IDispatch* button = add_button(L"Call Anna Berg");
    ASSERT_TRUE(button);
    EXPECT_EQ(get(button, dispid::ControlName).as_string().value_or(L""), L"ActBtn1");
    EXPECT_EQ(get(button, dispid::caption).as_string().value_or(L""), L"Call Anna Berg");
    const RECT button_place = place(window_of(button));
    // One 26.8 button slot + 77 + 15 gives 118.8, and the window lands on the rounded pixel 119.
    EXPECT_EQ(button_place.top, 119);
    EXPECT_EQ(button_place.left, 0);
    EXPECT_EQ(V_I2(&get(button, dispid::ButtonWidth).get()), 250);
    EXPECT_EQ(V_I2(&get(button, dispid::ButtonHeight).get()), 26);
    // The new height is kept but does not shift what follows: the separator and the drop-down
    // below are still placed as if the button took its 26.8 slot.
    put(button, dispid::ButtonHeight, Variant(short{30}));
    EXPECT_EQ(V_I2(&get(button, dispid::ButtonHeight).get()), 30);

    const Variant line = invoke(pane, dispid::AddSeparator, DISPATCH_METHOD);
    ASSERT_TRUE(dispatch_of(line));
    EXPECT_EQ(get(dispatch_of(line), dispid::LineName).as_string().value_or(L""), L"Sep1");
    // The button's slot ends at 118.8 + 26.8 = 145.6 and the line is drawn 7 below that. The value
    // comes back in single precision, hence the tolerance.
    EXPECT_NEAR(V_R4(&get(dispatch_of(line), dispid::LineY1).get()), 152.6, 1e-4);
    EXPECT_NEAR(V_R4(&get(dispatch_of(line), dispid::LineX2).get()), 250, 1e-4);

    const Variant menu = invoke(pane, dispid::AddDropdown, DISPATCH_METHOD);
    IDispatch* dropdown = dispatch_of(menu);
    ASSERT_TRUE(dropdown);
    // On a fresh pane the numbering starts at 1 for buttons and separators but at 0 for
    // drop-downs.
    EXPECT_EQ(get(dropdown, dispid::ControlName).as_string().value_or(L""), L"CntDD0");
    EXPECT_EQ(place(window_of(dropdown)).top, 161);  // 26.8 x 2 + 77 + 15 x 2 = 160.6
    // These two values are not read back; the test is that invoke sees S_OK, also for the empty
    // string.
    put(dropdown, dispid::ContactName, Variant(L"Anna Berg"));
    put(dropdown, dispid::ContactType, Variant(L""));
    EXPECT_EQ(V_I2(&get(dropdown, dispid::ButtonWidth).get()), 250);

    // Status icons are new icon pictures each time.
    const Variant first = invoke(pane, dispid::GetStatusIcon, DISPATCH_METHOD, {Variant(short{10})});
    const Variant second = invoke(pane, dispid::GetStatusIcon, DISPATCH_METHOD, {Variant(short{10})});
    ComPtr<IPicture> picture;
    ASSERT_TRUE(dispatch_of(first));
    ASSERT_EQ(dispatch_of(first)->QueryInterface(IID_IPicture, picture.put_void()), S_OK);
    SHORT type = 0;
    picture->get_Type(&type);
    EXPECT_EQ(type, PICTYPE_ICON);
    EXPECT_NE(dispatch_of(first), dispatch_of(second));

    // Nothing valid selected: the default button goes back to its title, disabled.
    put(default_button, dispid::caption, Variant(L"Call"));
    invoke(pane, dispid::NothingValidSelected, DISPATCH_METHOD);
    EXPECT_EQ(get(default_button, dispid::caption).as_string().value_or(L""), L"Tolvo Toolbar for Outlook");
    EXPECT_EQ(V_BOOL(&get(default_button, dispid::enabled).get()), VARIANT_FALSE);
}

TEST_F(PaneControlsTest, ThePointerHighlightsTheEnabledButtonUnderIt) {
    HWND first = window_of(add_button(L"Call"));
    IDispatch* disabled = add_button(L"Chat", false);
    HWND second = window_of(disabled);
    ASSERT_TRUE(first && second);
    RECT rect{};
    GetWindowRect(first, &rect);
    // The pointer is put back on each turn: another program of the session may move it.
    auto pointer_at = [](long x, long y, std::function<bool()> done) {
        // Nothing here calls CheckHighlight: the control has to notice the pointer by itself while
        // the messages run, within the default five seconds.
        return pump_until([&] {
            SetCursorPos(x, y);
            return done();
        });
    };
    // On the button's bottom edge counts as over it.
    EXPECT_TRUE(pointer_at((rect.left + rect.right) / 2, rect.bottom, [&] {
        return pixel(first, 3, 12) == kHighlightFill;
    })) << "no highlight under the pointer";

    // Over the disabled button: neither highlights.
    GetWindowRect(second, &rect);
    const long x = (rect.left + rect.right) / 2;
    const long y = (rect.top + rect.bottom) / 2;
    EXPECT_TRUE(pointer_at(x, y, [&] { return pixel(first, 3, 12) == RGB(255, 255, 255); }));
    // Asks for the check directly, so that the white pixel is the result of a check made with the
    // pointer over the button and not of one that has yet to run.
    invoke(disabled, dispid::CheckHighlight, DISPATCH_METHOD);
    EXPECT_EQ(pixel(second, 3, 12), RGB(255, 255, 255));

    // Enabled again under the pointer: it highlights.
    put(disabled, dispid::enabled, Variant(true));
    EXPECT_TRUE(pointer_at(x, y, [&] { return pixel(second, 3, 12) == kHighlightFill; }));
    // A button disabled while highlighted keeps its highlight.
    put(disabled, dispid::enabled, Variant(false));
    // Moves the pointer above and to the left of the button before the check, so a highlight that
    // remains can only be the one left from before.
    SetCursorPos(rect.left - 100, rect.top - 100);
    invoke(disabled, dispid::CheckHighlight, DISPATCH_METHOD);
    EXPECT_EQ(pixel(second, 3, 12), kHighlightFill);
}

TEST_F(PaneControlsTest, AClickRaisesClickOnlyWhileTheButtonIsEnabled) {
    IDispatch* button = add_button(L"Call");
    kit::testing::Advised events(button, DIID___ActionButton);
    // Without a connected sink the counts would stay at zero and prove nothing about disabled
    // buttons.
    ASSERT_EQ(events.status(), S_OK);
    kit::testing::press_where_it_lands(window_of(button));
    EXPECT_EQ(events.sink().count(1), 1u);
    put(button, dispid::enabled, Variant(false));
    kit::testing::press_where_it_lands(window_of(button));
    // The count is a running total: still 1 means that the second press added nothing.
    EXPECT_EQ(events.sink().count(1), 1u) << "a disabled button raised Click";

    // The default button raises it too, once the add-in enabled it.
    IDispatch* default_button = dispatch_of(get(pane, dispid::DefaultAction));
    kit::testing::Advised default_events(default_button, DIID___ActionButton);
    kit::testing::press_where_it_lands(window_of(default_button));
    EXPECT_EQ(default_events.sink().count(1), 0u);
    put(default_button, dispid::enabled, Variant(true));
    kit::testing::press_where_it_lands(window_of(default_button));
    // The 1 also shows that the sink was connected during the first press, so the 0 above was a
    // real result.
    EXPECT_EQ(default_events.sink().count(1), 1u);
}

TEST_F(PaneControlsTest, TheArrowOfADropDownOpensItsPopupBelowItself) {
    IDispatch* dropdown = dispatch_of(invoke(pane, dispid::AddDropdown, DISPATCH_METHOD));
    ASSERT_TRUE(dropdown);
    ComPtr<kit::com::ComObject<CRecordingPopup>> popup;
    ASSERT_EQ(kit::com::ComObject<CRecordingPopup>::create_instance(popup.put()), S_OK);
    // The drop-down gets the popup as a plain IDispatch and must find ShowPopup by name. The local
    // reference keeps the recorder alive for the checks below.
    put_ref(dropdown, dispid::DropdownMenu, Variant(static_cast<IDispatch*>(popup.get())));
    HWND window = window_of(dropdown);
    RECT rect{};
    GetWindowRect(window, &rect);
    // A press on the name does nothing; one on the arrow at the right edge opens the popup.
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 8));
    EXPECT_TRUE(popup->shown.empty());
    // Mouse messages carry client coordinates, so the width is taken from the screen rectangle and
    // 10 is subtracted to hit the arrow. SendMessageW returns only after the press was handled, so
    // no waiting is needed before reading the record.
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rect.right - rect.left - 10, 8));
    ASSERT_EQ(popup->shown.size(), 1u);
    // The popup opens in screen coordinates: at the drop-down's right edge and 17 pixels below its
    // top.
    EXPECT_EQ(popup->shown[0].x, rect.right);
    EXPECT_EQ(popup->shown[0].y, rect.top + 17);
}

TEST_F(PaneControlsTest, RemovedEntriesLeaveThePaneAndTheRestMovesUp) {
    // A baseline instead of a fixed number, since the pane already has a window for its default
    // button.
    const int windows_before = child_count(pane_window);
    for (int round = 0; round < 40; ++round) {
        IDispatch* button = add_button(L"Call");
        ASSERT_TRUE(button);
        ASSERT_EQ(place(window_of(button)).top, 119) << "round " << round << " stacked below old entries";
        // The braces are evaluated from left to right, so the separator is added before the
        // drop-down. The names are read while the entries exist, because RemoveButton takes a name
        // and not an object.
        const std::wstring names[] = {get(button, dispid::ControlName).as_string().value_or(L""),
                                      get(dispatch_of(invoke(pane, dispid::AddSeparator, DISPATCH_METHOD)),
                                          dispid::LineName).as_string().value_or(L""),
                                      get(dispatch_of(invoke(pane, dispid::AddDropdown, DISPATCH_METHOD)),
                                          dispid::ControlName).as_string().value_or(L"")};
        // The number is free again after each round, so the name does not climb with the rounds.
        EXPECT_EQ(names[0], L"ActBtn1");
        for (const std::wstring& name : names) invoke(pane, dispid::RemoveButton, DISPATCH_METHOD, {Variant(name)});
        // The condition never holds, so this only runs queued messages until the tick count moves
        // on, letting any postponed clean-up finish before the windows are counted. The false it
        // returns is expected.
        pump_until([] { return false; }, 0);
        EXPECT_EQ(child_count(pane_window), windows_before) << "round " << round;
    }

    // Taking a separator out of the middle moves the button below it up by its 15 pixels.
    add_button(L"Call");
    const Variant line = invoke(pane, dispid::AddSeparator, DISPATCH_METHOD);
    HWND below = window_of(add_button(L"Chat"));
    EXPECT_EQ(place(below).top, 161);  // 26.8 x 2 + 77 + 15 x 2 = 160.6
    invoke(pane, dispid::RemoveButton, DISPATCH_METHOD, {Variant(get(dispatch_of(line), dispid::LineName))});
    // Without the separator's 15 the sum is 26.8 x 2 + 77 + 15 = 145.6, which rounds to 146. The
    // window handle was taken before the removal, so the same window must have moved.
    EXPECT_EQ(place(below).top, 146);  // 145.6
    // Names stay unique: the next button does not take the name of the one still there.
    EXPECT_EQ(get(add_button(L"SMS"), dispid::ControlName).as_string().value_or(L""), L"ActBtn3");
}

}  // namespace
