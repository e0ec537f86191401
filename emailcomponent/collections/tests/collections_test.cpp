// The collection template (through PhoneNumberCollection, its one class built so far) and
// the e-mail and country lists, as callers use them through COM.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <vector>

#include "TolvoEmailComponent.h"
#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/testing/hresult.h"

using kit::com::Bstr;
using kit::com::ComPtr;

namespace {

ComPtr<IPhoneNumber> Number() {
    ComPtr<IPhoneNumber> n;
    EXPECT_HR(S_OK, kit::com::create_instance(L"TolvoEmailComponent.PhoneNumber", n));
    return n;
}

ComPtr<IPhoneNumberCollection> Collection(const std::vector<ComPtr<IPhoneNumber>>& items = {}) {
    ComPtr<IPhoneNumberCollection> c;
    EXPECT_HR(S_OK, kit::com::create_instance(L"TolvoEmailComponent.PhoneNumberCollection", c));
    for (const auto& item : items) EXPECT_HR(S_OK, c->Add(item.get()));
    return c;
}

// The returned pointers hold no reference, because each ComPtr releases its item at the end of the
// loop pass. They serve to compare identity and stay valid only while the collection or the test
// still holds the objects.
std::vector<IPhoneNumber*> Items(IPhoneNumberCollection* c) {
    std::vector<IPhoneNumber*> out;
    long count = 0;
    c->get_Count(&count);
    for (long i = 1; i <= count; ++i) {
        ComPtr<IPhoneNumber> item;
        EXPECT_HR(S_OK, c->get_Item(i, item.put()));
        out.push_back(item.get());
    }
    return out;
}

TEST(ObjectCollection, EmptyAndOutOfRange) {
    auto c = Collection();
    long count = -1;
    EXPECT_HR(S_OK, c->get_Count(&count));
    EXPECT_EQ(count, 0);
    EXPECT_HR(E_POINTER, c->get_Count(nullptr));
    ComPtr<IPhoneNumber> item;
    EXPECT_HR(E_INVALIDARG, c->get_Item(1, item.put()));
    EXPECT_HR(E_POINTER, c->get_Item(1, nullptr));
    EXPECT_HR(E_POINTER, c->Add(nullptr));
    auto a = Number();
    ASSERT_HR(S_OK, c->Add(a.get()));
    // With one item the valid range is 1 to 1, so 0 and 2 are the nearest indexes outside it. The
    // check after the loop shows that the refused Remove calls took nothing.
    for (long index : {0L, 2L}) {
        EXPECT_HR(E_INVALIDARG, c->get_Item(index, item.put())) << index;
        EXPECT_HR(E_INVALIDARG, c->Remove(index)) << index;
    }
    EXPECT_EQ(Items(c.get()), (std::vector<IPhoneNumber*>{a.get()}));
}

TEST(ObjectCollection, OrderDuplicatesAndRemoval) {
    auto a = Number(), b = Number(), d = Number();
    // The same object added twice takes two places, so Remove(1) drops one entry and leaves the
    // other.
    auto c = Collection({a, a});
    EXPECT_EQ(Items(c.get()), (std::vector<IPhoneNumber*>{a.get(), a.get()}));
    ASSERT_HR(S_OK, c->Remove(1));
    EXPECT_EQ(Items(c.get()), (std::vector<IPhoneNumber*>{a.get()}));
    ASSERT_HR(S_OK, c->RemoveAll());
    for (auto* p : {&a, &b, &d}) c->Add(p->get());
    // Taking position 2 out of a, b, d moves d from 3 to 2, so later indexes shift after a
    // removal.
    ASSERT_HR(S_OK, c->Remove(2));
    EXPECT_EQ(Items(c.get()), (std::vector<IPhoneNumber*>{a.get(), d.get()}));
}

TEST(ObjectCollection, AssignTakesTheSameObjectsAndOntoItselfChangesNothing) {
    auto a = Number(), b = Number(), d = Number();
    auto source = Collection({a, b, d});
    // The target starts with an item of its own, so the check below shows that Assign replaces the
    // contents instead of appending to them.
    auto target = Collection({Number()});
    ASSERT_HR(S_OK, target->Assign(source.get()));
    EXPECT_EQ(Items(target.get()), (std::vector<IPhoneNumber*>{a.get(), b.get(), d.get()}));
    ASSERT_HR(S_OK, source->Assign(source.get()));
    EXPECT_EQ(Items(source.get()), (std::vector<IPhoneNumber*>{a.get(), b.get(), d.get()}));
    EXPECT_HR(E_INVALIDARG, target->Assign(nullptr));
}

TEST(ObjectCollection, EnumeratorWalksTheItemsAsDispatch) {
    auto a = Number(), b = Number();
    auto c = Collection({a, b});
    ComPtr<IUnknown> unknown;
    ASSERT_HR(S_OK, c->get__NewEnum(unknown.put()));
    ComPtr<IEnumVARIANT> e;
    ASSERT_HR(S_OK, unknown.query(e));
    c = nullptr;  // the enumerator keeps the collection alive
    VARIANT v[2];
    ULONG fetched = 9;
    // Asking for two items without a place for the count is refused before the position moves, so
    // the next call still starts at a.
    EXPECT_HR(E_POINTER, e->Next(2, v, nullptr));
    VariantInit(&v[0]);
    ASSERT_HR(S_OK, e->Next(1, v, nullptr));
    EXPECT_EQ(V_VT(&v[0]), VT_DISPATCH);
    EXPECT_EQ(static_cast<void*>(V_DISPATCH(&v[0])), static_cast<void*>(a.get()));
    // Next adds a reference for the caller and VariantClear gives it back; without this the
    // fetched item would leak.
    VariantClear(&v[0]);
    ComPtr<IEnumVARIANT> clone;
    ASSERT_HR(S_OK, e->Clone(clone.put()));
    // One item is left, so a request for two fills only v[0] and returns S_FALSE with fetched at
    // 1. The clone was taken before this call and keeps its own position, so it still yields b
    // below.
    ASSERT_HR(S_FALSE, e->Next(2, v, &fetched));
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(static_cast<void*>(V_DISPATCH(&v[0])), static_cast<void*>(b.get()));
    VariantClear(&v[0]);
    ASSERT_HR(S_OK, clone->Next(1, v, &fetched));
    EXPECT_EQ(static_cast<void*>(V_DISPATCH(&v[0])), static_cast<void*>(b.get()));
    VariantClear(&v[0]);
    EXPECT_HR(S_OK, e->Reset());
    // After Reset two items are left, so Skip(3) stops at the end and returns S_FALSE, and the
    // Next after it finds nothing.
    EXPECT_HR(S_FALSE, e->Skip(3));
    EXPECT_HR(S_FALSE, e->Next(1, v, &fetched));
    EXPECT_EQ(fetched, 0u);
}

// Both string lists share one implementation; only their identities differ.
template <class I>
void ExpectStringList(const wchar_t* prog_id) {
    ComPtr<I> list;
    ASSERT_HR(S_OK, kit::com::create_instance(prog_id, list));
    long count = -1;
    // An empty and a null BSTR both have length 0, so one check refuses both and the count stays
    // 0.
    EXPECT_HR(E_INVALIDARG, list->Add(Bstr(L"").get()));
    EXPECT_HR(E_INVALIDARG, list->Add(nullptr));
    EXPECT_HR(S_OK, list->get_Count(&count));
    EXPECT_EQ(count, 0);
    ASSERT_HR(S_OK, list->Add(Bstr(L"Alice@Example.com").get()));
    ASSERT_HR(S_OK, list->Add(Bstr(L"Alice@Example.com").get()));
    EXPECT_HR(S_OK, list->get_Count(&count));
    EXPECT_EQ(count, 2);
    Bstr text;
    // Index 2 exists because the duplicate was kept, and the text comes back with its capitals
    // unchanged.
    EXPECT_HR(S_OK, list->get_Item(2, text.put()));
    EXPECT_EQ(text.str(), L"Alice@Example.com");
    EXPECT_HR(E_INVALIDARG, list->get_Item(0, text.put()));
    EXPECT_HR(E_POINTER, list->get_Item(1, nullptr));
    EXPECT_HR(E_INVALIDARG, list->Remove(3));
    EXPECT_HR(S_OK, list->Remove(1));
    EXPECT_HR(S_OK, list->get_Count(&count));
    EXPECT_EQ(count, 1);
    EXPECT_HR(S_OK, list->RemoveAll());
    EXPECT_HR(S_OK, list->get_Count(&count));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(list.template try_query<IEnumVARIANT>());
}

TEST(StringLists, EmailsAndCountries) {
    // One ProgID carries a version suffix and the other does not, so both forms are looked up.
    ExpectStringList<IEmailsCollection>(L"TolvoEmailComponent.EmailsCollection.1");
    ExpectStringList<ICountryCollection>(L"TolvoEmailComponent.CountryCollection");
}

}  // namespace
