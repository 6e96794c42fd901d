// UTF-8 encoding and decoding of single code points, for the card tools'
// text conversions.
#pragma once

#include <cstdint>
#include <string>

namespace utf8 {

// Appends the UTF-8 bytes of `cp` to `out`.
void Put(std::string& out, uint32_t cp);

// The code point at `i` of a UTF-8 string, `i` moved past it; -1 with one byte
// consumed where the bytes do not form a sequence. Overlong forms and
// surrogates decode as they stand: callers that want scalar values check.
long Next(const std::string& s, size_t& i);

}  // namespace utf8
