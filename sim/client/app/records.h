// The files in which the client records what happened, for tests to read: starts.log,
// actions.log and traffic.log, UTF-8, one line each, appended.
//
// Threads: the client's main thread only.
#pragma once

#include <string>

namespace tolvo {

class RecordsFolder {
public:
    // Creates the folder (and its parents) when missing.
    explicit RecordsFolder(std::wstring folder);

    void AppendStart(const std::wstring& command_line) const { Append(L"starts.log", command_line); }
    void AppendAction(const std::wstring& action) const { Append(L"actions.log", action); }
    void AppendTraffic(const std::wstring& entry) const { Append(L"traffic.log", entry); }

private:
    void Append(const wchar_t* file, const std::wstring& line) const;

    std::wstring folder_;
};

}  // namespace tolvo
