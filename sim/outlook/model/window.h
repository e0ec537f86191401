// What explorers and inspectors share: a caption, their own command bars, and being open
// or closed. A closed window answers every call with an error, while callers may still
// hold it. Called on the UI thread only.
#pragma once

#include <string>

#include "sim/outlook/model/model_object.h"

namespace sim::outlook {

class CCommandBars;

class CWindow : public ModelEventSource {
public:
    enum class Kind { Explorer, Inspector };
    virtual Kind kind() const = 0;

    const std::wstring& caption() const noexcept { return caption_; }
    bool is_open() const noexcept { return open_; }
    CCommandBars& command_bars() { return *command_bars_; }
    // Makes reads of CommandBars fail with hr (S_OK clears it).
    void set_command_bars_fault(HRESULT hr) noexcept { command_bars_fault_ = hr; }
    // Closes the window as the user would, raising its events.
    virtual void close() = 0;
    // Closes it without events (the application shuts down).
    void discard() { mark_closed(); }

protected:
    CWindow(CApplication& app, REFIID shape, const CLSID* coclass, std::wstring caption);
    ~CWindow();
    HRESULT check(const std::wstring&) override { return open_ ? S_OK : kObjectGone; }
    // CommandBars as the window answers it.
    HRESULT command_bars_member(Variant& result);
    // Marks the window closed and drops its bars (their later calls fail).
    void mark_closed();
    void fire(kit::com::ConnectionPoint* a, kit::com::ConnectionPoint* b, DISPID id);

private:
    std::wstring caption_;
    bool open_ = true;
    ComPtr<CCommandBars> command_bars_;
    HRESULT command_bars_fault_ = S_OK;
};

}  // namespace sim::outlook
