// frmAnalyzingEmail: the small modeless progress dialog of a gathering of contacts, with a
// bold heading, the item being read, the segmented progress bar (progUsers) and Cancel.
// The gathering shows it, sets the heading, the bar's Max and, for every item, the
// current line and the bar's Value; Cancel sets the cancel flag and closes the dialog.
// The window's title is the text of LNGLOADING, the button's of LNGCANCEL.
//
// Outlook's user-interface thread only; Cancel acts while the gathering lets window
// messages run.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "addin/contacts/progress_layout.h"
#include "kit/win/gdi.h"

namespace addin::contacts {

// GlobalVariables::blnCancelGathering: set by Cancel, cleared when a gathering starts.
bool& blnCancelGathering();

class frmAnalyzingEmail {
public:
    // Shown (not modal) with the heading and the hourglass.
    static std::unique_ptr<frmAnalyzingEmail> show(const std::wstring& heading);
    // Unloads the dialog (its bar back to 0, the current line cleared) unless Cancel did.
    ~frmAnalyzingEmail();
    frmAnalyzingEmail(const frmAnalyzingEmail&) = delete;
    frmAnalyzingEmail& operator=(const frmAnalyzingEmail&) = delete;

    void set_max(long max);
    void set_value(long value);
    void set_current(const std::wstring& text);

    HWND window() const { return window_; }
    // The bar as it is drawn now.
    const BarLayout& bar() const { return bar_; }

private:
    frmAnalyzingEmail() = default;
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l);
    static LRESULT CALLBACK bar_procedure(HWND window, UINT message, WPARAM w, LPARAM l);
    void paint_bar(HDC dc) const;
    void unload();

    HWND window_ = nullptr;
    HWND header_ = nullptr;
    HWND current_ = nullptr;
    HWND bar_window_ = nullptr;
    HWND cancel_ = nullptr;
    kit::win::UniqueFont header_font_;
    kit::win::UniqueFont text_font_;
    long max_ = 0;
    long value_ = 0;
    BarLayout bar_;
};

}  // namespace addin::contacts
