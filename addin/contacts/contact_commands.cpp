/*
 * Carries out the contact and file commands on Outlook items and on the client component. Contacts
 * are looked up in the component's address book and shown as Outlook items, while files reach the
 * client by starting its program with a command line. An attachment is first saved to a fresh
 * temporary folder and then takes the same path as any other file. Two values outlive a call: the
 * function that lists the open toolbars, which has to be set before call buttons can be switched,
 * and the client's path once it has been read.
 */
#include "addin/contacts/contact_commands.h"

#include <windows.h>

#include "addin/contacts/ab_contact_access.h"
#include "addin/contacts/analysis_toolbar.h"
#include "addin/contacts/contact_fields.h"
#include "addin/contacts/contacts_hooks.h"
#include "addin/contacts/file_to_client.h"
#include "addin/contacts/outlook_contact.h"
#include "addin/core/error_handling.h"
#include "addin/core/windows_helpers.h"
#include "shared/outlook/outlook_code.h"
#include "shared/runtime/guard.h"

namespace addin::contacts {

namespace {
// A function is kept and not a list, so each use asks for the toolbars that exist at that moment.
std::function<std::vector<std::shared_ptr<AnalysisToolbar>>()>& toolbars_function() {
    static std::function<std::vector<std::shared_ptr<AnalysisToolbar>>()> all;
    return all;
}
}  // namespace

void set_analysis_toolbars(std::function<std::vector<std::shared_ptr<AnalysisToolbar>>()> all) {
    toolbars_function() = std::move(all);
}

// Before a function has been set the result is an empty list, so callers can loop over it without
// a check.
std::vector<std::shared_ptr<AnalysisToolbar>> analysis_toolbars() {
    return toolbars_function() ? toolbars_function()() : std::vector<std::shared_ptr<AnalysisToolbar>>{};
}

}  // namespace addin::contacts

namespace modTolvoCommands {

using addin::contacts::checked;
using kit::com::Bstr;
using kit::com::ComPtr;
using kit::com::Variant;
using shared::ignoring_errors;
using shared::LateObject;

namespace {

constexpr long kContactItem = 2;
// The client is not running and could not be started (TFocus): nothing reaches it.
constexpr long kClientUnavailable = static_cast<long>(0x80040001L);

// Gives an empty pointer both for no object and for an object without the IABContact interface;
// the caller has to check for it.
ComPtr<IABContact> typed_contact(const LateObject& contact) {
    ComPtr<IABContact> typed;
    if (contact) contact.dispatch()->QueryInterface(IID_IABContact, typed.put_void());
    return typed;
}

// The client path, read once it is not empty and kept for the Outlook session.
std::wstring& kept_client_path() {
    static std::wstring path;
    return path;
}

void start_client(const std::wstring& command_line) {
    // CreateProcessW may write into its command-line buffer, so it gets a modifiable copy.
    std::wstring line = command_line;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process{};
    // No application name is passed, so Windows takes the program from the start of the command
    // line.
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        shared::raise(HRESULT_FROM_WIN32(GetLastError()), L"File not found");
    // Closing the two handles does not end the client; leaving them open would leak them with
    // every file sent.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

}  // namespace

LateObject subCreateContact(const LateObject& contact, bool show) {
    LateObject created;
    shared::guarded(L"subCreateContact", [&] {
        ComPtr<IABContact> typed = typed_contact(contact);
        if (!typed) shared::raise(shared::vb_error::ObjectNotSet, L"Object variable or With block variable not set");
        const std::wstring full_name = addin::contacts::full_name_of(typed.get());
        modErroHandling::subSetLastStep(L"Creating new contact from " + full_name);
        LateObject item = modOutlookCode::oua.call_object(L"CreateItem", {Variant(kContactItem)});
        item.put(L"FullName", Variant(full_name));
        // A contact without an e-mail list is treated like one with an empty list: the item is
        // made without an address.
        const std::vector<std::wstring> emails =
            addin::contacts::emails_of(typed.get()).value_or(std::vector<std::wstring>{});
        if (!emails.empty()) item.put(L"Email1Address", Variant(emails.front()));
        const std::wstring client_name = addin::contacts::tolvo_name_of(typed.get());
        if (!client_name.empty())
            item.put(addin::contacts::kClientNameField, Variant(addin::contacts::handle_of_client_name(client_name)));
        if (show) item.call(L"Display");
        // Set only as the last step, so an error in a field or in showing the item leaves the
        // result empty.
        created = item;
    });
    return created;
}

void subOpenContact(const std::wstring& name, const std::wstring& email, const std::wstring& id) {
    shared::guarded(L"modTolvoCommands.subOpenContact", [&] {
        constexpr wchar_t kPlace[] = L"modTolvoCommands::subOpenContact";
        modErroHandling::subSetLastStep(L"Trying to open the contact item for email " + email);
        ComPtr<ITEC> tec = addin::contacts::required_tec();
        ComPtr<IABContactsCollection> book;
        checked(tec->get_ABContacts(book.put()));
        ComPtr<IABContact> contact;
        // The look-ups run from e-mail to name to ID, and each later one only while no contact has
        // been found, so a match by e-mail wins over a different contact with the same name.
        checked(book->FindByEmail(Bstr(email).get(), contact.put()));
        // The address book refuses a look-up by an empty name or ID: those are skipped.
        if (!contact && !name.empty()) checked(book->FindByName(Bstr(name).get(), contact.put()));
        if (!contact && !id.empty()) checked(book->FindByID(Bstr(id).get(), contact.put()));
        // The trace holds all three search values, since any of them may be why nothing was found.
        if (!contact)
            return modAPI::subTraceError(kPlace, L"objCachedContact Is Nothing. strName='" + name + L"', strEmail='" +
                                                     email + L"', strID='" + id + L"'.");
        LateObject item = fncGetOutlookContact(contact.get());
        if (item) item.call(L"Display");
        else modAPI::subTraceError(kPlace, L"ouiContact Is Nothing");
    });
}

std::wstring fncOnlineStatusToBitmapFileName(long status) {
    // Stays empty when the conversion fails, so callers must expect an empty file name.
    std::wstring name;
    shared::guarded(L"fncOnlineStatusToBitmapFileName", [&] {
        modErroHandling::subSetLastStep(L"Converting online status to filename");
        name = addin::contacts::status_bitmap_name(status);
    });
    return name;
}

void subSendTolvoFile(const std::wstring& path) {
    // Handled here and not with shared::guarded, because one error number has to be singled out in
    // the catch block.
    try {
        modErroHandling::subSetLastStep(L"Executing Tolvo with /sendto parameter");
        ComPtr<ITEC> tec = addin::contacts::required_tec();
        std::wstring& client = kept_client_path();
        // An empty answer is not kept for good: the next call finds the path still empty and asks
        // the component again.
        if (client.empty()) client = addin::contacts::read_text([&](BSTR* v) { return tec->get_TolvoPath(v); });
        if (client.empty()) return;
        VARIANT_BOOL connected = VARIANT_FALSE;
        checked(tec->get_IsConnected(&connected));
        // Must come before the start below: if the client cannot be brought up, the error raised
        // here skips start_client.
        if (connected == VARIANT_FALSE) checked(tec->TFocus());
        start_client(addin::contacts::sendto_command_line(client, path));
    } catch (...) {
        const shared::ErrorDetails e = shared::current_error(L"subSendTolvoFile");
        // An unavailable client ends the command without a message; other errors go to the error
        // handler.
        if (e.number == kClientUnavailable) return;
        modErroHandling::subErrorHandler(e.description, e.number, e.line, e.procedure);
    }
}

void subCheckHangUp(bool in_call) {
    ignoring_errors([&] {
        modErroHandling::subSetLastStep(
            L"Controlling if the current inspector window needs to change the call button to a hang-up button");
    });
    // The returned list lives until the loop ends, and its shared pointers keep the toolbars alive
    // meanwhile. Errors are ignored for each toolbar separately, so one that fails does not keep
    // the others from being switched.
    for (const auto& toolbar : addin::contacts::analysis_toolbars())
        ignoring_errors([&] {
            if (!toolbar) return modAPI::subTraceError(L"modTolvoCommands::subCheckHangUp", L"tb Is Nothing");
            if (toolbar->IsValid() && toolbar->has_quick_launch()) toolbar->UpdateCallButton(in_call);
        });
}

}  // namespace modTolvoCommands

namespace modAnalyzeEmail {

using shared::LateObject;

namespace {

// Bounds the search for a free folder name, so that it ends even when every name tried is taken.
constexpr int kMostFolderTries = 100;

// A new folder for this second in the temporary folder; a later file of the same second
// gets the next free suffix.
std::wstring new_attachment_folder() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const std::wstring temp = modScriptingReplacements::fncGetTempPath();
    // The time is read once before the loop, so all attempts share the same second and differ only
    // in the attempt number.
    for (int attempt = 1; attempt <= kMostFolderTries; ++attempt) {
        const std::wstring folder =
            temp + addin::contacts::attachment_folder_name(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                                                           now.wSecond, attempt);
        // Creating the folder is itself the test for a free name. Checking first and creating
        // later would let another process take the name in between.
        if (CreateDirectoryW(folder.c_str(), nullptr)) return folder;
        // Only a name already taken is worth another attempt; with a different error, such as a
        // missing parent folder, a new suffix would not help.
        if (GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    shared::raise(HRESULT_FROM_WIN32(GetLastError()), L"Path/File access error");
}

}  // namespace

void subSendAttachedFile(const LateObject& attachment) {
    shared::guarded(L"subSendAttachedFile", [&] {
        modErroHandling::subSetLastStep(L"Sending the attached file via Tolvo");
        if (!attachment)
            return modAPI::subTraceError(L"modAnalyzeEmail::subSendAttachedFile", L"objAttachment is nothing");
        // The folder is new for each call, so two attachments with the same file name cannot
        // overwrite each other.
        const std::wstring path =
            new_attachment_folder() + L"\\" + addin::contacts::safe_attachment_name(attachment.text(L"FileName"));
        attachment.call(L"SaveAsFile", {kit::com::Variant(path)});
        // The file has to be saved completely before this call. It is not deleted afterwards,
        // because the client is not waited for and may still need it.
        modTolvoCommands::subSendTolvoFile(path);
    });
}

}  // namespace modAnalyzeEmail
