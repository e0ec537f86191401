/*
 * Runs one update check on its own thread. UpdateThreadProc passes the start block to run_thread,
 * which takes ownership, checks the block and enters an apartment. There run_worker unmarshals the
 * main object, signals the starter, asks the service through QueryUpdate and gives the reply to
 * MakeUpdate. ServiceFor supplies the address and code from the options. The order matters: the
 * block is read before the started event is set, and COM objects are released before the apartment
 * closes.
 */
#include "emailcomponent/update/update_worker.h"

#include "emailcomponent/core/registry_text.h"
#include "emailcomponent/core/worker_threads.h"
#include "emailcomponent/update/http_get.h"
#include "emailcomponent/update/update_reply.h"
#include "kit/com/bstr.h"
#include "kit/com/guard.h"

namespace tec::update {

using kit::com::Bstr;
using kit::com::ComPtr;

// A non-null block.tec_stream means run_worker never took the data. CoReleaseMarshalData reads
// from the stream's current position, hence the seek to the start. The stream member is still
// alive here, since members are destroyed after this body.
UpdateStart::~UpdateStart() {
    // Marshalled data the worker never took.
    if (block.tec_stream && stream) {
        LARGE_INTEGER start{};
        stream->Seek(start, STREAM_SEEK_SET, nullptr);
        CoReleaseMarshalData(stream.get());
    }
}

HRESULT ServiceFor(IOptions* options, std::wstring& base, std::wstring& code) {
    base.clear();
    code.clear();
    if (!options) return E_INVALIDARG;
    Bstr trade_mark;
    HRESULT hr = options->get_TradeMarkName(trade_mark.put());
    if (FAILED(hr)) return hr;
    const auto host_code = HostApplicationCode(trade_mark.view());
    if (!host_code) return E_FAIL;
    code = *host_code;
    Bstr key;
    // A missing key, value or usable address is no failure: base stays empty and the result is
    // still S_OK, so callers must test base.
    if (SUCCEEDED(options->get_RegKey(key.put())) && key.length() > 0) {
        std::wstring stored;
        if (RegOpenReadString(HKEY_CURRENT_USER, key.get(), kServiceValue, stored) == S_OK)
            if (auto usable = ServiceBase(stored)) base = *usable;
    }
    return S_OK;
}

HRESULT QueryUpdate(ITEC* tec, const std::wstring& version, std::wstring& reply) {
    reply.clear();
    if (!tec) return E_INVALIDARG;
    ComPtr<IOptions> options;
    HRESULT hr = tec->get_Options(options.put());
    if (FAILED(hr)) return hr;
    if (!options) return E_INVALIDARG;
    std::wstring base, code;
    if (FAILED(hr = ServiceFor(options.get(), base, code))) return hr;
    if (code.empty()) return E_FAIL;
    // No address is stored, so nothing is sent and the reply stays empty.
    if (base.empty()) return S_FALSE;
    return HttpGetText(UpdateRequestAddress(base, code, version), reply);
}

namespace {

HRESULT run_worker(UpdateStart& start) {
    UpdateStartBlock& block = start.block;
    if (!block.started_event || !block.release_event || !block.tec_stream) return E_INVALIDARG;
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), block.release_event, GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return LastErrorResult();
    kit::win::UniqueKernelHandle release(copy);
    ComPtr<ITEC> tec;
    // The pointer is cleared before the call, so the destructor will not release the same
    // marshalled data again. A failed unmarshal shows as a null tec, tested after the event is
    // set.
    CoUnmarshalInterface(std::exchange(block.tec_stream, nullptr), IID_ITEC, tec.put_void());
    const std::wstring version = block.version ? block.version : L"";
    const bool automatic = block.automatic != 0;
    // Set before the request, so the starter's wait does not include the time the service takes.
    if (!SetEvent(block.started_event)) return LastErrorResult();
    if (!tec) return E_UNEXPECTED;
    tec->UpdateBusy_Set();
    std::wstring reply;
    // The result is not used: MakeUpdate is called either way, and an empty reply stands for no
    // answer.
    QueryUpdate(tec.get(), version, reply);
    const HRESULT hr =
        tec->MakeUpdate(Bstr(version).get(), Bstr(reply).get(), automatic ? VARIANT_TRUE : VARIANT_FALSE);
    tec->UpdateBusy_Reset();
    return hr;
}

DWORD run_thread(std::shared_ptr<UpdateStart>* argument) {
    if (!argument || !*argument) {
        delete argument;
        return static_cast<DWORD>(-1);
    }
    // The worker's share moves into a local and the heap holder is deleted, so each later return
    // drops the share by itself.
    std::shared_ptr<UpdateStart> start = std::move(*argument);
    delete argument;
    if (start->block.magic != kStartBlockMagic) return static_cast<DWORD>(-2);
    if (start->block.size != sizeof(UpdateStartBlock)) return static_cast<DWORD>(-3);
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return static_cast<DWORD>(-4);
    const HRESULT hr = kit::com::guarded([&] { return run_worker(*start); });
    // If this is the last share, the destructor may call COM, so it goes before CoUninitialize.
    start.reset();
    CoUninitialize();
    return SUCCEEDED(hr) ? 0 : static_cast<DWORD>(-100);
}

}  // namespace

DWORD WINAPI UpdateThreadProc(void* argument) {
    HMODULE module = HoldModule();
    // run_thread is an argument, so it has finished and its locals are gone before EndWorkerThread
    // starts.
    EndWorkerThread(module, run_thread(static_cast<std::shared_ptr<UpdateStart>*>(argument)));
}

}  // namespace tec::update
