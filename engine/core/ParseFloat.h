#pragma once
#include <string_view>

namespace engine {

// A decimal number that is the whole of `s`, as std::from_chars writes it: an optional '-', digits with an
// optional fraction, an optional exponent; no spaces, no '+', no hex, no inf or nan. Correctly rounded, and
// the same whatever the process's locale. False (and `out` untouched) when `s` is anything else or the value
// is out of the float's range (a non-zero number that would round to zero included).
bool ParseFloat(std::string_view s, float& out);

}  // namespace engine
