// Keeping a list's selection across a rebuild of its rows: the list saves the keys of its
// selected rows and restores the selection from them.
//
// Pure logic: no COM, no windows. Threads: the host's user-interface thread only.
#pragma once

#include <string>
#include <vector>

namespace Utils {

class TSelectionHelper {
public:
    virtual void SaveSelection(std::vector<std::wstring>& keys) = 0;
    virtual void RestoreSelection(const std::vector<std::wstring>& keys) = 0;

protected:
    ~TSelectionHelper() = default;
};

// Saves the selection when made, restores it when it goes away.
class CSelectionKeeper {
public:
    explicit CSelectionKeeper(TSelectionHelper& helper) : helper_(helper) { helper_.SaveSelection(keys_); }
    ~CSelectionKeeper() { helper_.RestoreSelection(keys_); }
    CSelectionKeeper(const CSelectionKeeper&) = delete;
    CSelectionKeeper& operator=(const CSelectionKeeper&) = delete;

private:
    TSelectionHelper& helper_;
    std::vector<std::wstring> keys_;
};

}  // namespace Utils
