// nrbf_reader.h: reads the save records back from MS-NRBF streams, whichever build wrote them (any
// assembly name is accepted).
//
// The reader only ever builds the five save records and the parts they are made of. Every class
// record in the stream must be one of the save classes with exactly its declared member list (same
// names, same order, same types); a file with members added, missing or reordered is refused, since
// it was not written by this game. Anything else is refused as well: a damaged or cut-off stream,
// unknown or unused record kinds, lengths beyond the bytes that remain, references to missing
// objects or to objects of the wrong kind (which also rules out reference cycles), dates outside the
// calendar, text that is not UTF-8, and files that would make it build more than a small multiple of
// their own size. An enumeration value the game does not have (a gender or tutorial step) is read
// as it stands, for the loader to repair that field alone. Bytes after the end record are ignored,
// as the platform's reader does.
//
// Null records are read where the format allows them: a null text or array member, and null array
// elements (one at a time or in runs). A null leaderboard entry reads as a default entry and a null
// ownership element as an entry with no name that is neither owned nor in use, since the records
// hold entries by value.
#pragma once
#include "save/save_records.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace nrbf {

enum class ReadStatus {
    Ok,        // the record is in `record`
    OtherRoot, // a well-formed stream whose root is null or another save record
    Refused,   // not a save stream we accept; `reason` says why
};

template <class Record> struct ReadResult {
    ReadStatus status = ReadStatus::Refused;
    std::optional<Record> record;
    std::string reason;
};

using SaveRecord = std::variant<PlayerData, ProductData, OfflineData, StartSessionDay, SettingsData>;

// Larger files are refused without being looked at; ours are a few tens of kilobytes.
inline constexpr size_t kMaxSaveBytes = size_t{8} << 20;

// Reads a stream whatever save record stands at its root (OtherRoot here means a null root).
ReadResult<SaveRecord> ParseAny(std::string_view bytes);

// Reads a stream that should hold a Record; another record at the root gives OtherRoot. Record may
// also be SaveRecord itself, for whichever record is there.
template <class Record> ReadResult<Record> Parse(std::string_view bytes) {
    ReadResult<SaveRecord> any = ParseAny(bytes);
    if constexpr (std::is_same_v<Record, SaveRecord>) {
        return any;
    } else {
        ReadResult<Record> result;
        result.status = any.status;
        result.reason = std::move(any.reason);
        if (any.status == ReadStatus::Ok) {
            if (Record* record = std::get_if<Record>(&*any.record))
                result.record = std::move(*record);
            else
                result.status = ReadStatus::OtherRoot;
        }
        return result;
    }
}

// As Parse, answering only the record; a refused stream writes one debug-log line saying why.
void LogRefusal(std::string_view reason);
template <class Record> std::optional<Record> Read(std::string_view bytes) {
    ReadResult<Record> result = Parse<Record>(bytes);
    if (result.status == ReadStatus::Refused) LogRefusal(result.reason);
    return std::move(result.record);
}

} // namespace nrbf
