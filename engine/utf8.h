// utf8.h: reading UTF-8 text one code point at a time, strictly: overlong forms, surrogates and
// cut sequences are malformed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace eng {

// Decodes the code point at text[i] into cp and answers its length in bytes, or 0 when the
// bytes there are malformed (a caller then skips one byte).
size_t DecodeUtf8(std::string_view text, size_t i, uint32_t& cp);

} // namespace eng
