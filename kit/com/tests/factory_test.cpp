#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "kit/com/com_ptr.h"
#include "kit/com/factory.h"
#include "kit/testing/hresult.h"
#include "test_objects.h"

using kit::com::ComPtr;
using kit::com::SingletonFactory;

namespace {

// One class per test: a singleton factory serves its class for the process's life.
struct SlowCounter : kit_test::CCounter {
    HRESULT final_construct() {
        ++constructions;
        Sleep(20);  // widens the window in which a second thread could make another
        return S_OK;
    }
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
    HANDLE start = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            WaitForSingleObject(start, INFINITE);
            ComPtr<IUnknown> object;
            results[i] = factory->CreateInstance(nullptr, IID_IUnknown, object.put_void());
            seen[i] = object.get();  // compared only; the factory keeps the object alive
            object.reset();
            CoUninitialize();
        });
    }
    SetEvent(start);
    for (auto& t : threads) t.join();
    CloseHandle(start);

    EXPECT_EQ(SlowCounter::constructions, 1);
    for (HRESULT hr : results) EXPECT_HR(S_OK, hr);
    EXPECT_EQ(std::set<IUnknown*>(seen.begin(), seen.end()).size(), 1u);

    // Later requests get the same object, as any interface.
    ComPtr<IKitCounter> again;
    ASSERT_HR(S_OK, factory->CreateInstance(nullptr, IID_IKitCounter, again.put_void()));
    ComPtr<IUnknown> identity;
    ASSERT_HR(S_OK, again.query(identity));
    EXPECT_EQ(identity.get(), seen[0]);
}

TEST(SingletonFactory, RemembersAFailureAndRefusesBadRequests) {
    IClassFactory* factory = SingletonFactory<RefusedCounter>::get();
    for (int i = 0; i < 3; ++i) {
        ComPtr<IUnknown> object;
        EXPECT_HR(E_ACCESSDENIED, factory->CreateInstance(nullptr, IID_IUnknown, object.put_void()));
        EXPECT_FALSE(object);
    }
    EXPECT_EQ(RefusedCounter::attempts, 1);

    ComPtr<IUnknown> outer, inner;
    ASSERT_HR(S_OK, kit::com::ComObject<kit_test::CCounter>::create(IID_IUnknown, outer.put_void()));
    EXPECT_HR(E_POINTER, factory->CreateInstance(nullptr, IID_IUnknown, nullptr));
    EXPECT_HR(CLASS_E_NOAGGREGATION, factory->CreateInstance(outer.get(), IID_IUnknown, inner.put_void()));
}

TEST(ClassFactory, MakesANewObjectPerRequestAndLocksTheServer) {
    IClassFactory* factory = kit::com::ClassFactory<kit_test::CCounter>::get();
    ComPtr<IUnknown> a, b;
    ASSERT_HR(S_OK, factory->CreateInstance(nullptr, IID_IUnknown, a.put_void()));
    ASSERT_HR(S_OK, factory->CreateInstance(nullptr, IID_IUnknown, b.put_void()));
    EXPECT_NE(a.get(), b.get());

    const LONG locks = kit::com::Module::lock_count();
    factory->LockServer(TRUE);
    EXPECT_EQ(kit::com::Module::lock_count(), locks + 1);
    factory->LockServer(FALSE);
    EXPECT_EQ(kit::com::Module::lock_count(), locks);
}
