// An Outlook item of any kind (mail, contact, distribution list, appointment, meeting
// request, journal, task, post) over a store record, with its item events. One object per
// record while callers hold it; an occurrence of a recurring series is an object of its own.
// Called on the UI thread only.
#pragma once

#include <memory>
#include <optional>

#include "kit/com/connection_points.h"
#include "kit/com/object.h"
#include "sim/outlook/model/model_object.h"
#include "sim/outlook/model/store.h"

namespace sim::outlook {

class CItem : public kit::com::ObjectRoot<CItem>, public ModelEventSource {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch, IProvideClassInfo, IConnectionPointContainer>;

    CItem(CApplication& app, std::shared_ptr<ItemRecord> record, std::optional<OleDate> start = std::nullopt,
          std::optional<OleDate> end = std::nullopt);
    void final_release();

    const std::shared_ptr<ItemRecord>& record() const noexcept { return record_; }
    bool is_occurrence() const noexcept { return start_.has_value(); }
    // Has Display opened it (journal items are observed through this).
    bool displayed() const noexcept { return displayed_; }
    bool timer_started() const noexcept { return timer_started_; }

    // Item events (ItemEvents_10 and ItemEvents): Write, Open, Close and Send take Cancel
    // by reference; the result is what the sinks left in it.
    bool fire_cancelable(DISPID id);
    // Save as Outlook does it: Write (a cancel stops it), then into the store.
    void save();
    // MailItem.Send: ItemSend, then into Sent Items unless a sink cancelled.
    void send();
    // A new mail answering this one: subject with `prefix` ("RE: ", "FW: "), the original
    // below an "<HR>" in the HTML body, addressed to the sender when `to_sender`.
    ComPtr<CItem> make_reply(const wchar_t* prefix, bool to_sender);

protected:
    HRESULT member(DispatchCall& call, Variant& result) override;
    ComPtr<IDispatch> parent() override;
    long class_number() const override { return sim::outlook::class_number(record_->kind); }
    HRESULT check(const std::wstring& member) override;

private:
    HRESULT kind_member(DispatchCall& call, Variant& result, bool& handled);

    std::shared_ptr<ItemRecord> record_;
    std::optional<OleDate> start_;
    std::optional<OleDate> end_;
    bool displayed_ = false;
    bool timer_started_ = false;
    kit::com::ConnectionPoint* events_10_;
    kit::com::ConnectionPoint* events_9_;
};

}  // namespace sim::outlook
