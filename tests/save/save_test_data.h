// save_test_data.h: the reference save files written by the platform serialiser, the records they
// hold, and a small builder for hand-made streams.
#pragma once
#include "engine/date_time.h"
#include "save/nrbf_reader.h"
#include "save/save_records.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace save_test {

inline std::string FixturePath(std::string_view name) {
    return std::string(TALLORDER_TEST_DIR) + "/save/fixtures/" + std::string(name);
}

// Binary mode keeps each byte as stored, with no newline translation. A file that can't be opened
// gives an empty string, just as an empty file does.
inline std::string ReadFixture(std::string_view name) {
    std::ifstream in(FixturePath(name), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The 1000 rivals of the reference files; `progressed` multiplies every height by 1.005 once.
inline std::vector<Helper::LeaderBoardInfor> FixtureBoard(bool progressed) {
    static const char* const kNames[16] = {"Liam",   "Noah",     "Oliver", "James", "Elijah",    "William",
                                           "Henry",  "Lucas",    "Olivia", "Emma",  "Charlotte", "Amelia",
                                           "Sophia", "Isabella", "Ava",    "Mia"};
    std::vector<Helper::LeaderBoardInfor> board;
    for (int i = 0; i < 1000; ++i) {
        // The sum is done in double and narrowed once, so entry 0 is 4.4f and entry 999 is 503.9f.
        // The growth step then multiplies in float; doing it in double could change the last bit
        // and break an exact comparison with the stored value.
        float high = static_cast<float>(4.4 + i * 0.5);
        if (progressed) high = high * 1.005f;
        // Countries repeat every 15 entries and names every 16, so entry 16 is country 1 with
        // "Liam" and a country and name pair first recurs at entry 240.
        board.emplace_back(i % 15, kNames[i % 16], high);
    }
    return board;
}

// Fields not set here keep the defaults of PlayerData, so changing a default also changes what
// this record expects.
inline PlayerData PlayerNew() {
    PlayerData d;
    d.name = "Player";
    d.leaderBoardScores = FixtureBoard(false);
    return d;
}

inline PlayerData PlayerProgress() {
    PlayerData d;
    // This value and gold are both above 4294967295, so a reader that keeps only 32 bits gives a
    // different record.
    d.lift = 123456789012;
    d.gold = 9876543210;
    d.levelLift = 7;
    d.levelEarning = 12;
    d.levelOfflineIncomes = 3;
    d.highScore = 435.65f;
    d.gender = Helper::Gender::Girl;
    // Ten characters in twelve UTF-8 bytes, so counting characters and counting bytes give
    // different lengths.
    d.name = "Zo\xC3\xAB M\xC3\xBCller";
    d.leaderBoardScores = FixtureBoard(true);
    d.tutorialShowing = UIHelper::StepTutorial::finish;
    return d;
}

inline PlayerData PlayerNoBoard() {
    PlayerData d;
    d.name = "Sam";
    return d;
}

inline ProductData Products() {
    ProductData d;
    const char* const tools[] = {"Dumbbell", "Kettlebell", "Iron Bar",  "Barbell", "Tire",  "Anvil",
                                 "Log",      "Boulder",    "Motorbike", "Car",     "Truck", "Tank"};
    // The list has to exist before the loop reaches through `->`. Tools 0 to 2 get a true first
    // flag, and only tool 2 a true second one.
    d.LiftTools.emplace();
    for (int i = 0; i < 12; ++i)
        d.LiftTools->emplace_back(tools[i], i < 3, i == 2);
    const char* const models[] = {"Default",    "Default", "Cat",        "Helmet",
                                  "Robot Face", "Pirate",  "Funny Hair", "Ninja"};
    // "Default" stands at index 0 and 1 with different flags, so a model can't be identified by
    // its name alone.
    d.Models.emplace();
    for (int i = 0; i < 8; ++i)
        d.Models->emplace_back(models[i], i < 2, i == 1);
    return d;
}

inline OfflineData TimeOffline() {
    // The value is odd and above 2^53, so passing it through a double would alter it.
    return OfflineData(eng::DateTime{639335718151234567, eng::DateTimeKind::Local});
}
inline StartSessionDay StartSession() {
    return StartSessionDay(eng::DateTime{639028224000000000, eng::DateTimeKind::Local}, 5);
}
inline SettingsData Settings() {
    return SettingsData(false, true);
}
inline SettingsData WrongRoot() {
    return SettingsData(true, true);
}

// Pairs a name that ReadFixture accepts with the record its bytes should decode to.
struct Fixture {
    const char* file;
    nrbf::SaveRecord record;
};
inline std::vector<Fixture> AllFixtures() {
    return {{"player_new.fun", PlayerNew()},         {"player_progress.fun", PlayerProgress()},
            {"player_noboard.fun", PlayerNoBoard()}, {"products.fun", Products()},
            {"timeOffline.fun", TimeOffline()},      {"settings.fun", Settings()},
            {"startsession.fun", StartSession()},    {"wrong_root.fun", WrongRoot()}};
}

// Builds a stream byte by byte (little-endian, texts with their 7-bit length prefix).
struct StreamBytes {
    // Only grows, in call order. Counts, ids and lengths aren't checked against what follows, so
    // contradictory or cut-off streams can be built too.
    std::string bytes;
    // Keeps the low eight bits: 300 is written as 44.
    StreamBytes& U8(int v) {
        bytes.push_back(static_cast<char>(v));
        return *this;
    }
    // The wide parameter takes negative ids and full unsigned bit patterns alike; only the low 32
    // bits are written, so -1 becomes four FF bytes.
    StreamBytes& I32(int64_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((static_cast<uint64_t>(v) >> (8 * i)) & 0xFF));
        return *this;
    }
    StreamBytes& I64(uint64_t v) {
        for (int i = 0; i < 8; ++i)
            bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return *this;
    }
    // The length counts bytes, lowest seven bits first, with the top bit set while more follow:
    // 300 gives AC 02, and an empty text a single 0.
    StreamBytes& Text(std::string_view s) {
        uint32_t n = static_cast<uint32_t>(s.size());
        while (n >= 0x80) {
            U8(static_cast<int>((n & 0x7F) | 0x80));
            n >>= 7;
        }
        U8(static_cast<int>(n));
        bytes.append(s);
        return *this;
    }
    StreamBytes& Raw(std::string_view s) {
        bytes.append(s);
        return *this;
    }
    // Stream header (root 1) and the game's library record (id 2).
    StreamBytes& Begin(std::string_view assembly = "AnyBuild") {
        // Call this first. The header names object 1 as the root, so the class header that follows
        // uses id 1, and its closing library id must match the 2 written below.
        U8(0).I32(1).I32(-1).I32(1).I32(0);
        return U8(12).I32(2).Text(std::string(assembly) +
                                  ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    }
    // A settings record as the root, with the given member names.
    StreamBytes& SettingsHeader(std::vector<std::string_view> members = {"isMusicOn", "isHapticOn"}) {
        // The format groups by column: all names, then all kinds, then all primitive types. Two
        // members give 0 0 1 1, meaning primitive twice and Boolean twice. The caller appends the
        // values, one byte each.
        U8(5).I32(1).Text("SettingsData").I32(static_cast<int64_t>(members.size()));
        for (std::string_view m : members)
            Text(m);
        for (size_t i = 0; i < members.size(); ++i)
            U8(0);
        for (size_t i = 0; i < members.size(); ++i)
            U8(1);
        return I32(2);
    }
    // The ProductData root record's class header (two array members).
    StreamBytes& ProductHeader() {
        U8(5).I32(1).Text("ProductData").I32(2).Text("LiftTools").Text("Models").U8(4).U8(4);
        // Each array member's type is a class name plus its library id; the last 2 is the library
        // of ProductData itself. Two member values must follow, such as Ref or Null.
        return Text("LiftToolData[]").I32(2).Text("ModelData[]").I32(2).I32(2);
    }
    // The first LiftToolData object with its member list.
    StreamBytes& ToolHeader(int32_t id) {
        U8(5).I32(id).Text("LiftToolData").I32(3).Text("name").Text("Owned").Text("Using");
        // Kind 1 is a string and carries no further type data, so three kinds are followed by just
        // two Boolean type bytes.
        return U8(1).U8(0).U8(0).U8(1).U8(1).I32(2);
    }
    // Writes a one-dimensional array without its items. The caller supplies `length` of them,
    // where a null run counts as many items as it covers.
    StreamBytes& ArrayHeader(int32_t id, std::string_view element, int32_t length) {
        return U8(7).I32(id).U8(0).I32(1).I32(length).U8(4).Text(element).I32(2);
    }
    StreamBytes& Ref(int32_t id) { return U8(9).I32(id); }
    StreamBytes& Null() { return U8(10); }
    // The count has one byte, so runs above 255 need LongNullRun.
    StreamBytes& NullRun(int count) { return U8(13).U8(count); }
    StreamBytes& LongNullRun(int32_t count) { return U8(14).I32(count); }
    StreamBytes& String(int32_t id, std::string_view text) { return U8(6).I32(id).Text(text); }
    StreamBytes& Library(int32_t id, std::string_view name) { return U8(12).I32(id).Text(name); }
    // The first leaderboard entry with its member list (id -7), then its values.
    StreamBytes& Entry(int32_t indexCountry, int32_t nameId, std::string_view name, uint32_t highBits) {
        U8(5).I32(-7).Text("Helper.LeaderBoardInfor").I32(3).Text("IndexCountry").Text("Name").Text("High");
        // Int32 (8) and Single (11) describe the outer two members; the string between them adds
        // no type byte.
        U8(0).U8(1).U8(0).U8(8).U8(11).I32(2);
        // The height is passed as raw float bits, 0x41200000 for 10.0, so patterns such as NaN can
        // be written exactly.
        return I32(indexCountry).String(nameId, name).I32(highBits);
    }
    // No other method adds this end record, so leaving the call out gives an unterminated stream.
    StreamBytes& End() { return U8(11); }
};

} // namespace save_test
