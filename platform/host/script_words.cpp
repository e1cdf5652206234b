// script_words.cpp: splitting a script line into words, with JSON string escapes in quoted
// words. Needs nothing but the standard library, so a fuzz target can build it alone.
#include "platform/host/script_driver.h"

#include <cstdint>
#include <string>

namespace host {
namespace {

// Line breaks count as spaces too, so the '\r' of a line ending in CRLF never sticks to the last
// word. Bytes of UTF-8 sequences are not spaces and stay inside their word.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Four hex digits at line[i]; false when there are fewer.
bool ReadHex4(std::string_view line, size_t i, uint32_t& value) {
    // The subtraction cannot wrap, because ReadQuoted passes an offset no greater than the line's
    // length.
    if (line.size() - i < 4) return false;
    value = 0;
    for (size_t k = i; k < i + 4; ++k) {
        const char c = line[k];
        uint32_t digit = 0;
        if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
        else return false;
        value = value * 16 + digit;
    }
    return true;
}

// The caller keeps surrogates out: ReadQuoted joins a pair into one code point or fails. For
// example, 0xE9 gives the bytes 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// A character as an error message shows it: itself when printable ASCII, else its byte value.
std::string Shown(char c) {
    // A plain char may be signed; without the cast, bytes from 0x80 up could index kHex with a
    // negative number.
    const auto byte = static_cast<unsigned char>(c);
    if (byte > 0x20 && byte < 0x7F) return std::string(1, c);
    static const char kHex[] = "0123456789abcdef";
    return std::string("(byte 0x") + kHex[byte >> 4] + kHex[byte & 0xF] + ")";
}

// Reads the quoted word whose opening quote is at line[i]; answers the offset past its closing
// quote, or sets `error`.
size_t ReadQuoted(std::string_view line, size_t i, std::string& word, std::string& error) {
    const size_t open = i++;
    const auto fail = [&](size_t at, const std::string& what) {
        // Offsets count bytes from 0, while the message counts from 1. Tokenize tells failure by
        // the error text, not by the returned offset.
        error = "bad quoting at character " + std::to_string(at + 1) + ": " + what;
        return line.size();
    };
    while (i < line.size()) {
        const char c = line[i];
        if (c == '"') return i + 1;
        if (c != '\\') {
            word += c;
            ++i;
            continue;
        }
        const size_t at = i;
        if (i + 1 >= line.size()) return fail(at, "a backslash ends the line");
        const char e = line[i + 1];
        i += 2;
        switch (e) {
        case '"': word += '"'; break;
        case '\\': word += '\\'; break;
        case '/': word += '/'; break;
        case 'b': word += '\b'; break;
        case 'f': word += '\f'; break;
        case 'n': word += '\n'; break;
        case 'r': word += '\r'; break;
        case 't': word += '\t'; break;
        case 'u': {
            uint32_t cp = 0;
            if (!ReadHex4(line, i, cp)) return fail(at, "\\u takes four hex digits");
            i += 4;
            if (cp >= 0xDC00 && cp <= 0xDFFF) return fail(at, "a low surrogate without a high one before it");
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                uint32_t low = 0;
                // The length test comes first because it guards the reads of line[i] and line[i +
                // 1]. The six characters are the backslash, the 'u' and four digits.
                if (line.size() - i < 6 || line[i] != '\\' || line[i + 1] != 'u' || !ReadHex4(line, i + 2, low) ||
                    low < 0xDC00 || low > 0xDFFF)
                    return fail(at, "a high surrogate must be followed by a low one (\\ud83d\\ude00)");
                i += 6;
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            }
            AppendUtf8(word, cp);
            break;
        }
        default: return fail(at, "unknown escape \\" + Shown(e));
        }
    }
    // Reports the opening quote, since the end of the line would not show which quote was left
    // open.
    return fail(open, "the quote is not closed");
}

} // namespace

Tokens Tokenize(std::string_view line) {
    Tokens out;
    size_t i = 0;
    for (;;) {
        while (i < line.size() && IsSpace(line[i])) ++i;
        if (i >= line.size()) break;
        Word word;
        if (line[i] == '"') {
            i = ReadQuoted(line, i, word.text, out.error);
            // The half-read word is dropped, so the result holds complete words only.
            if (!out.ok()) return out;
            // Rejects input such as "a"b, which would otherwise split into two words with no space
            // between them.
            if (i < line.size() && !IsSpace(line[i])) {
                out.error = "bad quoting at character " + std::to_string(i + 1) +
                            ": a closing quote must end its word";
                return out;
            }
            // An empty pair of quotes still yields a word, with empty text.
            word.quoted = true;
        } else {
            while (i < line.size() && !IsSpace(line[i])) word.text += line[i++];
        }
        // Measured in the raw line, so escapes and quotes count: in say "a\nb" the second word
        // ends at 10, though its text has three characters.
        word.end = i;
        out.words.push_back(std::move(word));
    }
    return out;
}

} // namespace host
