// IExecutor: what the client link hands to the main object. An abstract interface of the
// component's own (no IUnknown, no type information), implemented by CTEC; the link calls
// it, never ITEC, when something must reach the main object. The order of the operations
// is the order of its virtual table. The operations use the COM calling convention, so
// that CTEC's ITEC::CleanUpNumber serves as IExecutor::CleanUpNumber too.
//
// Threads: the main object's thread only.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include "Tolvo4COM.h"
#include "TolvoEmailComponent.h"

namespace tec {

class IExecutor {
public:
    // A new contact bound to the main object's holder.
    virtual HRESULT STDMETHODCALLTYPE CreateContact(IABContact** contact) = 0;
    // Reported as ITEC::OnResultFound.
    virtual HRESULT STDMETHODCALLTYPE ResultFound(IABContact* found, IABContact* contact) = 0;
    // Fires ChangeTolvoName.
    virtual HRESULT STDMETHODCALLTYPE TolvoNameChanged() = 0;
    // ITEC::CleanUpNumber.
    virtual HRESULT STDMETHODCALLTYPE CleanUpNumber(BSTR number, IABContact* contact, BSTR* cleaned) = 0;
    // Fires CallStatus.
    virtual HRESULT STDMETHODCALLTYPE CallStatusChanged(VARIANT_BOOL in_call) = 0;
    // The client's event 5; nothing to do.
    virtual HRESULT STDMETHODCALLTYPE ClientEvent5() = 0;
    // The attached flag of the link changed.
    virtual HRESULT STDMETHODCALLTYPE AttachmentChanged() = 0;
    // A reply to a text command of the client library.
    virtual HRESULT STDMETHODCALLTYPE CommandReply(ITolvoCommand* command) = 0;
    // A call began (outgoing or incoming).
    virtual HRESULT STDMETHODCALLTYPE CallStarted(ITolvoCall* call) = 0;
    // A chat message changed its status.
    virtual HRESULT STDMETHODCALLTYPE MessageReceived(ITolvoMessage* message, long status) = 0;
    // The main object's translation with a default text.
    virtual HRESULT STDMETHODCALLTYPE Translate(BSTR key, BSTR default_text, BSTR* text) = 0;
    // The client's language is now this code.
    virtual HRESULT STDMETHODCALLTYPE LanguageChanged(const wchar_t* language) = 0;
    virtual ~IExecutor();
};

}  // namespace tec
