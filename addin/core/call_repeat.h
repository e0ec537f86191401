// The repeat rule of call events: the client may report one call several times, so a call
// from (or to) the same client name within 60 seconds of the last recorded one is skipped,
// until a call-status event says the call has ended. Plain C++.
#pragma once

#include <string>

namespace addin {

// Local time in whole seconds (any fixed origin); differences count second boundaries.
long long clock_seconds();
// The local date and time as the system's general date text, for traces.
std::wstring now_text();

class CallMemory {
public:
    explicit CallMemory(long long now) : seconds_(now) {}

    // The rule for a call with `name` at `now`: true when it repeats the remembered call
    // within 60 seconds (nothing changes then); otherwise the call is remembered. An empty
    // name (a caller known only by number) never repeats.
    bool skip_repeat(const std::wstring& name, long long now, const std::wstring& now_text);
    // The call ended: the next call of the same name counts as new.
    void forget_name() { name_.clear(); }
    // No contact came with the call.
    void forget(long long now, const std::wstring& now_text) {
        name_.clear();
        seconds_ = now;
        when_ = now_text;
    }

    const std::wstring& name() const noexcept { return name_; }
    const std::wstring& when() const noexcept { return when_; }

private:
    std::wstring name_;
    long long seconds_;
    std::wstring when_;
};

}  // namespace addin
