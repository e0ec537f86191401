// What the actions dialog's tests share: the class created and set up as the e-mail
// component does (three puts), the windows of this process found by title, their text
// boxes, and the simulated client in a process of its own whose records are read back.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Tolvo4COM.h"
#include "dlgs-actions-lib.h"
#include "dlgsettings/tests/dialog_driver.h"
#include "kit/com/com_ptr.h"
#include "sim/client/testing/client_process.h"

namespace dlgactions_testing {

using dlgsettings_testing::DialogDriver;
using dlgsettings_testing::find_control;
using dlgsettings_testing::find_window;
using dlgsettings_testing::press;
using dlgsettings_testing::text_of;

constexpr DWORD kTimeoutMs = 20000;
extern const wchar_t kTradeMark[];

// "T4OLDlgActions.DlgActions" with ShortName, TradeMarkName and an English translator put.
kit::com::ComPtr<IDlgActions> create_dialog(const std::wstring& short_name = L"Outlook");
// The text boxes (class Edit) of a window, in the order they were made.
std::vector<HWND> text_boxes(HWND window);
// A step that waits for the window and types the text into its n-th text box.
DialogDriver::Step type_into(const std::wstring& title, size_t index, const std::wstring& text);
// A step that closes the window with its frame's close box.
DialogDriver::Step close_window(const std::wstring& title);
// True when no top-level window of this process has that title.
bool gone(const std::wstring& title);

// The simulated client started for the test, and the automation object attached to it.
class SimulatedClient {
public:
    SimulatedClient();
    bool started() const { return started_; }
    kit::com::ComPtr<ITolvo>& tolvo() { return tolvo_; }
    tolvo::testing::ClientProcess& process() { return process_; }
    std::vector<std::wstring> actions() const { return process_.ReadRecords(L"actions.log"); }

private:
    tolvo::testing::ClientProcess process_;
    kit::com::ComPtr<ITolvo> tolvo_;
    bool started_ = false;
};

}  // namespace dlgactions_testing
