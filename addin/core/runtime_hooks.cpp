/*
 * Keeps one global hook set, replaced whole; unfilled members stay empty functions.
 */
#include "addin/core/runtime_hooks.h"

namespace addin {

namespace {
RuntimeHooks hooks;
}

void set_runtime_hooks(RuntimeHooks new_hooks) { hooks = std::move(new_hooks); }

const RuntimeHooks& runtime_hooks() { return hooks; }

}  // namespace addin
