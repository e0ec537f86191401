// The parts of an item: Recipients/Recipient/AddressEntry, Attachments/Attachment,
// UserProperties/UserProperty, Links/Link and RecurrencePattern. Each holds its item and
// reads the item's record when called, so what the item holds is always current.
// Called on the UI thread only.
#pragma once

#include <memory>
#include <string>

#include "kit/com/object.h"
#include "sim/outlook/model/model_object.h"
#include "sim/outlook/model/store.h"

namespace sim::outlook {

class CItem;

// Which part of an item an object stands for.
enum class PartKind { Recipients, Recipient, AddressEntry, Attachments, Attachment, UserProperties, UserProperty,
                      Links, Link, RecurrencePattern, SenderEntry, ListMember };

class CItemPart : public kit::com::ObjectRoot<CItemPart>, public ModelObject {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch, IProvideClassInfo>;

    // `index` picks the recipient, attachment, user property, link or list member.
    CItemPart(CApplication& app, ComPtr<IDispatch> owner, std::shared_ptr<ItemRecord> record, PartKind kind,
              size_t index = 0);

    // A recipient or address entry made from a name (NameSpace.CreateRecipient, CurrentUser).
    static ComPtr<IDispatch> standalone_recipient(CApplication& app, const Contact& contact);

protected:
    HRESULT member(DispatchCall& call, Variant& result) override;
    ComPtr<IDispatch> parent() override { return owner_; }
    long class_number() const override;
    HRESULT check(const std::wstring&) override;

private:
    ComPtr<IDispatch> part(PartKind kind, size_t index);
    const Contact* contact() const;
    HRESULT collection(DispatchCall& call, Variant& result, size_t count, PartKind item_kind);

    ComPtr<IDispatch> owner_;
    std::shared_ptr<ItemRecord> record_;
    PartKind kind_;
    size_t index_;
    // The name a user property or recipient had when this object was made, to notice its removal.
    std::wstring name_;
};

}  // namespace sim::outlook
