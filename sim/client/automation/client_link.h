// The link of one application object to the client: its hidden top-level window (which
// the client answers and announces itself to), the attachment, the requests and their
// replies, what the client has told about users, calls, messages and voicemails, and the
// queue of events, which are fired one per posted message from the thread's message loop.
//
// Threads: only the thread that created it, which owns the window (the application
// object's apartment). Every COM object of the library reaches the client through it.
#pragma once

#include <windows.h>

#include <deque>
#include <map>
#include <memory>
#include <string>

#include "kit/win/handle.h"
#include "sim/client/automation/attach_state.h"
#include "sim/client/automation/client_records.h"
#include "sim/client/automation/command_state.h"
#include "sim/client/automation/notification.h"
#include "sim/client/automation/reply_router.h"

namespace tolvo4com {

struct LinkEvent {
    enum class Kind { CommandReply, AttachmentStatus, UserStatus, CallStatus, MessageStatus, VoicemailStatus, Language };
    Kind kind = Kind::AttachmentStatus;
    long id = 0;       // call, message or voicemail id
    long status = 0;   // the event's status argument
    std::wstring text; // the language code
    std::shared_ptr<CommandState> command;
};

class ClientLink {
public:
    class EventSink {
    public:
        virtual void fire(const LinkEvent& event) = 0;

    protected:
        ~EventSink() = default;
    };

    static constexpr long kDefaultTimeout = 10000;

    // Makes the link and its window on the calling thread.
    static HRESULT create(std::shared_ptr<ClientLink>& out);
    ~ClientLink();
    ClientLink(const ClientLink&) = delete;
    ClientLink& operator=(const ClientLink&) = delete;

    // Events go to sink (not owned) from now on; null drops them.
    void set_sink(EventSink* sink) noexcept { sink_ = sink; }
    // Detaches and destroys the window; afterwards every request fails.
    void close();

    long timeout() const noexcept { return timeout_; }
    HRESULT set_timeout(long ms);

    HRESULT attach(long protocol, bool wait);
    int attach_status() const noexcept { return state_.status(); }
    bool attached() const noexcept { return state_.attached(); }

    // Sends line as a request and waits for its reply (the link's time-out, or timeout_ms
    // when given), letting sent messages through. An ERROR reply becomes its HRESULT.
    HRESULT request(const std::wstring& line, Reply& reply, long timeout_ms = 0);
    // The same, requiring the reply's head.
    HRESULT request_expecting(const std::wstring& line, const wchar_t* head, Reply& reply);
    // One property of the client: "GET <property>", answered "<property> <value>".
    HRESULT get_property(const wchar_t* property, std::wstring& value);
    // Sends a command; its reply fills the command and posts a CommandReply event.
    HRESULT send_command(const std::shared_ptr<CommandState>& command);

    HRESULT user_data(const std::wstring& handle, UserData& out);
    // What is known of the user is read afresh next time (after a change of our own).
    void forget_user(const std::wstring& handle) { users_.erase(handle); }
    HRESULT call_data(long id, CallData& out);
    HRESULT message_data(long id, MessageData& out);
    HRESULT voicemail_data(long id, VoicemailData& out);

private:
    ClientLink() = default;
    static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);

    void apply(const AttachStep& step);
    // Follows the process of the client window the link is bound to, so that a client that
    // ends without a word (killed, crashed) is noticed at once, not on the next request.
    void watch_client();
    void stop_watching();
    static void CALLBACK client_ended(void* context, BOOLEAN timed_out);
    void on_client_ended();
    void do_work();
    HRESULT send_line(const std::wstring& line);
    void take_line(const std::wstring& line);
    void take_notification(const Notification& notification);
    void post_event(LinkEvent event);
    void fire_next();
    void forget_client_data();
    // Pumps sent messages and the link's own work until done() or the time-out.
    template <class Done>
    bool wait_until(Done done, long timeout_ms);

    HWND window_ = nullptr;
    std::wstring class_name_;
    UINT discover_message_ = 0;
    UINT attach_message_ = 0;
    EventSink* sink_ = nullptr;
    long timeout_ = kDefaultTimeout;
    long protocol_ = 0;
    bool protocol_due_ = false;
    AttachState state_;
    ReplyRouter router_;
    std::deque<LinkEvent> events_;
    bool fire_posted_ = false;
    std::map<std::wstring, UserData> users_;
    std::map<long, CallData> calls_;
    std::map<long, MessageData> messages_;
    std::map<long, VoicemailData> voicemails_;
    HWND watched_client_ = nullptr;
    kit::win::UniqueKernelHandle client_process_;
    HANDLE client_wait_ = nullptr;  // thread-pool wait on client_process_, ended by stop_watching
};

}  // namespace tolvo4com
