/*
 * Turns the meeting-status option into the client's status; an unknown option gives no value.
 */
#include "addin/core/meeting_status.h"

namespace addin {

std::optional<long> meeting_user_status(long option) {
    switch (option) {
        case 1: return 2L;
        case 2: return 5L;
        case 3: return 3L;
        case 4: return 4L;
        default: return std::nullopt;
    }
}

}  // namespace addin
