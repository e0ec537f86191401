// modRedemption's status signature: a window for a new mail, a reply or a forward gets a
// picture (the option SignatureURL) linked to the option SignatureCommand, written through
// the extended-MAPI library's safe inspector (and, for HTML mails, its view of the
// message) so that Outlook raises no security prompt. Plain-text and rich-text mails get
// the command as text at the top; Word's editor gets the linked picture, or the command as
// text when the picture cannot be loaded.
//
// Outlook's user-interface thread only, inside the add-in core's set-up of a new window;
// it uses the session the add-in keeps open and takes no lock of its own.
#pragma once

#include "shared/runtime/late_object.h"

namespace modRedemption {

// Adds the signature to the inspector's mail when fncIsSignatureNeeded says so.
void subAddSignature(const shared::LateObject& inspector);
// Whether the inspector's mail gets the signature: an unsaved "IPM.Note", new by the option
// TolvoSignNew, a reply or forward by TolvoSignReplies.
bool fncIsSignatureNeeded(const shared::LateObject& inspector);
// The signature in a window that uses Word as its editor.
void subAddSignatureToWordEditor(const shared::LateObject& mail, const shared::LateObject& document);
// The signature in an HTML mail, through the library's view of the saved message.
void subAddSignatureToHTMLBody(const shared::LateObject& mail);

}  // namespace modRedemption
