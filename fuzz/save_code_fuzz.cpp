// save_code_fuzz.cpp: feeds arbitrary progress codes to the code reader. The first byte picks how
// the rest is used: as the text of a code; as the container of a code (prefix and base64 added);
// or as a container whose check is made right (so inputs reach the file checks behind it).
// Besides crashes and undefined behaviour, it stops on a broken promise: an error exactly when no
// set is answered, a good set always holding the player record and only save files that read back
// as their records, and a good set's own code reading back as the same set.
#include "save/nrbf_reader.h"
#include "save/save_code.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
}

std::string Base64(std::string_view bytes) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    uint32_t v = 0;
    int held = 0;
    for (const char c : bytes) {
        v = v << 8 | static_cast<unsigned char>(c);
        if (++held == 3) {
            for (int k = 3; k >= 0; --k) out.push_back(kAlphabet[(v >> (6 * k)) & 63]);
            v = 0;
            held = 0;
        }
    }
    if (held == 1) out += std::string{kAlphabet[(v >> 2) & 63], kAlphabet[(v << 4) & 63], '=', '='};
    if (held == 2) out += std::string{kAlphabet[(v >> 10) & 63], kAlphabet[(v >> 4) & 63], kAlphabet[(v << 2) & 63], '='};
    return out;
}

std::string WithCheck(std::string container) {
    uint64_t h = 14695981039346656037ull;
    for (const char c : container) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    for (int i = 0; i < 8; ++i) container.push_back(static_cast<char>((h >> (8 * i)) & 0xff));
    return container;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string prefix = std::string(savecode::kPrefix) + std::to_string(savecode::kVersion) + ":";
    std::string text;
    switch (data[0] % 3) {
    case 0: text = std::string(rest); break;
    case 1: text = prefix + Base64(rest); break;
    default: text = prefix + Base64(WithCheck(std::string(rest))); break;
    }
    const savecode::Decoded decoded = savecode::Decode(text);
    Check(decoded.set.has_value() == decoded.error.empty(), "an error exactly when no set is answered");
    if (!decoded.set) return 0;
    const std::vector<std::string_view>& names = savecode::FileNames();
    Check(!decoded.set->files.empty() && decoded.set->files.front().name == names.front(), "the player record first");
    for (const savecode::SaveFile& f : decoded.set->files) {
        size_t index = 0;
        while (index < names.size() && names[index] != f.name) ++index;
        Check(index < names.size(), "only save files");
        const nrbf::ReadResult<nrbf::SaveRecord> read = nrbf::ParseAny(f.bytes);
        Check(read.status == nrbf::ReadStatus::Ok && read.record->index() == index, "each file its own record");
    }
    const savecode::Decoded again = savecode::Decode(savecode::Encode(*decoded.set));
    Check(again.set.has_value(), "a good set's code reads back");
    Check(again.set->files.size() == decoded.set->files.size(), "the same files");
    for (size_t i = 0; i < again.set->files.size(); ++i)
        Check(again.set->files[i].name == decoded.set->files[i].name &&
                  again.set->files[i].bytes == decoded.set->files[i].bytes,
              "the same bytes");
    return 0;
}
