// recording_fuzz.cpp: feeds arbitrary bytes to the recording reader. Besides crashes, leaks and
// undefined behaviour (the sanitizers), it stops on a broken promise: a refusal always says what
// is wrong, and an accepted recording ends with its end line, its frames never go back, and every
// command in it is one a recording keeps.
#include "platform/host/recording.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    host::Recording recording;
    const auto error = host::ParseRecording(text, recording);
    if (error) {
        Check(!error->empty(), "a refusal says why");
        return 0;
    }
    Check(!recording.entries.empty() && recording.entries.back().kind == host::RecordedEntry::Kind::End,
          "an accepted recording ends with its end line");
    uint64_t frame = 0;
    for (const host::RecordedEntry& e : recording.entries) {
        Check(e.frame >= frame, "frames never go back");
        frame = e.frame;
        if (e.kind == host::RecordedEntry::Kind::Command)
            Check(host::ChangesGameDirectly(e.text), "only commands a recording keeps");
    }
    Check(recording.header.checkEvery >= 1, "states at a positive interval");
    return 0;
}
