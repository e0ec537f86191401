// The control base and the container together, in real windows: activation with and
// without a window, drawing, the extender, events by DISPID, ambient properties, form
// data, keyboard focus and key routing.
#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KitControlsTest.h"
#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/com/late_call.h"
#include "kit/com/variant.h"
#include "kit/controls/container_window.h"
#include "kit/testing/hresult.h"
#include "kit/win/gdi.h"
#include "test_control.h"

namespace kit::controls {
namespace {

using kit::com::Bstr;
using kit::com::ComPtr;
using kit::com::Variant;
using testing::CTestComposite;
using testing::CTestControl;

// Runs the thread's queued messages as a form's loop does: keys through the
// containers first.
void pump() {
    // PeekMessageW returns at once when the queue is empty, so this drains what is there and never
    // blocks. Tests can call it after any step that posts messages and then check the result
    // straight away.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // A message the container takes is not dispatched as well. Without the `continue`, a Tab
        // that moved the focus would also arrive at the window procedure as an ordinary key.
        if (ControlContainer::translate_message(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// The keyboard focus of this thread is only there while the form is the active window;
// a test program running beside others can lose that at any moment, so what the
// container decided is checked always and the focus itself when the form is active.
::testing::AssertionResult has_focus_if_active(HWND form, HWND expected) {
    // Success here has two meanings: the focus is right, or the form is not in the foreground and
    // nothing can be said. Callers therefore also check focused_site(), which does not depend on
    // the foreground.
    if (GetForegroundWindow() != form || GetFocus() == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the focus is on another window";
}

// Another program of the session may take the foreground at any moment, and the form then
// gives the focus to itself when it is activated again: the foreground and the site's focus
// are put back on each turn until a turn in which the form kept them and `focus` holds the
// keyboard focus. False when that did not happen within 10 s, or the site refused the focus
// (a failure of the test).
bool focus_in_foreground(HWND form, CControlSite* site, HWND focus) {
    const DWORD start = GetTickCount();
    for (;;) {
        // The foreground comes first, then the site's focus, then the pump. Handling the
        // activation messages can move the focus again, so the state is judged only after the
        // queue has been drained.
        SetForegroundWindow(form);
        const HRESULT hr = site->focus();
        // A refused focus is recorded as a failure and ends the loop, since waiting would not
        // change the answer. Losing the foreground only leads to another turn.
        EXPECT_HR(S_OK, hr);
        if (FAILED(hr)) return false;
        pump();
        if (GetForegroundWindow() == form && GetFocus() == focus) return true;
        // The unsigned subtraction gives the right elapsed time even when the tick count wraps
        // around to zero between the two readings.
        if (GetTickCount() - start >= 10000) return false;
        // Sleeps for up to 100 ms but wakes early when input arrives, so the loop neither spins
        // nor leaves new messages waiting. The pump of the next turn removes them.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    }
}

// The key is posted, not sent, because a sent message goes straight to the window procedure and
// would skip translate_message in pump(). Both messages are queued before the pump runs, so the
// key-up still goes to `window` even if the key-down moved the focus elsewhere.
void key(HWND window, WPARAM code) {
    PostMessageW(window, WM_KEYDOWN, code, 1);
    // The low word is a repeat count of 1, and the two top bits mark a key that was down and is
    // now being released, as Windows sets them for a real key-up.
    PostMessageW(window, WM_KEYUP, code, 0xC0000001);
    pump();
}

// A failed read is recorded with the property's name but does not stop the test. A value that
// gives no string comes back as "(none)", so the caller's comparison fails with readable text.
std::wstring text_of(IDispatch* object, const wchar_t* name) {
    Variant v;
    EXPECT_HR(S_OK, kit::com::late_get(object, name, v)) << name;
    return v.as_string().value_or(L"(none)");
}

// GetWindowRect answers in screen coordinates, while the tests place controls in the client area
// of the parent. The RECT is passed on as its two corner points, which is why the count is 2.
RECT window_rect_in(HWND window, HWND parent) {
    RECT rect;
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

::testing::AssertionResult same_rect(const RECT& expected, const RECT& got) {
    if (EqualRect(&expected, &got)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got {" << got.left << "," << got.top << "," << got.right << ","
                                         << got.bottom << "}, expected {" << expected.left << "," << expected.top
                                         << "," << expected.right << "," << expected.bottom << "}";
}

// A memory bitmap the tests draw into and read back.
class Canvas {
public:
    // The bitmap is made compatible with the screen and not with dc_: a new memory DC holds a
    // monochrome bitmap, and one made to match it would lose the colours that at() reads back.
    Canvas(int width, int height) {
        HDC screen = GetDC(nullptr);
        dc_ = CreateCompatibleDC(screen);
        bitmap_.reset(CreateCompatibleBitmap(screen, width, height));
        ReleaseDC(nullptr, screen);
        old_ = SelectObject(dc_, bitmap_.get());
        RECT all{0, 0, width, height};
        // A new bitmap has no defined content. White gives every pixel a known start, so RGB(255,
        // 255, 255) later means that nothing was drawn there.
        FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    // The order matters: GDI does not delete a bitmap that is selected into a DC. The old bitmap
    // goes back first, then the DC is deleted, and bitmap_ frees its own handle after this body,
    // when the members are destroyed.
    ~Canvas() {
        SelectObject(dc_, old_);
        DeleteDC(dc_);
    }
    HDC dc() const { return dc_; }
    COLORREF at(int x, int y) const { return GetPixel(dc_, x, y); }

private:
    HDC dc_;
    kit::win::UniqueBitmap bitmap_;
    // The bitmap the DC was created with, kept so that the destructor can select it again.
    HGDIOBJ old_;
};

// Gives each test a visible form of its own with an empty container. The form belongs to the
// test's thread, so messages are handled only when a test pumps them or a call sends them
// directly.
class KitContainer : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests can use form_
        // without checking it.
        ASSERT_TRUE(form_.create(nullptr, {50, 50, 450, 350}, WS_OVERLAPPEDWINDOW | WS_VISIBLE, L"kit form"));
        SetForegroundWindow(form_.handle());
        pump();
    }
    // The pump after destroying the form clears messages still queued for this thread, so they do
    // not turn up in the next test's first pump.
    void TearDown() override {
        form_.destroy();
        pump();
    }

    ControlContainer& container() { return form_.container(); }

    // Sites a new test control; windowless when it may be and the container allows it.
    CControlSite* add(const wchar_t* name, const RECT& rect, bool windowless_capable = false,
                      const FormData* data = nullptr) {
        // This reference ends when the method returns. Tests reach the control again through its
        // site, usually with control_of().
        ComPtr<kit::com::ComObject<CTestControl>> control;
        EXPECT_HR(S_OK, kit::com::ComObject<CTestControl>::create_instance(control.put(), windowless_capable));
        CControlSite* site = nullptr;
        EXPECT_HR(S_OK, container().add_object(static_cast<ITestControl*>(control.get()), name, rect, &site, true,
                                               data));
        // Still null if add_object failed without setting it. The failure above is not fatal, so
        // callers assert the pointer before they use it.
        return site;
    }
    // Asks the sited object for the test control's own interface, which reaches the control
    // directly and not through the extender. That lets a test set a value on one path and read it
    // on the other.
    static ComPtr<ITestControl> control_of(CControlSite* site) {
        ComPtr<ITestControl> control;
        EXPECT_HR(S_OK, ComPtr<IUnknown>(site->object()).query(control));
        return control;
    }

    ContainerWindow form_;
};

// Follows one windowed control from siting to removal. Each change made through the extender is
// checked on the other side: on the window, on the site or on the control itself.
TEST_F(KitContainer, WindowedControlGetsAChildWindowAtItsPlaceAndFollowsTheExtender) {
    CControlSite* site = add(L"First", {10, 20, 90, 44});
    ASSERT_TRUE(site);
    EXPECT_TRUE(site->in_place_active());
    EXPECT_FALSE(site->windowless());
    HWND window = site->control_window();
    ASSERT_TRUE(IsWindow(window));
    EXPECT_EQ(form_.handle(), GetParent(window));
    EXPECT_TRUE(same_rect({10, 20, 90, 44}, window_rect_in(window, form_.handle())));
    // The control reports its window as a long. Windows keeps window handles to 32 significant
    // bits, so the value fits in a 64-bit process too.
    long handle = 0;
    ASSERT_HR(S_OK, control_of(site)->get_Window(&handle));
    EXPECT_EQ(reinterpret_cast<INT_PTR>(window), handle);

    // The extender: the container's members in front of the control's own.
    IDispatch* ext = site->extender();
    EXPECT_EQ(L"First", text_of(ext, L"Name"));
    EXPECT_EQ(L"Test", text_of(ext, L"Caption")) << "the control's own property, set by InitNew";
    Variant unused;
    // Tag is kept by the site and is not passed to the control, whereas the Caption put further
    // down is not one of the container's members and goes through to the control.
    ASSERT_HR(S_OK, kit::com::late_invoke(ext, L"Tag", DISPATCH_PROPERTYPUT, {Variant(L"ActBtn1")}, nullptr));
    EXPECT_EQ(L"ActBtn1", site->tag());
    EXPECT_EQ(L"ActBtn1", text_of(ext, L"tag")) << "names compare without regard to case";
    ASSERT_HR(S_OK, kit::com::late_invoke(ext, L"caption", DISPATCH_PROPERTYPUT, {Variant(L"Call")}, nullptr));
    Bstr caption;
    ASSERT_HR(S_OK, control_of(site)->get_Caption(caption.put()));
    EXPECT_EQ(L"Call", caption.str());

    // Sizing through the extender moves the control's window; a Top with a fraction
    // reads back as it was set.
    ASSERT_HR(S_OK, kit::com::late_invoke(ext, L"Left", DISPATCH_PROPERTYPUT, {Variant(30L)}, nullptr));
    // The variant is filled by hand as VT_R8 so that the fraction reaches the extender as a
    // double.
    Variant top;
    V_VT(top.ptr()) = VT_R8;
    V_R8(top.ptr()) = 118.8;
    ASSERT_HR(S_OK, kit::com::late_invoke(ext, L"Top", DISPATCH_PROPERTYPUT, {top}, nullptr));
    ASSERT_HR(S_OK, kit::com::late_invoke(ext, L"Width", DISPATCH_PROPERTYPUT, {Variant(150L)}, nullptr));
    // Starting from {10, 20, 90, 44}: Left 30 and Width 150 give a right edge of 180. Top 118.8 is
    // rounded to 119 for the window, and the unchanged height of 24 puts the bottom at 143.
    EXPECT_TRUE(same_rect({30, 119, 180, 143}, window_rect_in(window, form_.handle())));
    Variant got;
    ASSERT_HR(S_OK, kit::com::late_get(ext, L"Top", got));
    EXPECT_DOUBLE_EQ(118.8, V_R8(&got.get()));
    // The control has to learn its new size as well, not just have its window moved. Extents are
    // in hundredths of a millimetre: at 96 dpi, 150 pixels are 150 * 2540 / 96, about 3969.
    SIZEL extent{};
    ComPtr<IOleObject> object;
    ASSERT_HR(S_OK, ComPtr<IUnknown>(site->object()).query(object));
    ASSERT_HR(S_OK, object->GetExtent(DVASPECT_CONTENT, &extent));
    EXPECT_EQ(pixels_to_himetric(150, screen_dpi_x()), extent.cx);

    // Hiding keeps the window: the handle taken at the start is still the one that becomes visible
    // again below.
    ASSERT_HR(S_OK, kit::com::late_invoke(ext, L"Visible", DISPATCH_PROPERTYPUT, {Variant(false)}, nullptr));
    EXPECT_FALSE(IsWindowVisible(window));
    ASSERT_HR(S_OK, kit::com::late_invoke(ext, L"Visible", DISPATCH_PROPERTYPUT, {Variant(true)}, nullptr));
    EXPECT_TRUE(IsWindowVisible(window));
    // Name can be read through the extender but not written. The put is refused there and is not
    // tried on the control.
    EXPECT_HR(DISP_E_MEMBERNOTFOUND, kit::com::late_invoke(ext, L"Name", DISPATCH_PROPERTYPUT, {Variant(L"x")}, nullptr));

    // Removed, the control's window goes and the extender fails.
    ComPtr<IDispatch> kept(ext);
    // `kept` holds the extender beyond the removal. A client may do the same, and its later calls
    // must then get an error from an object that still exists but has lost its site.
    ASSERT_HR(S_OK, container().remove(L"First"));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_HR(CO_E_OBJNOTCONNECTED, kit::com::late_get(kept.get(), L"Name", got));
    EXPECT_EQ(nullptr, container().site(L"First"));
}

// Initialising a control and activating it are separate steps. A control added hidden gets only
// the first, and making it visible must then activate it at the rectangle given when it was added.
TEST_F(KitContainer, ControlAddedHiddenIsActivatedWhenTheExtenderShowsIt) {
    ComPtr<kit::com::ComObject<CTestControl>> made;
    ASSERT_HR(S_OK, kit::com::ComObject<CTestControl>::create_instance(made.put()));
    CControlSite* site = nullptr;
    ASSERT_HR(S_OK, container().add_object(static_cast<ITestControl*>(made.get()), L"ActBtn1", {0, 118, 120, 143}, &site,
                                           false));
    EXPECT_FALSE(site->in_place_active());
    EXPECT_EQ(nullptr, site->control_window());
    EXPECT_EQ(L"Test", text_of(site->extender(), L"Caption")) << "a hidden control is already initialised";

    // The put on Visible does the activation before it returns, so the window can be checked
    // without a pump.
    ASSERT_HR(S_OK, kit::com::late_invoke(site->extender(), L"Visible", DISPATCH_PROPERTYPUT, {Variant(true)}, nullptr));
    EXPECT_TRUE(site->in_place_active());
    ASSERT_TRUE(IsWindowVisible(site->control_window()));
    EXPECT_TRUE(same_rect({0, 118, 120, 143}, window_rect_in(site->control_window(), form_.handle())));
}

// The same drawing is checked by two routes: the control's own window painting itself, and a
// caller that passes a device context and bounds of its own.
TEST_F(KitContainer, ControlPaintsItsWindowAndDrawsIntoAnyDeviceContext) {
    CControlSite* site = add(L"Painted", {10, 10, 70, 40});
    ASSERT_TRUE(site);
    ASSERT_HR(S_OK, control_of(site)->put_BackColor(RGB(200, 0, 0)));
    HWND window = site->control_window();
    // UpdateWindow sends WM_PAINT directly when part of the window needs painting, so the pixel
    // can be read on the next lines without running the queue.
    UpdateWindow(window);
    HDC screen = GetDC(window);
    EXPECT_EQ(RGB(200, 0, 0), GetPixel(screen, 5, 5)) << "the control's own WM_PAINT";
    ReleaseDC(window, screen);

    ComPtr<IViewObject> view;
    ASSERT_HR(S_OK, ComPtr<IUnknown>(site->object()).query(view));
    Canvas canvas(50, 50);
    // The bounds are in the canvas's coordinates and have nothing to do with where the control
    // sits on the form. (25, 25) lies inside them and must be coloured; (10, 10) lies outside and
    // must stay white.
    const RECTL bounds{20, 20, 40, 40};
    ASSERT_HR(S_OK, view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, canvas.dc(), &bounds, nullptr,
                               nullptr, 0));
    EXPECT_EQ(RGB(200, 0, 0), canvas.at(25, 25));
    EXPECT_EQ(RGB(255, 255, 255), canvas.at(10, 10)) << "drawn only inside the bounds";
}

// Without a window of its own the control depends on the container for drawing, visibility, mouse
// input and focus. The test goes through these in turn.
TEST_F(KitContainer, WindowlessControlIsDrawnAndFedByTheContainer) {
    CControlSite* site = add(L"Light", {100, 50, 160, 80}, true);
    ASSERT_TRUE(site);
    EXPECT_TRUE(site->in_place_active());
    EXPECT_TRUE(site->windowless());
    EXPECT_EQ(nullptr, site->control_window());
    VARIANT_BOOL windowless = VARIANT_FALSE;
    ASSERT_HR(S_OK, control_of(site)->get_Windowless(&windowless));
    EXPECT_EQ(VARIANT_TRUE, windowless);

    Canvas canvas(200, 100);
    // The control covers {100, 50, 160, 80}, so (101, 51) is just inside its corner and (99, 51)
    // is just left of it. The pair would catch a position that is off by a few pixels.
    container().draw_windowless(canvas.dc());
    EXPECT_EQ(RGB(0, 128, 0), canvas.at(101, 51)) << "the control's default colour at its place";
    EXPECT_EQ(RGB(255, 255, 255), canvas.at(99, 51));
    ASSERT_HR(S_OK, kit::com::late_invoke(site->extender(), L"Visible", DISPATCH_PROPERTYPUT, {Variant(false)},
                                          nullptr));
    // A fresh canvas is needed here, because the first one still holds the control's colour from
    // the earlier drawing.
    Canvas hidden(200, 100);
    container().draw_windowless(hidden.dc());
    EXPECT_EQ(RGB(255, 255, 255), hidden.at(101, 51)) << "a hidden control is not drawn";
    ASSERT_HR(S_OK, kit::com::late_invoke(site->extender(), L"Visible", DISPATCH_PROPERTYPUT, {Variant(true)},
                                          nullptr));

    // The container's mouse messages reach the control in its own coordinates.
    std::vector<std::pair<long, long>> clicks;
    // Event 1 carries the click position as two numbers. They are dereferenced unchecked, so the
    // handler relies on both arguments being present.
    site->events().on(1, [&](const EventCall& e) { clicks.emplace_back(*e.number(0), *e.number(1)); });
    for (POINT p : {POINT{105, 56}, POINT{20, 20}}) {
        // The messages go to the form's window, as the control has none. SendMessageW returns
        // after they are handled, so `clicks` is complete without a pump. The point (105, 56)
        // becomes (105 - 100, 56 - 50) = (5, 6), while (20, 20) lies outside the control and adds
        // nothing.
        SendMessageW(form_.handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        SendMessageW(form_.handle(), WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    }
    EXPECT_EQ((std::vector<std::pair<long, long>>{{5, 6}}), clicks) << "only the click on the control";
    EXPECT_EQ(site, container().focused_site()) << "a click gives the windowless control the focus";
}

// Being windowless takes the consent of both sides. The control is willing here, so it is the
// container's refusal alone that leads to a window.
TEST_F(KitContainer, ContainerThatRefusesWindowlessGivesTheControlAWindow) {
    // Has to come before add(), because the control is activated while it is being added and the
    // choice is made at that point.
    container().allow_windowless(false);
    CControlSite* site = add(L"Heavy", {0, 0, 50, 20}, true);
    ASSERT_TRUE(site);
    EXPECT_FALSE(site->windowless());
    EXPECT_TRUE(IsWindow(site->control_window()));
}

TEST_F(KitContainer, EventsReachTheSinkByDispidWithTheirArguments) {
    CControlSite* site = add(L"Events", {0, 0, 50, 20});
    ASSERT_TRUE(site);
    auto control = control_of(site);
    std::vector<std::wstring> seen;
    // The handler for one DISPID runs before the handler for all events, so "Changed Hello" is
    // expected ahead of "any 2" for the same event.
    site->events().on(2, [&](const EventCall& e) { seen.push_back(L"Changed " + e.text(0).value_or(L"?")); });
    // Writes through the by-reference argument into the variable of the control that fires the
    // event. That is how Fire(3) can see the cancellation and answer S_FALSE.
    site->events().on(3, [&](const EventCall& e) { EXPECT_TRUE(e.set_flag(0, true)); });
    site->events().on_any([&](const EventCall& e) { seen.push_back(L"any " + std::to_wstring(e.id())); });
    EXPECT_TRUE(IsEqualIID(DIID__ITestControlEvents, site->events().event_iid()));

    ASSERT_HR(S_OK, control->put_Caption(Bstr(L"Hello").get()));
    EXPECT_HR(S_FALSE, control->Fire(3)) << "the handler set the by-reference Cancel";

    ComPtr<IOleControl> ole_control;
    ASSERT_HR(S_OK, control.query(ole_control));
    // Events fired while frozen are dropped, not kept for later: 7 is missing from the list even
    // though the freeze ends before 8 is fired.
    ASSERT_HR(S_OK, ole_control->FreezeEvents(TRUE));
    ASSERT_HR(S_OK, control->Fire(7));
    ASSERT_HR(S_OK, ole_control->FreezeEvents(FALSE));
    ASSERT_HR(S_OK, control->Fire(8));
    EXPECT_EQ((std::vector<std::wstring>{L"Changed Hello", L"any 2", L"any 3", L"any 8"}), seen);

    // `control` keeps the object alive after the container has let go of it, so its connection
    // point can still be asked who is connected.
    ASSERT_HR(S_OK, container().remove(L"Events"));
    ComPtr<IConnectionPointContainer> points;
    ASSERT_HR(S_OK, control.query(points));
    ComPtr<IConnectionPoint> point;
    ASSERT_HR(S_OK, points->FindConnectionPoint(DIID__ITestControlEvents, point.put()));
    ComPtr<IEnumConnections> connections;
    ASSERT_HR(S_OK, point->EnumConnections(connections.put()));
    CONNECTDATA data{};
    // Next answers S_FALSE when it delivers fewer items than asked for. One was asked for, so this
    // means that no connection is left.
    EXPECT_HR(S_FALSE, connections->Next(1, &data, nullptr)) << "removing the control unadvises the sink";
}

TEST_F(KitContainer, AmbientPropertiesAreAnsweredAndTheirChangesAnnounced) {
    CControlSite* site = add(L"TCList1", {0, 0, 50, 20});
    ASSERT_TRUE(site);
    auto control = control_of(site);
    VARIANT_BOOL user_mode = VARIANT_FALSE;
    ASSERT_HR(S_OK, control->get_AmbientUserMode(&user_mode));
    EXPECT_EQ(VARIANT_TRUE, user_mode);
    Bstr name;
    ASSERT_HR(S_OK, control->get_AmbientName(name.put()));
    EXPECT_EQ(L"TCList1", name.str());

    // Changes one value in a copy and hands the whole set back together with the DISPID that
    // changed. The control gets that DISPID as its notification and then reads the new value from
    // its site.
    AmbientProperties ambient = container().ambient();
    ambient.user_mode = false;
    container().set_ambient(ambient, DISPID_AMBIENT_USERMODE);
    ASSERT_HR(S_OK, control->get_AmbientUserMode(&user_mode));
    EXPECT_EQ(VARIANT_FALSE, user_mode);
    Bstr changes;
    ASSERT_HR(S_OK, control->get_AmbientChanges(changes.put()));
    EXPECT_EQ(std::to_wstring(DISPID_AMBIENT_USERMODE), changes.str());

    // The site's ambient dispatch as a control reads it.
    IDispatch* ambient_dispatch = static_cast<IDispatch*>(site);
    // The high bit marks an OLE colour as an index into the system colours, so the ambient value
    // is that index and not a fixed RGB value.
    EXPECT_EQ(static_cast<OLE_COLOR>(0x80000000 | COLOR_BTNFACE),
              ambient_colour(ambient_dispatch, DISPID_AMBIENT_BACKCOLOR).value_or(0));
    // Comparing with an optional that holds false tells two cases apart: the site answered "no",
    // or it did not answer at all.
    EXPECT_EQ(std::optional<bool>(false), ambient_flag(ambient_dispatch, DISPID_AMBIENT_SHOWHATCHING));
    Variant missing;
    EXPECT_HR(DISP_E_MEMBERNOTFOUND, read_ambient(ambient_dispatch, DISPID_AMBIENT_FONT, missing))
        << "no ambient font unless the container has one";
}

TEST_F(KitContainer, FormDataIsLoadedThroughThePropertyBagAndMissingValuesTakeDefaults) {
    FormData data;
    // The lower-case name still has to find the property Caption, since names in the bag are
    // matched without regard to case.
    data.emplace_back(L"caption", Variant(L"From the form"));
    data.emplace_back(L"Value", Variant(L"42"));  // converted to the property's type
    CControlSite* site = add(L"Stored", {0, 0, 50, 20}, false, &data);
    ASSERT_TRUE(site);
    auto control = control_of(site);
    Bstr caption;
    long value = 0;
    // Starts as false, so the true expected below can only have come from the control.
    VARIANT_BOOL flag = VARIANT_FALSE;
    ASSERT_HR(S_OK, control->get_Caption(caption.put()));
    ASSERT_HR(S_OK, control->get_Value(&value));
    ASSERT_HR(S_OK, control->get_Flag(&flag));
    EXPECT_EQ(L"From the form", caption.str());
    EXPECT_EQ(42, value);
    EXPECT_EQ(VARIANT_TRUE, flag) << "not in the form data: the default";

    ComPtr<IPersistPropertyBag> persist;
    ASSERT_HR(S_OK, control.query(persist));
    ComPtr<kit::com::ComObject<CPropertyBag>> bag;
    ASSERT_HR(S_OK, kit::com::ComObject<CPropertyBag>::create_instance(bag.put()));
    // The last TRUE asks for all properties, including those at their default. Flag and BackColor
    // were never set in this test but must be in the bag too.
    ASSERT_HR(S_OK, persist->Save(static_cast<IPropertyBag*>(bag.get()), TRUE, TRUE));
    std::vector<std::wstring> names;
    // Booleans are written out by hand here, and other types use their own string form. The list
    // keeps the order in which the control saved its properties. BackColor appears in decimal:
    // RGB(0, 128, 0) is 32768.
    for (const auto& [n, v] : bag->values())
        names.push_back(n + L"=" + (v.vt() == VT_BOOL ? (V_BOOL(&v.get()) ? L"true" : L"false")
                                                      : v.as_string().value_or(L"?")));
    EXPECT_EQ((std::vector<std::wstring>{L"Caption=From the form", L"Value=42", L"Flag=true",
                                         L"BackColor=" + std::to_wstring(RGB(0, 128, 0))}),
              names);
}

// A key is offered to the active control first, and what the control leaves goes on to the
// container. Tab then visits the controls in the order they were added, the windowless one
// included.
TEST_F(KitContainer, KeysGoToTheActiveControlFirstThenTabMovesTheFocusAroundTheControls) {
    CControlSite* first = add(L"A", {10, 10, 60, 30});
    CControlSite* second = add(L"B", {10, 40, 60, 60});
    CControlSite* light = add(L"C", {10, 70, 60, 90}, true);
    ASSERT_TRUE(first && second && light);
    std::vector<WPARAM> container_keys;
    // Takes every key-down it is offered, so the Tab steps further down also show that Tab still
    // moves the focus with such a handler in place.
    container().set_key_handler([&](const MSG& m) {
        if (m.message != WM_KEYDOWN) return false;
        container_keys.push_back(m.wParam);
        return true;
    });

    focus_in_foreground(form_.handle(), first, first->control_window());
    EXPECT_TRUE(has_focus_if_active(form_.handle(), first->control_window()));
    EXPECT_EQ(first, container().focused_site());
    EXPECT_TRUE(first->ui_active());

    // Return: the control takes it before the container (a form's default button) could;
    // Down: the control asks for arrows; Escape: the control leaves it to the container.
    key(first->control_window(), VK_RETURN);
    key(first->control_window(), VK_DOWN);
    key(first->control_window(), VK_ESCAPE);
    Bstr keys;
    ASSERT_HR(S_OK, control_of(first)->get_Keys(keys.put()));
    // Virtual key codes in decimal: 13 is Return and 40 is Down. Escape, 27, must be missing here
    // and turn up in container_keys instead.
    EXPECT_EQ(L"13 40", keys.str());
    EXPECT_EQ(std::vector<WPARAM>{VK_ESCAPE}, container_keys);

    key(first->control_window(), VK_TAB);
    EXPECT_TRUE(has_focus_if_active(form_.handle(), second->control_window()));
    EXPECT_EQ(second, container().focused_site());
    EXPECT_TRUE(second->ui_active());
    EXPECT_FALSE(first->ui_active()) << "one UI-active control at a time";

    key(second->control_window(), VK_TAB);
    EXPECT_TRUE(has_focus_if_active(form_.handle(), form_.handle()))
        << "a windowless control's focus is its container's window";
    EXPECT_EQ(light, container().focused_site());
    // The windowless control hears the keys of the form only while the form holds the
    // keyboard focus: the key is sent again after a turn in which another program took it.
    Bstr light_keys;
    // The conditions are tested from left to right: once a key has arrived, the focus is not
    // touched again. The loop thus ends with the first key recorded, and a single "40" is expected
    // however many turns it took.
    const DWORD start = GetTickCount();
    while (light_keys.str().empty() && GetTickCount() - start < 10000 &&
           focus_in_foreground(form_.handle(), light, form_.handle())) {
        key(form_.handle(), VK_DOWN);
        ASSERT_HR(S_OK, control_of(light)->get_Keys(light_keys.put()));
    }
    EXPECT_EQ(L"40", light_keys.str());
    EXPECT_EQ(light, container().focused_site());

    // Sent to the form's window, because the windowless control that has the focus has no window
    // to receive it.
    key(form_.handle(), VK_TAB);
    EXPECT_TRUE(has_focus_if_active(form_.handle(), first->control_window())) << "the tab order wraps around";
    EXPECT_EQ(first, container().focused_site());
}

// Sites in a twips container keep their geometry in twips and convert it only to place the window.
TEST_F(KitContainer, TwipsContainerPlacesControlsAtThePixelsOfTheirTwips) {
    container().set_units(Units::Twips);
    CControlSite* site = add(L"Form", {0, 0, 10, 10});
    ASSERT_TRUE(site);
    Geometry g{1500, 300, 2265, 555};
    site->set_geometry(g);
    const int dx = screen_dpi_x(), dy = screen_dpi_y();
    // A Geometry holds left, top, width and height. At 96 dpi a pixel is 15 twips, so 1500, 300,
    // 2265 and 555 become 100, 20, 151 and 37, and the window is {100, 20, 251, 57}. Position and
    // size are rounded separately and then added.
    EXPECT_TRUE(same_rect({MulDiv(1500, dx, 1440), MulDiv(300, dy, 1440), MulDiv(1500, dx, 1440) + MulDiv(2265, dx, 1440),
                           MulDiv(300, dy, 1440) + MulDiv(555, dy, 1440)},
                          window_rect_in(site->control_window(), form_.handle())));
    Variant left;
    ASSERT_HR(S_OK, kit::com::late_get(site->extender(), L"Left", left));
    // The extender answers in the container's units: 1500 as it was set, not the pixel position.
    EXPECT_DOUBLE_EQ(1500, V_R8(&left.get()));
}

// A control that is itself a container sits inside the form's container. Its children must be
// found, receive keys and be torn down through the inner container, not the outer one.
TEST_F(KitContainer, CompositeControlHostsControlsInItsOwnWindowAndRoutesTheirKeys) {
    ComPtr<kit::com::ComObject<CTestComposite>> made;
    ASSERT_HR(S_OK, kit::com::ComObject<CTestComposite>::create_instance(made.put()));
    CControlSite* pane = nullptr;
    ASSERT_HR(S_OK, container().add_object(static_cast<ITestComposite*>(made.get()), L"Pane", {10, 10, 210, 110}, &pane));
    ComPtr<IDispatch> first, second;
    ASSERT_HR(S_OK, made->AddChild(Bstr(L"ActBtn1").get(), 5, first.put()));
    ASSERT_HR(S_OK, made->AddChild(Bstr(L"ActBtn2").get(), 30, second.put()));
    // What AddChild hands out acts as the child's extender: the Tag put here is read back from the
    // inner site below.
    ASSERT_HR(S_OK, kit::com::late_invoke(first.get(), L"Tag", DISPATCH_PROPERTYPUT, {Variant(L"ActBtn1")}, nullptr));

    // What a reader in the process finds from the pane's window down.
    ControlContainer* inner = ControlContainer::of(pane->control_window());
    ASSERT_TRUE(inner);
    ASSERT_EQ(2u, inner->sites().size());
    CControlSite* child = inner->site(L"ActBtn1");
    ASSERT_TRUE(child);
    EXPECT_EQ(L"ActBtn1", child->tag());
    EXPECT_EQ(pane->control_window(), GetParent(child->control_window()));
    EXPECT_EQ(&container(), ControlContainer::of(form_.handle()));

    // Keys of a child go through the innermost container: its active control, then Tab
    // among the pane's own controls.
    ASSERT_HR(S_OK, child->focus());
    pump();
    // The pump knows nothing of the nesting: it passes each message to the one static
    // translate_message, which has to find the container closest to the window the key is for.
    key(child->control_window(), VK_RETURN);
    ComPtr<ITestControl> first_control;
    ASSERT_HR(S_OK, ComPtr<IUnknown>(child->object()).query(first_control));
    Bstr keys;
    ASSERT_HR(S_OK, first_control->get_Keys(keys.put()));
    EXPECT_EQ(L"13", keys.str());
    key(child->control_window(), VK_TAB);
    EXPECT_EQ(inner->site(L"ActBtn2"), inner->focused_site());

    // Removing the pane also disconnects its children. `first` is still held here, so the call
    // reaches a live object that reports the lost connection.
    ASSERT_HR(S_OK, container().remove(L"Pane"));
    EXPECT_HR(CO_E_OBJNOTCONNECTED, kit::com::late_invoke(first.get(), L"Tag", DISPATCH_PROPERTYGET, {}, nullptr))
        << "the pane's controls went with it";
}

// Covers what a modal show promises: the owner is disabled while it runs, the call returns when
// the form is hidden, and the owner is enabled again afterwards.
TEST(ContainerWindow, ModalShowRunsUntilTheFormIsHiddenAndGivesTheOwnerBack) {
    ContainerWindow owner;
    ASSERT_TRUE(owner.create(nullptr, {0, 0, 300, 200}, WS_OVERLAPPEDWINDOW | WS_VISIBLE, L"owner"));
    ContainerWindow form;
    ASSERT_TRUE(form.create(nullptr, {20, 20, 220, 120}, WS_POPUP | WS_CAPTION | WS_SYSMENU, L"dialog"));
    std::vector<std::wstring> seen;
    // Notes the owner's state at the moment the key is handled, which is the only time the test
    // can look at it while show_modal is still running.
    form.container().set_key_handler([&](const MSG& m) {
        if (m.message != WM_KEYDOWN || m.wParam != VK_ESCAPE) return false;
        seen.push_back(L"escape, owner " + std::wstring(IsWindowEnabled(owner.handle()) ? L"enabled" : L"disabled"));
        form.hide();
        return true;
    });
    // Escape on the form: its key handler hides it, which ends the modal show.
    PostMessageW(form.handle(), WM_KEYDOWN, VK_ESCAPE, 1);
    form.show_modal(owner.handle());
    EXPECT_EQ(std::vector<std::wstring>{L"escape, owner disabled"}, seen);
    EXPECT_FALSE(IsWindowVisible(form.handle()));
    EXPECT_TRUE(IsWindowEnabled(owner.handle()));

    // The close box hides the form as well, unless the form says otherwise.
    PostMessageW(form.handle(), WM_CLOSE, 0, 0);
    // The same form is shown a second time. That works because the first round only hid its window
    // and did not destroy it.
    form.show_modal(owner.handle());
    EXPECT_FALSE(IsWindowVisible(form.handle()));
    EXPECT_FALSE(form.showing_modal());
}

TEST(ControlBase, StreamPersistenceKeepsThePropertiesAndRefusesDamagedData) {
    ComPtr<kit::com::ComObject<CTestControl>> made;
    ASSERT_HR(S_OK, kit::com::ComObject<CTestControl>::create_instance(made.put()));
    ComPtr<ITestControl> control(static_cast<ITestControl*>(made.get()));
    ComPtr<IPersistStreamInit> persist;
    ASSERT_HR(S_OK, control.query(persist));
    ASSERT_HR(S_OK, persist->InitNew());
    // IsDirty answers with S_FALSE for "nothing to save" and S_OK for "changed". Both are success
    // codes, so a test with SUCCEEDED could not tell them apart.
    EXPECT_HR(S_FALSE, persist->IsDirty());
    ASSERT_HR(S_OK, control->put_Caption(Bstr(L"Saved").get()));
    ASSERT_HR(S_OK, control->put_Value(-5));
    EXPECT_HR(S_OK, persist->IsDirty());
    ComPtr<IStream> stream;
    ASSERT_HR(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, stream.put()));
    // The TRUE asks the control to clear its dirty state once it has saved, which the next check
    // relies on.
    ASSERT_HR(S_OK, persist->Save(stream.get(), TRUE));
    EXPECT_HR(S_FALSE, persist->IsDirty());
    CLSID clsid{};
    ASSERT_HR(S_OK, persist->GetClassID(&clsid));
    EXPECT_TRUE(IsEqualCLSID(CLSID_TestControl, clsid));

    ComPtr<kit::com::ComObject<CTestControl>> other;
    ASSERT_HR(S_OK, kit::com::ComObject<CTestControl>::create_instance(other.put()));
    ComPtr<IPersistStreamInit> other_persist;
    ASSERT_HR(S_OK, ComPtr<ITestControl>(static_cast<ITestControl*>(other.get())).query(other_persist));
    ASSERT_HR(S_OK, other_persist->InitNew());
    const LARGE_INTEGER start{};
    // Saving left the stream positioned after the data, so it is rewound before another object
    // reads from it.
    ASSERT_HR(S_OK, stream->Seek(start, STREAM_SEEK_SET, nullptr));
    ASSERT_HR(S_OK, other_persist->Load(stream.get()));
    Bstr caption;
    long value = 0;
    ASSERT_HR(S_OK, other->get_Caption(caption.put()));
    ASSERT_HR(S_OK, other->get_Value(&value));
    EXPECT_EQ(L"Saved", caption.str());
    EXPECT_EQ(-5, value);

    // A stream cut inside the properties changes nothing.
    ASSERT_HR(S_OK, other->put_Caption(Bstr(L"Kept").get()));
    STATSTG stat{};
    ASSERT_HR(S_OK, stream->Stat(&stat, STATFLAG_NONAME));
    ULARGE_INTEGER shorter;
    // Only the last 3 bytes are missing, so the properties before them can still be read. That the
    // caption stays "Kept" shows that values read before the failure are not applied.
    shorter.QuadPart = stat.cbSize.QuadPart - 3;
    ASSERT_HR(S_OK, stream->SetSize(shorter));
    ASSERT_HR(S_OK, stream->Seek(start, STREAM_SEEK_SET, nullptr));
    EXPECT_HR(E_FAIL, other_persist->Load(stream.get()));
    ASSERT_HR(S_OK, other->get_Caption(caption.put()));
    EXPECT_EQ(L"Kept", caption.str());
}

// Hosts find a control's events and its class through type information, so both must lead to the
// right identifiers.
TEST(ControlBase, NamesItsEventInterfaceAndCoclass) {
    ComPtr<kit::com::ComObject<CTestControl>> made;
    ASSERT_HR(S_OK, kit::com::ComObject<CTestControl>::create_instance(made.put()));
    ComPtr<ITestControl> control(static_cast<ITestControl*>(made.get()));
    EXPECT_TRUE(IsEqualIID(DIID__ITestControlEvents, default_event_interface(control.get())));
    ComPtr<IProvideClassInfo> info;
    ASSERT_HR(S_OK, control.query(info));
    ComPtr<ITypeInfo> coclass;
    ASSERT_HR(S_OK, info->GetClassInfo(coclass.put()));
    TYPEATTR* attr = nullptr;
    // The attributes belong to the type info and have to be given back with ReleaseTypeAttr. They
    // are read before that call and not afterwards.
    ASSERT_HR(S_OK, coclass->GetTypeAttr(&attr));
    EXPECT_TRUE(IsEqualCLSID(CLSID_TestControl, attr->guid));
    coclass->ReleaseTypeAttr(attr);
    // The list includes base interfaces such as IOleWindow and IPersist. QueryInterface must know
    // these by their own identifiers, even though a derived interface is already supported.
    for (const IID* iid : {&IID_IOleWindow, &IID_IPersist, &IID_IOleInPlaceObjectWindowless, &IID_IViewObject2,
                           &IID_IOleInPlaceActiveObject, &IID_IDispatch, &IID_IPersistPropertyBag}) {
        ComPtr<IUnknown> face;
        EXPECT_HR(S_OK, control->QueryInterface(*iid, face.put_void()));
    }
}

// Having no pages is a valid answer and not an error: GetPages succeeds with a count of zero and a
// null array, which leaves the caller nothing to free.
TEST(ControlBase, AControlWithoutPropertyPagesNamesNoneAndRefusesThePropertiesVerb) {
    ComPtr<kit::com::ComObject<CTestControl>> made;
    ASSERT_HR(S_OK, kit::com::ComObject<CTestControl>::create_instance(made.put()));
    ComPtr<ITestControl> control(static_cast<ITestControl*>(made.get()));
    ComPtr<ISpecifyPropertyPages> pages;
    ASSERT_HR(S_OK, control.query(pages));
    CAUUID ids{};
    ASSERT_HR(S_OK, pages->GetPages(&ids));
    EXPECT_EQ(0u, ids.cElems);
    EXPECT_EQ(nullptr, ids.pElems);
    EXPECT_HR(E_POINTER, pages->GetPages(nullptr));
    ComPtr<IOleObject> object;
    ASSERT_HR(S_OK, control.query(object));
    EXPECT_HR(E_NOTIMPL, object->DoVerb(OLEIVERB_PROPERTIES, nullptr, nullptr, 0, nullptr, nullptr));
}

}  // namespace
}  // namespace kit::controls
