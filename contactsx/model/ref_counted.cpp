/*
 * Counts holders through const pointers and deletes the object, by its virtual destructor, at
 * zero.
 */
#include "contactsx/model/ref_counted.h"

namespace TCX {

void intrusive_ptr_add_ref(const CRefCounted* object) noexcept { ++object->count_; }

void intrusive_ptr_release(const CRefCounted* object) noexcept {
    if (--object->count_ == 0) delete object;
}

}  // namespace TCX
