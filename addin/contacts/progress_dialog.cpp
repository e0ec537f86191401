/*
 * Shows a small Win32 progress window with a heading, a current line, a custom-drawn bar and a
 * Cancel button. The window and its bar find their C++ object through a pointer in the window's
 * user data, which show() sets and unload() clears. Setting Max or Value recomputes the bar
 * through bar_layout, and painting only draws that stored result. Cancel sets a shared flag and
 * destroys the window, but the object lives on until its owner releases it.
 */
#include "addin/contacts/progress_dialog.h"

#include <algorithm>

#include "addin/core/languages.h"

namespace addin::contacts {

namespace {

constexpr wchar_t kFormClass[] = L"TolvoAnalyzingEmail";
constexpr wchar_t kBarClass[] = L"TolvoProgressBar";
constexpr int kCancelId = 1;
// 1440 twips to the inch at 96 dots per inch. The value is fixed, so control positions do not
// follow the screen's resolution, while the font heights do.
constexpr int kTwipsPerPixel = 15;
// The form's controls, in twips: left, top, width, height.
struct Place {
    int left, top, width, height;
};
constexpr Place kClient{0, 0, 5625, 2805};
constexpr Place kBar{960, 1560, 4455, 135};
constexpr Place kCancel{4200, 2350, 1215, 375};
constexpr Place kHeader{1080, 240, 4455, 375};
constexpr Place kCurrent{1080, 1200, 4335, 375};
constexpr int kCapWidth = 70;

// Integer division drops the remainder: the bar's 135 twips give 9 pixels, and a cap's 70 give 4.
int px(int twips) { return twips / kTwipsPerPixel; }

// Finds the module that holds this very function, which in a DLL is not the host program that
// GetModuleHandleW(nullptr) would return. The reference count is left alone, so the handle must
// not be freed.
HINSTANCE module() {
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&module), &self);
    return self;
}

// Both classes start with DefWindowProcW; show() puts in the real procedures window by window,
// once the form pointer is in place. The bar's class has no background brush because paint_bar
// covers its whole area.
void register_classes() {
    static bool done = false;
    if (done) return;
    WNDCLASSEXW form{};
    form.cbSize = sizeof form;
    form.lpfnWndProc = DefWindowProcW;
    form.hInstance = module();
    form.hCursor = LoadCursorW(nullptr, IDC_WAIT);
    form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    form.lpszClassName = kFormClass;
    RegisterClassExW(&form);
    WNDCLASSEXW bar = form;
    bar.hbrBackground = nullptr;
    bar.lpszClassName = kBarClass;
    RegisterClassExW(&bar);
    done = true;
}

// For a child window the menu parameter carries the control's identifier, which comes back in
// WM_COMMAND.
HWND child(HWND parent, const wchar_t* cls, const std::wstring& text, DWORD style, const Place& p, int id = 0) {
    return CreateWindowExW(0, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, px(p.left), px(p.top), px(p.width),
                           px(p.height), parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), module(), nullptr);
}

kit::win::UniqueFont tahoma(int tenths_of_points, bool bold) {
    HDC screen = GetDC(nullptr);
    // 720 is 72 points to the inch times ten. At 96 dots per inch, 113 tenths give 15 pixels and
    // 90 give 12. The minus sign asks for the height of the characters rather than of the line
    // cell.
    const int height = -MulDiv(tenths_of_points, GetDeviceCaps(screen, LOGPIXELSY), 720);
    ReleaseDC(nullptr, screen);
    return kit::win::UniqueFont(CreateFontW(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                                            0, 0, L"Tahoma"));
}

void fill(HDC dc, int left, int top, int width, int height, COLORREF colour) {
    // Sizes can reach zero or below when a caller subtracts a border, as cap does; nothing is
    // drawn then.
    if (width <= 0 || height <= 0) return;
    const RECT r{left, top, left + width, top + height};
    kit::win::UniqueBrush brush(CreateSolidBrush(colour));
    FillRect(dc, &r, brush.get());
}

// A segment picture: its rows top to bottom, stretched over the segment's height.
void segment(HDC dc, const Segment& s, const COLORREF (&rows)[6]) {
    if (!s.visible) return;
    // 90 twips are 6 pixels, so each of the six colours gets one row. The width is at least one
    // pixel, so segments stay visible even with a very large Max.
    const int top = px(s.top), height = px(90), left = px(s.left), width = std::max(1, px(s.width));
    for (int row = 0; row < height; ++row) fill(dc, left, top + row, width, 1, rows[row * 6 / height]);
}

// A cap: a grey outline with a white or blue inside.
void cap(HDC dc, int left, int width, int height, bool filled) {
    // The outline is what remains of the grey block after the inside is painted one pixel smaller
    // on each side.
    fill(dc, left, 0, width, height, RGB(175, 180, 180));
    fill(dc, left + 1, 1, width - 2, height - 2, filled ? RGB(0, 162, 224) : RGB(246, 246, 246));
}

}  // namespace

bool& blnCancelGathering() {
    static bool cancel = false;
    return cancel;
}

std::unique_ptr<frmAnalyzingEmail> frmAnalyzingEmail::show(const std::wstring& heading) {
    register_classes();
    std::unique_ptr<frmAnalyzingEmail> form(new frmAnalyzingEmail());
    // Starts from the wanted client area, 375 by 187 pixels, and grows it by caption and borders.
    // The adjusted left and top can be negative, hence the differences below.
    RECT frame{0, 0, px(kClient.width), px(kClient.height)};
    const DWORD style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
    AdjustWindowRectEx(&frame, style, FALSE, WS_EX_TOOLWINDOW);
    form->window_ = CreateWindowExW(WS_EX_TOOLWINDOW, kFormClass, modGenericLanguages::LNG_Translate(L"LNGLOADING").c_str(),
                                    style, CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                                    frame.bottom - frame.top, GetActiveWindow(), nullptr, module(), nullptr);
    // The caller still gets an object, one without any windows, and the setters then only keep
    // their values.
    if (!form->window_) return form;
    // The pointer goes in before the procedure that reads it; the bar below follows the same
    // order.
    SetWindowLongPtrW(form->window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form.get()));
    SetWindowLongPtrW(form->window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&procedure));
    form->header_font_ = tahoma(113, true);
    form->text_font_ = tahoma(90, false);
    form->header_ = child(form->window_, L"STATIC", heading, SS_LEFT | SS_NOPREFIX, kHeader);
    form->current_ = child(form->window_, L"STATIC", L"", SS_LEFT | SS_NOPREFIX, kCurrent);
    form->bar_window_ = child(form->window_, kBarClass, L"", 0, kBar);
    form->cancel_ = child(form->window_, L"BUTTON", modGenericLanguages::LNG_Translate(L"LNGCANCEL"), BS_PUSHBUTTON | WS_TABSTOP,
                          kCancel, kCancelId);
    SetWindowLongPtrW(form->bar_window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form.get()));
    SetWindowLongPtrW(form->bar_window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&bar_procedure));
    SendMessageW(form->header_, WM_SETFONT, reinterpret_cast<WPARAM>(form->header_font_.get()), FALSE);
    SendMessageW(form->current_, WM_SETFONT, reinterpret_cast<WPARAM>(form->text_font_.get()), FALSE);
    SendMessageW(form->cancel_, WM_SETFONT, reinterpret_cast<WPARAM>(form->text_font_.get()), FALSE);
    form->bar_ = bar_layout({kBar.width, kCapWidth, kCapWidth, 0}, 0, 0);
    UpdateWindow(form->window_);
    return form;
}

// The body runs before the font members are destroyed, so the controls are gone before the fonts
// they use.
frmAnalyzingEmail::~frmAnalyzingEmail() { unload(); }

void frmAnalyzingEmail::unload() {
    if (!window_) return;
    // The bar and the line are reset while the user data still points to the form, since painting
    // the bar needs it.
    set_value(0);
    set_current(L"");
    const HWND window = window_;
    // Cleared before DestroyWindow, so a second unload, such as the destructor's after Cancel,
    // returns at once. With the user data cleared too, messages sent during the destruction find
    // no form. The child windows go with their parent.
    window_ = nullptr;
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    SetWindowLongPtrW(bar_window_, GWLP_USERDATA, 0);
    DestroyWindow(window);
}

void frmAnalyzingEmail::set_max(long max) {
    max_ = max;
    // A Max of 0 is stored, but the bar keeps its last layout until a value is set.
    if (max == 0) return;
    bar_ = bar_layout({kBar.width, kCapWidth, kCapWidth, 0}, static_cast<int>(max_), static_cast<int>(value_));
    if (bar_window_) InvalidateRect(bar_window_, nullptr, TRUE);
}

void frmAnalyzingEmail::set_value(long value) {
    value_ = value;
    bar_ = bar_layout({kBar.width, kCapWidth, kCapWidth, 0}, static_cast<int>(max_), static_cast<int>(value_));
    if (bar_window_) {
        InvalidateRect(bar_window_, nullptr, TRUE);
        // Paints at once instead of waiting for the message queue, so the bar moves even while the
        // gathering is busy.
        UpdateWindow(bar_window_);
    }
}

void frmAnalyzingEmail::set_current(const std::wstring& text) {
    if (!current_) return;
    SetWindowTextW(current_, text.c_str());
    UpdateWindow(current_);
}

// Draws back to front: background, frame lines, empty caps, grey segments, blue segments, filled
// caps. The order matters because blue segments share the places of grey ones and hide them only
// by being drawn later.
void frmAnalyzingEmail::paint_bar(HDC dc) const {
    RECT client{};
    GetClientRect(bar_window_, &client);
    const int height = client.bottom;
    fill(dc, 0, 0, client.right, height, RGB(255, 255, 255));
    // The frame's strip: white, a grey line, white, a grey line, white.
    const int left = px(bar_.frame_left), width = px(bar_.frame_width);
    fill(dc, left, 1, width, 1, RGB(175, 180, 180));
    fill(dc, left, height - 2, width, 1, RGB(176, 181, 181));
    cap(dc, 0, px(kCapWidth), height, false);
    cap(dc, px(bar_.end_cap_left), px(kCapWidth), height, false);
    static const COLORREF to_do[6] = {RGB(255, 255, 255), RGB(223, 223, 223), RGB(223, 223, 223),
                                      RGB(204, 204, 204), RGB(204, 204, 204), RGB(255, 255, 255)};
    static const COLORREF work[6] = {RGB(255, 255, 255), RGB(0, 185, 255), RGB(0, 185, 255),
                                     RGB(0, 162, 224),   RGB(0, 162, 224), RGB(255, 255, 255)};
    for (const Segment& s : bar_.to_do) segment(dc, s, to_do);
    for (const Segment& s : bar_.work) segment(dc, s, work);
    if (bar_.begin_filled) cap(dc, 0, px(kCapWidth), height, true);
    if (bar_.end_filled) cap(dc, px(bar_.end_cap_left), px(kCapWidth), height, true);
}

LRESULT CALLBACK frmAnalyzingEmail::procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* form = reinterpret_cast<frmAnalyzingEmail*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (form && message == WM_COMMAND && LOWORD(w) == kCancelId && HIWORD(w) == BN_CLICKED) {
        blnCancelGathering() = true;
        // Destroys the window inside its own procedure, so the message must end here and not go on
        // to DefWindowProcW.
        form->unload();
        return 0;
    }
    if (message == WM_CLOSE) return 0;  // only Cancel ends the gathering
    if (message == WM_CTLCOLORSTATIC) {
        SetBkMode(reinterpret_cast<HDC>(w), TRANSPARENT);
        // The system owns this brush, so it is not deleted. With the transparent text mode it lets
        // the labels blend into the form.
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    return DefWindowProcW(window, message, w, l);
}

LRESULT CALLBACK frmAnalyzingEmail::bar_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* form = reinterpret_cast<frmAnalyzingEmail*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Reports the background as erased, which avoids flicker, since paint_bar fills the whole area
    // anyway.
    if (message == WM_ERASEBKGND) return 1;
    if (message == WM_PAINT) {
        PAINTSTRUCT ps{};
        // BeginPaint and EndPaint run even without a form, because otherwise the area would stay
        // invalid and WM_PAINT would keep coming.
        HDC dc = BeginPaint(window, &ps);
        if (form) form->paint_bar(dc);
        EndPaint(window, &ps);
        return 0;
    }
    return DefWindowProcW(window, message, w, l);
}

}  // namespace addin::contacts
