// One running client per instance name: the first process of an instance keeps its
// mutex; a later one hands its command line to the first and ends.
//
// Threads: the client's main thread only.
#pragma once

#include <string>

#include "kit/win/handle.h"

namespace tolvo {

class InstanceLock {
public:
    explicit InstanceLock(const std::wstring& instance);

    bool first() const { return first_; }
    // The first process, once its client window exists.
    void SetReady() const;
    // A later process: the exit code, 0 once the running client has taken the command line,
    // 3 when it could not be reached within 10000 ms.
    int HandOver(const std::wstring& command_line) const;

private:
    std::wstring instance_;
    kit::win::UniqueKernelHandle mutex_;
    kit::win::UniqueKernelHandle ready_;
    bool first_ = false;
};

}  // namespace tolvo
