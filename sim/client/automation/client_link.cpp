/*
 * Carries UTF-8 text lines between this process and the client through WM_COPYDATA and a window of
 * its own. AttachState decides on the attachment and apply() carries out its steps. Incoming lines
 * go first to the router, which matches replies to request ids, and then to the notifications,
 * which update the caches and queue events. Events are fired from posted messages, while blocking
 * calls let in just sent messages, so no event is fired by the wait itself. Everything but
 * client_ended belongs to the window's thread.
 */
#include "sim/client/automation/client_link.h"

#include <cwchar>

#include "Tolvo4COM.h"
#include "kit/com/module.h"
#include "sim/client/automation/request_rules.h"
#include "sim/client/protocol/line.h"
#include "sim/client/protocol/transport_names.h"
#include "sim/client/protocol/utf8.h"

namespace tolvo4com {

namespace {

constexpr UINT kWorkMessage = WM_APP + 1;  // the link's own sends, from the loop
constexpr UINT kFireMessage = WM_APP + 2;  // fire the next queued event
constexpr UINT kClientEndedMessage = WM_APP + 3;  // the watched client process has ended
constexpr UINT_PTR kAttachTimer = 1;
constexpr long kLongestTimeout = 600000;

AttachState::Window WindowId(HWND window) { return reinterpret_cast<AttachState::Window>(window); }

// Codes 3 and 4 have results of their own; the rest share one general client error.
HRESULT ErrorOfReply(const Reply& reply) {
    switch (ParseClientError(reply).code) {
    case 3: return E_INVALIDARG;
    case 4: return TOLVO4COM_E_UNKNOWN_OBJECT;
    default: return TOLVO4COM_E_CLIENT_ERROR;
    }
}

}  // namespace

// Hands out the link only when the class, both messages and the window exist. Process id and
// object address in the class name keep links apart: process 4660 puts 00001234 before the colon.
HRESULT ClientLink::create(std::shared_ptr<ClientLink>& out) {
    std::shared_ptr<ClientLink> link(new (std::nothrow) ClientLink());
    if (!link) return E_OUTOFMEMORY;
    wchar_t name[64];
    // The class name begins with the prefix to which the client announces itself on start.
    std::swprintf(name, 64, L"%ls%08x:%08x", tolvo::kLibraryPeerClassPrefix, static_cast<unsigned>(GetCurrentProcessId()),
                  static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(link.get())));
    link->class_name_ = name;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &ClientLink::window_proc;
    wc.hInstance = kit::com::Module::instance();
    wc.lpszClassName = link->class_name_.c_str();
    if (!RegisterClassExW(&wc)) return HRESULT_FROM_WIN32(GetLastError());
    // Windows gives the same number for the same string in all processes of the session, which is
    // how both sides agree on the message.
    link->discover_message_ = RegisterWindowMessageW(tolvo::kDiscoverMessageName);
    link->attach_message_ = RegisterWindowMessageW(tolvo::kAttachMessageName);
    // The link pointer travels as the creation parameter and is picked up by window_proc in
    // WM_NCCREATE.
    link->window_ = CreateWindowExW(0, link->class_name_.c_str(), L"", 0, 0, 0, 128, 128, nullptr, nullptr,
                                    kit::com::Module::instance(), link.get());
    if (!link->window_ || !link->discover_message_ || !link->attach_message_) {
        // Read before close(), whose calls can overwrite the last error. A last error of 0 would
        // convert to S_OK, hence the E_FAIL below.
        const HRESULT hr = HRESULT_FROM_WIN32(GetLastError());
        link->close();
        return FAILED(hr) ? hr : E_FAIL;
    }
    out = std::move(link);
    return S_OK;
}

ClientLink::~ClientLink() { close(); }

// May run more than once, as the destructor calls it again. The sink goes first, so nothing is
// fired during the teardown. Watching stops before the window is destroyed, since the callback
// posts to it, and the class can be unregistered only once its window is gone.
void ClientLink::close() {
    sink_ = nullptr;
    events_.clear();
    stop_watching();
    if (window_) {
        KillTimer(window_, kAttachTimer);
        DestroyWindow(window_);
        window_ = nullptr;
    }
    if (!class_name_.empty()) {
        UnregisterClassW(class_name_.c_str(), kit::com::Module::instance());
        class_name_.clear();
    }
    // The returned step is dropped on purpose, because there is no window left to post an event
    // from.
    state_.lost();
    router_.close_all();
    forget_client_data();
}

HRESULT ClientLink::set_timeout(long ms) {
    if (ms < 1 || ms > kLongestTimeout) return E_INVALIDARG;
    timeout_ = ms;
    return S_OK;
}

LRESULT CALLBACK ClientLink::window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* link = reinterpret_cast<ClientLink*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // window_ is still null while CreateWindowExW runs, so the creation messages get the default
    // handling.
    if (link && link->window_ == window) return link->handle(message, wparam, lparam);
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT ClientLink::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    // Registered numbers are known at run time only, so this cannot be a case label.
    if (message == attach_message_) {
        apply(state_.attach_message(WindowId(reinterpret_cast<HWND>(wparam)), static_cast<unsigned>(lparam)));
        return 0;
    }
    switch (message) {
    case WM_COPYDATA: {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
        // FALSE tells the sender that the line was not taken.
        if (!data || !state_.takes_lines_from(WindowId(reinterpret_cast<HWND>(wparam)))) return FALSE;
        auto line = tolvo::DecodeUtf8(static_cast<const unsigned char*>(data->lpData), data->cbData);
        // The client is blocked in its send until this returns, so events are queued here rather
        // than fired. A line that cannot be decoded is dropped but still answered with TRUE.
        if (line && !line->empty()) take_line(*line);
        return TRUE;
    }
    case kWorkMessage:
        do_work();
        return 0;
    case kFireMessage:
        fire_next();
        return 0;
    case kClientEndedMessage:
        on_client_ended();
        return 0;
    case WM_TIMER:
        if (wparam == kAttachTimer) {
            // A window timer repeats until it is killed, and one time-out is wanted.
            KillTimer(window_, kAttachTimer);
            apply(state_.timed_out());
        }
        return 0;
    default:
        return DefWindowProcW(window_, message, wparam, lparam);
    }
}

// Carries out a step after the state has changed, so the phase read here is the new one. The event
// is posted last, when requests, caches and the watch already fit that phase.
void ClientLink::apply(const AttachStep& step) {
    if (!window_) return;
    if (step.broadcast_discover)
        PostMessageW(HWND_BROADCAST, discover_message_, reinterpret_cast<WPARAM>(window_), 0);
    if (step.start_timer) SetTimer(window_, kAttachTimer, static_cast<UINT>(timeout_), nullptr);
    if (step.send_protocol) {
        // The line is not sent from here, since this can run inside the handling of a client's
        // message. The flag also lets wait_until send it when the posted message cannot be
        // dispatched.
        protocol_due_ = true;
        PostMessageW(window_, kWorkMessage, 0, 0);
    }
    if (state_.phase() == LinkPhase::Attached || state_.phase() == LinkPhase::Refused) KillTimer(window_, kAttachTimer);
    // Without an accepted client, open requests cannot be answered; closing them ends the waits in
    // request and send_command. The cached records belong to the former attachment.
    if (state_.phase() != LinkPhase::Attached && state_.phase() != LinkPhase::Identifying) {
        router_.close_all();
        forget_client_data();
    }
    watch_client();
    if (step.report) post_event({LinkEvent::Kind::AttachmentStatus, 0, *step.report, {}, nullptr});
}

void ClientLink::watch_client() {
    const HWND client = reinterpret_cast<HWND>(state_.client());
    // Most steps leave the client unchanged, and then the running wait is kept.
    if (client == watched_client_) return;
    stop_watching();
    if (!client) return;
    watched_client_ = client;
    DWORD pid = 0;
    GetWindowThreadProcessId(client, &pid);
    // SYNCHRONIZE is the one right that waiting on the process needs.
    client_process_.reset(pid ? OpenProcess(SYNCHRONIZE, FALSE, pid) : nullptr);
    if (!client_process_) {
        // Gone already (or not ours to watch): the window check on the way out decides.
        if (!IsWindow(client)) PostMessageW(window_, kClientEndedMessage, 0, 0);
        return;
    }
    if (!RegisterWaitForSingleObject(&client_wait_, client_process_.get(), &ClientLink::client_ended, window_,
                                     INFINITE, WT_EXECUTEONLYONCE))
        client_wait_ = nullptr;
}

void ClientLink::stop_watching() {
    // The wait must end before the process handle is closed, as closing a handle under a pending
    // wait is undefined. Blocking here cannot deadlock, because the callback just posts and does
    // not wait for this thread.
    if (client_wait_) {
        // Waits for a callback that is running: none runs once this returns.
        UnregisterWaitEx(client_wait_, INVALID_HANDLE_VALUE);
        client_wait_ = nullptr;
    }
    client_process_.reset();
    watched_client_ = nullptr;
}

void CALLBACK ClientLink::client_ended(void* context, BOOLEAN) {
    // A thread of the pool: only a message to the link's window, whose thread acts on it.
    PostMessageW(static_cast<HWND>(context), kClientEndedMessage, 0, 0);
}

void ClientLink::on_client_ended() {
    if (!watched_client_) return;
    // The message may be left over from an earlier client, so the present one is checked again; a
    // wait of 0 ms only polls.
    const bool ended = client_process_ ? WaitForSingleObject(client_process_.get(), 0) == WAIT_OBJECT_0
                                       : !IsWindow(watched_client_);
    if (ended) apply(state_.lost());
}

void ClientLink::do_work() {
    if (!protocol_due_) return;
    // Cleared before sending, so the posted message and wait_until together send the line once.
    protocol_due_ = false;
    if (state_.phase() != LinkPhase::Identifying) return;
    // The id is opened before the line goes out, because the client may answer while the send is
    // still in progress. A reply with a head other than PROTOCOL counts as a refusal.
    const std::wstring id = router_.open([this](const Reply& reply) {
        apply(state_.protocol_answer(reply.head == L"PROTOCOL"));
    });
    if (FAILED(send_line(id + L" PROTOCOL " + std::to_wstring(protocol_)))) router_.close(id);
}

HRESULT ClientLink::send_line(const std::wstring& line) {
    const HWND client = reinterpret_cast<HWND>(state_.client());
    if (!window_ || !client) return TOLVO4COM_E_NOT_ATTACHED;
    std::string bytes = tolvo::EncodeUtf8(line);
    COPYDATASTRUCT data{};
    data.dwData = 0;
    // Counts the closing zero byte as well: 10 bytes of text give 11.
    data.cbData = static_cast<DWORD>(bytes.size() + 1);
    data.lpData = bytes.data();
    DWORD_PTR taken = 0;
    // With SMTO_NORMAL this thread still handles messages sent to it while it waits, so replies
    // and state changes can arrive before the call returns.
    const LRESULT sent = SendMessageTimeoutW(client, WM_COPYDATA, reinterpret_cast<WPARAM>(window_),
                                             reinterpret_cast<LPARAM>(&data), SMTO_NORMAL,
                                             static_cast<UINT>(timeout_), &taken);
    // sent is zero on failure or time-out, and taken is zero when the client refuses the line.
    // Both are treated as the loss of the client, not just of this line.
    if (sent && taken) return S_OK;
    apply(state_.lost());
    return TOLVO4COM_E_NOT_ATTACHED;
}

void ClientLink::take_line(const std::wstring& text) {
    auto line = tolvo::SplitMessage(text);
    if (!line) return;
    // Replies come first; a line that the router does not claim is tried as a notification, and
    // dropped if it is none.
    if (router_.route(*line)) return;
    if (auto notification = ParseNotification(*line)) take_notification(*notification);
}

// The cache is updated before the event is posted, so a sink that reads the object in its handler
// finds the new status without a request.
void ClientLink::take_notification(const Notification& notification) {
    if (auto* call = std::get_if<CallUpdate>(&notification)) {
        calls_[call->id] = call->call;
        post_event({LinkEvent::Kind::CallStatus, call->id, call->call.status, {}, nullptr});
    } else if (auto* message = std::get_if<MessageUpdate>(&notification)) {
        messages_[message->id] = message->message;
        post_event({LinkEvent::Kind::MessageStatus, message->id, message->message.status, {}, nullptr});
    } else if (auto* voicemail = std::get_if<VoicemailUpdate>(&notification)) {
        voicemails_[voicemail->id] = voicemail->voicemail;
        post_event({LinkEvent::Kind::VoicemailStatus, voicemail->id, voicemail->voicemail.status, {}, nullptr});
    } else if (auto* user = std::get_if<UserChanged>(&notification)) {
        // The notification brings no record, so the entry is removed and fetched again on the next
        // read.
        users_.erase(user->handle);
    } else if (std::holds_alternative<UsersChanged>(notification)) {
        users_.clear();
    } else if (auto* own = std::get_if<OwnStatusChanged>(&notification)) {
        users_.clear();  // the current user's record carries the own status
        post_event({LinkEvent::Kind::UserStatus, 0, own->status, {}, nullptr});
    } else if (auto* language = std::get_if<LanguageChanged>(&notification)) {
        post_event({LinkEvent::Kind::Language, 0, 0, language->code, nullptr});
    } else if (std::holds_alternative<LoggedOut>(notification)) {
        apply(state_.lost());
    }
}

void ClientLink::post_event(LinkEvent event) {
    if (!window_) return;
    events_.push_back(std::move(event));
    // At most one fire message is on its way for the whole queue. If posting fails the flag stays
    // false, and the next event tries again.
    if (!fire_posted_) fire_posted_ = PostMessageW(window_, kFireMessage, 0, 0) != FALSE;
}

void ClientLink::fire_next() {
    fire_posted_ = false;
    if (events_.empty()) return;
    // Moved out of the queue before firing, so a nested call takes the following event and not
    // this one again.
    LinkEvent event = std::move(events_.front());
    events_.pop_front();
    // Posted before firing, so that a sink that runs a message loop sees the next events.
    if (!events_.empty()) fire_posted_ = PostMessageW(window_, kFireMessage, 0, 0) != FALSE;
    if (sink_) sink_->fire(event);
}

void ClientLink::forget_client_data() {
    users_.clear();
    calls_.clear();
    messages_.clear();
    voicemails_.clear();
}

// Waits on the window's thread without dispatching posted messages or input. The peek lets in sent
// messages, which is how the client's lines arrive. The link's work message is posted and would
// stay queued, so do_work is called directly.
template <class Done>
bool ClientLink::wait_until(Done done, long timeout_ms) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        do_work();
        // Tested before the clock, so a result that arrives at the very end still counts.
        if (done()) return true;
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // gives 32 ms.
        const DWORD passed = GetTickCount() - start;
        if (passed >= static_cast<DWORD>(timeout_ms)) return false;
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(timeout_ms) - passed, QS_SENDMESSAGE, 0);
    }
}

// Without wait, S_OK means just that the attach was started, and the outcome comes as an event.
// With wait, an object already attached returns at once.
HRESULT ClientLink::attach(long protocol, bool wait) {
    if (protocol < 1) return E_INVALIDARG;
    if (!window_) return TOLVO4COM_E_NOT_ATTACHED;
    protocol_ = protocol;
    apply(state_.request());
    if (!wait) return S_OK;
    const auto settled = [this] {
        return state_.phase() == LinkPhase::Attached || state_.phase() == LinkPhase::Refused;
    };
    if (!wait_until(settled, timeout_)) {
        // The timer message is not dispatched during the wait, so the time-out is applied by hand.
        // In Pending this changes nothing, and a later acceptance can still attach.
        KillTimer(window_, kAttachTimer);
        apply(state_.timed_out());
        return TOLVO4COM_E_TIMEOUT;
    }
    return state_.attached() ? S_OK : TOLVO4COM_E_REFUSED;
}

// Blocks until the reply, the loss of the client or the time-out. A timeout_ms of zero or less
// means the link's own. reply is written on success only.
HRESULT ClientLink::request(const std::wstring& line, Reply& reply, long timeout_ms) {
    if (!state_.attached()) return TOLVO4COM_E_NOT_ATTACHED;
    const std::wstring id = router_.open();
    HRESULT hr = send_line(id + L" " + line);
    if (FAILED(hr)) {
        router_.close(id);
        return hr;
    }
    std::optional<Reply> answer;
    const auto answered = [&] {
        answer = router_.take(id);
        // An id that is no longer open without an answer means that the link was lost, so the wait
        // ends early.
        return answer.has_value() || !router_.is_open(id);
    };
    if (!wait_until(answered, timeout_ms > 0 ? timeout_ms : timeout_)) {
        router_.close(id);
        return TOLVO4COM_E_TIMEOUT;
    }
    if (!answer) return TOLVO4COM_E_NOT_ATTACHED;
    if (answer->head == L"ERROR") return ErrorOfReply(*answer);
    reply = std::move(*answer);
    return S_OK;
}

HRESULT ClientLink::request_expecting(const std::wstring& line, const wchar_t* head, Reply& reply) {
    // An ERROR reply has already become a failure in request, so the head test concerns other
    // replies.
    HRESULT hr = request(line, reply);
    if (FAILED(hr)) return hr;
    return reply.head == head ? S_OK : TOLVO4COM_E_UNEXPECTED_REPLY;
}

HRESULT ClientLink::get_property(const wchar_t* property, std::wstring& value) {
    Reply reply;
    HRESULT hr = request_expecting(std::wstring(L"GET ") + property, property, reply);
    // The property name is also the expected head, and value keeps its old content on failure.
    if (SUCCEEDED(hr)) value = std::move(reply.rest);
    return hr;
}

HRESULT ClientLink::send_command(const std::shared_ptr<CommandState>& command) {
    if (!state_.attached()) return TOLVO4COM_E_NOT_ATTACHED;
    // The callback shares ownership of the command, so the caller may release it before the reply
    // comes. The event is posted for blocking commands too.
    const std::wstring id = router_.open([this, command](const Reply& reply) {
        command->reply = CommandReplyText(command->number, reply);
        command->reply_as_expected = ReplyMeetsExpectation(reply, command->expected_reply);
        command->replied = true;
        post_event({LinkEvent::Kind::CommandReply, 0, 0, {}, command});
    });
    HRESULT hr = send_line(id + L" " + command->text);
    if (FAILED(hr)) {
        router_.close(id);
        return hr;
    }
    // A successful send is all that a non-blocking caller learns here; the reply comes later as an
    // event.
    if (!command->blocking) return S_OK;
    const long limit = command->timeout > 0 ? command->timeout : timeout_;
    if (!wait_until([&] { return command->replied || !router_.is_open(id); }, limit)) {
        router_.close(id);
        return TOLVO4COM_E_TIMEOUT;
    }
    if (!command->replied) return TOLVO4COM_E_NOT_ATTACHED;
    // A client error is not translated as in request; the command keeps its text and the expected
    // reply alone decides the result.
    return command->reply_as_expected ? S_OK : TOLVO4COM_E_UNEXPECTED_REPLY;
}

namespace {

// Reads "<HEAD> <key> <record>" replies into the cache entry for key.
template <class Key, class Data>
HRESULT FetchRecord(ClientLink& link, std::map<Key, Data>& cache, const Key& key, const std::wstring& key_text,
                    const std::wstring& get, const wchar_t* head, Data (*convert)(const tolvo::Record&), Data& out) {
    // The iterator is not used after the request below, since notifications or a lost link can
    // change the map during the wait.
    auto cached = cache.find(key);
    if (cached != cache.end()) {
        out = cached->second;
        return S_OK;
    }
    Reply reply;
    HRESULT hr = link.request_expecting(get + L" " + key_text, head, reply);
    if (FAILED(hr)) return hr;
    auto keyed = ParseKeyedRecord(reply.rest);
    // "GET CALLDATA 7" must be answered with a record for 7. A mismatch is neither returned nor
    // cached.
    if (!keyed || keyed->key != key_text) return TOLVO4COM_E_UNEXPECTED_REPLY;
    out = convert(keyed->record);
    cache[key] = out;
    return S_OK;
}

}  // namespace

HRESULT ClientLink::user_data(const std::wstring& handle, UserData& out) {
    // The handle is both a word in the request line and the key compared with the reply, so a
    // malformed one is refused before anything is sent.
    if (!IsHandleWord(handle)) return E_INVALIDARG;
    return FetchRecord(*this, users_, handle, handle, L"GET USERDATA", L"USERDATA", &ToUserData, out);
}

HRESULT ClientLink::call_data(long id, CallData& out) {
    // Notifications fill the same map, so a call that the client has announced is read without a
    // request.
    return FetchRecord(*this, calls_, id, std::to_wstring(id), L"GET CALLDATA", L"CALLDATA", &ToCallData, out);
}

HRESULT ClientLink::message_data(long id, MessageData& out) {
    return FetchRecord(*this, messages_, id, std::to_wstring(id), L"GET MESSAGEDATA", L"MESSAGEDATA",
                       &ToMessageData, out);
}

HRESULT ClientLink::voicemail_data(long id, VoicemailData& out) {
    return FetchRecord(*this, voicemails_, id, std::to_wstring(id), L"GET VOICEMAILDATA", L"VOICEMAILDATA",
                       &ToVoicemailData, out);
}

}  // namespace tolvo4com
