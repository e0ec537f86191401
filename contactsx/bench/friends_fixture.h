// The simulated client's fixture for the contact controls' benchmarks: the default
// fixture's client section and `count` friends "friend.<i>" with a full name out of order, a
// display name, a mobile number and the online statuses in turn, written to a temporary file
// named after `name` and this process.
#pragma once

#include <windows.h>

#include <fstream>
#include <string>

namespace TCX::bench {

inline const wchar_t* const kStatuses[] = {L"ONLINE", L"AWAY", L"OFFLINE", L"DND", L"NA"};

inline std::wstring WriteFriendsFixture(const std::wstring& name, int count) {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + name + L"-" + std::to_wstring(GetCurrentProcessId()) + L".ini";
    std::ofstream out(path.c_str(), std::ios::binary);
    out << "[client]\nversion = 5.1.0.100\nlanguage = en\nconnection = ONLINE\nuser = tolvo.user\n"
           "fullname = Tolvo User\nuserstatus = ONLINE\nbalance = 12.50\ncurrency = EUR\nattach = ATTACH\n\n";
    for (int i = 0; i < count; ++i) {
        out << "[friend friend." << i << "]\nfullname = Friend Number " << (i * 7919) % count << "\ndisplayname = F"
            << i << "\nphone_mobile = +49170" << i << "\nonlinestatus = ";
        const wchar_t* status = kStatuses[i % 5];
        while (*status) out << static_cast<char>(*status++);
        out << "\n\n";
    }
    return path;
}

}  // namespace TCX::bench
