/*
 * Checks what class factories hand out. A singleton factory makes its object on the first request
 * and serves it from then on, while the ordinary factory makes a new one for each request. Threads
 * in a shared apartment must receive the same pointer, a thread in another apartment a proxy, and
 * a failed construction must not be tried again. Static counters in the test classes tell how
 * often construction ran.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "kit/com/com_ptr.h"
#include "kit/com/factory.h"
#include "kit/com/variant.h"
#include "kit/testing/hresult.h"
#include "test_objects.h"

using kit::com::ComPtr;
using kit::com::SingletonFactory;
using kit::com::Variant;

namespace {

// One class per test: a singleton factory serves its class for the process's life.
struct SlowCounter : kit_test::CCounter {
    HRESULT final_construct() {
        // Counted before the sleep, so a second construction that starts during it is counted too.
        ++constructions;
        Sleep(20);  // widens the window in which a second thread could make another
        return S_OK;
    }
    // Atomic because constructions would overlap if the factory let two threads through at once.
    static inline std::atomic<int> constructions{0};
};

struct RefusedCounter : kit_test::CCounter {
    HRESULT final_construct() {
        ++attempts;
        return E_ACCESSDENIED;
    }
    static inline std::atomic<int> attempts{0};
};

}  // namespace

TEST(SingletonFactory, ThreadsAskingAtOnceGetOneObject) {
    IClassFactory* factory = SingletonFactory<SlowCounter>::get();
    constexpr int kThreads = 8;
    std::vector<IUnknown*> seen(kThreads, nullptr);
    std::vector<HRESULT> results(kThreads, E_UNEXPECTED);
    // A manual-reset event, so that one SetEvent releases all eight threads together; an
    // auto-reset event would let only one through.
    HANDLE start = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The threads share the multithreaded apartment, so each gets the object itself; the
    // apartment lives until the last of them leaves it.
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        // The index is captured by value because the loop goes on changing it. Each thread writes
        // only its own slots of seen and results, so the vectors need no lock.
        threads.emplace_back([&, i] {
            CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            WaitForSingleObject(start, INFINITE);
            {
                // The block releases both pointers before CoUninitialize takes the thread out of
                // the apartment.
                ComPtr<IUnknown> object;
                results[i] = factory->CreateInstance(nullptr, IID_IUnknown, object.put_void());
                seen[i] = object.get();  // compared only; the factory keeps the object alive
                ComPtr<IKitCounter> again;
                if (i == 0 && SUCCEEDED(factory->CreateInstance(nullptr, IID_IKitCounter, again.put_void()))) {
                    // Pointers to different interfaces of one object may differ, so identity is
                    // compared through IUnknown.
                    ComPtr<IUnknown> identity;
                    again.query(identity);
                    EXPECT_EQ(identity.get(), object.get());  // later requests, any interface: the same object
                }
            }
            CoUninitialize();
        });
    }
    SetEvent(start);
    for (auto& t : threads) t.join();
    CloseHandle(start);

    EXPECT_EQ(SlowCounter::constructions, 1);
    for (HRESULT hr : results) EXPECT_HR(S_OK, hr);
    // Eight equal pointers collapse into a set of one.
    EXPECT_EQ(std::set<IUnknown*>(seen.begin(), seen.end()).size(), 1u);
}

TEST(SingletonFactory, ACallerInAnotherApartmentGetsAProxy) {
    // Made here, in this single-threaded apartment, as the host's UI thread makes it.
    IClassFactory* factory = SingletonFactory<kit_test::CCounter>::get();
    ComPtr<IDispatch> here;
    ASSERT_HR(S_OK, factory->CreateInstance(nullptr, IID_IDispatch, here.put_void()));
    ComPtr<IDispatch> again;
    ASSERT_HR(S_OK, factory->CreateInstance(nullptr, IID_IDispatch, again.put_void()));
    EXPECT_EQ(again.get(), here.get());

    IDispatch* there = nullptr;
    // Starting as failures, these cannot pass if the thread never gets as far as setting them.
    HRESULT made = E_UNEXPECTED, called = E_UNEXPECTED;
    long total = 0;
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread other([&] {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        {
            ComPtr<IDispatch> object;
            made = factory->CreateInstance(nullptr, IID_IDispatch, object.put_void());
            // Kept for its address alone; the proxy is released before this thread leaves its
            // apartment.
            there = object.get();
            if (object) {
                Variant amount(4L), result;
                DISPPARAMS params = {amount.ptr(), nullptr, 1, 0};
                // Runs on this test's thread, which pumps messages while it waits below.
                called = object->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &params, result.put(), nullptr, nullptr);
                // A result that is not a long becomes -1, which cannot be mistaken for the
                // expected 4.
                total = result.as_long().value_or(-1);
            }
        }
        CoUninitialize();
        // Signalled last, because releasing the proxy and leaving the apartment may also call into
        // the test's thread, which has to be pumping until then.
        SetEvent(done);
    });
    DWORD index = 0;
    // In a single-threaded apartment this wait dispatches incoming COM calls. Joining the thread
    // directly would deadlock, with Invoke waiting for this thread and this thread waiting for the
    // other. The limit is 30000 milliseconds.
    EXPECT_HR(S_OK, CoWaitForMultipleHandles(0, 30000, 1, &done, &index));
    other.join();
    CloseHandle(done);
    EXPECT_HR(S_OK, made);
    EXPECT_NE(there, here.get());  // a proxy, not the object of this apartment
    EXPECT_HR(S_OK, called);
    EXPECT_EQ(total, 4);
}

TEST(SingletonFactory, RemembersAFailureAndRefusesBadRequests) {
    IClassFactory* factory = SingletonFactory<RefusedCounter>::get();
    for (int i = 0; i < 3; ++i) {
        ComPtr<IUnknown> object;
        EXPECT_HR(E_ACCESSDENIED, factory->CreateInstance(nullptr, IID_IUnknown, object.put_void()));
        EXPECT_FALSE(object);
    }
    // Three requests but one attempt: the first failure is kept and returned to the later callers.
    EXPECT_EQ(RefusedCounter::attempts, 1);

    ComPtr<IUnknown> outer, inner;
    ASSERT_HR(S_OK, kit::com::ComObject<kit_test::CCounter>::create(IID_IUnknown, outer.put_void()));
    // These requests get codes of their own and not the remembered E_ACCESSDENIED, so the
    // arguments are checked before the stored result is used.
    EXPECT_HR(E_POINTER, factory->CreateInstance(nullptr, IID_IUnknown, nullptr));
    EXPECT_HR(CLASS_E_NOAGGREGATION, factory->CreateInstance(outer.get(), IID_IUnknown, inner.put_void()));
}

TEST(ClassFactory, MakesANewObjectPerRequestAndLocksTheServer) {
    IClassFactory* factory = kit::com::ClassFactory<kit_test::CCounter>::get();
    ComPtr<IUnknown> a, b;
    ASSERT_HR(S_OK, factory->CreateInstance(nullptr, IID_IUnknown, a.put_void()));
    ASSERT_HR(S_OK, factory->CreateInstance(nullptr, IID_IUnknown, b.put_void()));
    // Both objects are still held here; the address of a released one could be used again for the
    // next.
    EXPECT_NE(a.get(), b.get());

    // Compared with its earlier value and not with zero, since the count need not start at zero.
    const LONG locks = kit::com::Module::lock_count();
    factory->LockServer(TRUE);
    EXPECT_EQ(kit::com::Module::lock_count(), locks + 1);
    factory->LockServer(FALSE);
    EXPECT_EQ(kit::com::Module::lock_count(), locks);
}
