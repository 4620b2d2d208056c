// The UTF-8 checks and escapes under the names the fields and the front
// ends call them by; they live in the calculation library, whose passages
// need them too.
#pragma once

#include "calculation/utf8.h"

namespace chiasm::fields {

using text::code_point_at;
using text::escape_controls;
using text::first_invalid_utf8;
using text::quoted_excerpt;

}  // namespace chiasm::fields
