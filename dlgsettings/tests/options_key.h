// The test's own options key under HKCU "Software\Tolvo\Toolbars\", read and written
// value by value, and removed with the test.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

namespace dlgsettings_testing {

struct StoredValue {
    DWORD type = REG_NONE;
    std::wstring text;  // REG_SZ
    DWORD number = 0;   // REG_DWORD
    bool operator==(const StoredValue& o) const { return type == o.type && text == o.text && number == o.number; }
};
using StoredValues = std::map<std::wstring, StoredValue>;

inline StoredValue text_value(std::wstring text) { return {REG_SZ, std::move(text), 0}; }
inline StoredValue number_value(DWORD number) { return {REG_DWORD, L"", number}; }

class OptionsKey {
public:
    // The key of host `host`, emptied first (of "Outlook" only the dialog's values go,
    // then and at the end: the key holds the add-in's values too).
    explicit OptionsKey(std::wstring host);
    ~OptionsKey();
    OptionsKey(const OptionsKey&) = delete;
    OptionsKey& operator=(const OptionsKey&) = delete;

    const std::wstring& host() const noexcept { return host_; }
    std::wstring path() const { return L"Software\\Tolvo\\Toolbars\\" + host_; }
    bool exists() const;
    StoredValues values() const;
    void set(const std::wstring& name, const StoredValue& value) const;
    void set_binary(const std::wstring& name, const std::vector<BYTE>& data) const;
    void remove() const;

private:
    std::wstring host_;
};

// A host name of this test process alone.
std::wstring own_host(const wchar_t* base);

}  // namespace dlgsettings_testing
