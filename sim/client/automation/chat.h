// A chat of the client by name, and a chat message by id.
//
// Threads: the apartment of the application object (apartment model).
#pragma once

#include <memory>
#include <string>

#include "Tolvo4COM.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"
#include "sim/client/automation/client_link.h"

namespace tolvo4com {

class CTolvoChat : public kit::com::ObjectRoot<CTolvoChat>, public kit::com::Dispatch<ITolvoChat> {
public:
    using Interfaces = kit::com::InterfaceList<ITolvoChat>;

    CTolvoChat(std::shared_ptr<ClientLink> link, std::wstring name) : link_(std::move(link)), name_(std::move(name)) {}

    STDMETHODIMP get_Name(BSTR* pVal) override;
    STDMETHODIMP get_Topic(BSTR* pVal) override;
    STDMETHODIMP put_Topic(BSTR newVal) override;
    STDMETHODIMP get_Members(ITolvoUserCollection** pVal) override;
    STDMETHODIMP SendText(BSTR Text, ITolvoMessage** ppMessage) override;
    STDMETHODIMP OpenWindow() override;

private:
    HRESULT chat_data(ChatData& out);

    std::shared_ptr<ClientLink> link_;
    std::wstring name_;
};

class CTolvoMessage : public kit::com::ObjectRoot<CTolvoMessage>, public kit::com::Dispatch<ITolvoMessage> {
public:
    using Interfaces = kit::com::InterfaceList<ITolvoMessage>;

    CTolvoMessage(std::shared_ptr<ClientLink> link, long id) : link_(std::move(link)), id_(id) {}

    STDMETHODIMP get_Id(long* pVal) override;
    STDMETHODIMP get_FromHandle(BSTR* pVal) override;
    STDMETHODIMP get_Body(BSTR* pVal) override;
    STDMETHODIMP get_Chat(ITolvoChat** pVal) override;
    STDMETHODIMP get_Status(TClientMessageStatus* pVal) override;

private:
    template <class Out, class Field>
    HRESULT read(Out* out, Field field);

    std::shared_ptr<ClientLink> link_;
    long id_;
};

// The message that the client's reply to MESSAGE or CHATMESSAGE names.
HRESULT MessageFromReply(const std::shared_ptr<ClientLink>& link, const Reply& reply, ITolvoMessage** out);
// The users of handles, bound to link, as a new collection.
HRESULT UsersOf(const std::shared_ptr<ClientLink>& link, const std::vector<std::wstring>& handles,
                ITolvoUserCollection** out);

}  // namespace tolvo4com
