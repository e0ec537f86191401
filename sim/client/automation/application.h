// Tolvo: the application object. It owns the link to the client and fires the link's
// events to the sinks of _ITolvoEvents, from the creating thread's message loop.
//
// Threads: the creating apartment only (apartment model; other apartments use proxies).
#pragma once

#include <memory>

#include "Tolvo4COM.h"
#include "kit/com/connection_points.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"
#include "sim/client/automation/client_link.h"

namespace tolvo4com {

// Joins two scripting interfaces, a connection point container and the link's event sink in one
// COM object. Requests go down through link_, and the link's events come back up through fire().
// The sink base is private and absent from Interfaces, so callers from outside cannot reach fire()
// through QueryInterface or a cast.
class CTolvo : public kit::com::ObjectRoot<CTolvo>,
               public kit::com::Dispatch<ITolvo>,
               public kit::com::Dispatch<ITolvoUserInfo>,
               public kit::com::ConnectionPointContainer,
               private ClientLink::EventSink {
public:
    using Interfaces = kit::com::InterfaceList<ITolvo, ITolvoUserInfo, IConnectionPointContainer>;

    CTolvo();
    // Returns an HRESULT, which a constructor cannot do; ClientLink::create can fail, for instance
    // when its window class cannot be registered.
    HRESULT final_construct();
    void final_release();

    // ITolvo
    STDMETHODIMP get_Timeout(long* pVal) override;
    // The link accepts 1 to 600000 ms. The same value limits the attach, the sending of a line and
    // the wait for a reply.
    STDMETHODIMP put_Timeout(long newVal) override;
    STDMETHODIMP Attach(long Protocol, VARIANT_BOOL Wait) override;
    STDMETHODIMP get_AttachmentStatus(TClientAttachStatus* pVal) override;
    STDMETHODIMP get_CurrentUserHandle(BSTR* pVal) override;
    STDMETHODIMP get_CurrentUserStatus(TClientUserStatus* pVal) override;
    STDMETHODIMP put_CurrentUserStatus(TClientUserStatus newVal) override;
    STDMETHODIMP get_User(BSTR Handle, ITolvoUser** pVal) override;
    STDMETHODIMP get_Friends(ITolvoUserCollection** pVal) override;
    STDMETHODIMP get_ActiveCalls(ITolvoCallCollection** pVal) override;
    STDMETHODIMP get_Voicemails(ITolvoVoicemailCollection** pVal) override;
    STDMETHODIMP SearchUsersByEmail(BSTR Address, ITolvoUserCollection** ppUsers) override;
    // In the link, a command time-out of zero or less means the link's own time-out, and it is
    // consulted just for blocking commands.
    STDMETHODIMP CreateCommand(long Number, BSTR Text, BSTR ExpectedReply, VARIANT_BOOL Blocking, long Timeout,
                               ITolvoCommand** ppCommand) override;
    STDMETHODIMP SendCommand(ITolvoCommand* pCommand) override;
    STDMETHODIMP SendChatMessage(BSTR Handle, BSTR Text, ITolvoMessage** ppMessage) override;
    STDMETHODIMP ChatWithUser(BSTR Handle, ITolvoChat** ppChat) override;
    STDMETHODIMP ChatWithUsers(ITolvoUserCollection* pUsers, ITolvoChat** ppChat) override;
    STDMETHODIMP get_Converter(ITolvoConverter** pVal) override;
    STDMETHODIMP get_Settings(ITolvoSettings** pVal) override;
    STDMETHODIMP get_ClientWindow(ITolvoClientWindow** pVal) override;
    STDMETHODIMP get_InvitationPath(BSTR* pVal) override;
    STDMETHODIMP get_StatusValue(long* pVal) override;
    STDMETHODIMP get_Dialog(ITolvoDialog** pVal) override;

    // ITolvoUserInfo
    STDMETHODIMP get_SmsNumber(BSTR Handle, BSTR* pVal) override;
    STDMETHODIMP get_Relationship(BSTR Handle, TClientRelationship* pVal) override;
    STDMETHODIMP get_CanLeaveVoicemail(BSTR Handle, VARIANT_BOOL* pVal) override;
    STDMETHODIMP get_FullName(BSTR Handle, BSTR* pVal) override;
    STDMETHODIMP get_Birthday(BSTR Handle, DATE* pVal) override;
    STDMETHODIMP get_Sex(BSTR Handle, TClientUserSex* pVal) override;
    STDMETHODIMP get_Country(BSTR Handle, BSTR* pVal) override;
    STDMETHODIMP get_City(BSTR Handle, BSTR* pVal) override;
    STDMETHODIMP get_Homepage(BSTR Handle, BSTR* pVal) override;

private:
    // Called from the link's window message, with the event already taken off the queue. A sink
    // that runs a message loop can cause this to be entered again before the first call returns.
    void fire(const LinkEvent& event) override;
    HRESULT chat_from_reply(const Reply& reply, ITolvoChat** out);
    HRESULT users_from_list(const std::wstring& line, const wchar_t* head, ITolvoUserCollection** out);

    // Shared with the calls, voicemails, chats and messages handed out, so the link can outlive
    // this object. Its destructor closes the window when the last holder lets go.
    std::shared_ptr<ClientLink> link_;
    // Points into a base of this same object, so it needs no reference count and must not be
    // deleted here.
    kit::com::ConnectionPoint* events_ = nullptr;  // owned by the container
};

}  // namespace tolvo4com
