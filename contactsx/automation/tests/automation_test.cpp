// The automation objects through their vtables: the BSTR rules shared by every string
// getter, the contact's fields, the collections (Item from 1, Remove from 0, Assign's
// counts, read-only ones), the enumerator, and the creation operations.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <new>
#include <string>

#include "contactsx/automation/call_chat.h"
#include "contactsx/automation/user.h"
#include "contactsx/automation/user_collection.h"
#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/testing/hresult.h"

namespace COM {
namespace {

using kit::com::Bstr;
using kit::com::ComPtr;
using TCX::Obj::UserRef;

// A part passed empty is not set at all, so User(L"", L"No Handle") gives a model object without a
// HANDLE property, which get_IsValid reports as S_FALSE.
UserRef User(const std::wstring& handle, const std::wstring& full = L"", const std::wstring& display = L"") {
    auto user = TCX::MakeRef<TCX::Obj::CUser>();
    if (!handle.empty()) user->Set(L"HANDLE", handle);
    if (!full.empty()) user->Set(L"FULLNAME", full);
    if (!display.empty()) user->Set(L"DISPLAYNAME", display);
    return user;
}

// The index goes to get_Item as it is, so it counts from 1. A failure of either call gives
// "(none)", a text that none of the tests uses as a handle, so a failed lookup shows up as a
// mismatch.
std::wstring HandleOf(IUserCollection* collection, long index) {
    ComPtr<IUser> user;
    Bstr handle;
    if (FAILED(collection->get_Item(index, user.put())) || FAILED(user->get_Handle(handle.put()))) return L"(none)";
    return handle.str();
}

TEST(AutomationUser, StringGettersFollowTheSharedRules) {
    ComPtr<IUser> user, empty;
    ASSERT_HR(S_OK, CUser::Create(User(L"alice", L"Alice Smith"), user));
    ASSERT_HR(S_OK, CUser::Create(UserRef(), empty, true));
    // Without allow_empty the null user is refused before `empty` is touched, so it still holds
    // the wrapper made above for the checks further down.
    EXPECT_HR(E_INVALIDARG, CUser::Create(UserRef(), empty));

    EXPECT_HR(E_POINTER, user->get_Handle(nullptr));
    Bstr held(L"keep");
    // `raw` is a second copy of a pointer that `held` still owns. The getter must refuse a slot
    // that is not null and leave it alone: overwriting it would lose the caller's string, and
    // freeing it would make `held` free it again.
    BSTR raw = held.get();
    EXPECT_HR(E_INVALIDARG, user->get_Handle(&raw));
    EXPECT_EQ(held.get(), raw);
    EXPECT_EQ(L"keep", held.str());
    Bstr value;
    EXPECT_HR(E_FAIL, empty->get_Handle(value.put()));
    EXPECT_HR(E_FAIL, empty->GetPropertyX(Bstr(L"HANDLE").get(), value.put()));
    EXPECT_HR(E_FAIL, empty->SetPropertyX(Bstr(L"HANDLE").get(), Bstr(L"x").get()));
    ASSERT_HR(S_OK, user->get_DisplayName(value.put()));
    EXPECT_EQ(nullptr, value.get());  // absent: an empty text
}

TEST(AutomationUser, ValidityAndFields) {
    struct Case {
        UserRef user;
        VARIANT_BOOL valid;
        HRESULT hr;
        const wchar_t* username;
    };
    // The expected names show the order of the $USERNAME rule: display name, then full name, then
    // handle. The last row has a name but no handle, so validity depends on the handle alone.
    const Case cases[] = {
        {User(L"alice", L"Alice Smith", L"Alice"), VARIANT_TRUE, S_OK, L"Alice"},
        {User(L"bob", L"Bob Jones"), VARIANT_TRUE, S_OK, L"Bob Jones"},
        {User(L"carl"), VARIANT_TRUE, S_OK, L"carl"},
        {User(L"", L"No Handle"), VARIANT_FALSE, S_FALSE, L"No Handle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.username)));
        ComPtr<IUser> user;
        ASSERT_HR(S_OK, CUser::Create(c.user, user));
        // 1 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so a getter that left the result
        // unwritten would fail the comparison in every row.
        VARIANT_BOOL valid = 1;
        EXPECT_HR(c.hr, user->get_IsValid(&valid));
        EXPECT_EQ(c.valid, valid);
        Bstr name;
        ASSERT_HR(S_OK, user->GetPropertyX(Bstr(L"$USERNAME").get(), name.put()));
        EXPECT_EQ(c.username, name.str());
    }
    ComPtr<IUser> none;
    ASSERT_HR(S_OK, CUser::Create(UserRef(), none, true));
    VARIANT_BOOL valid = 1;
    EXPECT_HR(S_FALSE, none->get_IsValid(&valid));
    EXPECT_EQ(VARIANT_FALSE, valid);
    EXPECT_HR(E_POINTER, none->get_IsValid(nullptr));

    // Set writes the model object itself, which every wrapper of it reads live.
    auto model = User(L"dora");
    ComPtr<IUser> first, second;
    ASSERT_HR(S_OK, CUser::Create(model, first));
    ASSERT_HR(S_OK, CUser::Create(model, second));
    ASSERT_HR(S_OK, first->SetPropertyX(Bstr(L"ONLINESTATUS").get(), Bstr(L"AWAY").get()));
    Bstr status;
    ASSERT_HR(S_OK, second->get_OnlineStatus(status.put()));
    EXPECT_EQ(L"AWAY", status.str());
    EXPECT_EQ(L"AWAY", model->GetOrEmpty(L"ONLINESTATUS"));
}

TEST(AutomationCallAndChat, SameMembersOverTheirModelObjects) {
    auto call = TCX::MakeRef<TCX::Obj::CCall>();
    call->Set(L"HANDLE", L"17");
    call->Set(L"STATUS", L"RINGING");
    ComPtr<ICall> wrapper;
    EXPECT_HR(E_INVALIDARG, CCall::Create(TCX::Obj::CallRef(), wrapper));
    ASSERT_HR(S_OK, CCall::Create(call, wrapper));
    VARIANT_BOOL valid = 0;
    EXPECT_HR(S_OK, wrapper->get_IsValid(&valid));
    EXPECT_EQ(VARIANT_TRUE, valid);
    Bstr id, status, other;
    ASSERT_HR(S_OK, wrapper->get_Handle(id.put()));
    ASSERT_HR(S_OK, wrapper->get_Status(status.put()));
    EXPECT_EQ(L"17", id.str());
    EXPECT_EQ(L"RINGING", status.str());
    // No "$USERNAME" rule here: the property of that name.
    ASSERT_HR(S_OK, wrapper->GetPropertyX(Bstr(L"$USERNAME").get(), other.put()));
    EXPECT_EQ(nullptr, other.get());

    auto chat = TCX::MakeRef<TCX::Obj::CChat>();
    chat->Set(L"HANDLE", L"#alice/$bob;1");
    ComPtr<IChat> chat_wrapper;
    ASSERT_HR(S_OK, CChat::Create(chat, chat_wrapper));
    ASSERT_HR(S_OK, chat_wrapper->SetPropertyX(Bstr(L"TOPIC").get(), Bstr(L"plans").get()));
    EXPECT_EQ(L"plans", chat->GetOrEmpty(L"TOPIC"));
}

TEST(AutomationCollection, ControlCollectionsAreReadOnlyAndCountFromOne) {
    ComPtr<IUserCollection> collection;
    // The null entry leaves no gap: a becomes item 1 and b item 2, although b stands third in the
    // list.
    ASSERT_HR(S_OK, CUserCollection::Create({User(L"a"), UserRef(), User(L"b")}, collection));
    long count = 0;
    ASSERT_HR(S_OK, collection->get_Count(&count));
    EXPECT_EQ(2, count);  // the empty entry is left out
    EXPECT_HR(E_INVALIDARG, collection->get_Count(nullptr));
    ComPtr<IUser> item;
    EXPECT_HR(E_POINTER, collection->get_Item(1, nullptr));
    // With two items, 0 and 3 are the nearest indices outside the range 1 to 2; -1 must be caught
    // as well, although sizes are compared unsigned.
    for (const long bad : {0L, 3L, -1L}) EXPECT_HR(E_INVALIDARG, collection->get_Item(bad, item.put()));
    EXPECT_EQ(L"a", HandleOf(collection.get(), 1));
    EXPECT_EQ(L"b", HandleOf(collection.get(), 2));

    ComPtr<IUser> user;
    ASSERT_HR(S_OK, CUser::Create(User(L"c"), user));
    // A writable collection would accept the arguments of these four calls, so E_NOTIMPL can come
    // from the read-only state alone.
    EXPECT_HR(E_NOTIMPL, collection->Add(user.get()));
    EXPECT_HR(E_NOTIMPL, collection->Remove(0));
    EXPECT_HR(E_NOTIMPL, collection->RemoveAll());
    EXPECT_HR(E_NOTIMPL, collection->Assign(collection.get()));
    collection->get_Count(&count);
    EXPECT_EQ(2, count);

    // The enumerator: VT_DISPATCH elements in order.
    ComPtr<IUnknown> unknown;
    ASSERT_HR(S_OK, collection->get__NewEnum(unknown.put()));
    // The copy carries no reference of its own; `unknown` still owns the enumerator, so the call
    // has to fail without replacing the pointer.
    IUnknown* preset = unknown.get();
    EXPECT_HR(E_INVALIDARG, collection->get__NewEnum(&preset));
    ComPtr<IEnumVARIANT> elements;
    ASSERT_HR(S_OK, unknown.query(elements));
    VARIANT got[3];
    ULONG fetched = 0;
    // Next fills two of the three elements, but all three are cleared below. VariantClear on an
    // uninitialised VARIANT could release a garbage pointer, so each starts as VT_EMPTY; clearing
    // the first two releases the references they carry.
    for (auto& v : got) VariantInit(&v);
    EXPECT_HR(S_FALSE, elements->Next(3, got, &fetched));
    EXPECT_EQ(2u, fetched);
    EXPECT_EQ(VT_DISPATCH, V_VT(&got[0]));
    for (auto& v : got) VariantClear(&v);
}

TEST(AutomationCollection, AHostsOwnCollectionIsWritable) {
    ComPtr<IUserCollection> own;
    // Made by ProgID as a host does, without CUserCollection::Create, so read_only_ keeps its
    // default of false.
    ASSERT_HR(S_OK, kit::com::create_instance(L"TCX.UserCollection", own, CLSCTX_INPROC_SERVER));
    EXPECT_HR(S_FALSE, own->RemoveAll());
    EXPECT_HR(E_INVALIDARG, own->Remove(0));
    EXPECT_HR(E_INVALIDARG, own->Add(nullptr));
    for (const wchar_t* handle : {L"a", L"b", L"c"}) {
        ComPtr<IUser> user;
        ASSERT_HR(S_OK, CUser::Create(User(handle), user));
        ASSERT_HR(S_OK, own->Add(user.get()));
    }
    // With three items the valid range is 0 to 2; 3 would still be right for get_Item.
    EXPECT_HR(E_INVALIDARG, own->Remove(3));  // Remove counts from 0
    EXPECT_HR(E_INVALIDARG, own->Remove(-1));
    ASSERT_HR(S_OK, own->Remove(0));
    EXPECT_EQ(L"b", HandleOf(own.get(), 1));

    // Assign copies a control's collection first to last, replacing what was there.
    ComPtr<IUserCollection> friends;
    ASSERT_HR(S_OK, CUserCollection::Create({User(L"x"), User(L"y"), User(L"z")}, friends));
    // b and c are still in the collection here, so a count of 3 below, not 5, shows that they were
    // replaced.
    ASSERT_HR(S_OK, own->Assign(friends.get()));
    long count = 0;
    own->get_Count(&count);
    ASSERT_EQ(3, count);
    EXPECT_EQ(L"x", HandleOf(own.get(), 1));
    EXPECT_EQ(L"z", HandleOf(own.get(), 3));
    EXPECT_HR(E_INVALIDARG, own->Assign(nullptr));
    // S_OK rather than S_FALSE shows that the refused Assign left the three items in place.
    ASSERT_HR(S_OK, own->RemoveAll());
}

// A collection whose Count answers what the test says: Assign's count rules.
class CountingCollection : public kit::com::ObjectRoot<CountingCollection>,
                           public kit::com::Dispatch<IUserCollection> {
public:
    using Interfaces = kit::com::InterfaceList<IUserCollection>;
    HRESULT count_hr = S_OK;
    long count = 0;
    STDMETHODIMP get_Item(long, IUser** item) override {
        *item = nullptr;
        return E_FAIL;  // every item fails: skipped
    }
    STDMETHODIMP get__NewEnum(IUnknown**) override { return E_NOTIMPL; }
    // The count is written even when count_hr is an error, so a caller that skipped the HRESULT
    // check would go on with it.
    STDMETHODIMP get_Count(long* value) override {
        *value = count;
        return count_hr;
    }
    STDMETHODIMP Add(IUser*) override { return E_NOTIMPL; }
    STDMETHODIMP Remove(long) override { return E_NOTIMPL; }
    STDMETHODIMP RemoveAll() override { return E_NOTIMPL; }
    STDMETHODIMP Assign(IUserCollection*) override { return E_NOTIMPL; }
};

TEST(AutomationCollection, AssignReturnsTheCountsErrorAbortsOnANegativeOneAndSkipsFailingItems) {
    ComPtr<IUserCollection> own;
    ASSERT_HR(S_OK, kit::com::create_instance(L"TCX.UserCollection", own, CLSCTX_INPROC_SERVER));
    ComPtr<kit::com::ComObject<CountingCollection>> other;
    ASSERT_HR(S_OK, kit::com::ComObject<CountingCollection>::create_instance(other.put()));
    // count is still 0 here, so an Assign that ignored the error would find nothing to copy and
    // answer S_OK.
    other->count_hr = E_ACCESSDENIED;
    EXPECT_HR(E_ACCESSDENIED, own->Assign(other.get()));
    other->count_hr = S_OK;
    other->count = -1;
    EXPECT_HR(E_ABORT, own->Assign(other.get()));
    // Both announced items fail in get_Item, so Assign skips them and still succeeds, with an
    // empty result.
    other->count = 2;
    EXPECT_HR(S_OK, own->Assign(other.get()));
    long count = 5;
    own->get_Count(&count);
    EXPECT_EQ(0, count);
}

TEST(AutomationStrings, AnAllocationThatFailsIsOutOfMemoryAndNoException) {
    auto user = User(L"alice");
    BSTR out = nullptr;
    // Throws at the point where BstrResult fetches the text, as a failed allocation would. An
    // exception must not cross a COM method's boundary, so it has to come back as an HRESULT with
    // `out` still null. The return type is spelled out because a body without a return statement
    // would deduce void.
    const HRESULT hr = BstrResult(&out, user.get(), [](const TCX::Obj::CUser&) -> const std::wstring& {
        throw std::bad_alloc();
    });
    EXPECT_HR(E_OUTOFMEMORY, hr);
    EXPECT_EQ(nullptr, out);
}

}  // namespace
}  // namespace COM
