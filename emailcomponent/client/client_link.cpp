/*
 * Keeps one automation object for the client, starts the client process when needed, and mirrors
 * its attachment, call, voicemail and language state for the executor. Events enter through
 * on_event, which picks a handler from the sink map; the handler updates the state and reports
 * what changed. Results of several direct calls pass through Noticed, so a lost client is also
 * found there. CreateClientApi has to come first, then SubscribeAndAttach, then
 * EnsureClientRunning, which refuses to work without the object and its subscription. Executor
 * callbacks and the message pump can re-enter the link, so pointers are tested again after them.
 */
#include "emailcomponent/client/client_link.h"

#include <algorithm>
#include <cwctype>

#include "emailcomponent/core/client_command_line.h"
#include "emailcomponent/core/registry_text.h"
#include "emailcomponent/core/toolbar_log.h"
#include "emailcomponent/core/text_tools.h"
#include "kit/com/bstr.h"
#include "kit/com/module.h"
#include "kit/com/variant.h"
#include "kit/win/handle.h"

namespace tec {

using kit::com::Bstr;
using kit::com::ComPtr;

IExecutor::~IExecutor() = default;

namespace {

void log(const wchar_t* text) { WriteLog(kit::com::Module::folder(), text); }

// The argument at a position of the event's declaration (DISPPARAMS hold them last first).
const VARIANT* argument(DISPPARAMS* params, UINT position) {
    if (!params || position >= params->cArgs) return nullptr;
    // With two arguments, position 0 reads rgvarg[1] and position 1 reads rgvarg[0].
    return &params->rgvarg[params->cArgs - 1 - position];
}

// A missing argument gives nullopt, which callers can tell from a real status of 0.
std::optional<long> long_argument(DISPPARAMS* params, UINT position) {
    const VARIANT* v = argument(params, position);
    return v ? kit::com::Variant::to_long(*v) : std::nullopt;
}

template <class I>
ComPtr<I> object_argument(DISPPARAMS* params, UINT position) {
    ComPtr<I> out;
    const VARIANT* v = argument(params, position);
    if (!v) return out;
    IUnknown* object = nullptr;
    switch (V_VT(v)) {
        case VT_DISPATCH: object = V_DISPATCH(v); break;
        case VT_UNKNOWN: object = V_UNKNOWN(v); break;
        case VT_DISPATCH | VT_BYREF: object = V_DISPATCHREF(v) ? *V_DISPATCHREF(v) : nullptr; break;
        case VT_UNKNOWN | VT_BYREF: object = V_UNKNOWNREF(v) ? *V_UNKNOWNREF(v) : nullptr; break;
        default: break;
    }
    // The pointer in the variant is only borrowed. QueryInterface checks the type and takes the
    // reference that the returned ComPtr owns; a null, foreign or unsupported object leaves it
    // empty.
    if (object) object->QueryInterface(__uuidof(I), out.put_void());
    return out;
}

}  // namespace

const CClientLink::SinkEntry CClientLink::kSinkMap[] = {
    {2, &CClientLink::OnCommandReply},   {4, &CClientLink::OnAttachmentStatus},
    {5, &CClientLink::OnClientEvent5},   {8, &CClientLink::OnCallStatus},
    {11, &CClientLink::OnMessageStatus}, {15, &CClientLink::OnVoicemailStatus},
    {43, &CClientLink::OnClientLanguageChange},
};

CClientLink::CClientLink() = default;

CClientLink::~CClientLink() { Release(); }

// ---------------------------------------------------------------------------------------
// The library's application object

HRESULT CClientLink::CreateClientApi() {
    // A new object is subscribed afresh by the next Connect.
    Unsubscribe();
    attached_ = false;
    auto create = [this] {
        // This lambda can run twice, and an earlier object may still be held. Starting from null
        // means the final test of client_ speaks for this attempt only.
        client_ = nullptr;
        CLSID clsid;
        // The ProgID is looked up in the registry; the CLSID known at build time serves when that
        // entry is missing.
        if (FAILED(CLSIDFromProgID(L"Tolvo4COM.Tolvo", &clsid))) clsid = CLSID_Tolvo;
        HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_ITolvo, client_.put_void());
        return SUCCEEDED(hr) && client_;
    };
    if (create()) return S_OK;
    log(L"Can't create Tolvo4COM instance. Trying to re-register");
    HRESULT hr = RegisterClientLibrary();
    if (FAILED(hr)) return hr;
    if (create()) return S_OK;
    log(L"Can't create Tolvo4COM instance anyway!");
    return E_FAIL;
}

HRESULT CClientLink::RegisterClientLibrary() {
    std::wstring path;
    HRESULT hr = GetClientPath(path);
    if (FAILED(hr)) return hr;
    if (path.empty()) return E_FAIL;
    // Windows file names normally ignore case, so the lowered path still names the same file, and
    // "tolvo.exe" below matches however the path was spelled.
    std::transform(path.begin(), path.end(), path.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    // For example, "c:\apps\phone\tolvo.exe" becomes
    // "c:\apps\phone\..\toolbars\Shared\tolvo4comapi.dll".
    ReplaceInPlace(path, L"tolvo.exe", L"..\\toolbars\\Shared\\tolvo4comapi.dll");
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return E_UNEXPECTED;
    HMODULE library = LoadLibraryW(path.c_str());
    if (!library) return HRESULT_FROM_WIN32(GetLastError());
    using Register = HRESULT(STDAPICALLTYPE*)();
    auto registration =
        reinterpret_cast<Register>(reinterpret_cast<void*>(GetProcAddress(library, "DllRegisterServer")));
    // Read at once, because the registration or FreeLibrary could overwrite the thread's last
    // error. It is used only when the export was not found.
    const DWORD lookup_error = GetLastError();
    hr = registration ? registration() : HRESULT_FROM_WIN32(lookup_error);
    FreeLibrary(library);
    return hr;
}

HRESULT CClientLink::SubscribeAndAttach() {
    if (!client_) return E_UNEXPECTED;
    if (!events_.connected()) {
        // The callback captures this, so the subscription must not outlive the link; the
        // destructor ends it through Release.
        HRESULT hr = events_.advise(client_.get(), DIID__ITolvoEvents,
                                    [this](DISPID id, DISPPARAMS* params) { on_event(id, params); });
        if (FAILED(hr)) return hr;
    }
    // Set before Attach so that the longer limit covers the attaching phase. attachment_status
    // lowers it once the client is attached.
    client_->put_Timeout(kAttachTimeoutBeforeAttached);
    return client_->Attach(kClientProtocol, VARIANT_FALSE);
}

void CClientLink::Unsubscribe() { events_.reset(); }

HRESULT CClientLink::CurrentUserHandle(std::wstring& handle) {
    if (!client_) return E_UNEXPECTED;
    Bstr text;
    HRESULT hr = Noticed(client_->get_CurrentUserHandle(text.put()));
    // On failure the caller's string keeps its old value.
    if (SUCCEEDED(hr)) handle = text.str();
    return hr;
}

HRESULT CClientLink::Noticed(HRESULT hr) {
    // Testing attached_ makes the loss a one-time report: further failing calls find it false and
    // only hand their result back. The flags change before AttachmentChanged, so an executor that
    // calls back sees the detached state, and it hears of the detachment before the end of a call.
    if ((hr == TOLVO4COM_E_NOT_ATTACHED || hr == TOLVO4COM_E_TIMEOUT) && attached_) {
        attached_ = false;
        reattach_ = true;
        if (executor_) executor_->AttachmentChanged();
        client_gone();
    }
    return hr;
}

void CClientLink::client_gone() {
    // No call or voicemail goes on without the client.
    voice_ = VoiceFlags{};
    if (!in_call_) return;
    in_call_ = false;
    if (executor_) executor_->CallStatusChanged(VARIANT_FALSE);
}

void CClientLink::Release() {
    // Events stop first, so no handler runs on half-cleared members. waits_ is left alone below
    // because a wait still on the stack lowers it itself.
    Unsubscribe();
    client_ = nullptr;
    options_ = nullptr;
    translator_ = nullptr;
    executor_ = nullptr;
    attached_ = false;
    in_call_ = false;
    reattach_ = false;
    voice_ = VoiceFlags{};
    language_.clear();
}

// ---------------------------------------------------------------------------------------
// Starting the client and waiting for it

HRESULT CClientLink::EnsureClientRunning() {
    if (attached_) return S_FALSE;
    // Without the library's object and its events nothing could report the attachment.
    if (!client_ || !events_.connected()) return E_UNEXPECTED;
    // A client that had stopped answering while the library stayed attached to it: when it
    // answers again, it is attached again without a start.
    if (reattach_ && waits_ == 0 && library_answers()) {
        // The library never saw the attachment end, so no event is expected; the status is fed in
        // by hand to run the usual steps.
        attachment_status(casAttached);
        // Tested again because attachment_status changes nothing without an executor, and its
        // language query may find the client gone once more.
        if (attached_) return S_OK;
    }
    // A start wait already running on this thread (this call came through its pump)
    // started the client: only wait with it.
    if (waits_ == 0) {
        HRESULT hr = start_client_process();
        if (FAILED(hr)) return hr;
    }
    if (!attached_) wait_for_attachment();
    return S_OK;
}

HRESULT CClientLink::start_client_process() {
    std::wstring path;
    HRESULT hr = GetClientPath(path);
    if (FAILED(hr)) return hr;
    if (path.empty()) return E_UNEXPECTED;
    const auto line = ClientMinimizedCommandLine(path);
    if (!line) return E_INVALIDARG;
    // CreateProcessW may write into the command line buffer, so it gets a modifiable copy.
    std::wstring command = *line;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
        return HRESULT_FROM_WIN32(GetLastError());
    // Closing these handles at the end of the scope does not end the started process.
    kit::win::UniqueKernelHandle process(started.hProcess);
    kit::win::UniqueKernelHandle thread(started.hThread);
    // The client went without the library noticing: it attaches only when asked again.
    TClientAttachStatus status = casNotAvailable;
    if (reattach_ && client_ && (FAILED(client_->get_AttachmentStatus(&status)) || status != casAttached))
        client_->Attach(kClientProtocol, VARIANT_FALSE);
    return S_OK;
}

// The status alone can still read attached after the client stopped answering, so the user handle
// is requested as well. The caller has already checked client_.
bool CClientLink::library_answers() {
    TClientAttachStatus status = casNotAvailable;
    Bstr handle;
    return SUCCEEDED(client_->get_AttachmentStatus(&status)) && status == casAttached &&
           SUCCEEDED(client_->get_CurrentUserHandle(handle.put()));
}

void CClientLink::wait_for_attachment() {
    // A nested EnsureClientRunning sees a count above zero and waits too, without starting a
    // second process.
    ++waits_;
    const ULONGLONG start = GetTickCount64();
    std::optional<WPARAM> quit;
    // Ends early when the link is released meanwhile (nothing could attach it then).
    while (!attached_ && client_ && GetTickCount64() - start <= kStartWaitMs) {
        // Wakes for a message, including one already waiting in the queue, or after 100 ms at the
        // latest, so the time limit is checked even on an idle thread.
        MsgWaitForMultipleObjectsEx(0, nullptr, kStartWaitStepMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        MSG message;
        // Once attached, the remaining messages are left for the thread's own loop.
        while (!attached_ && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                // PeekMessageW has removed the quit message, so its exit code is kept. Posting it
                // again right here would only feed it back to this loop.
                quit = message.wParam;
                break;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    --waits_;
    // The thread's own loop still has to see the quit message it asked for.
    if (quit) PostQuitMessage(static_cast<int>(*quit));
}

// ---------------------------------------------------------------------------------------
// Events

void CClientLink::on_event(DISPID id, DISPPARAMS* params) {
    // Events whose id is not in the map are ignored.
    for (const auto& entry : kSinkMap)
        if (entry.id == id) {
            (this->*entry.handler)(params);
            return;
        }
}

void CClientLink::OnCommandReply(DISPPARAMS* params) {
    if (!executor_) return;
    // The command is null when the argument is missing or of another type, and the executor
    // receives it that way.
    executor_->CommandReply(object_argument<ITolvoCommand>(params, 0).get());
}

void CClientLink::OnAttachmentStatus(DISPPARAMS* params) {
    if (auto status = long_argument(params, 0)) attachment_status(*status);
}

void CClientLink::attachment_status(long status) {
    if (!executor_) return;
    const bool was_attached = attached_;
    attached_ = status == casAttached;
    // The client is running but not attached, so attaching is requested; the outcome arrives as a
    // later status event.
    if (status == casAvailable && client_) client_->Attach(kClientProtocol, VARIANT_FALSE);
    if (attached_) {
        reattach_ = false;
        if (client_) {
            client_->put_Timeout(kAttachTimeoutAttached);
            std::wstring language;
            // Needs attached_ already set, or the client would not be asked. Passing false forces
            // a fresh read, and the language is announced before the attachment.
            GetClientLanguage(language, false);
        }
    }
    // Repeated statuses end here. So does a first attachment whose language query found the client
    // gone, since Noticed has then already reported the loss.
    if (attached_ == was_attached) return;
    if (executor_) executor_->AttachmentChanged();
    if (!attached_) client_gone();
}

void CClientLink::OnClientEvent5(DISPPARAMS*) {
    if (executor_) executor_->ClientEvent5();
}

void CClientLink::OnCallStatus(DISPPARAMS* params) {
    auto call = object_argument<ITolvoCall>(params, 0);
    const auto status = long_argument(params, 1);
    if (!call || !executor_ || !status) return;
    switch (ApplyCallStatus(voice_, *status)) {
        case CallStatusReaction::StartedWhenTelephone: {
            TClientCallType kind = cctUnknown;
            // For this reaction the start is announced only if the type can be read and is a
            // telephone call.
            if (SUCCEEDED(call->get_Type(&kind)) && IsTelephoneCall(kind)) executor_->CallStarted(call.get());
            break;
        }
        case CallStatusReaction::Started: executor_->CallStarted(call.get()); break;
        case CallStatusReaction::None: break;
    }
    // Runs for each reaction, since the voice flags may have changed without a call starting.
    recompute_and_notify();
}

void CClientLink::OnMessageStatus(DISPPARAMS* params) {
    if (!executor_) return;
    auto message = object_argument<ITolvoMessage>(params, 0);
    // A missing status is passed on as 0, and the message may be null.
    executor_->MessageReceived(message.get(), long_argument(params, 1).value_or(0));
}

void CClientLink::OnVoicemailStatus(DISPPARAMS* params) {
    if (!executor_) return;
    if (auto status = long_argument(params, 1)) ApplyVoicemailStatus(voice_, *status);
    recompute_and_notify();
}

void CClientLink::OnClientLanguageChange(DISPPARAMS* params) {
    if (!executor_) return;
    const VARIANT* v = argument(params, 0);
    auto code = v ? kit::com::Variant::to_string(*v) : std::nullopt;
    if (!code) return;
    if (CompareStringW(LOCALE_USER_DEFAULT, 0, code->c_str(), static_cast<int>(code->size()), language_.c_str(),
                       static_cast<int>(language_.size())) == CSTR_EQUAL)
        return;
    // Stored before the notice, so an executor that reads cached_language() meanwhile gets the new
    // code.
    language_ = *code;
    executor_->LanguageChanged(language_.c_str());
}

void CClientLink::recompute_and_notify() {
    const bool was_in_call = in_call_;
    // UpdateCallState sends no notice of the state it computes; comparing before and after turns a
    // change into one.
    UpdateCallState();
    if (in_call_ != was_in_call && executor_) executor_->CallStatusChanged(in_call_ ? VARIANT_TRUE : VARIANT_FALSE);
}

// ---------------------------------------------------------------------------------------
// Call state and language

HRESULT CClientLink::UpdateCallState() {
    // Nothing is asked while detached, and in_call_ keeps its value.
    if (!client_ || !attached_) return S_FALSE;
    ComPtr<ITolvoCallCollection> calls;
    HRESULT hr = Noticed(client_->get_ActiveCalls(calls.put()));
    if (FAILED(hr)) return hr;
    if (!calls) return E_UNEXPECTED;
    long count = 0;
    hr = calls->get_Count(&count);
    if (FAILED(hr)) return hr;
    bool going_on = false;
    // Items count from 1, and the first call going on settles the answer: with three calls and the
    // second active, the third is never fetched.
    for (long i = 1; i <= count && !going_on; ++i) {
        ComPtr<ITolvoCall> call;
        TClientCallStatus status = ccsUnknown;
        // An item that can't be read is skipped, so one failing call does not hide the others.
        if (FAILED(calls->get_Item(i, call.put())) || !call || FAILED(call->get_Status(&status))) continue;
        going_on = CallGoingOn(status);
    }
    // Reached only after the list was read, so a failure above does not overwrite the state with a
    // guess.
    in_call_ = InCall(voice_, going_on);
    return in_call_ ? S_OK : S_FALSE;
}

HRESULT CClientLink::GetClientLanguageFromApi(std::wstring& language) {
    if (!client_) return E_UNEXPECTED;
    ComPtr<ITolvoSettings> settings;
    HRESULT hr = Noticed(client_->get_Settings(settings.put()));
    if (FAILED(hr)) return hr;
    if (!settings) return E_UNEXPECTED;
    Bstr code;
    hr = settings->get_Language(code.put());
    if (FAILED(hr)) return hr;
    language = code.str();
    return hr;
}

HRESULT CClientLink::GetClientLanguage(std::wstring& language, bool use_cached) {
    if (use_cached && !language_.empty()) {
        language = language_;
        return S_OK;
    }
    std::wstring answer;
    // The result is not needed: any failure leaves the answer empty, which selects the fallback
    // below.
    if (client_ && attached_) GetClientLanguageFromApi(answer);
    HRESULT hr = S_OK;
    if (answer.empty()) {
        answer = L"en";
        hr = S_FALSE;
    }
    // A forced read announces even an unchanged code: cached "de" and answered "de" still reports.
    // The fallback is cached too, so a later cached request returns "en" with S_OK, not S_FALSE.
    if (!use_cached || answer != language_) {
        language_ = answer;
        if (executor_) executor_->LanguageChanged(answer.c_str());
    }
    language = answer;
    return hr;
}

}  // namespace tec
