/*
 * Decides whether the mail in an inspector window gets a signature and writes it by the route that
 * fits the window's editor. Control enters at subAddSignature, which asks fncIsSignatureNeeded
 * first and then either rewrites the text itself or hands over to the HTML or the Word function.
 * These functions gather options and mail properties through late-bound calls, while the decision
 * and the inserted text come from the plain functions in addin::contacts. The HTML route saves the
 * mail, which fills its entry ID, so the check has to come before the writing.
 */
#include "addin/contacts/signature.h"

#include "addin/contacts/contact_fields.h"
#include "addin/contacts/contacts_hooks.h"
#include "addin/contacts/mod_redemption.h"
#include "addin/contacts/signature_rules.h"
#include "addin/core/error_handling.h"
#include "addin/core/outlook_helpers.h"
#include "shared/outlook/outlook_code.h"
#include "shared/runtime/guard.h"

namespace modRedemption {

using kit::com::NamedArg;
using kit::com::Variant;
using shared::ignoring_errors;
using shared::LateObject;

namespace {

constexpr wchar_t kSafeInspectorProgID[] = L"SafeTolvoO.SSafeInspector";
constexpr long kEditorText = 1;
constexpr long kEditorHTML = 2;
constexpr long kEditorRTF = 3;
constexpr long kEditorWord = 4;
constexpr long kWindowMinimized = 1;
constexpr long kFormatPlain = 1;
constexpr long kFormatRichText = 3;
constexpr long kOutlook2000 = 9;
// Word's "the file could not be found or opened" (a picture it cannot load).
constexpr long kWordPictureNotFound = 5152;

// Paragraph 1's range gets a new paragraph in front of it, whose text is set.
void add_paragraph_in_front(const LateObject& document, const std::wstring& text) {
    LateObject paragraphs = document.object(L"Paragraphs");
    // Word collections count from 1, and a Word document has at least one paragraph, so this item
    // exists even in an empty mail.
    LateObject first_range = paragraphs.call_object(L"Item", {Variant(1L)}).object(L"Range");
    // Without the Range argument Word would append the new paragraph at the end of the document
    // instead of placing it before the given range.
    LateObject added = paragraphs.call_object(L"Add", {}, {NamedArg{L"Range", Variant(first_range.dispatch())}});
    added.object(L"Range").put(L"Text", Variant(text));
}

}  // namespace

bool fncIsSignatureNeeded(const LateObject& inspector) {
    // Stays false unless the block below reaches its last statement, so a property that cannot be
    // read means no signature.
    bool needed = false;
    ignoring_errors([&] {
        modErroHandling::subSetLastStep(L"Checking whether to add a signature to a new inspector window");
        addin::contacts::SignatureCase c;
        const LateObject opts = addin::contacts::tec_options();
        c.sign_replies = opts.flag(L"TolvoSignReplies");
        c.sign_new = opts.flag(L"TolvoSignNew");
        // With both options off the answer is already no, so the mail is not touched at all.
        if (!c.sign_new && !c.sign_replies) return;
        LateObject item = inspector.object(L"CurrentItem");
        if (!item) return;
        c.message_class = item.text(L"MessageClass");
        c.entry_id = item.text(L"EntryID");
        c.subject = item.text(L"Subject");
        needed = addin::contacts::signature_needed(c);
    });
    return needed;
}

void subAddSignature(const LateObject& inspector) {
    if (!fncIsSignatureNeeded(inspector)) return;
    // Declared outside the try block so that the reset at the end releases it after success and
    // after failure alike.
    LateObject safe;
    try {
        modErroHandling::subSetLastStep(L"Adding signature to new inspector");
        kit::com::ComPtr<IDispatch> created;
        shared::check(kit::com::create_instance(kSafeInspectorProgID, created), L"SafeInspector");
        safe = LateObject(created);
        // The object must be given its inspector before the branches below ask it for Text or
        // WordEditor.
        safe.put_ref(L"Item", Variant(inspector.dispatch()));
        switch (inspector.number(L"EditorType")) {
            case kEditorText:
            case kEditorRTF: {
                const std::wstring text = safe.text(L"Text");
                // Text is read and written back whole: the former content is kept only because
                // text_with_signature appends it after the command.
                safe.put(L"Text", Variant(addin::contacts::text_with_signature(addin::contacts::tec_options().text(L"SignatureCommand"), text)));
                break;
            }
            case kEditorHTML:
                if (inspector.number(L"WindowState") != kWindowMinimized)
                    subAddSignatureToHTMLBody(inspector.object(L"CurrentItem"));
                break;
            // The mail comes from Outlook's own inspector, but the document to be edited comes
            // from the SafeInspector object.
            case kEditorWord: subAddSignatureToWordEditor(inspector.object(L"CurrentItem"), safe.object(L"WordEditor")); break;
            default: break;
        }
    } catch (...) {
        // Must be called inside the catch block, because the exception is the current one only
        // there.
        const shared::ErrorDetails e = shared::current_error(L"subAddSignature");
        // Showing the message can fail too; the wrapper keeps that second error from leaving the
        // handler and skipping the reset.
        ignoring_errors([&] {
            modAssistant::subShowMessage(modOutlookCode::oua, L"Failed to add signature!\r\n" + e.description + L"\r\n" +
                                                                  std::to_wstring(e.line));
        });
    }
    safe.reset();
}

void subAddSignatureToWordEditor(const LateObject& mail, const LateObject& document) {
    ignoring_errors([&] {
        modErroHandling::subSetLastStep(L"Adding signature to word email editor");
        if (!document) return;
        const LateObject opts = addin::contacts::tec_options();
        const std::wstring command = opts.text(L"SignatureCommand");
        // Outlook 2000 has no BodyFormat property, so its mails are treated as plain text without
        // asking for it.
        const long format = modOutlookCode::fncGetOutlookVersion() == kOutlook2000
                                ? kFormatPlain
                                : static_cast<short>(mail.number(L"BodyFormat"));
        // Formats other than 1 and 3, such as HTML with 2, go on to the linked picture.
        if (format == kFormatPlain || format == kFormatRichText) {
            add_paragraph_in_front(document, addin::contacts::word_signature_text(command));
            return;
        }
        LateObject picture;
        // Zero stands for success. Only a shared::Fault is turned into a number here; another
        // exception type leaves for the outer ignoring_errors.
        long failure = 0;
        try {
            // Linking without saving the picture in the document keeps a reference to SignatureURL
            // in the mail instead of the image data.
            picture = document.object(L"InlineShapes")
                          .call_object(L"AddPicture", {},
                                       {NamedArg{L"FileName", Variant(opts.text(L"SignatureURL"))},
                                        NamedArg{L"LinkToFile", Variant(true)},
                                        NamedArg{L"SaveWithDocument", Variant(false)}});
        } catch (const shared::Fault& fault) {
            failure = fault.number();
        }
        // There are three outcomes: 5152 falls back to text, 0 goes on to the hyperlink, and
        // another error number leaves the document without a signature.
        if (failure == kWordPictureNotFound) {
            add_paragraph_in_front(document, addin::contacts::word_signature_text(command));
        } else if (failure == 0) {
            // Wrapped on its own so that a failing hyperlink neither removes the picture nor
            // prevents the blank paragraph below.
            ignoring_errors([&] {
                document.object(L"Hyperlinks")
                    .call(L"Add", {},
                          {NamedArg{L"Anchor", Variant(picture.dispatch())}, NamedArg{L"Address", Variant(command)},
                           NamedArg{L"SubAddress", Variant(L"")}});
            });
            // An empty command yields just the two line breaks, which adds blank space at the top
            // without repeating the command as text.
            ignoring_errors([&] { add_paragraph_in_front(document, addin::contacts::word_signature_text(L"")); });
        }
    });
}

void subAddSignatureToHTMLBody(const LateObject& mail) {
    // Filled inside the first block and used in the second. If a step before the body is read
    // fails, html stays empty and the function stops at the check between them.
    std::wstring markup, html;
    ignoring_errors([&] {
        const LateObject opts = addin::contacts::tec_options();
        markup = addin::contacts::signature_markup(opts.text(L"SignatureCommand"), opts.text(L"SignatureURL"));
        // An unsaved mail has no entry ID, and the session finds the message by that ID. Once
        // saved, the same mail no longer passes signature_needed, which requires an empty ID.
        mail.call(L"Save");
        const std::wstring entry_id = mail.text(L"EntryID");
        const std::wstring store_id = mail.object(L"Parent").text(L"StoreID");
        const Session session = RDL_GetSession();
        if (!session) return;
        html = session.GetMessageFromID(entry_id, store_id).HTMLBody();
    });
    if (addin::contacts::trimmed(html).empty()) return;
    shared::guarded(L"modRedemption::subAddSignatureToHTMLBody", [&] {
        modErroHandling::subSetLastStep(L"Adding signature to new html-based email");
        // Uses the same test as signature_needed, where an empty subject means a new mail, so that
        // option and insertion point agree.
        const bool new_mail = mail.text(L"Subject").empty();
        // The body was read through the session but is set on Outlook's own mail object, the one
        // the open window shows.
        mail.put(L"HTMLBody", Variant(addin::contacts::html_with_signature(html, markup, new_mail)));
    });
}

}  // namespace modRedemption
