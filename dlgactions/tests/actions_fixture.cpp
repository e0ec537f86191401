/*
 * Creates the dialog object under test, builds steps that act on its windows, and starts the
 * simulated client. A step returns false while its window or text box is not there yet and true
 * once it has acted. Failures are reported through return values, a null dialog or started(), so
 * tests must check these before going on.
 */
#include "dlgactions/tests/actions_fixture.h"

#include "kit/com/bstr.h"
#include "kit/com/server.h"

namespace dlgactions_testing {

using kit::com::Bstr;
using kit::com::ComPtr;

const wchar_t kTradeMark[] = L"Tolvo Test";

namespace {

BOOL CALLBACK collect_edits(HWND child, LPARAM data) {
    wchar_t name[32] = {};
    GetClassNameW(child, name, 32);
    // Compares the whole class name, so only plain edit controls are collected; returning TRUE
    // keeps the enumeration going.
    if (_wcsicmp(name, L"Edit") == 0) reinterpret_cast<std::vector<HWND>*>(data)->push_back(child);
    return TRUE;
}

}  // namespace

ComPtr<IDlgActions> create_dialog(const std::wstring& short_name) {
    ComPtr<IDlgActions> dialog;
    if (FAILED(kit::com::create_instance(L"T4OLDlgActions.DlgActions", dialog, CLSCTX_ALL))) return nullptr;
    dialog->put_ShortName(Bstr(short_name).get());
    dialog->put_TradeMarkName(Bstr(kTradeMark).get());
    dialog->put_LanguageTranslator(dlgsettings_testing::english_translator().get());
    return dialog;
}

std::vector<HWND> text_boxes(HWND window) {
    std::vector<HWND> boxes;
    EnumChildWindows(window, collect_edits, reinterpret_cast<LPARAM>(&boxes));
    return boxes;
}

DialogDriver::Step type_into(const std::wstring& title, size_t index, const std::wstring& text) {
    return [title, index, text] {
        HWND window = find_window(title);
        if (!window) return false;
        const auto boxes = text_boxes(window);
        // The index counts from 0, so index 1 needs at least two boxes.
        if (boxes.size() <= index) return false;
        SetWindowTextW(boxes[index], text.c_str());
        return true;
    };
}

DialogDriver::Step close_window(const std::wstring& title) {
    return [title] {
        HWND window = find_window(title);
        if (!window) return false;
        // Posted rather than sent, so the step returns without waiting for the window to close.
        PostMessageW(window, WM_CLOSE, 0, 0);
        return true;
    };
}

bool gone(const std::wstring& title) { return find_window(title) == nullptr; }

SimulatedClient::SimulatedClient()
    : process_(L"" TOLVO_BINARY_DIR "/bin/tolvo.exe", L"" TOLVO_SOURCE_DIR "/sim/client/fixtures/default.ini") {
    // Each stage needs the one before it. Any failure leaves started_ false, and tolvo() may then
    // be null.
    if (!process_.Start(L" /nosplash /minimized", kTimeoutMs)) return;
    if (FAILED(kit::com::create_instance(L"Tolvo4COM.Tolvo", tolvo_))) return;
    started_ = SUCCEEDED(tolvo_->Attach(5, VARIANT_TRUE));
}

}  // namespace dlgactions_testing
