/*
 * Decodes UTF-8 strictly. ReadUtf8 judges one sequence; the validator and the repairer walk the
 * text by the byte count it reports, passing ASCII bytes without calling it.
 */
#include "engine/utf8.h"

namespace eng {

bool ReadUtf8(std::string_view text, size_t i, uint32_t& cp, size_t& consumed) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    consumed = 1;
    if (b0 < 0x80) return cp = b0, true;
    size_t length = 0;
    uint32_t min = 0;
    // min is the smallest value that needs this length: C0 80 decodes to 0, below 0x80, so the
    // final check rejects it.
    if ((b0 & 0xE0) == 0xC0) length = 2, cp = b0 & 0x1Fu, min = 0x80;
    else if ((b0 & 0xF0) == 0xE0) length = 3, cp = b0 & 0x0Fu, min = 0x800;
    else if ((b0 & 0xF8) == 0xF0) length = 4, cp = b0 & 0x07u, min = 0x10000;
    else return false; // a stray continuation byte or an invalid lead
    for (; consumed < length; ++consumed) {
        if (i + consumed >= text.size()) return false;
        const auto b = static_cast<unsigned char>(text[i + consumed]);
        // The offending byte is not counted in consumed, so a caller reads it next as a lead: E2
        // 82 41 spans two bytes and the 'A' survives.
        if ((b & 0xC0) != 0x80) return false;
        // E2 82 AC builds up as 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (b & 0x3Fu);
    }
    return cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF); // not overlong, no surrogate
}

bool IsValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        uint32_t cp = 0;
        size_t consumed = 0;
        if (!ReadUtf8(text, i, cp, consumed)) return false;
        i += consumed;
    }
    return true;
}

std::string ToValidUtf8(std::string_view text, size_t maxCodePoints) {
    std::string out;
    size_t points = 0;
    size_t i = 0;
    size_t goodFrom = 0; // start of the well-formed run not yet copied
    while (i < text.size() && points < maxCodePoints) {
        uint32_t cp = 0;
        // Stays 1 for ASCII, where ReadUtf8 is not called.
        size_t consumed = 1;
        const bool ok = static_cast<unsigned char>(text[i]) < 0x80 || ReadUtf8(text, i, cp, consumed);
        if (!ok) {
            out.append(text.substr(goodFrom, i - goodFrom));
            out.append("\xEF\xBF\xBD"); // U+FFFD
            goodFrom = i + consumed;
        }
        i += consumed;
        ++points;
    }
    // Adds nothing when the last sequence was malformed, as goodFrom then equals i.
    out.append(text.substr(goodFrom, i - goodFrom));
    return out;
}

} // namespace eng
