/*
 * Turns typed calls into IDispatch::Invoke calls on the library's objects. Wrapper methods pass a
 * number from the id namespace to text, object, get, call or put; these go through Object::invoke,
 * which packs the arguments and turns a failed HRESULT into a shared::Fault. The resulting Variant
 * is converted to text, a number, a date or another wrapper, so a caller walks from Session to
 * Folder to Items to Message. A wrapper may hold no object: it then tests false, and a numbered
 * call on it throws.
 */
#include "addin/contacts/mapi_library.h"

#include <oleauto.h>

#include <cwchar>

#include "kit/com/bstr.h"
#include "kit/com/late_call.h"
#include "shared/runtime/fault.h"

namespace addin::contacts::rdo {

namespace {

// The library's member order: the DISPIDs of its dispinterfaces.
namespace id {
// A number has meaning only for the type of object it is sent to: 1 is Count on a collection,
// Logon on a session and EntryName on an address entry. Wrapping an object in the wrong class can
// therefore call a different member without a name error.
constexpr DISPID Item = DISPID_VALUE, Count = 1, NewEnum = DISPID_NEWENUM;
// Session
constexpr DISPID Logon = 1, Logoff = 2, MAPIOBJECT = 3, ProfileName = 5, Stores = 6, CurrentUser = 7,
                 GetDefaultFolder = 8, GetMessageFromID = 9, GetFolderFromID = 10;
// Store, folder, items
constexpr DISPID StoreEntryID = 1;
constexpr DISPID FolderEntryID = 1, FolderStoreID = 2, FolderName = 3, FolderItems = 4;
constexpr DISPID Sort = 2;
// Every message
constexpr DISPID EntryID = 0x10, Store = 0x11, Subject = 0x15, Body = 0x16, HTMLBody = 0x17,
                 LastModificationTime = 0x18, Attachments = 0x1B;
// Mail
constexpr DISPID Sender = 0x30, SenderName = 0x31, SentOn = 0x33, Recipients = 0x35;
// Contact
constexpr DISPID FullName = 0x40, FirstName = 0x41, City = 0x45, WebPage = 0x46, Gender = 0x47,
                 Email1Address = 0x48;
// Distribution list
constexpr DISPID MemberCount = 0x61, GetMember = 0x62;
// Address entry
constexpr DISPID EntryName = 1, EntryAddress = 2, SMTPAddress = 3, Members = 5, EntryFields = 7;
}  // namespace id

struct NamedField {
    const wchar_t* name;
    DISPID id;
};
// The contact's text fields by their Outlook names.
constexpr NamedField kContactFields[] = {
    {L"BusinessAddressCountry", 0x4E},   {L"HomeAddressCountry", 0x4F},     {L"OtherAddressCountry", 0x50},
    {L"MailingAddressCountry", 0x51},    {L"PrimaryTelephoneNumber", 0x52}, {L"AssistantTelephoneNumber", 0x53},
    {L"Business2TelephoneNumber", 0x54}, {L"BusinessTelephoneNumber", 0x55}, {L"MobileTelephoneNumber", 0x56},
    {L"OtherTelephoneNumber", 0x57},     {L"HomeTelephoneNumber", 0x58},    {L"Home2TelephoneNumber", 0x59},
    {L"CarTelephoneNumber", 0x5A},       {L"RadioTelephoneNumber", 0x5B},   {L"IMAddress", 0x5C},
};

Variant text_arg(const std::wstring& text) { return Variant(std::wstring_view(text)); }

}  // namespace

// Asks the type information for the name of the type itself, which is what MEMBERID_NIL selects.
// One leading underscore is cut, so "_RDOMail" reads "RDOMail"; an object without usable type
// information gives "Object" rather than a fault.
std::wstring Object::type_name() const {
    if (!object_) return L"Nothing";
    ComPtr<ITypeInfo> info;
    if (FAILED(object_->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.put())) || !info) return L"Object";
    kit::com::Bstr name;
    if (FAILED(info->GetDocumentation(MEMBERID_NIL, name.put(), nullptr, nullptr, nullptr))) return L"Object";
    std::wstring n = name.str();
    if (!n.empty() && n[0] == L'_') n.erase(0, 1);
    return n;
}

// `line` is only carried into the fault; the defaults in the header fill it with the line of the
// call, so a fault points at the wrapper that made it.
Variant Object::invoke(DISPID member, WORD flags, const std::vector<Variant>& args, long line) const {
    if (!object_) throw shared::Fault(shared::vb_error::ObjectNotSet, L"Object variable or With block variable not set", line);
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    std::vector<VARIANT> packed;
    packed.reserve(args.size());
    // IDispatch takes arguments last to first, so {entry ID, store ID, omitted} is packed as
    // omitted, store ID, entry ID. The packed VARIANTs are plain copies that free nothing; `args`
    // keeps ownership and must outlive the Invoke call.
    for (size_t i = args.size(); i-- > 0;) packed.push_back(args[i].get());
    // A property put must name its value argument DISPID_PROPERTYPUT, or an IDispatch server may
    // reject it. A put has no result, hence the null result pointer below.
    DISPID put_id = DISPID_PROPERTYPUT;
    DISPPARAMS params{packed.empty() ? nullptr : packed.data(), put ? &put_id : nullptr,
                      static_cast<UINT>(packed.size()), put ? 1u : 0u};
    EXCEPINFO excep{};
    UINT arg_error = 0;
    Variant out;
    HRESULT hr = object_->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, put ? nullptr : out.put(),
                                 &excep, &arg_error);
    if (hr == DISP_E_EXCEPTION) {
        if (excep.pfnDeferredFillIn) excep.pfnDeferredFillIn(&excep);
        // The caller of Invoke owns these three strings. Adopting them frees them when the throw
        // below leaves the block, including source and help, which are not otherwise used.
        kit::com::Bstr description = kit::com::Bstr::adopt(excep.bstrDescription);
        kit::com::Bstr source = kit::com::Bstr::adopt(excep.bstrSource);
        kit::com::Bstr help = kit::com::Bstr::adopt(excep.bstrHelpFile);
        // A server fills either scode or wCode. With a zero scode the short code is placed in the
        // VB error range: wCode 13 gives 0x800A000D.
        throw shared::Fault(excep.scode ? excep.scode : HRESULT(0x800A0000L | excep.wCode), description.str(), line);
    }
    if (FAILED(hr)) throw shared::Fault(hr, L"The extended-MAPI library refused the call", line);
    return out;
}

Variant Object::get(DISPID member, const std::vector<Variant>& args, long line) const {
    return invoke(member, DISPATCH_PROPERTYGET | DISPATCH_METHOD, args, line);
}

Variant Object::call(DISPID member, const std::vector<Variant>& args, long line) const {
    return invoke(member, DISPATCH_METHOD, args, line);
}

void Object::put(DISPID member, const Variant& value, long line) const {
    invoke(member, DISPATCH_PROPERTYPUT, {value}, line);
}

std::wstring Object::text(DISPID member, long line) const { return shared::text_of(get(member, {}, line), line); }

// A BSTR result is moved: detach_to takes it out of `value` before adopt gives it to the returned
// Bstr, so it has one owner and is freed once. Other types are converted by text_of into a new
// text.
kit::com::Bstr Object::held_text(DISPID member, long line) const {
    Variant value = get(member, {}, line);
    if (value.vt() != VT_BSTR) return kit::com::Bstr(shared::text_of(value, line));
    VARIANT handed;
    value.detach_to(&handed);
    return kit::com::Bstr::adopt(V_BSTR(&handed));
}

// Separates no object from a wrong result. Empty, Null and a null interface pointer give nullptr,
// which the wrappers hold as Nothing; a value that is no object, such as a number, throws a type
// mismatch.
ComPtr<IDispatch> Object::object(DISPID member, const std::vector<Variant>& args, long line) const {
    const Variant v = get(member, args, line);
    if (v.vt() == VT_EMPTY || v.vt() == VT_NULL) return nullptr;
    if ((v.vt() == VT_DISPATCH || v.vt() == VT_UNKNOWN) && !V_UNKNOWN(&v.get())) return nullptr;
    ComPtr<IDispatch> o = kit::com::object_of(v);
    if (!o) throw shared::Fault(shared::vb_error::TypeMismatch, L"Type mismatch", line);
    return o;
}

std::wstring AddressEntry::Name() const { return text(id::EntryName); }
std::wstring AddressEntry::SMTPAddress() const { return text(id::SMTPAddress); }
std::wstring AddressEntry::Address() const { return text(id::EntryAddress); }
shared::LateObject AddressEntry::Members() const { return shared::LateObject(object(id::Members)); }
Variant AddressEntry::Fields(long tag) const { return get(id::EntryFields, {Variant(tag)}); }

std::wstring Store::EntryID() const { return text(id::StoreEntryID); }

long Stores::Count() const { return shared::number_of(get(id::Count)); }

namespace {

// Walks a collection's enumeration; `visit` answers false to stop.
void enumerate(const Variant& enumerator, const std::function<bool(ComPtr<IDispatch>)>& visit, long line) {
    ComPtr<IEnumVARIANT> items;
    if (enumerator.vt() == VT_UNKNOWN || enumerator.vt() == VT_DISPATCH) {
        IUnknown* unknown = V_UNKNOWN(&enumerator.get());
        if (unknown) unknown->QueryInterface(IID_IEnumVARIANT, items.put_void());
    }
    if (!items) throw shared::Fault(E_NOINTERFACE, L"The collection cannot be enumerated", line);
    for (;;) {
        Variant element;
        ULONG fetched = 0;
        // Next answers S_FALSE once the elements run out, so anything but S_OK with exactly one
        // element ends the walk. `element` is new on each pass, so no earlier value has to be
        // cleared.
        if (items->Next(1, element.put(), &fetched) != S_OK || fetched != 1) return;
        if (!visit(kit::com::object_of(element))) return;
    }
}

}  // namespace

void Stores::each(const std::function<void(const Store&)>& visit) const {
    enumerate(get(id::NewEnum), [&](ComPtr<IDispatch> s) {
        visit(Store(std::move(s)));
        return true;
    }, __LINE__);
}

std::wstring Message::EntryID() const { return text(id::EntryID); }
Store Message::GetStore() const { return Store(object(id::Store)); }
DATE Message::LastModificationTime() const {
    auto d = get(id::LastModificationTime).as_date();
    if (!d) throw shared::Fault(shared::vb_error::TypeMismatch, L"Type mismatch", __LINE__);
    return *d;
}
std::wstring Message::Subject() const { return text(id::Subject); }
std::wstring Message::Body() const { return text(id::Body); }
std::wstring Message::HTMLBody() const { return text(id::HTMLBody); }
kit::com::Bstr Message::HTMLBodyText() const { return held_text(id::HTMLBody); }
Object Message::Attachments() const { return Object(object(id::Attachments)); }

AddressEntry Mail::Sender() const { return AddressEntry(object(id::Sender)); }
std::wstring Mail::SenderName() const { return text(id::SenderName); }
// A missing or non-date value becomes 0.0, which as a DATE is 30 December 1899, whereas
// LastModificationTime throws. Callers must not take it for a real time of sending.
DATE Mail::SentOn() const { return get(id::SentOn).as_date().value_or(0.0); }
Object Mail::Recipients() const { return Object(object(id::Recipients)); }

std::wstring ContactItem::FullName() const { return text(id::FullName); }
std::wstring ContactItem::FirstName() const { return text(id::FirstName); }
std::wstring ContactItem::City() const { return text(id::City); }
std::wstring ContactItem::WebPage() const { return text(id::WebPage); }
long ContactItem::Gender() const { return shared::number_of(get(id::Gender)); }
// Address and type alternate from 0x48 on: address 1 is 0x48 with its type at 0x49, address 3 is
// 0x4C with 0x4D. `n` must be 1 to 3; 4 would read 0x4E, the business country.
std::wstring ContactItem::EmailAddress(int n) const { return text(id::Email1Address + 2 * (n - 1)); }
std::wstring ContactItem::EmailAddressType(int n) const { return text(id::Email1Address + 2 * (n - 1) + 1); }

std::wstring ContactItem::Field(const wchar_t* name) const {
    // Names match in exact letter case. A name outside the table is passed on to the object by
    // name, so it reaches the library rather than failing here.
    for (const NamedField& f : kContactFields)
        if (std::wcscmp(f.name, name) == 0) return text(f.id);
    return shared::LateObject(dispatch()).text(name);
}

long DistListItem::MemberCount() const { return shared::number_of(get(id::MemberCount)); }
AddressEntry DistListItem::GetMember(long index) const {
    return AddressEntry(object(id::GetMember, {Variant(index)}));
}

long Items::Count() const { return shared::number_of(get(id::Count)); }
Message Items::Item(long index) const { return Message(object(id::Item, {Variant(index)})); }
void Items::Sort(const std::wstring& property, bool descending) const {
    call(id::Sort, {text_arg(property), Variant(descending)});
}
void Items::each(const std::function<bool(const Message&)>& visit) const {
    enumerate(get(id::NewEnum), [&](ComPtr<IDispatch> m) { return visit(Message(std::move(m))); }, __LINE__);
}

std::wstring Folder::EntryID() const { return text(id::FolderEntryID); }
std::wstring Folder::StoreID() const { return text(id::FolderStoreID); }
std::wstring Folder::Name() const { return text(id::FolderName); }
Items Folder::GetItems() const { return Items(object(id::FolderItems)); }

Session Session::create(long line) {
    ComPtr<IDispatch> session;
    HRESULT hr = kit::com::create_instance(kProgID, session);
    // Success with a null pointer counts as a failure too; since it brings no failing code of its
    // own, it is reported as E_NOINTERFACE.
    if (FAILED(hr) || !session)
        throw shared::Fault(FAILED(hr) ? hr : E_NOINTERFACE, L"Cannot create the object " + std::wstring(kProgID), line);
    return Session(std::move(session));
}

void Session::Logon() const {
    call(id::Logon, {Variant(L""), Variant(L""), Variant(false), Variant(false), kit::com::missing(),
                     kit::com::missing()});
}
void Session::put_MAPIOBJECT(const Variant& mapi_object) const { put(id::MAPIOBJECT, mapi_object); }
void Session::Logoff() const { call(id::Logoff); }
std::wstring Session::ProfileName() const { return text(id::ProfileName); }
Stores Session::GetStores() const { return Stores(object(id::Stores)); }
AddressEntry Session::CurrentUser() const { return AddressEntry(object(id::CurrentUser)); }
Folder Session::GetDefaultFolder(long type) const { return Folder(object(id::GetDefaultFolder, {Variant(type)})); }

Message Session::GetMessageFromID(const std::wstring& entry_id, const std::wstring& store_id) const {
    return Message(object(id::GetMessageFromID, {text_arg(entry_id), store_id.empty() ? kit::com::missing() : text_arg(store_id),
                                                 kit::com::missing()}));
}
Folder Session::GetFolderFromID(const std::wstring& entry_id, const std::wstring& store_id) const {
    return Folder(object(id::GetFolderFromID, {text_arg(entry_id), store_id.empty() ? kit::com::missing() : text_arg(store_id),
                                               kit::com::missing()}));
}

}  // namespace addin::contacts::rdo
