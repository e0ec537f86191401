/*
 * Reaches the client through the automation library and through two process starts. Connect
 * subscribes to the library's events and asks to attach; from then on on_event alone sets
 * attached_, which EnsureClientRunning waits for and get_Attached reports. StartClientWithUri and
 * EnsureClientRunning each keep the handle of the process they start, and WaitForHandOver needs
 * both. The two waits pump messages, so other code on this thread can run during them.
 */
#include "sim/client/road/email_component_double.h"

#include <optional>
#include <string>

#include <shellapi.h>

#include "kit/com/bstr.h"
#include "kit/com/variant.h"
#include "kit/win/handle.h"
#include "kit/win/registry.h"

namespace tolvo::road {

namespace {

constexpr DISPID kAttachmentStatus = 4;
constexpr long kAttached = 0;
constexpr long kAttachAgain = 4;
constexpr DWORD kStartWaitMs = 30000;
constexpr DWORD kPollMs = 100;

// "TolvoPath" of "Software\Tolvo\Phone", under HKCU, else under HKLM.
std::optional<std::wstring> ClientPath() {
    // A missing key and a missing or empty value under HKCU all lead on to HKLM.
    for (const HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        const auto key = kit::win::open_key(root, L"Software\\Tolvo\\Phone");
        if (!key) continue;
        auto path = kit::win::get_string(key.get(), L"TolvoPath");
        if (path && !path->empty()) return path;
    }
    return std::nullopt;
}

}  // namespace

void CEmailComponentDouble::final_release() {
    // The sink goes first, because on_event calls through tolvo_ and must not find it null.
    events_.reset();
    tolvo_ = nullptr;
}

STDMETHODIMP CEmailComponentDouble::Connect() {
    HRESULT hr = kit::com::create_instance(L"Tolvo4COM.Tolvo", tolvo_);
    if (FAILED(hr)) return hr;
    // Subscribed before Attach, so that a status event raised by that call is not missed.
    hr = events_.advise(tolvo_.get(), DIID__ITolvoEvents, [this](DISPID id, DISPPARAMS* params) { on_event(id, params); });
    if (FAILED(hr)) return hr;
    hr = tolvo_->put_Timeout(3000);
    if (FAILED(hr)) return hr;
    // Success here does not mean attached; that is known only once on_event has seen status 0.
    return tolvo_->Attach(5, VARIANT_FALSE);
}

void CEmailComponentDouble::on_event(DISPID id, DISPPARAMS* params) {
    if (id != kAttachmentStatus || !params || params->cArgs != 1) return;
    const std::optional<long> status = kit::com::Variant::to_long(params->rgvarg[0]);
    if (!status) return;
    // Any other status clears the flag again, so a lost attachment shows in get_Attached.
    attached_ = *status == kAttached;
    if (attached_) tolvo_->put_Timeout(2000);
    if (*status == kAttachAgain) tolvo_->Attach(5, VARIANT_FALSE);
}

// Connect has to come first: without its event subscription nothing sets attached_, and the wait
// runs its full 30 seconds. S_OK is also the result when that time runs out, so the caller must
// check get_Attached.
STDMETHODIMP CEmailComponentDouble::EnsureClientRunning() {
    if (attached_) return S_FALSE;
    const auto path = ClientPath();
    if (!path) return E_UNEXPECTED;
    // The path is quoted because it may contain spaces and CreateProcessW takes the program from
    // this line. The string is not const, since that function may write to the buffer.
    std::wstring command_line = L"\"" + *path + L"\" /nosplash /minimized";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started))
        return HRESULT_FROM_WIN32(GetLastError());
    const kit::win::UniqueKernelHandle thread(started.hThread);
    plain_start_.reset(started.hProcess);

    // The attachment event comes through this thread's messages.
    const ULONGLONG begun = GetTickCount64();
    while (!attached_ && GetTickCount64() - begun <= kStartWaitMs) {
        // Wakes at least every 100 ms, so the deadline is checked even when no message comes.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kPollMs, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(message.wParam));
                break;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return S_OK;
}

STDMETHODIMP CEmailComponentDouble::StartClientWithUri(BSTR uri) {
    const auto path = ClientPath();
    if (!path) return E_UNEXPECTED;
    // The quotes keep the switch and its URI together as one argument even if the URI contains a
    // space.
    const std::wstring parameters = L"\"/uri:" + kit::com::to_wstring(uri) + L"\"";
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // Without this flag the shell returns no process handle, and WaitForHandOver would have
    // nothing to wait for.
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpFile = path->c_str();
    info.lpParameters = parameters.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (ShellExecuteExW(&info)) uri_start_.reset(info.hProcess);
    return S_OK;
}

STDMETHODIMP CEmailComponentDouble::WaitForHandOver(long timeout_ms) {
    // Both starts must have left a handle. If EnsureClientRunning returned S_FALSE on its first
    // call, it started no process and plain_start_ is empty.
    if (!uri_start_ || !plain_start_) return E_UNEXPECTED;
    const HANDLE starts[] = {uri_start_.get(), plain_start_.get()};
    const ULONGLONG begun = GetTickCount64();
    for (;;) {
        const ULONGLONG passed = GetTickCount64() - begun;
        if (passed >= static_cast<ULONGLONG>(timeout_ms)) return HRESULT_FROM_WIN32(ERROR_TIMEOUT);
        // The remaining time is worked out anew on each round, so a stream of messages cannot
        // prolong the wait: with 10000 ms and 2500 passed, it waits 7500 at most.
        const DWORD woke = MsgWaitForMultipleObjects(2, starts, FALSE, static_cast<DWORD>(timeout_ms - passed), QS_ALLINPUT);
        // The end of either process will do, since either start may be the one that hands over and
        // exits.
        if (woke == WAIT_OBJECT_0 || woke == WAIT_OBJECT_0 + 1) return S_OK;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

STDMETHODIMP CEmailComponentDouble::get_Attached(VARIANT_BOOL* value) {
    if (!value) return E_POINTER;
    *value = attached_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

}  // namespace tolvo::road
