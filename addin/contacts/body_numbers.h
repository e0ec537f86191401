// modAnalyzeBody: the phone numbers written in a mail's body, found by the phone-number
// engine's simple parser and gathered in one new address-book contact "Found in body"
// (never added to the address book), which the window's toolbar offers in its body menu
// or, in a task pane, in a body drop-down. And modAnalyzeCommon's sender details from an
// Exchange directory entry.
//
// Outlook's user-interface thread only; the engine is called synchronously.
#pragma once

#include <string>

#include "TolvoEmailComponent.h"
#include "addin/contacts/analysis_toolbar.h"
#include "addin/contacts/mapi_library.h"
#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"

namespace modAnalyzeBody {

// The "Found in body" contact of a text (HTML when `html`), handed to the engine as it is;
// none when the text holds no number the engine recognises.
kit::com::ComPtr<IABContact> fncFindBodyNumbers(const kit::com::Bstr& text, bool html);
// Hides the toolbar's body menu, then shows the numbers of the body in it (or in the task
// pane's body drop-down); the "Found in body" contact shown, or none.
kit::com::ComPtr<IABContact> subAnalyzeBody(addin::contacts::AnalysisToolbar& toolbar, const kit::com::Bstr& text, bool html);

}  // namespace modAnalyzeBody

namespace modAnalyzeCommon {

// Copies the entry's country, its telephone numbers with their captions and the client
// name of its property 0x8035001E into the contact.
void subGetExchangeValues(const addin::contacts::rdo::AddressEntry& entry, IABContact* contact);

}  // namespace modAnalyzeCommon
