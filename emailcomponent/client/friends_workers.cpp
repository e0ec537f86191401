// CTEC: the friends workers. The fill worker copies the client's friends into the main
// object's friends collection once the client has attached and completes the main
// object's initialisation; the friends request worker reports the friends that the address
// book does not know. Each runs on its own thread in its own single-threaded apartment and
// reaches the main object and the client only through proxies marshalled to it.
//
// A worker thread keeps the module loaded while it runs and leaves it with
// FreeLibraryAndExitThread, so no code of the module runs after the module may unload.
#include "emailcomponent/addressbook/client_users.h"
#include "emailcomponent/client/client_texts.h"
#include "emailcomponent/core/tec.h"
#include "kit/com/bstr.h"
#include "kit/com/guard.h"

using kit::com::Bstr;
using kit::com::ComPtr;
using tec::FriendsStartBlock;
using tec::FriendsWorkerContext;

namespace {

HRESULT last_error() { return HRESULT_FROM_WIN32(GetLastError()); }

// Waits for one of the handles while COM calls (and this thread's messages) can enter.
// The index of the handle, or nothing when the time ran out or the wait failed.
std::optional<DWORD> pumping_wait(const HANDLE* handles, DWORD count, DWORD timeout_ms) {
    DWORD index = 0;
    const HRESULT hr = CoWaitForMultipleHandles(0, timeout_ms, count, const_cast<HANDLE*>(handles), &index);
    if (hr != S_OK) return std::nullopt;
    return index;
}

// The common beginning of both workers: the release event duplicated for this thread,
// both interfaces unmarshalled (the streams are taken out of the block), the starter told.
HRESULT begin_worker(FriendsStartBlock& block, FriendsWorkerContext& worker) {
    if (!block.tec_stream || !block.client_stream || !block.release_event || !block.started_event) return E_INVALIDARG;
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), block.release_event, GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return last_error();
    worker.release.reset(copy);
    if (!worker.release) return E_UNEXPECTED;
    worker.interval = block.interval;
    // Taking a stream clears its field; the starter releases the streams themselves.
    CoUnmarshalInterface(std::exchange(block.client_stream, nullptr), IID_ITolvo, worker.client.put_void());
    CoUnmarshalInterface(std::exchange(block.tec_stream, nullptr), IID_ITEC, worker.tec.put_void());
    // The block lives on the starter's stack: not touched once the starter runs on.
    if (!SetEvent(block.started_event)) return last_error();
    Sleep(5);
    if (!worker.tec || !worker.client) return E_UNEXPECTED;
    return S_OK;
}

DWORD run_worker(void* argument, HRESULT (*body)(FriendsWorkerContext&)) {
    auto* block = static_cast<FriendsStartBlock*>(argument);
    if (!block) return static_cast<DWORD>(-1);
    if (block->magic != tec::kStartBlockMagic) return static_cast<DWORD>(-2);
    if (block->size != sizeof(FriendsStartBlock)) return static_cast<DWORD>(-3);
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return static_cast<DWORD>(-4);
    HRESULT hr = E_FAIL;
    {
        FriendsWorkerContext worker;
        hr = begin_worker(*block, worker);
        if (SUCCEEDED(hr)) hr = kit::com::guarded([&] { return body(worker); });
    }
    CoUninitialize();
    return SUCCEEDED(hr) ? 0 : static_cast<DWORD>(-100);
}

// The thread's reference on the module, taken before the thread could run any further.
[[noreturn]] void end_thread(HMODULE module, DWORD code) { FreeLibraryAndExitThread(module, code); }

HMODULE hold_module() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&hold_module), &module);
    return module;
}

}  // namespace

DWORD WINAPI CTEC::FillFriendsThreadProc(void* block) {
    HMODULE module = hold_module();
    end_thread(module, run_worker(block, &CTEC::FillFriendsWorker));
}

DWORD WINAPI CTEC::FriendsThreadProc(void* block) {
    HMODULE module = hold_module();
    end_thread(module, run_worker(block, &CTEC::FriendsWorker));
}

// ---------------------------------------------------------------------------------------
// Starting

HRESULT CTEC::StartFillFriends() { return start_worker(true, 0); }

STDMETHODIMP CTEC::GetFriendsAsync(long msInterval) {
    return kit::com::guarded([&] { return start_worker(false, msInterval); });
}

HRESULT CTEC::start_worker(bool fill, long interval_ms) {
    auto& release = fill ? release_fill_friends_event_ : release_friends_event_;
    auto& thread = fill ? fill_friends_thread_ : friends_thread_;
    if (!client_.client() || !client_.attached() || !release || (fill && !friends_)) return E_UNEXPECTED;
    if (fill) {
        if (!options_) return E_UNEXPECTED;
        VARIANT_BOOL create = VARIANT_FALSE;
        HRESULT hr = options_->get_AutoCreateContacts(&create);
        if (FAILED(hr)) return hr;
        if (create != VARIANT_TRUE) return S_FALSE;
    }
    if (thread) {
        if (!SetEvent(release.get())) return last_error();
        const HANDLE old = thread.get();
        if (!pumping_wait(&old, 1, tec::kOldWorkerWaitMs)) return E_FAIL;
        thread.reset();
    }
    if (!ResetEvent(release.get())) return last_error();
    if (fill) {
        long count = 0;
        HRESULT hr = friends_->get_Count(&count);
        if (FAILED(hr)) return hr;
        if (count != 0) return S_FALSE;
    }
    kit::win::UniqueKernelHandle started(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!started) return last_error();

    ComPtr<IUnknown> client_unknown, tec_unknown;
    HRESULT hr = client_.client()->QueryInterface(IID_IUnknown, client_unknown.put_void());
    if (FAILED(hr)) return hr;
    hr = static_cast<ITEC*>(this)->QueryInterface(IID_IUnknown, tec_unknown.put_void());
    if (FAILED(hr)) return hr;
    if (!client_unknown || !tec_unknown) return E_UNEXPECTED;
    ComPtr<IStream> client_stream, tec_stream;
    hr = CoMarshalInterThreadInterfaceInStream(IID_ITolvo, client_unknown.get(), client_stream.put());
    if (FAILED(hr)) return hr;
    hr = CoMarshalInterThreadInterfaceInStream(IID_ITEC, tec_unknown.get(), tec_stream.put());
    if (FAILED(hr)) {
        CoReleaseMarshalData(client_stream.get());
        return hr;
    }

    FriendsStartBlock block{tec::kStartBlockMagic, sizeof(FriendsStartBlock), tec_stream.get(), client_stream.get(),
                            release.get(), started.get(), static_cast<DWORD>(interval_ms < 0 ? 0 : interval_ms), 0};
    // The worker takes the streams out of the block; the marshalled data it left is
    // released here (the streams themselves go with their holders).
    auto release_streams = [&] {
        for (IStream* left : {block.tec_stream, block.client_stream}) {
            if (!left) continue;
            LARGE_INTEGER start{};
            left->Seek(start, STREAM_SEEK_SET, nullptr);
            CoReleaseMarshalData(left);
        }
    };
    const LPTHREAD_START_ROUTINE procedure = fill ? &CTEC::FillFriendsThreadProc : &CTEC::FriendsThreadProc;
    kit::win::UniqueKernelHandle worker(CreateThread(nullptr, 0, procedure, &block, CREATE_SUSPENDED, nullptr));
    if (!worker) {
        hr = last_error();
        release_streams();
        return hr;
    }
    if (ResumeThread(worker.get()) == static_cast<DWORD>(-1)) {
        hr = last_error();
        TerminateThread(worker.get(), 0);  // it never ran
        release_streams();
        return hr;
    }
    const HANDLE handles[] = {started.get(), worker.get()};
    const auto signalled = pumping_wait(handles, 2, INFINITE);
    release_streams();
    if (signalled && *signalled == 0) {
        thread = std::move(worker);
        return S_OK;
    }
    return E_ABORT;
}

// ---------------------------------------------------------------------------------------
// The workers

HRESULT CTEC::FillFriendsWorker(FriendsWorkerContext& worker) {
    HRESULT hr = S_OK;
    if (!worker.attached(hr) || worker.released()) return FAILED(hr) ? hr : S_FALSE;
    ComPtr<IABContactsCollection> friends;
    hr = worker.tec->get_Friends(friends.put());
    if (FAILED(hr)) return hr;
    ComPtr<ITolvoUserCollection> users;
    hr = worker.client->get_Friends(users.put());
    if (FAILED(hr) || !users) return hr;
    long count = 0;
    hr = users->get_Count(&count);
    if (FAILED(hr)) return hr;
    if (count == 0) return S_FALSE;
    for (long i = 1; i <= count; ++i) {
        if (worker.released()) return S_FALSE;
        if (!worker.attached(hr)) return FAILED(hr) ? hr : S_FALSE;
        ComPtr<ITolvoUser> user;
        hr = users->get_Item(i, user.put());
        if (FAILED(hr)) return hr;
        if (!user) continue;
        ComPtr<IABContact> contact;
        hr = worker.tec->CreateABContact(contact.put());
        if (FAILED(hr)) return hr;
        if (!contact) return E_UNEXPECTED;
        if (SUCCEEDED(tec::addressbook::FillContactFromUser(user.get(), contact.get()))) friends->Add(contact.get());
    }
    worker.tec->OnResultFound(nullptr, nullptr);
    return S_OK;
}

HRESULT CTEC::FriendsWorker(FriendsWorkerContext& worker) {
    for (;;) {
        VARIANT_BOOL complete = VARIANT_FALSE;
        if (SUCCEEDED(worker.tec->get_IsInitializationComplete(&complete)) && complete == VARIANT_TRUE) break;
        if (worker.released()) return S_FALSE;
        worker.pause();
    }
    HRESULT hr = S_OK;
    if (!worker.attached(hr)) return FAILED(hr) ? hr : S_FALSE;
    ComPtr<ITolvoUserInfo> info;
    hr = worker.client.query(info);
    if (FAILED(hr)) return hr;
    ComPtr<IABContactsCollection> book, friends;
    hr = worker.tec->get_ABContacts(book.put());
    if (FAILED(hr)) return hr;
    hr = worker.tec->get_Friends(friends.put());
    if (FAILED(hr)) return hr;
    if (!info || !book || !friends) return E_UNEXPECTED;
    long count = 0;
    hr = friends->get_Count(&count);
    if (FAILED(hr)) return hr;
    for (long i = 1; i <= count; ++i) {
        if (worker.released()) return S_FALSE;
        ComPtr<IABContact> friend_contact;
        Bstr tolvo_name;
        if (FAILED(friends->get_Item(i, friend_contact.put())) || !friend_contact ||
            FAILED(friend_contact->get_TolvoName(tolvo_name.put())))
            continue;
        const Bstr name(tec::WithoutTolvoScheme(tolvo_name.view()));
        if (name.length() == 0) continue;
        if (!worker.attached(hr)) return FAILED(hr) ? hr : S_FALSE;
        TClientRelationship relationship = crelUnknown;
        if (FAILED(info->get_Relationship(name.get(), &relationship)) || relationship != crelFriend) continue;
        Bstr full_name;
        friend_contact->get_FullName(full_name.put());
        ComPtr<IABContact> known;
        if (SUCCEEDED(book->FindByName(full_name.get(), known.put())) && known) continue;
        if (SUCCEEDED(book->FindByTolvoName(name.get(), known.put())) && known) continue;
        worker.tec->OnResultFound(nullptr, friend_contact.get());
        worker.pause();
    }
    return S_OK;
}
