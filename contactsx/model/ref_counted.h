// The reference counting of the contacts control's model objects: a counted base, and the
// holder every list, lookup and wrapper uses (boost's intrusive pointer over that count).
//
// Threads: the host's user-interface thread only; the count is not atomic.
#pragma once

#include <boost/intrusive_ptr.hpp>

#include <utility>

namespace TCX {

class CRefCounted {
public:
    CRefCounted() = default;
    CRefCounted(const CRefCounted&) = delete;
    CRefCounted& operator=(const CRefCounted&) = delete;
    virtual ~CRefCounted() = default;

    long RefCount() const noexcept { return count_; }

private:
    friend void intrusive_ptr_add_ref(const CRefCounted* object) noexcept;
    // The holder that brings the count from 1 to 0 deletes the object.
    friend void intrusive_ptr_release(const CRefCounted* object) noexcept;

    mutable long count_ = 0;
};

// A held reference; empty when there is none. Assigning takes the new reference before the
// old one is released, so assigning an object to itself is safe.
void intrusive_ptr_add_ref(const CRefCounted* object) noexcept;
void intrusive_ptr_release(const CRefCounted* object) noexcept;

template <class T>
using TRef = boost::intrusive_ptr<T>;

// A new object, already held once.
template <class T, class... Args>
TRef<T> MakeRef(Args&&... args) {
    return TRef<T>(new T(std::forward<Args>(args)...));
}

// A counted object over any value, such as a filter condition's tuple.
template <class Value>
class TObject : public CRefCounted {
public:
    explicit TObject(Value value) : value_(std::move(value)) {}
    const Value& value() const noexcept { return value_; }

private:
    Value value_;
};

}  // namespace TCX
