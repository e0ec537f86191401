// The clickable text label of the list control (the balance link): a static text in link
// colours, another colour while the mouse is over it, a hand cursor, a tool tip, a size that
// follows its text, and a click that opens its address with the registered browser. Its
// colour requests and clicks reach it reflected from the owner's window.
//
// Threads: the thread of its window (the host's user-interface thread).
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "kit/win/gdi.h"

namespace Controls {

// The browser's command line for a URL: the registered command without its "%1" (quoted or
// not) and what follows, then the URL as one quoted argument. Nothing for a URL holding a
// double quote or a control character, which could end the argument.
std::optional<std::wstring> BrowserCommandLine(const std::wstring& command, const std::wstring& url);
// Opens the URL ("open" verb, normal display), else through the browser registered for
// ".htm". An empty URL does nothing and counts as success.
bool OpenUrl(const std::wstring& url);
// A copy of cursor `id` of the program or library `file`, which is released again at once;
// null when the file or its cursor is missing.
kit::win::UniqueIcon CopyCursorOf(const std::wstring& file, int id);

class CLinkButton {
public:
    static constexpr COLORREF kLinkColour = RGB(0, 0, 238);
    static constexpr COLORREF kHoverColour = RGB(60, 60, 255);
    static constexpr UINT_PTR kHoverTimer = 100;
    static constexpr int kHelpHandCursor = 106;  // the hand of winhlp32.exe
    static constexpr int kTipWidth = 400;

    CLinkButton() = default;
    ~CLinkButton();
    CLinkButton(const CLinkButton&) = delete;
    CLinkButton& operator=(const CLinkButton&) = delete;

    // A visible static child (0x50000000, no text) attached at once.
    bool Create(HWND parent, UINT id, HINSTANCE resources);
    void Destroy();
    HWND Window() const noexcept { return window_; }

    void SetUrl(const std::wstring& url);
    const std::wstring& Url() const noexcept { return url_; }
    void SetTipText(const wchar_t* text);
    HWND ToolTip() const noexcept { return tooltip_; }
    // The window sized to its text plus its border, anchored by its alignment.
    void FitToText();
    // The window text's extent in the window's device context.
    SIZE TextSize() const;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT Default(UINT message, WPARAM wparam, LPARAM lparam);
    void EnsureToolTip();
    void Open();

    HWND window_ = nullptr;
    WNDPROC base_proc_ = nullptr;
    HINSTANCE resources_ = nullptr;
    COLORREF link_colour_ = kLinkColour;
    COLORREF visited_colour_ = kLinkColour;
    COLORREF hover_colour_ = kHoverColour;
    bool hover_ = false;
    bool visited_ = false;
    bool fit_to_text_ = true;
    bool open_on_click_ = true;
    std::wstring url_;
    HCURSOR cursor_ = nullptr;
    kit::win::UniqueIcon own_cursor_;  // the fallback hand cursor, when the system has none
    HWND tooltip_ = nullptr;
};

}  // namespace Controls
