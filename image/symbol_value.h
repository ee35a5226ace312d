// A program symbol as a value: the debug model's symbol search, then the reading of its type as
// array, pointer or spaced pointer.
#pragma once

#include <string>

#include "image/value_context.h"
#include "image/value_descriptor.h"

namespace tarx {

// Looks `name` up (current procedure, current module, every module; nothing before debugging
// has started unless global_only) and fills the descriptor's class, address (reentrant-stack
// locals already placed), type, scope and module. Not global_only: the array, pointer and
// spaced-pointer checks follow. The value is not fetched. False when not found.
bool FindSymbolValue(const ValueContext& context, const std::string& name, ValueDescriptor& out,
                     bool global_only);

}  // namespace tarx
