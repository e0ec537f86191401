// The add-in's message box: titled with the product title and version, shown while the
// busy lock is held, so timers and events that ask for it wait.
//
// Outlook's user-interface thread only.
#pragma once

#include <string>

namespace modMain {

// "Tolvo Toolbar for Outlook v.<major>.0.<revision>" and the text, in a MessageBox style
// (16 critical OK, 4 Yes/No, ...); the pressed button (6 Yes, 7 No, 1 OK).
int fncMsgBox(const std::wstring& text, unsigned style);

}  // namespace modMain
