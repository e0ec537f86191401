// The simulated Outlook as its tests meet it from outside the process: outlook-sim.exe
// started with the smoke add-in, requests over its channel, its journal awaited with a
// time limit.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sim/outlook/host/driver/host_driver.h"

namespace host_testing {

using sim::outlook::driver::Fields;
using sim::outlook::driver::HostDriver;
using sim::outlook::driver::Reply;
using sim::outlook::driver::starts_with;

constexpr DWORD kWaitMs = 20000;
constexpr wchar_t kSmokeToolbar[] = L"Tolvo Smoke Toolbar";

inline std::string narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

inline std::string show(const Fields& fields) {
    std::string out;
    for (const auto& f : fields) out += "[" + narrow(f) + "]";
    return out;
}

inline HWND window_of(const std::wstring& handle) { return reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::stoull(handle))); }

// The rows of a reply whose first field is `kind`.
inline std::vector<Fields> rows_of(const Reply& reply, const std::wstring& kind) {
    std::vector<Fields> rows;
    for (const Fields& row : reply.rows)
        if (!row.empty() && row[0] == kind) rows.push_back(row);
    return rows;
}

class HostProgram : public ::testing::Test {
protected:
    void start(std::vector<std::wstring> args = {}) {
        args.push_back(L"--addins=TolvoSim.SmokeAddin");
        std::wstring error;
        host_ = HostDriver::start(TOLVO_BINARY_DIR L"/bin/outlook-sim.exe", args, error);
        ASSERT_TRUE(host_) << narrow(error);
        ASSERT_TRUE(host_->wait_for_line({L"host", L"ready"}, kWaitMs)) << "the host did not report ready";
    }

    Reply ok(const Fields& request) {
        Reply reply = host_->request(request);
        EXPECT_TRUE(reply.ok) << show(request) << " failed: " << narrow(reply.message);
        return reply;
    }

    // The journal line beginning with `prefix`, after line `from`; fails the test when it
    // does not come.
    Fields expect_line(const Fields& prefix, size_t from = 0) {
        auto line = host_->wait_for_line(prefix, kWaitMs, from);
        EXPECT_TRUE(line) << "no journal line " << show(prefix) << "; journal:\n" << journal_text();
        return line.value_or(Fields{});
    }

    // Position of the first journal line beginning with `prefix`; -1 when there is none.
    long position_of(const Fields& prefix) const {
        const auto lines = host_->journal();
        for (size_t i = 0; i < lines.size(); ++i)
            if (starts_with(lines[i], prefix)) return static_cast<long>(i);
        return -1;
    }

    std::string journal_text() const {
        std::string out;
        for (const auto& line : host_->journal()) out += show(line) + "\n";
        return out;
    }

    // The toolbar buttons drawn in a window, as the host reads them from its controls.
    std::vector<Fields> buttons_on(const std::wstring& window, const std::wstring& toolbar_name) {
        Reply screen = ok({L"screen", window});
        std::wstring toolbar;
        std::vector<Fields> buttons;
        for (const Fields& row : screen.rows) {
            if (row[0] == L"toolbar" && row[2] == toolbar_name) toolbar = row[1];
            if (row[0] == L"button" && row[1] == toolbar) buttons.push_back(row);
        }
        return buttons;
    }

    std::unique_ptr<HostDriver> host_;
};

}  // namespace host_testing
