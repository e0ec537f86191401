// CTEC: the update check's members: starting the worker (automatic from Connect, manual
// from CheckUpdate), the decision on the worker's reply (MakeUpdate) with its message
// boxes and the download page, and the busy counter.
#include "emailcomponent/core/tec.h"

#include <shellapi.h>

#include "emailcomponent/core/text_tools.h"
#include "emailcomponent/core/worker_threads.h"
#include "emailcomponent/update/update_reply.h"
#include "emailcomponent/update/update_worker.h"
#include "kit/com/bstr.h"
#include "kit/com/guard.h"

using kit::com::Bstr;
using kit::com::ComPtr;
using tec::update::Message;
using tec::update::Reply;

// Starts one worker thread at a time. An older worker is told to finish and waited for first; then
// the new one gets its own event handles, a marshalled ITEC and the version, and the call waits
// until the worker reports that it has started or has ended.
HRESULT CTEC::start_update_check(const std::wstring& version, bool automatic) {
    if (!release_update_event_) return E_UNEXPECTED;
    if (update_thread_) {
        if (!SetEvent(release_update_event_.get())) return tec::LastErrorResult();
        const HANDLE old = update_thread_.get();
        // When the old worker does not end within the limit, update_thread_ keeps its handle, so
        // the next start waits for the same thread again.
        if (!tec::PumpingWait(&old, 1, tec::update::kOldWorkerWaitMs)) return E_FAIL;
        update_thread_.reset();
    }
    // The reset has to follow the old worker's end: earlier, that worker could miss the signal;
    // left out, the new worker would find its release event already set.
    if (!ResetEvent(release_update_event_.get())) return tec::LastErrorResult();

    auto start = std::make_shared<tec::update::UpdateStart>();
    start->started.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!start->started) return tec::LastErrorResult();
    HANDLE release = nullptr;
    // The duplicate is a second handle to the same event. The worker's copy stays valid if this
    // object closes its own, and a SetEvent here still reaches it.
    if (!DuplicateHandle(GetCurrentProcess(), release_update_event_.get(), GetCurrentProcess(), &release, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return tec::LastErrorResult();
    start->release.reset(release);
    ComPtr<IUnknown> self;
    HRESULT hr = static_cast<ITEC*>(this)->QueryInterface(IID_IUnknown, self.put_void());
    if (FAILED(hr)) return hr;
    if (!self) return E_UNEXPECTED;
    // An interface pointer must not be used directly from another apartment, so the worker
    // receives ITEC as a stream to unmarshal on its own thread.
    if (FAILED(hr = CoMarshalInterThreadInterfaceInStream(IID_ITEC, self.get(), start->stream.put()))) return hr;
    if (!start->stream) return E_UNEXPECTED;
    start->version = version;
    // The block holds raw pointers and handles owned by start. It is valid only while start lives,
    // and start->version must not change once c_str() has been taken.
    start->block.tec_stream = start->stream.get();
    start->block.release_event = start->release.get();
    start->block.started_event = start->started.get();
    start->block.automatic = automatic ? 1 : 0;
    start->block.version = start->version.c_str();

    // The heap copy is the thread's own reference to the start data, which keeps it alive if this
    // function gives up waiting and returns. It is deleted here only on the two paths where the
    // thread never ran.
    auto* argument = new std::shared_ptr<tec::update::UpdateStart>(start);
    kit::win::UniqueKernelHandle worker(
        CreateThread(nullptr, 0, &tec::update::UpdateThreadProc, argument, CREATE_SUSPENDED, nullptr));
    if (!worker) {
        hr = tec::LastErrorResult();
        delete argument;
        return hr;
    }
    if (ResumeThread(worker.get()) == static_cast<DWORD>(-1)) {
        hr = tec::LastErrorResult();
        TerminateThread(worker.get(), 0);  // it never ran
        delete argument;
        return hr;
    }
    const HANDLE handles[] = {start->started.get(), worker.get()};
    const auto signalled = tec::PumpingWait(handles, 2, tec::update::kStartedWaitMs);
    // Index 1 is the thread handle: the worker ended without the started event being seen first.
    // Its handle is dropped, so the next start has nothing to wait for.
    if (signalled && *signalled == 1) return E_ABORT;
    // Started, or still starting after the limit: the next start waits for this worker.
    update_thread_ = std::move(worker);
    return signalled ? S_OK : E_FAIL;
}

STDMETHODIMP CTEC::CheckUpdate(BSTR curVersion, VARIANT_BOOL* pvtfStarted) {
    if (!pvtfStarted) return E_INVALIDARG;
    *pvtfStarted = VARIANT_TRUE;
    return kit::com::guarded([&] {
        ++update_busy_;
        // SysStringLen gives 0 for a null BSTR too, so both null and empty fall back to version_.
        const std::wstring version = SysStringLen(curVersion) ? kit::com::to_wstring(curVersion) : version_;
        // The result is not passed on: the caller gets S_OK and VARIANT_TRUE even when an older
        // worker that still hangs keeps this check from starting.
        start_update_check(version, false);
        --update_busy_;
        return S_OK;
    });
}

// Classify turns the two versions into a reply, and MessageFor picks the box for it, taking into
// account whether the check was automatic. Each box is modal, so the call returns only after the
// user has answered.
STDMETHODIMP CTEC::MakeUpdate(BSTR oldVer, BSTR newVer, VARIANT_BOOL isAuto) {
    if (!options_) return E_UNEXPECTED;
    return kit::com::guarded([&] {
        std::wstring base, code;
        tec::update::ServiceFor(options_.get(), base, code);
        Bstr title_text;
        options_->get_TradeMarkName(title_text.put());
        const std::wstring title = title_text.str();
        auto text = [&](const wchar_t* key, const wchar_t* fallback) {
            // The product name goes in after the translation, so translated and fallback texts can
            // both carry the {{product}} mark.
            return tec::ReplaceAll(Translate(key, fallback), L"{{product}}", title);
        };
        auto box = [&](const std::wstring& message, UINT style) {
            // The boxes have no owner window; MB_TASKMODAL is what disables the thread's other
            // top-level windows meanwhile.
            return MessageBoxW(nullptr, message.c_str(), title.c_str(), style);
        };
        auto open_download_page = [&] {
            if (base.empty()) return;
            const std::wstring page = tec::update::DownloadPageAddress(base, code);
            ShellExecuteW(nullptr, L"open", page.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        };
        auto upgrade_mode = [&](bool forced, bool started) {
            // The arguments go out as shorts with the VARIANT_BOOL values -1 and 0: an accepted
            // optional upgrade fires (0, -1), a declined forced one (-1, 0).
            fire(4, {kit::com::Variant(static_cast<short>(forced ? -1 : 0)),
                     kit::com::Variant(static_cast<short>(started ? -1 : 0))});
        };
        constexpr UINT kError = MB_TASKMODAL | MB_ICONERROR;           // 0x2010
        constexpr UINT kQuestion = MB_TASKMODAL | MB_ICONINFORMATION | MB_YESNO;  // 0x2044
        constexpr UINT kInformation = MB_TASKMODAL | MB_ICONINFORMATION;  // 0x2040

        const Reply reply = tec::update::Classify(kit::com::to_view(oldVer), kit::com::to_view(newVer));
        switch (tec::update::MessageFor(reply, isAuto != VARIANT_FALSE)) {
            case Message::NoConnection:
                box(text(L"LNGNOCONNECTION", L"Cannot establish a connection!"), kError);
                break;
            case Message::ForcedUpgrade:
                // Set before the box opens and kept whatever the answer is. An optional new
                // version does not touch it.
                upgrade_mode_ = VARIANT_TRUE;
                if (box(text(L"LNGFORCEDUPGRADE",
                             L"There is a new version of {{product}} available. You have to upgrade!"),
                        kQuestion) == IDYES) {
                    upgrade_mode(true, true);
                    open_download_page();
                } else {
                    box(text(L"LNGFORCEDUPGRADEDIS", L"You chose not to upgrade, the toolbar will be disabled."),
                        kInformation);
                    upgrade_mode(true, false);
                }
                break;
            case Message::NewVersion:
                if (box(text(L"LNGNEWVERSIONAVAILABLE", L"New version of {{product}} is available. Would you like to "
                                                        L"download and install new version?"),
                        kQuestion) == IDYES) {
                    upgrade_mode(false, true);
                    open_download_page();
                }
                break;
            case Message::Latest:
                box(text(L"LNGNOUPGRADE", L"You have the latest version of the {{product}}."), kInformation);
                break;
            case Message::None:
                break;
        }
        // S_FALSE reports a missing answer even when an automatic check showed no box for it.
        return reply == Reply::NoAnswer ? S_FALSE : S_OK;
    });
}

STDMETHODIMP CTEC::IsUpdateBusy(VARIANT_BOOL* _pvtfIsBusy) {
    if (!_pvtfIsBusy) return E_INVALIDARG;
    *_pvtfIsBusy = update_busy_ > 0 ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

STDMETHODIMP CTEC::UpdateBusy_Set() {
    ++update_busy_;
    return S_OK;
}

STDMETHODIMP CTEC::UpdateBusy_Reset() {
    --update_busy_;
    return S_OK;
}
