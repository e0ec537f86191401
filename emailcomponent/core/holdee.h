// The holdee side of the weak back-references (THolderHelper): the list of holders that
// point at an object (the main object, a contact), told when the object goes.
//
// Threads: the holdee's own thread only; the list has no lock.
#pragma once

#include <vector>

#include "TolvoEmailComponent.h"
#include "kit/com/com_ptr.h"

namespace tec {

class Holdee {
public:
    // Appends a counted reference; the same holder may stand in the list more than once.
    HRESULT add(IXHolder* holder);
    // Removes every entry that is the same object as holder (compared through IUnknown).
    HRESULT remove(IXHolder* holder);
    // Tells every holder, in list order, that the holdee is alive again (contacts only).
    void notify_alive(IUnknown* holdee);
    // Tells every holder, in list order, that the holdee is gone, then empties the list.
    void notify_gone();
    size_t size() const { return holders_.size(); }

private:
    std::vector<kit::com::ComPtr<IXHolder>> holders_;
};

}  // namespace tec
