#include "addin/core/error_handling.h"

#include <windows.h>

#include "addin/core/lang_keys.h"
#include "addin/core/message_box.h"
#include "addin/core/outlook_helpers.h"
#include "addin/core/product.h"
#include "addin/core/runtime_hooks.h"
#include "addin/toolbars/own_module.h"
#include "shared/outlook/outlook_code.h"
#include "shared/registry/simple_reg.h"
#include "shared/runtime/error_report.h"
#include "shared/runtime/guard.h"
#include "shared/runtime/trace.h"

namespace modErroHandling {

using kit::com::Variant;
using shared::ignoring_errors;

namespace {

const wchar_t kCrLf[] = L"\r\n";

struct RunState {
    bool error_flag = false;
    bool report_shown = false;
    bool handling = false;  // the handler is running (its clean-up may report again)
    std::wstring report;
} run;

const WindowWork* innermost_work = nullptr;

void release_all() {
    ignoring_errors([] {
        if (addin::runtime_hooks().release_all) addin::runtime_hooks().release_all();
    });
}

// The release after an error waits until the stack of the procedure that failed has
// unwound: its callers, and the modal loop of the report's box under them, still use what
// the release frees. A message-only window of the add-in's own gets the request posted and
// releases when the thread's message loop hands it over. Errors of that clean-up only keep
// the run in error mode.
class PendingRelease {
public:
    PendingRelease() = default;
    PendingRelease(const PendingRelease&) = delete;
    PendingRelease& operator=(const PendingRelease&) = delete;
    ~PendingRelease() { drop(); }

    void post() {
        if (pending_) return;
        if (!window_) create();
        pending_ = window_ && PostMessageW(window_, kRelease, 0, 0);
        // Without a window there is no later: the release happens now, as it always did.
        if (!pending_) release_now();
    }
    // A new run or the end of the connection: no release is owed any more.
    void drop() {
        pending_ = false;
        if (!window_) return;
        DestroyWindow(window_);
        window_ = nullptr;
        // The class names this module's code: it goes with the window.
        UnregisterClassW(kClass, addin::toolbars::own_module());
    }

private:
    static constexpr UINT kRelease = WM_APP + 1;
    static constexpr wchar_t kClass[] = L"TolvoAddinPendingRelease";

    void create() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = window_proc;
        wc.hInstance = addin::toolbars::own_module();
        wc.lpszClassName = kClass;
        RegisterClassW(&wc);
        window_ = CreateWindowExW(0, kClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    }
    static void release_now() {
        const bool outer = run.handling;
        run.handling = true;
        release_all();
        run.handling = outer;
    }
    static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wp, LPARAM lp);

    HWND window_ = nullptr;
    bool pending_ = false;
} pending_release;

LRESULT CALLBACK PendingRelease::window_proc(HWND window, UINT message, WPARAM wp, LPARAM lp) {
    if (message != kRelease) return DefWindowProcW(window, message, wp, lp);
    if (pending_release.pending_) {
        pending_release.pending_ = false;
        release_now();
    }
    return 0;
}

shared::ErrorReportTexts report_texts() {
    return {modLangs::LNGERRINAPP(), modLangs::LNGERRTHISERROR(), modLangs::LNGERRSYSTEMERROR(),
            modLangs::LNGSUBROUTINE(), modLangs::LNGERRLINE()};
}

void show_and_offer_report(const shared::ErrorDetails& e) {
    modAPI::subTraceErrorLine(e.number, e.line, L"OUT::" + e.procedure, e.description);
    const shared::ErrorReportTexts texts = report_texts();
    run.report = shared::error_report_body(
        texts, fncGetLastStep(), e,
        shared::product_line(addin::kProductTitle, addin::kProductCode, addin::kAddinVersion));
    const std::wstring dialog = shared::error_report_heading(texts) + run.report + kCrLf + kCrLf +
                                modLangs::LNGERRSENDREPORT() + L"?";
    run.report_shown = true;
    if (modMain::fncMsgBox(dialog, MB_YESNO) != IDYES) return;
    ignoring_errors([] {
        run.report += std::wstring(kCrLf) + L"Outlook Version: " + modOutlookCode::oua.text(L"Version") + kCrLf;
    });
    if (!modOutlookCode::oua) modOutlookCode::subStartOutlook(6);
    subSendErrorReport(e.procedure, L"", e.line);
}

void addin_error_handler(const shared::ErrorDetails& e) {
    const auto& hooks = addin::runtime_hooks();
    bool connected = false;
    ignoring_errors([&] { connected = hooks.connected && hooks.connected(); });
    if (!connected) return;
    if (WindowWork::innermost_window_closed()) {
        ignoring_errors([&] { modAPI::subTraceErrorLine(e.number, e.line, e.procedure, e.description); });
        return;
    }
    if (run.handling) {
        // An error of the handler's own clean-up: the run is already in error mode.
        subSetErrorFlag();
        return;
    }
    run.handling = true;
    if (!run.report_shown) ignoring_errors([&] { show_and_offer_report(e); });
    pending_release.post();
    subSetErrorFlag();
    run.handling = false;
}

}  // namespace

void subStartRun() {
    pending_release.drop();
    run = RunState{};
    shared::set_error_handler(addin_error_handler);
}

void subEndRun() { pending_release.drop(); }

WindowWork::WindowWork(const bool& window_closed) noexcept : window_closed_(window_closed), outer_(innermost_work) {
    innermost_work = this;
}

WindowWork::~WindowWork() { innermost_work = outer_; }

bool WindowWork::innermost_window_closed() noexcept { return innermost_work && innermost_work->window_closed_; }

void subSetErrorFlag() { run.error_flag = true; }

bool fncIsErrorMode() {
    std::optional<bool> settings_error;
    ignoring_errors([&] {
        if (addin::runtime_hooks().settings_error_mode) settings_error = addin::runtime_hooks().settings_error_mode();
    });
    return !settings_error || *settings_error || run.error_flag;
}

std::wstring fncGetErrorReport() { return run.report; }

void subGlobalErrorMessageRuntime(const std::wstring& text) {
    modAPI::subTraceError(L"modErroHandling::subGlobalErrorMessageRuntime", text);
    modMain::fncMsgBox(text, MB_ICONHAND | MB_OK);
}

int fncGlobalErrorMessage(const std::wstring& text) {
    modAPI::subTraceError(L"modErroHandling::fncGlobalErrorMessage", text);
    return modMain::fncMsgBox(text, MB_ICONHAND | MB_OK);
}

void subSendErrorReport(const std::wstring& procedure, const std::wstring& extra, long line) {
    const bool made = ignoring_errors([&] {
        shared::LateObject mail = modOutlookCode::oua.call_object(L"CreateItem", {Variant(0L)});
        mail.put(L"To", Variant(addin::error_report_address()));
        mail.put(L"Subject", Variant(L"Error in " + std::wstring(addin::kProductCode) + L" " +
                                     std::to_wstring(addin::kAddinVersion.revision) + L"  " + procedure + extra +
                                     L"  " + std::to_wstring(line)));
        mail.put(L"Body", Variant(run.report));
        mail.call(L"Save");
        mail.call(L"Display");
    });
    if (!made) fncGlobalErrorMessage(L"Failed to send error email using MS Outlook!");
    pending_release.post();
}

}  // namespace modErroHandling

namespace addin {

std::wstring error_report_address() {
    std::wstring address;
    shared::ignoring_errors([&] {
        shared::cSimpleReg reg;
        reg.RegRoot = shared::kHkeyCurrentUser;
        reg.RegPath = kOptionsKey;
        address = shared::text_of(reg.ReadValue(kErrorReportAddressValue, kit::com::Variant(L"")));
    });
    return address;
}

}  // namespace addin
