// The registry values the suite reads of the client.
#pragma once

#include <string>

namespace tolvo {

// "TolvoPath" = exe_path (REG_SZ) under HKCU and HKLM "Software\Tolvo\Phone", and the UI
// language; false with the reason when a value cannot be written.
bool RegisterClient(const std::wstring& exe_path, const std::wstring& language, std::wstring& error);

// HKCU "Software\Tolvo\Phone\UI\General" "LastLanguage".
bool WriteLastLanguage(const std::wstring& language);

}  // namespace tolvo
