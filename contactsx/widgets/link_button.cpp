/*
 * Turns a plain STATIC child window into a link that opens its address. Create ties the window to
 * its object through a window property and then replaces its window procedure, so Proc can find
 * the object and pass messages to Handle. Painting follows two shared flags, hover_ and visited_:
 * a mouse move sets the first, a timer clears it, and a click that succeeds sets the second. The
 * click runs Open, which hands the address to OpenUrl; that tries the shell first and then a
 * command line built from the registry.
 */
#include "contactsx/widgets/link_button.h"

#include <commctrl.h>
#include <shellapi.h>

#include <vector>

#include "contactsx/widgets/tool_tip.h"
#include "kit/controls/call_depth.h"
#include "kit/controls/control_base.h"
#include "kit/win/handle.h"
#include "kit/win/gdi.h"
#include "kit/win/registry.h"

namespace Controls {
namespace {

const wchar_t kSelfProperty[] = L"TolvoLinkButton";
constexpr DWORD kRegistryTextBytes = 260;

// A default value of HKCR read with at most 260 bytes, ended by a zero.
std::optional<std::wstring> ReadClassText(const std::wstring& path) {
    // The empty value name passed below reads the key's default value. A value longer than 260
    // bytes makes the query fail, so the caller gets nothing rather than a cut text.
    kit::win::UniqueHKey key = kit::win::open_key(HKEY_CLASSES_ROOT, path);
    if (!key) return std::nullopt;
    std::vector<wchar_t> buffer(kRegistryTextBytes / sizeof(wchar_t) + 1, 0);
    DWORD type = 0, size = kRegistryTextBytes;
    if (RegQueryValueExW(key.get(), nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return std::nullopt;
    // Registry strings need not end in a zero. A full read of 260 bytes gives index 130, the last
    // of the 131 elements, so the write stays inside the buffer.
    buffer[std::min<size_t>(size / sizeof(wchar_t), buffer.size() - 1)] = 0;
    std::wstring text(buffer.data());
    if (text.empty()) return std::nullopt;
    return text;
}

}  // namespace

std::optional<std::wstring> BrowserCommandLine(const std::wstring& command, const std::wstring& url) {
    for (const wchar_t c : url)
        if (c == L'"' || c < 0x20 || c == 0x7F) return std::nullopt;
    std::wstring line = command;
    // The quoted form is looked for first, because finding the bare %1 inside it would leave an
    // opening quote behind. For b.exe -w "%1" -x and the address u, the cut is at 9, the trailing
    // space goes, and the result is b.exe -w "u".
    size_t cut = line.find(L"\"%1\"");
    if (cut == std::wstring::npos) cut = line.find(L"%1");
    if (cut != std::wstring::npos) line.erase(cut);
    while (!line.empty() && line.back() == L' ') line.pop_back();
    // A command that was nothing but the placeholder would otherwise leave the address itself in
    // the program's place.
    if (line.empty()) return std::nullopt;
    return line + L" \"" + url + L"\"";
}

bool OpenUrl(const std::wstring& url) {
    if (url.empty()) return true;
    // ShellExecuteW reports success by a value above 32; smaller values are error codes, and these
    // lead to the registry fallback.
    const auto shell = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (shell > 32) return true;
    const auto klass = ReadClassText(L".htm");
    if (!klass) return false;
    // The default value of .htm names a class, and the open command is stored under that class, so
    // two reads are needed. If either is missing, the result is false.
    const auto command = ReadClassText(*klass + L"\\shell\\open\\command");
    if (!command) return false;
    auto line = BrowserCommandLine(*command, url);
    if (!line) return false;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into its command line, hence the modifiable buffer of the local
    // string. With no application name given, the program is taken from the start of that line.
    if (!CreateProcessW(nullptr, line->data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    // Both handles are owned here only to be closed on return; the started program runs on without
    // them.
    kit::win::UniqueKernelHandle thread(process.hThread), child(process.hProcess);
    return true;
}

kit::win::UniqueIcon CopyCursorOf(const std::wstring& file, int id) {
    kit::win::UniqueModule program(LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (!program) return {};
    const HCURSOR shared = LoadCursorW(program.get(), MAKEINTRESOURCEW(id));
    if (!shared) return {};
    // The loaded cursor belongs to the module, which is unloaded when this function returns. The
    // copy has its own life and is destroyed by the returned owner.
    return kit::win::UniqueIcon(CopyIcon(shared));
}

CLinkButton::~CLinkButton() { Destroy(); }

bool CLinkButton::Create(HWND parent, UINT id, HINSTANCE resources) {
    Destroy();
    resources_ = resources;
    window_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), resources, nullptr);
    if (!window_) return false;
    // Attachment: clicks reported, the address and the text fill each other in.
    SetWindowLongW(window_, GWL_STYLE, GetWindowLongW(window_, GWL_STYLE) | SS_NOTIFY);
    wchar_t text[1024] = {};
    GetWindowTextW(window_, text, 1024);
    // An address set before Create is kept and becomes the label below, since the new window has
    // no text of its own.
    if (url_.empty()) url_ = text;
    if (!text[0] && !url_.empty()) {
        SetWindowTextW(window_, L"");
        RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        SetWindowTextW(window_, url_.c_str());
    }
    // The property must be in place before the procedure is replaced: Proc sends a window without
    // it to DefWindowProcW, passing over the static control's own procedure.
    SetPropW(window_, kSelfProperty, this);
    base_proc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CLinkButton::Proc)));
    // The window was created with no size, so it first gets its extent here, after the label is
    // set.
    FitToText();
    cursor_ = LoadCursorW(nullptr, IDC_HAND);
    if (!cursor_) {
        // Where the system has no hand cursor, the help program's hand.
        wchar_t folder[MAX_PATH] = {};
        const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
        if (length > 0 && length < MAX_PATH) {
            own_cursor_ = CopyCursorOf(std::wstring(folder) + L"\\winhlp32.exe", kHelpHandCursor);
            cursor_ = own_cursor_.get();
        }
    }
    return true;
}

void CLinkButton::Destroy() {
    if (tooltip_) DestroyWindow(tooltip_);
    tooltip_ = nullptr;
    if (window_) {
        KillTimer(window_, kHoverTimer);
        // The original procedure returns before the window is destroyed, so Handle does not see
        // WM_DESTROY or WM_NCDESTROY on this path. That is why the timer and the property are
        // removed by hand here.
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(base_proc_));
        RemovePropW(window_, kSelfProperty);
        DestroyWindow(window_);
    }
    window_ = nullptr;
}

void CLinkButton::SetUrl(const std::wstring& url) {
    url_ = url;
    FitToText();
}

void CLinkButton::EnsureToolTip() {
    if (tooltip_ || !window_) return;
    tooltip_ = create_tool_tip(window_, resources_, kTipWidth);
}

// Adds the tool on the first call and replaces its text on later ones, the tool being identified
// by the window and uId together. A null text changes nothing.
void CLinkButton::SetTipText(const wchar_t* text) {
    if (!text || !window_) return;
    EnsureToolTip();
    if (!tooltip_) return;
    TTTOOLINFOW tool{};
    // This size leaves out the structure's last member; older common controls refuse the full
    // size.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(window_);
    tool.lpszText = const_cast<wchar_t*>(text);
    if (SendMessageW(tooltip_, TTM_GETTOOLCOUNT, 0, 0) == 0)
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(tooltip_, TTM_ACTIVATE, TRUE, 0);
}

SIZE CLinkButton::TextSize() const {
    SIZE size{};
    if (!window_) return size;
    const int length = GetWindowTextLengthW(window_);
    // One element more than the length makes room for the zero that GetWindowTextW writes; the
    // resize below drops it again.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(window_, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    HDC dc = GetDC(window_);
    {
        // A fresh device context holds the system font, so the control's own font is selected for
        // measuring. The block ends the selection before the context is released.
        kit::win::SelectedObject font(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(window_, WM_GETFONT, 0, 0)));
        GetTextExtentPoint32W(dc, text.c_str(), length, &size);
    }
    ReleaseDC(window_, dc);
    return size;
}

void CLinkButton::FitToText() {
    if (!window_ || !fit_to_text_) return;
    const SIZE text = TextSize();
    RECT window{}, client{};
    GetWindowRect(window_, &window);
    GetClientRect(window_, &client);
    // SetWindowPos expects a child's position in its parent's coordinates, while GetWindowRect
    // gives screen ones. The rectangle is converted as two points.
    MapWindowPoints(nullptr, GetParent(window_), reinterpret_cast<POINT*>(&window), 2);
    // The difference between window and client size is the border. A window from 100 to 200 with a
    // client width of 96 and a text of 60 becomes 64 wide; its left edge is then 136 when
    // right-aligned and 118 when centred.
    const int width = text.cx + (window.right - window.left) - client.right;
    const int height = text.cy + (window.bottom - window.top) - client.bottom;
    const LONG style = GetWindowLongW(window_, GWL_STYLE);
    int left = window.left, top = window.top;
    if ((style & SS_TYPEMASK) == SS_RIGHT) left = window.right - width;
    else if ((style & SS_TYPEMASK) == SS_CENTER) left = (window.left + window.right - width) / 2;
    if (style & SS_CENTERIMAGE) top = (window.top + window.bottom - height) / 2;
    SetWindowPos(window_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK CLinkButton::Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    kit::controls::CallDepth depth;
    auto* self = static_cast<CLinkButton*>(GetPropW(window, kSelfProperty));
    if (!self) return DefWindowProcW(window, message, wparam, lparam);
    return self->Handle(message, wparam, lparam);
}

LRESULT CLinkButton::Default(UINT message, WPARAM wparam, LPARAM lparam) {
    return CallWindowProcW(base_proc_, window_, message, wparam, lparam);
}

LRESULT CLinkButton::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
    using kit::controls::reflected;
    switch (message) {
        case reflected(WM_CTLCOLORSTATIC): {
            HDC dc = reinterpret_cast<HDC>(wparam);
            // Hovering wins over visited. Both the visited and the plain colour start as
            // kLinkColour, so a visited link looks the same until one of them differs.
            SetTextColor(dc, hover_ ? hover_colour_ : visited_ ? visited_colour_ : link_colour_);
            SetBkMode(dc, TRANSPARENT);
            // The empty brush and the transparent mode leave the background to WM_ERASEBKGND,
            // which is why state changes are redrawn with RDW_ERASE.
            return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
        }
        case reflected(WM_COMMAND):
            if (HIWORD(wparam) == STN_CLICKED) Open();
            return 0;
        case WM_SETCURSOR:
            if (cursor_) {
                SetCursor(cursor_);
                return TRUE;
            }
            break;
        case WM_ERASEBKGND: {
            RECT client{};
            GetClientRect(window_, &client);
            FillRect(reinterpret_cast<HDC>(wparam), &client, GetSysColorBrush(COLOR_BTNFACE));
            return TRUE;
        }
        case WM_MOUSEMOVE:
            // The flag makes the redraw and the timer start once per visit rather than on every
            // move.
            if (!hover_) {
                hover_ = true;
                RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
                SetTimer(window_, kHoverTimer, 100, nullptr);
            }
            [[fallthrough]];
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            EnsureToolTip();
            if (tooltip_) {
                // The tool is added without TTF_SUBCLASS, so the tip learns of the mouse through
                // these relayed messages.
                MSG relay{window_, message, wparam, lparam, static_cast<DWORD>(GetMessageTime()), {}};
                SendMessageW(tooltip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relay));
            }
            break;
        case WM_TIMER:
            if (wparam == kHoverTimer) {
                const DWORD position = GetMessagePos();
                // Screen coordinates are signed: on a monitor left of the primary one, the word
                // 0xFFF6 means -10. Without the cast to short it would be 65526 and count as
                // outside.
                POINT cursor{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
                ScreenToClient(window_, &cursor);
                RECT client{};
                GetClientRect(window_, &client);
                if (!PtInRect(&client, cursor)) {
                    hover_ = false;
                    KillTimer(window_, kHoverTimer);
                    client.bottom += 10;
                    RedrawWindow(window_, &client, nullptr, RDW_INVALIDATE | RDW_ERASE);
                }
            }
            break;
        case WM_DESTROY:
            KillTimer(window_, kHoverTimer);
            break;
        case WM_NCDESTROY: {
            // The default handling runs first because it still needs window_. Clearing window_
            // afterwards keeps a later Destroy from touching a dead handle when the parent took
            // the window down.
            const LRESULT result = Default(message, wparam, lparam);
            RemovePropW(window_, kSelfProperty);
            window_ = nullptr;
            return result;
        }
    }
    return Default(message, wparam, lparam);
}

void CLinkButton::Open() {
    hover_ = false;
    // An empty address, or opening switched off, also counts as opened and marks the link visited.
    // After a failure visited_ stays as it was.
    const bool opened = open_on_click_ ? OpenUrl(url_) : true;
    if (!opened) return;
    visited_ = true;
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
}

}  // namespace Controls
