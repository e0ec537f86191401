// The application object's helper objects: the converter of status texts, the client's
// settings, its main window and its own dialogs.
//
// Threads: the apartment of the application object (apartment model).
#pragma once

#include <memory>

#include "Tolvo4COM.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"
#include "sim/client/automation/client_link.h"

namespace tolvo4com {

// Holds no link, unlike the other helpers, so its texts are available without an attached client.
class CTolvoConverter : public kit::com::ObjectRoot<CTolvoConverter>, public kit::com::Dispatch<ITolvoConverter> {
public:
    using Interfaces = kit::com::InterfaceList<ITolvoConverter>;

    STDMETHODIMP OnlineStatusText(TClientOnlineStatus Status, BSTR* pText) override;
    STDMETHODIMP RelationshipText(TClientRelationship Relationship, BSTR* pText) override;
};

// Reads settings from the client on each call and keeps no copy, so a language changed in the
// client shows up in the next read.
class CTolvoSettings : public kit::com::ObjectRoot<CTolvoSettings>, public kit::com::Dispatch<ITolvoSettings> {
public:
    using Interfaces = kit::com::InterfaceList<ITolvoSettings>;

    explicit CTolvoSettings(std::shared_ptr<ClientLink> link) : link_(std::move(link)) {}

    STDMETHODIMP get_Language(BSTR* pVal) override;

private:
    std::shared_ptr<ClientLink> link_;
};

// Each method sends one request and returns once the reply has come or the request has failed.
// Sharing the link keeps the ClientLink object alive as long as this helper is held, even if the
// link has been closed; requests then fail.
class CTolvoClientWindow : public kit::com::ObjectRoot<CTolvoClientWindow>,
                           public kit::com::Dispatch<ITolvoClientWindow> {
public:
    using Interfaces = kit::com::InterfaceList<ITolvoClientWindow>;

    explicit CTolvoClientWindow(std::shared_ptr<ClientLink> link) : link_(std::move(link)) {}

    STDMETHODIMP Focus() override;
    STDMETHODIMP PressKey(BSTR Key) override;
    STDMETHODIMP ReleaseKey(BSTR Key) override;
    STDMETHODIMP OpenProfile(BSTR Handle) override;

private:
    // Common part of PressKey and ReleaseKey: action is the word that follows KEY in the request,
    // and a key that is not a single acceptable word gives E_INVALIDARG.
    HRESULT key(const wchar_t* action, BSTR key);

    std::shared_ptr<ClientLink> link_;
};

// Opens dialogs that belong to the client, so success means that the client answered OK, not that
// the user has finished with the dialog.
class CTolvoDialog : public kit::com::ObjectRoot<CTolvoDialog>, public kit::com::Dispatch<ITolvoDialog> {
public:
    using Interfaces = kit::com::InterfaceList<ITolvoDialog>;

    explicit CTolvoDialog(std::shared_ptr<ClientLink> link) : link_(std::move(link)) {}

    STDMETHODIMP OpenAddContactSearch(BSTR Text) override;

private:
    std::shared_ptr<ClientLink> link_;
};

}  // namespace tolvo4com
