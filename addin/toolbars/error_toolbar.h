// cErrorToolbar: while the add-in is in error mode, the one wide button that stands for
// the whole toolbar. Its caption and picture follow the settings owner's error state; its
// click offers the client's download page (client not found), the uninstaller (components
// missing) or the update check (forced upgrade), and does nothing while loading.
//
// Outlook's user-interface thread only.
#pragma once

#include <string>

#include "addin/toolbars/button_click.h"
#include "shared/runtime/late_object.h"

namespace addin::toolbars {

inline constexpr wchar_t kErrorButtonTag[] = L"tolvo_tbb_error_button";
// The client's download page, opened in the web browser.
inline constexpr wchar_t kDownloadPage[] = L"https://www.tolvo.com/go/download/";

class cErrorToolbar {
public:
    shared::LateObject objErrorButton;

    void subAddErrorToolbar(const shared::LateObject& controls);
    void objErrorButton_Click(const shared::LateObject& Ctrl, bool& CancelDefault);

private:
    ButtonClick click_;
};

// The error button's caption and picture for an error state; both empty for a state that
// has none.
struct ErrorButtonLook {
    std::wstring caption;
    std::wstring picture;
};
ErrorButtonLook error_button_look(short error_state);

}  // namespace addin::toolbars
