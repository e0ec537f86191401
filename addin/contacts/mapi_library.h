// The extended-MAPI library ("SafeTolvoO") as the add-in uses it: typed wrappers over its
// objects, bound by member order (the DISPIDs of the library's dispinterfaces, so no name
// is looked up on each call) and, where the contract names them, by name. Every failing
// call throws a shared::Fault with the library's code and text, which the callers trace,
// collect or pass on.
//
// The library's collections count from 1; `Item(1)` is the first element in the current
// order.
//
// Outlook's user-interface thread only (the library lives in its apartment).
#pragma once

#include <windows.h>
#include <ole2.h>

#include <functional>
#include <string>
#include <vector>

#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/com/variant.h"
#include "shared/runtime/late_object.h"

namespace addin::contacts::rdo {

using kit::com::ComPtr;
using kit::com::Variant;

class Object {
public:
    Object() = default;
    explicit Object(ComPtr<IDispatch> object) : object_(std::move(object)) {}
    explicit operator bool() const noexcept { return static_cast<bool>(object_); }
    IDispatch* dispatch() const noexcept { return object_.get(); }
    // The type name a VB-style caller reads ("RDOContactItem", "RDOMail"...).
    std::wstring type_name() const;

protected:
    Variant get(DISPID id, const std::vector<Variant>& args = {}, long line = __builtin_LINE()) const;
    Variant call(DISPID id, const std::vector<Variant>& args = {}, long line = __builtin_LINE()) const;
    void put(DISPID id, const Variant& value, long line = __builtin_LINE()) const;
    std::wstring text(DISPID id, long line = __builtin_LINE()) const;
    // A text property as the library handed it over, without a copy of it.
    kit::com::Bstr held_text(DISPID id, long line = __builtin_LINE()) const;
    ComPtr<IDispatch> object(DISPID id, const std::vector<Variant>& args = {}, long line = __builtin_LINE()) const;

private:
    Variant invoke(DISPID id, WORD flags, const std::vector<Variant>& args, long line) const;
    ComPtr<IDispatch> object_;
};

class AddressEntry : public Object {
public:
    using Object::Object;
    std::wstring Name() const;
    std::wstring SMTPAddress() const;
    std::wstring Address() const;
    // The list object of a nested list; Nothing for a person. Its members are used by name.
    shared::LateObject Members() const;
    // A MAPI property by its tag; empty when absent.
    Variant Fields(long tag) const;
};

class Store : public Object {
public:
    using Object::Object;
    std::wstring EntryID() const;
};

class Stores : public Object {
public:
    using Object::Object;
    long Count() const;
    // Every store in order, through the collection's enumeration.
    void each(const std::function<void(const Store&)>& visit) const;
};

// Any message of the library: a mail, a contact, a distribution list or another item.
class Message : public Object {
public:
    using Object::Object;
    std::wstring EntryID() const;
    Store GetStore() const;
    // The store ID of the message: the entry ID of its store.
    std::wstring StoreEntryID() const { return GetStore().EntryID(); }
    DATE LastModificationTime() const;
    std::wstring Subject() const;
    std::wstring Body() const;
    std::wstring HTMLBody() const;
    // The same, as the library handed it over: a body can be megabytes long.
    kit::com::Bstr HTMLBodyText() const;
    Object Attachments() const;
};

class Mail : public Message {
public:
    using Message::Message;
    AddressEntry Sender() const;
    std::wstring SenderName() const;
    DATE SentOn() const;
    Object Recipients() const;
};

class ContactItem : public Message {
public:
    using Message::Message;
    static constexpr const wchar_t* kTypeName = L"RDOContactItem";
    std::wstring FullName() const;
    std::wstring FirstName() const;
    std::wstring City() const;
    std::wstring WebPage() const;
    long Gender() const;
    // E-mail address 1 to 3 and its address type.
    std::wstring EmailAddress(int n) const;
    std::wstring EmailAddressType(int n) const;
    // A text field of the contact by its Outlook name: the country and phone fields, the
    // radio telephone number and the instant-messaging address.
    std::wstring Field(const wchar_t* name) const;
};

class DistListItem : public Message {
public:
    using Message::Message;
    long MemberCount() const;
    AddressEntry GetMember(long index) const;
};

class Items : public Object {
public:
    using Object::Object;
    long Count() const;
    Message Item(long index) const;
    void Sort(const std::wstring& property, bool descending) const;
    // Every item in the current order, through the collection's enumeration (the elements
    // are taken when it starts); `visit` answers false to stop.
    void each(const std::function<bool(const Message&)>& visit) const;
};

class Folder : public Object {
public:
    using Object::Object;
    std::wstring EntryID() const;
    std::wstring StoreID() const;
    std::wstring Name() const;
    Items GetItems() const;
};

// The library's session: logged on for Outlook 2000, else attached to Outlook's own
// MAPI session through the namespace's "MAPIOBJECT".
class Session : public Object {
public:
    using Object::Object;
    static constexpr const wchar_t* kProgID = L"SafeTolvoO.SRDOSession";
    // Creates the session object by its ProgID.
    static Session create(long line = __builtin_LINE());

    // Two empty texts, False, False and two omitted arguments.
    void Logon() const;
    void put_MAPIOBJECT(const Variant& mapi_object) const;
    void Logoff() const;
    std::wstring ProfileName() const;
    Stores GetStores() const;
    AddressEntry CurrentUser() const;
    Folder GetDefaultFolder(long type) const;
    // By entry ID in the given store (an empty store ID is passed as omitted).
    Message GetMessageFromID(const std::wstring& entry_id, const std::wstring& store_id) const;
    Folder GetFolderFromID(const std::wstring& entry_id, const std::wstring& store_id) const;
};

inline constexpr long kSentItemsFolder = 5;

}  // namespace addin::contacts::rdo
