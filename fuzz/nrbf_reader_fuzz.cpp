// nrbf_reader_fuzz.cpp: feeds arbitrary bytes to the save-file reader. Besides crashes, leaks and
// undefined behaviour (the sanitizers), it stops on any broken promise of the reader: a record only
// with Ok, a reason only with a refusal, one debug-log line for a refusal and none otherwise, and
// the typed readers agreeing with the untyped one.
#include "engine/log.h"
#include "save/nrbf_reader.h"
#include "save/nrbf_writer.h"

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

template <class Record>
void CheckTyped(std::string_view bytes, const nrbf::ReadResult<nrbf::SaveRecord>& any) {
    eng::ResetLog();
    const std::optional<Record> record = nrbf::Read<Record>(bytes);
    const bool refused = any.status == nrbf::ReadStatus::Refused;
    Check(eng::TakeLogLines().size() == (refused ? 1u : 0u), "one log line exactly when refused");
    const bool holds = any.status == nrbf::ReadStatus::Ok && std::holds_alternative<Record>(*any.record);
    Check(record.has_value() == holds, "a typed read answers a record exactly when the root is one");
    // Compared through the writer: a NaN read from a file is the same NaN both ways, though it
    // never equals itself.
    if (record)
        Check(nrbf::Write(*record, "F") == nrbf::Write(std::get<Record>(*any.record), "F"),
              "typed and untyped reads agree");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const nrbf::ReadResult<nrbf::SaveRecord> any = nrbf::ParseAny(bytes);
    Check(any.record.has_value() == (any.status == nrbf::ReadStatus::Ok), "a record exactly when Ok");
    Check(any.reason.empty() == (any.status != nrbf::ReadStatus::Refused), "a reason exactly when refused");
    CheckTyped<PlayerData>(bytes, any);
    CheckTyped<ProductData>(bytes, any);
    CheckTyped<OfflineData>(bytes, any);
    CheckTyped<StartSessionDay>(bytes, any);
    CheckTyped<SettingsData>(bytes, any);
    eng::ResetLog();
    return 0;
}
