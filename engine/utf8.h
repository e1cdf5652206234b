// utf8.h: reading UTF-8 text one code point at a time, strictly: overlong forms, surrogates and
// cut sequences are malformed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

// Reads the sequence at text[i] (i < text.size()): answers whether it is a well-formed code point
// (then cp holds it) and sets `consumed` to the bytes it spans: the whole sequence, or for a
// malformed one the lead byte and the continuation bytes that were there.
bool ReadUtf8(std::string_view text, size_t i, uint32_t& cp, size_t& consumed);

// The code point at text[i] and its length in bytes, or 0 when the bytes there are malformed
// (a caller then skips one byte).
inline size_t DecodeUtf8(std::string_view text, size_t i, uint32_t& cp) {
    size_t consumed = 0;
    return ReadUtf8(text, i, cp, consumed) ? consumed : 0;
}

// Whether the whole text is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

// The text as well-formed UTF-8 of at most maxCodePoints code points: each malformed sequence
// (as ReadUtf8 spans it) becomes one U+FFFD, and the text is cut after the last whole code point
// that fits. Well-formed text within the limit comes back unchanged. Only the part that is kept
// is looked at, so a huge text costs no more than its kept head.
std::string ToValidUtf8(std::string_view text, size_t maxCodePoints = SIZE_MAX);

} // namespace eng
