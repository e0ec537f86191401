// "SafeTolvoO.SSafeInspector": the editor of an Outlook inspector, given as its Item. Text
// is the plain or rich text of the inspector's mail (its Body); WordEditor is the Word
// document of an inspector whose editor is Word (EditorType 4), Nothing otherwise, and the
// same document on every read until another inspector is set.
//
// Apartment-threaded: called on the host's user-interface thread.
#pragma once

#include "sim/mapi/library_object.h"
#include "sim/mapi/word_editor.h"

namespace sim::mapi {

class CSafeInspector : public kit::com::ObjectRoot<CSafeInspector>, public LibraryObject {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch>;
    CSafeInspector();

protected:
    HRESULT invoke(DispatchCall& call, Variant& result) override;

private:
    HRESULT current_item(ComPtr<IDispatch>& item);
    HRESULT editor_type(long& type);

    ComPtr<IDispatch> inspector_;
    ComPtr<CWordDocument> document_;
};

}  // namespace sim::mapi
