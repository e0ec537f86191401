// CClientLink: the main object's link to the client's automation library: the
// application object, the subscription to its events, the attachment and the client's
// language.
//
// Threads: the main object's thread; the library fires its events from that thread's
// message loop.
#pragma once

#include <string>

#include "Tolvo4COM.h"
#include "kit/com/com_ptr.h"
#include "kit/com/event_sink.h"

namespace tec {

// What the link reports to the main object (the executor of the client link).
class ClientLinkOwner {
public:
    virtual void AttachmentChanged(bool attached) = 0;
    virtual void LanguageChanged(const std::wstring& language) = 0;

protected:
    ~ClientLinkOwner() = default;
};

class ClientLink {
public:
    ClientLink() = default;
    ~ClientLink();
    ClientLink(const ClientLink&) = delete;
    ClientLink& operator=(const ClientLink&) = delete;

    // Creates the library's application object ("Tolvo4COM.Tolvo").
    HRESULT CreateClient();
    ITolvo* client() const { return client_.get(); }
    void SetOwner(ClientLinkOwner* owner) { owner_ = owner; }

    // Subscribes to the client's events (once), sets the attach time-out to 3000 ms and
    // asks the client to attach with protocol 5, without waiting.
    HRESULT SubscribeAndAttach();
    void Unsubscribe();
    bool attached() const { return attached_; }

    // The current user's handle as the client tells it.
    HRESULT CurrentUserHandle(std::wstring& handle) const;

    // The client's language: the cached one when asked for and known; else the client's
    // (only while attached), "en" with S_FALSE when it gives none. A new language is
    // cached and announced to the owner.
    HRESULT ClientLanguage(bool use_cached, std::wstring& language);
    void SetCurrentLanguage(const std::wstring& language) { language_ = language; }

    // Forgets the client object, the subscription, the owner and the cached state.
    void Release();

private:
    void on_event(DISPID id, DISPPARAMS* params);
    void on_attachment_status(long status);
    void on_language_changed(const std::wstring& language);

    kit::com::ComPtr<ITolvo> client_;
    kit::com::AdvisedSink events_;
    ClientLinkOwner* owner_ = nullptr;
    bool attached_ = false;
    std::wstring language_;
};

}  // namespace tec
