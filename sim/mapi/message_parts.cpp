/*
 * Makes the objects found inside a message: address entries, recipients and attachments, with the
 * collections that hold them. The collections capture shared records and read counts and elements
 * when asked, so they can outlive the message object that made them. Entries and recipients carry
 * copies of their data, whereas an attachment goes back to the record on every call. Nested
 * distribution lists open one level at a time through Members.
 */
#include "sim/mapi/message_parts.h"

#include "SafeTolvoO.h"
#include "kit/win/handle.h"
#include "sim/mapi/collection.h"
#include "sim/mapi/library_view.h"
#include "sim/mapi/property_tags.h"

namespace sim::mapi {

ComPtr<IDispatch> address_entry_object(const Host& host, const sim::outlook::Contact& entry) {
    // The empty list ID marks an entry that stands for no distribution list, so its Members reads
    // as a null object.
    auto e = make_library_object<CRDOAddressEntry>(host, entry, L"");
    return e ? ComPtr<IDispatch>(e->dispatch()) : nullptr;
}

ComPtr<IDispatch> list_member_object(const Host& host, const sim::outlook::ListMember& member) {
    // The cast copies only the Contact part of the member; the list ID is passed separately so
    // that Members can find the nested list later.
    auto e = make_library_object<CRDOAddressEntry>(host, static_cast<const sim::outlook::Contact&>(member), member.list_entry_id);
    return e ? ComPtr<IDispatch>(e->dispatch()) : nullptr;
}

ComPtr<IDispatch> recipients_object(const Host& host, const std::shared_ptr<sim::outlook::ItemRecord>& record) {
    CollectionSource source;
    source.count = [record] { return record->recipients.size(); };
    source.element = [host, record](size_t i) -> ComPtr<IDispatch> {
        // The recipient is copied into the object, so one already handed out keeps its values when
        // the record changes.
        auto r = make_library_object<CRDORecipient>(host, record->recipients[i]);
        return r ? ComPtr<IDispatch>(r->dispatch()) : nullptr;
    };
    return make_collection(DIID_RDORecipients, std::move(source));
}

ComPtr<IDispatch> attachments_object(const std::shared_ptr<sim::outlook::ItemRecord>& record) {
    CollectionSource source;
    source.count = [record] { return record->attachments.size(); };
    source.element = [record](size_t i) -> ComPtr<IDispatch> {
        // The object gets the record and a position instead of a copy, which avoids duplicating
        // the content.
        auto a = make_library_object<CRDOAttachment>(record, i);
        return a ? ComPtr<IDispatch>(a->dispatch()) : nullptr;
    };
    return make_collection(DIID_RDOAttachments, std::move(source));
}

CRDOAddressEntry::CRDOAddressEntry(Host host, sim::outlook::Contact entry, std::wstring list_entry_id)
    : LibraryObject(DIID_RDOAddressEntry), host_(std::move(host)), entry_(std::move(entry)),
      list_entry_id_(std::move(list_entry_id)) {}

HRESULT CRDOAddressEntry::invoke(DispatchCall& call, Variant& result) {
    if (call.is(L"Name")) {
        result = Variant(std::wstring_view(entry_.name));
    } else if (call.is(L"Address")) {
        result = Variant(std::wstring_view(entry_.address));
    } else if (call.is(L"SMTPAddress")) {
        result = Variant(std::wstring_view(smtp_address(entry_)));
    } else if (call.is(L"Type")) {
        result = Variant(std::wstring_view(entry_.address_type));
    } else if (call.is(L"AddressEntry")) {
        // An entry answers with itself, so the same member works on a recipient and on an entry.
        result = object_variant(dispatch());
    } else if (call.is(L"Members")) {
        // member_list reads nothing but the list ID, so a temporary member carrying just that is
        // enough. The list is looked up at each call, so a deleted one is noticed.
        sim::outlook::ListMember self;
        self.list_entry_id = list_entry_id_;
        auto list = member_list(host_->store(), self);
        if (!list) {
            // A person or a deleted list is not an error: the caller receives a null object and
            // S_OK.
            result = object_variant(nullptr);
            return S_OK;
        }
        CollectionSource source;
        source.count = [list] { return list->members.size(); };
        // Captures the host and the list, not this, so the collection stays valid after the entry
        // is released. Nested entries are made only on request, so a list that contains itself
        // causes no endless recursion.
        source.element = [host = host_, list](size_t i) { return list_member_object(host, list->members[i]); };
        result = object_variant(make_collection(DIID_RDOAddressEntries, std::move(source)).get());
    } else if (call.is(L"Fields")) {
        auto tag = call.number(0);
        if (!tag) return DISP_E_TYPEMISMATCH;
        result = value_variant(address_entry_tag_value(entry_, static_cast<std::uint32_t>(*tag)));
    } else {
        return DISP_E_MEMBERNOTFOUND;
    }
    return S_OK;
}

CRDORecipient::CRDORecipient(Host host, sim::outlook::Recipient recipient)
    : LibraryObject(DIID_RDORecipient), host_(std::move(host)), recipient_(std::move(recipient)) {}

HRESULT CRDORecipient::invoke(DispatchCall& call, Variant& result) {
    if (call.is(L"Name")) result = Variant(std::wstring_view(recipient_.name));
    else if (call.is(L"Address")) result = Variant(std::wstring_view(recipient_.address));
    else if (call.is(L"Type")) result = Variant(recipient_.type);
    else if (call.is(L"AddressEntry")) result = object_variant(address_entry_object(host_, recipient_).get());
    else return DISP_E_MEMBERNOTFOUND;
    return S_OK;
}

CRDOAttachment::CRDOAttachment(std::shared_ptr<sim::outlook::ItemRecord> record, size_t index)
    : LibraryObject(DIID_RDOAttachment), record_(std::move(record)), index_(index) {}

HRESULT CRDOAttachment::invoke(DispatchCall& call, Variant& result) {
    // Checked on every call, because the record may have lost attachments since this object was
    // made; the reference below is taken only after the index is known to be in range.
    if (index_ >= record_->attachments.size()) return fail(kNotFound, L"The attachment is gone");
    const sim::outlook::Attachment& a = record_->attachments[index_];
    if (call.is(L"FileName") || call.is(L"DisplayName")) {
        result = Variant(std::wstring_view(a.file_name));
    } else if (call.is(L"Size")) {
        result = Variant(static_cast<long>(a.content.size()));
    } else if (call.is(L"SaveAsFile")) {
        auto path = call.text(0);
        if (!path || path->empty()) return fail(E_INVALIDARG, L"SaveAsFile needs a path");
        // The outcome of the save is the outcome of the call; result is left as it was.
        return save_as_file(*path, a.content);
    } else if (call.is(L"Fields")) {
        auto tag = call.number(0);
        if (!tag) return DISP_E_TYPEMISMATCH;
        result = value_variant(attachment_tag_value(a, static_cast<std::uint32_t>(*tag)));
    } else {
        return DISP_E_MEMBERNOTFOUND;
    }
    return S_OK;
}

HRESULT CRDOAttachment::save_as_file(const std::wstring& path, const std::string& content) {
    // CREATE_ALWAYS replaces an existing file, and share mode 0 keeps others from opening it
    // during the write.
    kit::win::UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        // The error code is read before the message text is built, since other calls made on the
        // way could overwrite it.
        const DWORD error = GetLastError();
        return fail(HRESULT_FROM_WIN32(error), L"Cannot create " + path);
    }
    DWORD written = 0;
    if (!WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr)) {
        const DWORD error = GetLastError();
        return fail(HRESULT_FROM_WIN32(error), L"Cannot write " + path);
    }
    // WriteFile can succeed with fewer bytes than asked and then sets no error of its own, so a
    // fixed code is reported. Empty content passes, 0 against 0, and leaves an empty file.
    if (written != content.size()) return fail(HRESULT_FROM_WIN32(ERROR_WRITE_FAULT), L"Cannot write " + path);
    return S_OK;
}

}  // namespace sim::mapi
