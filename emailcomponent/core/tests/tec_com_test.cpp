// The main object as the add-in reaches it: by ProgID, through ITEC.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include "TolvoEmailComponent.h"
#include "kit/com/com_ptr.h"
#include "kit/testing/hresult.h"

using kit::com::ComPtr;

namespace {

TEST(TecObject, OneObjectPerProcess) {
    ComPtr<ITEC> first, second;
    ASSERT_HR(S_OK, kit::com::create_instance(L"TolvoEmailComponent.TEC", first));
    ASSERT_HR(S_OK, kit::com::create_instance(L"TolvoEmailComponent.TEC.1", second));
    ComPtr<IUnknown> a = first.try_query<IUnknown>(), b = second.try_query<IUnknown>();
    EXPECT_EQ(a.get(), b.get());
}

TEST(TecObject, NoAggregation) {
    CLSID clsid;
    ASSERT_HR(S_OK, CLSIDFromProgID(L"TolvoEmailComponent.TEC", &clsid));
    ComPtr<IClassFactory> factory;
    ASSERT_HR(S_OK, CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.put_void()));
    ComPtr<IUnknown> outer;
    ASSERT_HR(S_OK, factory->CreateInstance(nullptr, IID_IUnknown, outer.put_void()));
    ComPtr<IUnknown> inner;
    EXPECT_HR(CLASS_E_NOAGGREGATION, factory->CreateInstance(outer.get(), IID_IUnknown, inner.put_void()));
}

}  // namespace
