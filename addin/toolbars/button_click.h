// The Click event of one command-bar button, handed to a handler with the clicked control
// and the click's CancelDefault (set it True so that the host does nothing further).
// Undone when the holder goes or is bound to another button.
//
// Outlook's user-interface thread only.
#pragma once

#include <functional>

#include "kit/com/event_sink.h"
#include "shared/runtime/late_object.h"

namespace addin::toolbars {

class ButtonClick {
public:
    using Handler = std::function<void(const shared::LateObject& ctrl, bool& cancel_default)>;

    // Binds the handler to the button's clicks; false when the button raises none.
    bool bind(const shared::LateObject& button, Handler handler);
    void reset() { sink_.reset(); }
    bool bound() const noexcept { return sink_.connected(); }

private:
    kit::com::AdvisedSink sink_;
};

}  // namespace addin::toolbars
