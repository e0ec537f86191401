// The button stand-in as the suite's forms use it: registered where the e-mail component
// looks for it, driven late-bound (the task pane sets its picture by DISPID), placed in a
// window by a container, clicked, drawn and saved.
#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ButtonPlusCtl.h"
#include "kit/com/bstr.h"
#include "kit/com/late_call.h"
#include "kit/com/com_ptr.h"
#include "kit/com/object.h"
#include "kit/com/server.h"
#include "kit/com/variant.h"
#include "kit/controls/container_window.h"
#include "kit/testing/hresult.h"
#include "kit/win/registry.h"

using kit::com::Bstr;
using kit::com::ComPtr;
using kit::com::Variant;

namespace {

// Creation goes through this ProgID, so the tests need the server registered, not merely built.
const wchar_t kProgId[] = L"ButtonPlusCtl.ButtonPlus";

// A function that returns a value cannot use the ASSERT macros, so a failure is recorded and a
// null pointer may come back; callers check it before use.
ComPtr<_ButtonPlus> make_button() {
    ComPtr<_ButtonPlus> button;
    EXPECT_HR(S_OK, kit::com::create_instance(kProgId, button, CLSCTX_ALL));
    return button;
}

// Records the events the button fires: DISPIDs and, for MenuClick, position and key.
class CEventSink : public kit::com::ObjectRoot<CEventSink>, public IDispatch {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch>;
    // The button advises its sinks as its event interface.
    HRESULT query_extra(REFIID riid, void** ppv) {
        // The event interface is a pure dispatch interface with no methods of its own in the
        // vtable, so the plain IDispatch pointer can answer for it.
        if (!IsEqualIID(riid, DIID___ButtonPlus)) return E_NOINTERFACE;
        return kit::com::hand_out(static_cast<IDispatch*>(this), ppv);
    }
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // Each event becomes one line: the DISPID, then its arguments in declared order. The loop
    // counts from cArgs down to 1 and reads index i - 1, which keeps the unsigned counter from
    // wrapping. DISPID 1 with 2 and "k2" gives "1 2 k2"; a value without a text form shows as "?".
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
        std::wstring line = std::to_wstring(id);
        // Arguments arrive last first.
        for (UINT i = params->cArgs; i > 0; --i)
            line += L" " + Variant::to_string(params->rgvarg[i - 1]).value_or(L"?");
        events.push_back(line);
        return S_OK;
    }
    std::vector<std::wstring> events;
};

// Connects a recording sink for the length of a scope. Events fired before construction are not
// seen, so tests set the button up first and create this just before they act.
class EventConnection {
public:
    explicit EventConnection(IUnknown* source) {
        ComPtr<IUnknown> held(source);
        auto container = held.try_query<IConnectionPointContainer>();
        EXPECT_TRUE(container);
        // EXPECT lets a constructor continue, so the missing interface needs its own way out.
        if (!container) return;
        EXPECT_HR(S_OK, container->FindConnectionPoint(DIID___ButtonPlus, point_.put()));
        EXPECT_HR(S_OK, kit::com::ComObject<CEventSink>::create_instance(sink_.put()));
        if (point_ && sink_) {
            EXPECT_HR(S_OK, point_->Advise(static_cast<IDispatch*>(sink_.get()), &cookie_));
        }
    }
    ~EventConnection() {
        // The cookie is nonzero after a successful Advise, which also guarantees that point_ is
        // set. Without Unadvise the button would keep calling the sink after the test's part is
        // over.
        if (cookie_) point_->Unadvise(cookie_);
    }
    const std::vector<std::wstring>& events() const { return sink_->events; }

private:
    ComPtr<IConnectionPoint> point_;
    ComPtr<kit::com::ComObject<CEventSink>> sink_;
    DWORD cookie_ = 0;
};

// The least container: a client site that offers in-place activation in its window.
class CSite : public kit::com::ObjectRoot<CSite>, public IOleClientSite, public IOleInPlaceSite {
public:
    using Interfaces = kit::com::InterfaceList<IOleClientSite, IOleInPlaceSite, IOleWindow>;
    STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP GetContainer(IOleContainer** container) override {
        *container = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP ShowObject() override { return S_OK; }
    STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }
    // The control takes this as the parent of its window, so window_ must be set before the
    // activating verb.
    STDMETHODIMP GetWindow(HWND* window) override {
        *window = window_;
        return S_OK;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
    // The two counters let a test check that the control announces its activation and deactivation
    // exactly once.
    STDMETHODIMP OnInPlaceActivate() override {
        ++activations;
        return S_OK;
    }
    STDMETHODIMP OnUIActivate() override { return S_OK; }
    // There is no frame or document window to offer, so both are null, and the clip rectangle
    // equals the position so that nothing is cut off.
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc, LPRECT position, LPRECT clip,
                                  LPOLEINPLACEFRAMEINFO) override {
        *frame = nullptr;
        *doc = nullptr;
        *position = kPosition;
        *clip = kPosition;
        return S_OK;
    }
    STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
    STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnInPlaceDeactivate() override {
        ++deactivations;
        return S_OK;
    }
    STDMETHODIMP DiscardUndoState() override { return S_OK; }
    STDMETHODIMP DeactivateAndUndo() override { return S_OK; }
    STDMETHODIMP OnPosRectChange(LPCRECT) override { return S_OK; }

    // Client coordinates of the container: 120 wide and 25 high with its corner at (10, 20). The
    // point (5, 5) that click() uses lies inside.
    static constexpr RECT kPosition{10, 20, 130, 45};
    HWND window_ = nullptr;
    int activations = 0;
    int deactivations = 0;
};

// A container window with the button in place in it; the button is deactivated and its
// site released at the end.
class Hosted : public ::testing::Test {
protected:
    // The order matters: the site needs its window before the verb asks for a parent, and the
    // control needs its client site before it is activated.
    void SetUp() override {
        container_ = CreateWindowExW(0, L"STATIC", L"container", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                                     nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(container_);
        ASSERT_HR(S_OK, kit::com::ComObject<CSite>::create_instance(site_.put()));
        site_->window_ = container_;
        button_ = make_button();
        ASSERT_TRUE(button_);
        ASSERT_HR(S_OK, button_.query(object_));
        // The site is set before the verb, as the registered OLEMISC_SETCLIENTSITEFIRST flag asks
        // of containers.
        ASSERT_HR(S_OK, object_->SetClientSite(static_cast<IOleClientSite*>(site_.get())));
        RECT position = CSite::kPosition;
        ASSERT_HR(S_OK, object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(site_.get()),
                                        0, container_, &position));
        ComPtr<IOleInPlaceObject> in_place;
        ASSERT_HR(S_OK, object_.query(in_place));
        // The tests send messages straight to this handle; it belongs to the control, so the
        // fixture does not destroy it.
        ASSERT_HR(S_OK, in_place->GetWindow(&window_));
    }
    // This also runs when SetUp stopped at a failed assertion, hence the null tests. The control
    // is closed while its site can still be told, then lets go of the site, and the parent window
    // goes last.
    void TearDown() override {
        if (object_) {
            object_->Close(OLECLOSE_NOSAVE);
            object_->SetClientSite(nullptr);
        }
        if (container_) DestroyWindow(container_);
    }
    // SendMessageW returns after the window procedure has finished, so the events of the click are
    // recorded when this returns. The release carries no button flag because the button is already
    // up.
    void click() {
        SendMessageW(window_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        SendMessageW(window_, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    }

    HWND container_ = nullptr;
    HWND window_ = nullptr;
    ComPtr<kit::com::ComObject<CSite>> site_;
    ComPtr<_ButtonPlus> button_;
    ComPtr<IOleObject> object_;
};

TEST(ButtonPlusRegistration, IsFoundWhereTheComponentCheckAndContainersLook) {
    // The e-mail component's check: the registered type library 1.2 names an existing file.
    auto typelib = kit::win::open_key(HKEY_CLASSES_ROOT, L"TypeLib\\{A19332D7-D707-4A30-9F38-796D120AF5B3}\\1.2\\0\\win32");
    ASSERT_TRUE(typelib);
    // The path is tested as a file because a type library entry can outlive the file it names.
    const std::wstring file = kit::win::get_string(typelib.get(), L"").value_or(L"");
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(file.c_str())) << file;

    CLSID clsid;
    ASSERT_HR(S_OK, CLSIDFromProgID(kProgId, &clsid));
    EXPECT_TRUE(IsEqualCLSID(CLSID_ButtonPlus, clsid));
    // The remaining keys are checked below the class identifier that the ProgID led to, so the two
    // registrations are proved to belong together.
    const std::wstring key = L"CLSID\\" + kit::com::guid_string(clsid);
    struct Value {
        const wchar_t* subkey;
        const wchar_t* name;
        const wchar_t* expected;
    };
    // The text "(missing)" makes an absent value differ from the expected ones, and the subkey in
    // the message tells which row failed.
    for (const Value& v : {Value{L"\\Control", L"", L""}, Value{L"\\MiscStatus\\1", L"", L"131473"},
                           Value{L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
                           Value{L"\\TypeLib", L"", L"{A19332D7-D707-4A30-9F38-796D120AF5B3}"},
                           Value{L"\\Version", L"", L"1.2"}}) {
        auto k = kit::win::open_key(HKEY_CLASSES_ROOT, key + v.subkey);
        ASSERT_TRUE(k) << v.subkey;
        EXPECT_EQ(v.expected, kit::win::get_string(k.get(), v.name).value_or(L"(missing)")) << v.subkey;
    }
    DWORD status = 0;
    // Asks OLE itself, as a container would, instead of reading the key. The flags add up to the
    // registered number: 131072 + 256 + 128 + 16 + 1 = 131473.
    ASSERT_HR(S_OK, OleRegGetMiscStatus(clsid, DVASPECT_CONTENT, &status));
    EXPECT_EQ(static_cast<DWORD>(OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST | OLEMISC_INSIDEOUT |
                                 OLEMISC_CANTLINKINSIDE | OLEMISC_RECOMPOSEONRESIZE),
              status);
}

// Drives the button through IDispatch the two ways a late-bound client can: with a fixed DISPID,
// and with one looked up by name.
TEST(ButtonPlus, TakesItsPictureByTheTaskPanesDispidAndItsCaptionByName) {
    auto button = make_button();
    ASSERT_TRUE(button);
    ComPtr<IDispatch> late;
    ASSERT_HR(S_OK, button.query(late));

    PICTDESC desc{};
    desc.cbSizeofstruct = sizeof desc;
    desc.picType = PICTYPE_ICON;
    desc.icon.hicon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));
    ComPtr<IPictureDisp> picture;
    // FALSE leaves the icon's ownership outside the picture: a system icon is shared and must not
    // be destroyed with it.
    ASSERT_HR(S_OK, OleCreatePictureIndirect(&desc, IID_IPictureDisp, FALSE, picture.put_void()));
    Variant arg(static_cast<IDispatch*>(picture.get()));
    // Automation requires the new value of a property put to be a named argument with this
    // reserved identifier; both puts below share the variable.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS put{const_cast<VARIANT*>(&arg.get()), &named, 1, 1};
    // The put by reference hands over the object itself, and the identifier is written out because
    // this client does not look it up. Changing it in the type library would break such callers.
    ASSERT_HR(S_OK, late->Invoke(0x6803000F, IID_NULL, 0, DISPATCH_PROPERTYPUTREF, &put, nullptr, nullptr, nullptr));
    ComPtr<IPictureDisp> back;
    ASSERT_HR(S_OK, button->get_Picture(back.put()));
    // Comparing pointers proves that the same picture object comes back, not an equal copy.
    EXPECT_EQ(picture.get(), back.get());

    LPOLESTR name = const_cast<LPOLESTR>(L"Caption");
    DISPID caption = 0;
    ASSERT_HR(S_OK, late->GetIDsOfNames(IID_NULL, &name, 1, 0, &caption));
    Variant text(L"To:");
    DISPPARAMS put_text{const_cast<VARIANT*>(&text.get()), &named, 1, 1};
    ASSERT_HR(S_OK, late->Invoke(caption, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put_text, nullptr, nullptr, nullptr));
    Bstr got;
    ASSERT_HR(S_OK, button->get_Caption(got.put()));
    EXPECT_EQ(L"To:", got.str());
}

TEST(ButtonPlus, KeepsMenuEntriesByPositionAndRefusesOutOfRangeValues) {
    auto button = make_button();
    ASSERT_TRUE(button);
    ASSERT_HR(S_OK, button->AddMenuItem(Bstr(L"k1").get(), Bstr(L"Mobile").get(), Bstr(L"+4917100").get()));
    ASSERT_HR(S_OK, button->AddMenuItem(Bstr(L"k2").get(), Bstr(L"Office").get(), Bstr(L"+4930100").get()));
    long count = 0;
    ASSERT_HR(S_OK, button->get_MenuCount(&count));
    EXPECT_EQ(2, count);
    Bstr key, text, value;
    // Positions count from 1: with two entries, 2 is "Office" and 1 is "Mobile".
    ASSERT_HR(S_OK, button->get_MenuItemKey(2, key.put()));
    ASSERT_HR(S_OK, button->get_MenuItemText(2, text.put()));
    ASSERT_HR(S_OK, button->get_MenuItemValue(1, value.put()));
    EXPECT_EQ(L"k2", key.str());
    EXPECT_EQ(L"Office", text.str());
    EXPECT_EQ(L"+4917100", value.str());
    // 0 and 3 are the nearest positions outside the range 1 to 2, so they catch an index that is
    // off by one at either end.
    EXPECT_HR(DISP_E_BADINDEX, button->get_MenuItemKey(0, key.put()));
    EXPECT_HR(DISP_E_BADINDEX, button->get_MenuItemKey(3, key.put()));
    ASSERT_HR(S_OK, button->ClearMenu());
    ASSERT_HR(S_OK, button->get_MenuCount(&count));
    EXPECT_EQ(0, count);

    // Unsupported values must be refused at the put; the accepted 3 shows that the alignment check
    // does not refuse everything.
    EXPECT_HR(E_INVALIDARG, button->put_CaptionAlignment(9));
    EXPECT_HR(E_INVALIDARG, button->put_BackStyle(2));
    EXPECT_HR(S_OK, button->put_CaptionAlignment(3));
}

// Follows one activation from start to end: the window's place, the events it fires, and its
// removal.
TEST_F(Hosted, LivesInTheContainersWindowAndClicksOnlyWhenEnabled) {
    EXPECT_EQ(1, site_->activations);
    EXPECT_EQ(container_, GetParent(window_));
    RECT rect;
    GetWindowRect(window_, &rect);
    // A RECT is passed as two points, its top left and bottom right corners, and converted from
    // screen to container coordinates. Left must then be 10 and bottom 45.
    MapWindowPoints(nullptr, container_, reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_EQ(CSite::kPosition.left, rect.left);
    EXPECT_EQ(CSite::kPosition.bottom, rect.bottom);
    OLE_HANDLE handle = 0;
    ASSERT_HR(S_OK, button_->get_hWnd(&handle));
    // OLE_HANDLE has 32 bits even in a 64-bit process. Window handles carry no more than 32
    // significant bits, so the comparison holds after widening.
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(window_), static_cast<UINT_PTR>(handle));

    EventConnection events(button_.get());
    click();
    // The key press alone has to fire the click; no key release is sent.
    SendMessageW(window_, WM_KEYDOWN, VK_SPACE, 0);
    ASSERT_HR(S_OK, button_->put_Enabled(VARIANT_FALSE));
    click();
    // Two of the three attempts count: the mouse click and Space. The click after disabling adds
    // nothing. -600 is the standard DISPID_CLICK.
    EXPECT_EQ(std::vector<std::wstring>({L"-600", L"-600"}), events.events());

    ComPtr<IOleInPlaceObject> in_place;
    ASSERT_HR(S_OK, object_.query(in_place));
    ASSERT_HR(S_OK, in_place->InPlaceDeactivate());
    // Deactivation destroys the window and does not merely hide it.
    EXPECT_FALSE(IsWindow(window_));
    EXPECT_EQ(1, site_->deactivations);
}

TEST_F(Hosted, ItsWindowGivesItsCaptionAndTakesAClickAsAButtonDoes) {
    ASSERT_HR(S_OK, button_->put_Caption(Bstr(L"          Calling").get()));
    // Ten spaces and the seven letters of "Calling" make 17; the length leaves out the terminating
    // null. The leading spaces must survive.
    EXPECT_EQ(17, SendMessageW(window_, WM_GETTEXTLENGTH, 0, 0));
    wchar_t text[64] = {};
    EXPECT_EQ(17, SendMessageW(window_, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(text)));
    EXPECT_STREQ(L"          Calling", text);
    wchar_t short_buffer[4] = {};
    // A buffer of 4 holds three characters and the terminator, and the returned count again leaves
    // out the terminator.
    EXPECT_EQ(3, SendMessageW(window_, WM_GETTEXT, 4, reinterpret_cast<LPARAM>(short_buffer)));
    EXPECT_STREQ(L"   ", short_buffer);

    EventConnection events(button_.get());
    // BM_CLICK is what other code sends to a standard button. It must fire the same event as the
    // mouse, and be ignored while the button is disabled, so one event is expected from two
    // messages.
    SendMessageW(window_, BM_CLICK, 0, 0);
    ASSERT_HR(S_OK, button_->put_Enabled(VARIANT_FALSE));
    SendMessageW(window_, BM_CLICK, 0, 0);
    EXPECT_EQ(std::vector<std::wstring>({L"-600"}), events.events());
}

TEST_F(Hosted, ClickWithEntriesShowsTheMenuAndReportsTheEntryPicked) {
    ASSERT_HR(S_OK, button_->AddMenuItem(Bstr(L"k1").get(), Bstr(L"Mobile").get(), Bstr(L"+4917100").get()));
    ASSERT_HR(S_OK, button_->AddMenuItem(Bstr(L"k2").get(), Bstr(L"Office").get(), Bstr(L"+4930100").get()));
    EventConnection events(button_.get());
    // The menu's own loop takes these keys: down twice to the second entry, then Enter.
    for (WPARAM key : {VK_DOWN, VK_DOWN, VK_RETURN}) PostMessageW(window_, WM_KEYDOWN, key, 0);
    // The release opens the menu and does not return until the menu closes, so the keys had to be
    // posted beforehand; sent afterwards, they would come too late.
    click();
    // Event 1 with position 2 and key "k2". The list has a single line, so a click that opens the
    // menu does not also fire -600.
    EXPECT_EQ(std::vector<std::wstring>({L"1 2 k2"}), events.events());
}

// Repeats the essentials in the kit's own container, where events, properties and activation pass
// through its site instead of the small one above.
TEST(ButtonPlus, WorksInTheControlKitsContainerByProgIdWithItsEventsByDispid) {
    kit::controls::ContainerWindow form;
    ASSERT_TRUE(form.create(nullptr, {0, 0, 300, 200}, WS_OVERLAPPEDWINDOW | WS_VISIBLE, L"form"));
    kit::controls::CControlSite* site = nullptr;
    ASSERT_HR(S_OK, form.container().add(kProgId, L"cmdOK", {10, 10, 110, 40}, &site));
    EXPECT_FALSE(site->windowless());
    int clicks = 0;
    // The handler holds clicks by reference, so that variable must outlive the handler's last
    // call.
    site->events().on(DISPID_CLICK, [&](const kit::controls::EventCall&) { ++clicks; });
    Variant handle;
    // Properties are read by name through the extender, which stands between the form's code and
    // the control.
    ASSERT_HR(S_OK, kit::com::late_get(site->extender(), L"hWnd", handle));
    // The control reports its handle as a 32-bit number, so the window handle is widened for the
    // comparison.
    EXPECT_EQ(reinterpret_cast<INT_PTR>(site->control_window()), handle.as_long().value_or(0));
    ASSERT_HR(S_OK, kit::com::late_invoke(site->extender(), L"Tag", DISPATCH_PROPERTYPUT, {Variant(L"False")}, nullptr));
    // The tag is read back from the site, which shows that the put by name reached it.
    EXPECT_EQ(L"False", site->tag());

    HWND window = site->control_window();
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(1, clicks);
    EXPECT_TRUE(site->ui_active()) << "a click makes the button the active control";
    // Local variables die in reverse order, clicks before form. Destroying the form here ends the
    // hosting while everything the handler refers to still exists.
    form.destroy();
}

// The button has no site and no window here, so this covers the drawing path that containers use
// through IViewObject alone.
TEST(ButtonPlus, DrawsItsBackgroundAndCaptionIntoAnyDeviceContext) {
    auto button = make_button();
    ASSERT_TRUE(button);
    ASSERT_HR(S_OK, button->put_BackColor(RGB(255, 0, 0)));
    ASSERT_HR(S_OK, button->put_ForeColor(RGB(0, 0, 255)));
    ASSERT_HR(S_OK, button->put_BorderStyle(0));
    ASSERT_HR(S_OK, button->put_Caption(Bstr(L"WWWWWWWW").get()));
    ComPtr<IViewObject> view;
    ASSERT_HR(S_OK, button.query(view));

    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // The bitmap is made compatible with the screen, not with dc: a new memory context holds a
    // monochrome bitmap, and one made to match it could not store the colours tested below.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 120, 30);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECTL bounds{0, 0, 120, 30};
    // The index -1 asks for the whole content; the null pointers stand for no special target
    // device, no metafile bounds and no callback to interrupt the drawing.
    ASSERT_HR(S_OK, view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0));
    EXPECT_EQ(RGB(255, 0, 0), GetPixel(dc, 1, 1));
    int caption_pixels = 0;
    // All 3600 pixels are searched for the exact text colour. Font smoothing blends the edges of
    // letters, so the test asks for more than none instead of a fixed number.
    for (int x = 0; x < 120; ++x)
        for (int y = 0; y < 30; ++y)
            if (GetPixel(dc, x, y) == RGB(0, 0, 255)) ++caption_pixels;
    EXPECT_GT(caption_pixels, 0);
    // A bitmap cannot be deleted while it is selected into a context, so the former one goes back
    // first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// A round trip through a stream into a second button, then a stream of foreign bytes into that
// same button.
TEST(ButtonPlus, SavesItsPropertiesAndMenuAndRefusesDamagedData) {
    auto button = make_button();
    ASSERT_TRUE(button);
    ASSERT_HR(S_OK, button->put_Caption(Bstr(L"LNGOK").get()));
    ASSERT_HR(S_OK, button->put_WordWrap(VARIANT_FALSE));
    ASSERT_HR(S_OK, button->AddMenuItem(Bstr(L"k").get(), Bstr(L"t").get(), Bstr(L"v").get()));
    ComPtr<IPersistStreamInit> persist;
    ASSERT_HR(S_OK, button.query(persist));
    // Setting the properties must have marked the button dirty, or a container would skip saving
    // it.
    EXPECT_HR(S_OK, persist->IsDirty());
    ComPtr<IStream> stream;
    // TRUE ties the memory block to the stream, so releasing the stream frees it.
    ASSERT_HR(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, stream.put()));
    // TRUE asks for the dirty flag to be cleared, which the next line checks.
    ASSERT_HR(S_OK, persist->Save(stream.get(), TRUE));
    EXPECT_HR(S_FALSE, persist->IsDirty());

    auto copy = make_button();
    ASSERT_TRUE(copy);
    ComPtr<IPersistStreamInit> copy_persist;
    ASSERT_HR(S_OK, copy.query(copy_persist));
    ASSERT_HR(S_OK, copy_persist->InitNew());
    const LARGE_INTEGER start{};
    // Save leaves the position behind the last byte written; without this the copy would read from
    // the end.
    ASSERT_HR(S_OK, stream->Seek(start, STREAM_SEEK_SET, nullptr));
    ASSERT_HR(S_OK, copy_persist->Load(stream.get()));
    Bstr caption, key;
    // Starts with the opposite of the saved value, so a getter that writes nothing cannot pass.
    VARIANT_BOOL wrap = VARIANT_TRUE;
    ASSERT_HR(S_OK, copy->get_Caption(caption.put()));
    ASSERT_HR(S_OK, copy->get_WordWrap(&wrap));
    ASSERT_HR(S_OK, copy->get_MenuItemKey(1, key.put()));
    EXPECT_EQ(L"LNGOK", caption.str());
    EXPECT_EQ(VARIANT_FALSE, wrap);
    EXPECT_EQ(L"k", key.str());

    ComPtr<IStream> junk;
    ASSERT_HR(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, junk.put()));
    const char bytes[] = "not a button";
    // sizeof counts the terminating null, so 13 bytes are written.
    ASSERT_HR(S_OK, junk->Write(bytes, sizeof bytes, nullptr));
    ASSERT_HR(S_OK, junk->Seek(start, STREAM_SEEK_SET, nullptr));
    EXPECT_HR(E_FAIL, copy_persist->Load(junk.get()));
    ASSERT_HR(S_OK, copy->get_Caption(caption.put()));
    // A failed load has to leave the earlier state whole: the caption is still the one from the
    // good stream.
    EXPECT_EQ(L"LNGOK", caption.str());
}

}  // namespace
