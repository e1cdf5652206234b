// nrbf_reader_test.cpp: reading the reference saves written by the platform serialiser, the stream
// forms it may also use, and refusing everything else without a crash.
#include "save/nrbf_reader.h"

#include "engine/log.h"
#include "save_test_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

using namespace save_test;

namespace {

// The bits are copied with memcpy because reading a float through a uint32_t pointer is undefined
// behaviour. Comparing the bits makes a difference in the last place fail, and the hand-made
// streams pass the same bits to I32 to write a float.
uint32_t FloatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Refused with a reason, and the logging reader writes exactly one line for it.
template <class Record> void ExpectRefused(const std::string& bytes, const std::string& what) {
    // Parse hands back the status and the reason, while Read gives only an optional and reports a
    // refusal through the log, so both are run on the same bytes. The wording of the reason is not
    // compared, only that there is one.
    const nrbf::ReadResult<Record> result = nrbf::Parse<Record>(bytes);
    EXPECT_EQ(result.status, nrbf::ReadStatus::Refused) << what;
    EXPECT_FALSE(result.record.has_value()) << what;
    EXPECT_FALSE(result.reason.empty()) << what;
    // Clearing the log here, after Parse, means the count below covers the Read call alone.
    eng::ResetLog();
    EXPECT_FALSE(nrbf::Read<Record>(bytes).has_value()) << what;
    EXPECT_EQ(eng::TakeLogLines().size(), 1u) << what;
}

// Overwrites as many bytes as `with` holds, starting at `at`, so the length stays the same and the
// fixed offsets into a fixture remain valid. Callers give std::string an explicit length where the
// count matters, since a patch built from a bare literal would end at its first zero byte. An `at`
// past the end throws std::out_of_range.
std::string Patched(std::string bytes, size_t at, std::string_view with) {
    bytes.replace(at, with.size(), with);
    return bytes;
}

} // namespace

TEST(NrbfReader, ReadsEveryReferenceFileToItsRecord) {
    for (const Fixture& f : AllFixtures()) {
        eng::ResetLog();
        const nrbf::ReadResult<nrbf::SaveRecord> result = nrbf::ParseAny(ReadFixture(f.file));
        // ASSERT rather than EXPECT, because the next line dereferences the record, which is there
        // only when the status is Ok.
        ASSERT_EQ(result.status, nrbf::ReadStatus::Ok) << f.file << ": " << result.reason;
        EXPECT_TRUE(*result.record == f.record) << f.file;
        // A file that reads well must leave the log empty; callers can take any line as a refusal.
        EXPECT_TRUE(eng::TakeLogLines().empty()) << f.file;
    }
}

// Floats are checked by their bits and not by decimal literals, so a reader that went through text
// or rounded on the way would fail here even when the printed values looked equal.
TEST(NrbfReader, ReferenceValuesComeBackBitForBit) {
    const std::optional<PlayerData> fresh = nrbf::Read<PlayerData>(ReadFixture("player_new.fun"));
    ASSERT_TRUE(fresh && fresh->leaderBoardScores);
    const Helper::LeaderBoard& board = *fresh->leaderBoardScores;
    ASSERT_EQ(board.size(), 1000u);
    // The three patterns are 4.4, 4.9 and 503.9 as the nearest floats, that is 4.4 + 0.5 * i for i
    // = 0, 1 and 999. The first, second and last entries together show that no entry was skipped
    // or shifted.
    EXPECT_EQ(FloatBits(board[0].High), 0x408CCCCDu);
    EXPECT_EQ(FloatBits(board[1].High), 0x409CCCCDu);
    EXPECT_EQ(FloatBits(board[999].High), 0x43FBF333u);
    EXPECT_EQ(board.Name(999), "Lucas");
    // 999 % 15 is 9, as 15 * 66 = 990.
    EXPECT_EQ(board[999].IndexCountry, 999 % 15);

    const std::optional<PlayerData> progress = nrbf::Read<PlayerData>(ReadFixture("player_progress.fun"));
    ASSERT_TRUE(progress && progress->leaderBoardScores);
    // About 435.65; the two board values below are about 4.422 and 506.4195, so they differ from
    // those of the new player and cannot pass by reading the wrong file.
    EXPECT_EQ(FloatBits(progress->highScore), 0x43D9D333u);
    EXPECT_EQ(FloatBits((*progress->leaderBoardScores)[0].High), 0x408D8106u);
    EXPECT_EQ(FloatBits((*progress->leaderBoardScores)[999].High), 0x43FD35B2u);
    // The size is in bytes of UTF-8, not in characters.
    EXPECT_EQ(progress->name->size(), 12u);

    const std::optional<OfflineData> offline = nrbf::Read<OfflineData>(ReadFixture("timeOffline.fun"));
    ASSERT_TRUE(offline);
    EXPECT_EQ(offline->timeOffline,
              eng::MakeDateTime(2026, 12, 22, 21, 30, 15, 1234567, eng::DateTimeKind::Local));
    const std::optional<StartSessionDay> session =
        nrbf::Read<StartSessionDay>(ReadFixture("startsession.fun"));
    ASSERT_TRUE(session);
    EXPECT_EQ(session->lateDate, eng::MakeDateTime(2026, 1, 1, 0, 0, 0, 0, eng::DateTimeKind::Local));
}

// A well-formed stream that holds some other record is a third outcome beside Ok and Refused: no
// record, but no complaint either. Parse tells it apart by OtherRoot; for a caller of Read it is
// an empty optional with a silent log.
TEST(NrbfReader, AnotherRecordAtTheRootGivesNoRecordAndNoMessage) {
    eng::ResetLog();
    const nrbf::ReadResult<PlayerData> asPlayer = nrbf::Parse<PlayerData>(ReadFixture("wrong_root.fun"));
    EXPECT_EQ(asPlayer.status, nrbf::ReadStatus::OtherRoot);
    EXPECT_FALSE(asPlayer.record);
    EXPECT_FALSE(nrbf::Read<PlayerData>(ReadFixture("wrong_root.fun")));
    EXPECT_FALSE(nrbf::Read<ProductData>(ReadFixture("player_new.fun")));
    EXPECT_FALSE(nrbf::Read<SettingsData>(ReadFixture("timeOffline.fun")));
    EXPECT_FALSE(nrbf::Read<OfflineData>(ReadFixture("startsession.fun")));
    EXPECT_FALSE(nrbf::Read<StartSessionDay>(ReadFixture("products.fun")));
    // A null root is no record either.
    const std::string nullRoot = StreamBytes().Begin().Null().End().bytes;
    EXPECT_EQ(nrbf::Parse<SettingsData>(nullRoot).status, nrbf::ReadStatus::OtherRoot);
    // The log was cleared once at the top, so this one check covers all the calls above.
    EXPECT_TRUE(eng::TakeLogLines().empty());
}

// Forms the platform serialiser may write that the game's own writer does not.
TEST(NrbfReader, AcceptsOtherValidFormsOfTheSameRecords) {
    // Objects out of order: the element object first, its name defined after it at the top level,
    // a library record inside the member list, a run of nulls in the array.
    StreamBytes products;
    // Object 3 is referred to before it has been written, so the reader can only settle the
    // reference once the later records are known.
    products.Begin("SomeOtherBuild").ProductHeader().Ref(3).Null(); // LiftTools -> 3, Models null
    // The four elements are one reference, a run of two nulls and one more reference: 1 + 2 + 1 =
    // 4. Both references name object 5, so elements 0 and 3 come out equal.
    products.ArrayHeader(3, "LiftToolData", 4).Ref(5).NullRun(2).Ref(5);
    products.Library(7, "Extra, Version=1.0.0.0");
    products.ToolHeader(5).Ref(6).U8(1).U8(2); // name -> 6, Owned, Using (any non-zero byte is true)
    products.String(6, "Dumbbell").End();
    const nrbf::ReadResult<ProductData> r = nrbf::Parse<ProductData>(products.bytes);
    ASSERT_EQ(r.status, nrbf::ReadStatus::Ok) << r.reason;
    ASSERT_TRUE(r.record->LiftTools);
    EXPECT_FALSE(r.record->Models);
    // A null element becomes a default LiftToolData, whose name is absent (nullopt) and not an
    // empty text.
    const std::vector<LiftToolData> expected = {{"Dumbbell", true, true},
                                                {std::nullopt, false, false},
                                                {std::nullopt, false, false},
                                                {"Dumbbell", true, true}};
    EXPECT_EQ(*r.record->LiftTools, expected);

    // Null leaderboard entries read as default entries.
    const std::string noBoard = ReadFixture("player_noboard.fun");
    StreamBytes player;
    // The fixture has a null board, a single byte at 0x18B. That byte is left out and a reference
    // to object 5 put in its place, so the copy goes on at 0x18C. This works because the records
    // are found by reading in order, not by offset.
    player.Raw(noBoard.substr(0, 0x18B)).Ref(5); // leaderBoardScores -> 5
    // Copying stops at 0x1BD so that the array can follow the player object, and End then closes
    // the stream.
    player.Raw(noBoard.substr(0x18C, 0x1BD - 0x18C));
    // The length of 3 is made up of one single null, a run of one and one real entry. In that
    // entry 4 is the country, 8 the id of the name text and 0x3FC00000 the bits of 1.5f.
    player.ArrayHeader(5, "Helper.LeaderBoardInfor", 3)
        .Null()
        .NullRun(1)
        .Entry(4, 8, "Kim", 0x3FC00000)
        .End();
    const std::optional<PlayerData> p = nrbf::Read<PlayerData>(player.bytes);
    ASSERT_TRUE(p && p->leaderBoardScores);
    const std::vector<Helper::LeaderBoardInfor> board = {{}, {}, {4, "Kim", 1.5f}};
    EXPECT_EQ(*p->leaderBoardScores, board);
    EXPECT_EQ(p->name, "Sam");

    // Kind 3 is a local time inside a repeated daylight-saving hour.
    std::string offline = ReadFixture("timeOffline.fun");
    // The last byte is the end record, so the one before it is the top byte of the little-endian
    // 64-bit date. 0xC8 is 11 001000: the kind goes to 3 while the low six bits keep the top of
    // the tick count, so the time itself is unchanged.
    offline[offline.size() - 2] = static_cast<char>(0xC8); // top two bits 11
    const std::optional<OfflineData> local = nrbf::Read<OfflineData>(offline);
    ASSERT_TRUE(local);
    EXPECT_EQ(local->timeOffline, TimeOffline().timeOffline);

    // Trailing bytes after the end record are ignored, as the platform reader does.
    EXPECT_EQ(nrbf::Read<SettingsData>(ReadFixture("settings.fun") + "junk"), Settings());
}

// A player stream whose leaderBoardScores refers to array 5, which `board` then writes.
std::string PlayerWithBoard(const std::function<void(StreamBytes&)>& board) {
    const std::string noBoard = ReadFixture("player_noboard.fun");
    StreamBytes player;
    // The same splice as in the test above: the one-byte null at 0x18B gives way to a reference to
    // object 5.
    player.Raw(noBoard.substr(0, 0x18B)).Ref(5);
    player.Raw(noBoard.substr(0x18C, 0x1BD - 0x18C));
    // The callback must write array 5 and also the end record, as nothing is added after it. A
    // callback that leaves out End makes a truncated stream.
    board(player);
    return player.bytes;
}

// A name can reach an entry in four ways: as a reference to an earlier text, as a reference to a
// later one, as a null, or written in place. All of them are mixed here with single nulls and a
// run of nulls.
TEST(NrbfReader, BoardEntriesInEveryFormAmongNullsWithNamesSharedOrGivenLater) {
    // The first entry carries the class; the others refer to it (ClassWithId, metadata -7).
    auto entry = [](StreamBytes& b, int32_t id, int32_t country, const std::function<void()>& name, uint32_t high) {
        // Record kind 1, the object's own id, the id of the object that carries the class, then
        // the members in class order: country, name, high. The name comes from a callback because
        // its record may be a reference, a null or a whole text, each of another size.
        b.U8(1).I32(id).I32(-7).I32(country);
        name();
        b.I32(high);
    };
    const std::string bytes = PlayerWithBoard([&](StreamBytes& b) {
        // The seven elements are Kim, entry -9, a null, entries -10, -11 and -12, and a run of one
        // null. The text under id 20 comes after the seventh, so it is a top-level record and not
        // an element.
        b.ArrayHeader(5, "Helper.LeaderBoardInfor", 7).Entry(4, 8, "Kim", 0x3FC00000);
        entry(b, -9, 2, [&] { b.Ref(8); }, 0x40000000);  // the name met just before
        b.Null();
        entry(b, -10, 3, [&] { b.Ref(20); }, 0x40400000); // a name written after the board
        entry(b, -11, 1, [&] { b.Null(); }, 0);
        entry(b, -12, 6, [&] { b.String(21, "Ana"); }, 0x3F800000);
        b.NullRun(1).String(20, "Zed").End();
    });
    const nrbf::ReadResult<PlayerData> r = nrbf::Parse<PlayerData>(bytes);
    ASSERT_EQ(r.status, nrbf::ReadStatus::Ok) << r.reason;
    // A null name in an entry reads as an empty text, unlike the null product name, which stays
    // absent.
    const std::vector<Helper::LeaderBoardInfor> expected = {
        {4, "Kim", 1.5f}, {2, "Kim", 2.0f}, {}, {3, "Zed", 3.0f}, {1, "", 0.0f}, {6, "Ana", 1.0f}, {}};
    EXPECT_EQ(r.record->leaderBoardScores, expected);

    // A name that refers to something other than a text, or to nothing.
    for (int32_t target : {5, 99}) {
        const std::string bad = PlayerWithBoard([&](StreamBytes& b) {
            b.ArrayHeader(5, "Helper.LeaderBoardInfor", 2).Entry(4, 8, "Kim", 0);
            entry(b, -9, 2, [&] { b.Ref(target); }, 0);
            b.End();
        });
        ExpectRefused<PlayerData>(bad, "a name referring to object " + std::to_string(target));
    }
}

// Rivals with names of their own: each name a text record written inside its entry. Names of every
// length (the one-byte length prefix ends at 127) and non-ASCII ones read back; an entry whose name
// breaks a rule is refused with its reason whatever entry it is, first or among many.
TEST(NrbfReader, BoardEntriesWithNamesOfTheirOwnAreReadOrRefusedLikeAnyText) {
    // Entry 0 is always Kim, hence the length of names.size() + 1. Name i takes id firstId + 2i
    // and its entry the negative of the next number: with firstId 10 the names are 10, 12, 14 and
    // the entries -11, -13, -15. Entry ids therefore never meet a name id, and a clash comes only
    // from the firstId or damage a case asks for.
    const auto board = [](const std::vector<std::string>& names, int32_t firstId,
                          const std::function<void(StreamBytes&, size_t)>& damage = nullptr) {
        return PlayerWithBoard([&](StreamBytes& b) {
            b.ArrayHeader(5, "Helper.LeaderBoardInfor", static_cast<int32_t>(names.size()) + 1)
                .Entry(4, 8, "Kim", 0x3FC00000);
            for (size_t i = 0; i < names.size(); ++i) {
                b.U8(1).I32(-firstId - 2 * static_cast<int32_t>(i) - 1).I32(-7).I32(static_cast<int32_t>(i));
                b.String(firstId + 2 * static_cast<int32_t>(i), names[i]).I32(FloatBits(static_cast<float>(i)));
                // Called when entry i is complete, so the damage can count back from the end of
                // the bytes: 4 for High, then the text, 1 for its length and 4 for its id.
                if (damage) damage(b, i);
            }
            b.End();
        });
    };
    // Lengths are written seven bits to a byte, so 127 fits in one byte (7F), 128 needs two (80
    // 01) and 300 is AC 02. The list also has an empty name and names with two-byte and four-byte
    // UTF-8 characters.
    std::vector<std::string> names = {"Ana", "", "Zo\xC3\xAB", std::string(127, 'a'), std::string(128, 'b'),
                                      "\xF0\x9F\x92\xAA", std::string(300, 'c')};
    for (int i = 0; i < 200; ++i)
        names.push_back("Rival" + std::to_string(i));
    const nrbf::ReadResult<PlayerData> r = nrbf::Parse<PlayerData>(board(names, 10));
    ASSERT_EQ(r.status, nrbf::ReadStatus::Ok) << r.reason;
    ASSERT_EQ(r.record->leaderBoardScores->size(), names.size() + 1);
    for (size_t i = 0; i < names.size(); ++i) {
        // Shifted by one because Kim stands at index 0.
        const Helper::LeaderBoardInfor e = r.record->leaderBoardScores->Infor(i + 1);
        EXPECT_EQ(e.Name, names[i]);
        EXPECT_EQ(e.IndexCountry, static_cast<int32_t>(i));
        EXPECT_EQ(e.High, static_cast<float>(i));
    }

    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::vector<std::string> few = {"Ana", "Bo", "Cy"};
    // FF never occurs in UTF-8, and C3 opens a two-byte character that has no second byte here. A
    // firstId of 5, 1 or 0 gives the first name the id of the board, of the root, or zero.
    const std::vector<Case> cases = {
        {"a name not UTF-8", board({"Ana", "B\xFF", "Cy"}, 10)},
        {"a name cut short in UTF-8", board({"Ana", "Bo", "\xC3"}, 10)},
        {"a name under the id of the text before it", board(few, 10, [](StreamBytes& b, size_t i) {
             // For "Bo" the sum steps back over High, the length byte, the two letters and the id,
             // landing on the id's lowest byte. Writing 10 there turns 12 into 10.
             if (i == 1) b.bytes[b.bytes.size() - 4 - 1 - 2 - 4] = 10; // Bo's id becomes Ana's
         })},
        {"a name under the board's own id", board(few, 5)},
        {"a name under the root's id", board(few, 1)},
        {"a name under id 0", board(few, 0)},
        {"a name longer than the file", board(few, 10, [](StreamBytes& b, size_t i) {
             // High, the text and its length byte are cut off, then a length of 127 is written
             // with only two letters behind it. The end record is all that follows, so the text
             // would run past the end of the file.
             if (i == 2) b.bytes.resize(b.bytes.size() - 4 - 2 - 1), b.U8(0x7F).Raw("Cy");
         })},
    };
    for (const Case& c : cases)
        ExpectRefused<PlayerData>(c.bytes, c.what);

    // Cut anywhere through the entries, the file is refused.
    const std::string whole = board(few, 10);
    // Each of these entries takes 23 bytes plus its name: 26 for Ana, 25 each for Bo and Cy. With
    // the end record the last two make 51 bytes, so a cut of 60 falls inside Ana's entry and the
    // loop goes on through to a file that lacks only its end.
    for (size_t n = whole.size() - 60; n < whole.size(); ++n)
        ExpectRefused<PlayerData>(whole.substr(0, n), "board of own names cut at " + std::to_string(n));
}

// Rivals' names of their own under ids a step apart, as writers number them, are found again by
// id wherever they stand among other names, and no other object may take one of those ids; an id
// the step passes over is free.
TEST(NrbfReader, NamesOfTheirOwnAreFoundByIdAndKeepTheirIds) {
    const auto board = [](const std::function<void(StreamBytes&)>& after) {
        return PlayerWithBoard([&](StreamBytes& b) {
            // Ten elements: Kim and the nine written by `own` and `shared` below.
            b.ArrayHeader(5, "Helper.LeaderBoardInfor", 10).Entry(4, 8, "Kim", 0);
            // Entry ids count down from -100, well clear of -7, which holds the class, and of the
            // positive ids used for names.
            int32_t entryId = -100;
            const auto own = [&](int32_t id, const char* name) {
                b.U8(1).I32(entryId--).I32(-7).I32(1).String(id, name).I32(0);
            };
            const auto shared = [&](int32_t id) { b.U8(1).I32(entryId--).I32(-7).I32(1).Ref(id).I32(0); };
            // Ids 10, 12 and 14 keep a step of two; 30 and 40 jump, and 41 follows at a step of
            // one. The shared names look back into the regular run, to the name just before, and
            // past later names.
            own(10, "Ann");
            own(12, "Bo");
            own(14, "Cy");
            shared(12);
            own(30, "Di");
            shared(30);
            own(40, "Ed");
            own(41, "Flo");
            shared(30);
            after(b);
            b.End();
        });
    };
    // 13 lies between 12 and 14 but belongs to nobody, so a lookup that treated the whole span
    // from 10 to 14 as taken would wrongly refuse this stream.
    const nrbf::ReadResult<PlayerData> r = nrbf::Parse<PlayerData>(board([](StreamBytes& b) { b.String(13, "free"); }));
    ASSERT_EQ(r.status, nrbf::ReadStatus::Ok) << r.reason;
    std::vector<std::string> names;
    for (size_t i = 0; i < r.record->leaderBoardScores->size(); ++i)
        names.emplace_back(r.record->leaderBoardScores->Name(i));
    EXPECT_EQ(names, (std::vector<std::string>{"Kim", "Ann", "Bo", "Cy", "Bo", "Di", "Di", "Ed", "Flo", "Di"}));

    // These are all the ids that `own` gave out, so each name is tried, whether it stands in a
    // regular run or alone.
    for (int32_t taken : {10, 12, 14, 30, 40, 41})
        ExpectRefused<PlayerData>(board([&](StreamBytes& b) { b.String(taken, "again"); }),
                                  "a text under the id of name " + std::to_string(taken));
}

TEST(NrbfReader, BoardsThatClaimHugeLengthsCostOnlyWhatTheFileHolds) {
    // Thousands of boards nobody refers to, each claiming two billion entries, all null.
    const std::string bytes = PlayerWithBoard([](StreamBytes& b) {
        // The player's own board is small and valid, so the result depends only on how the other
        // boards are handled.
        b.ArrayHeader(5, "Helper.LeaderBoardInfor", 1).Entry(4, 8, "Kim", 0);
        // 5000 boards of 2147483647 entries each claim over ten trillion entries in a few bytes
        // apiece. The reader must accept them without setting aside room for the claimed length.
        for (int32_t id = 100; id < 5100; ++id)
            b.ArrayHeader(id, "Helper.LeaderBoardInfor", 0x7FFFFFFF).LongNullRun(0x7FFFFFFF);
        b.End();
    });
    const nrbf::ReadResult<PlayerData> r = nrbf::Parse<PlayerData>(bytes);
    ASSERT_EQ(r.status, nrbf::ReadStatus::Ok) << r.reason;
    EXPECT_EQ(r.record->leaderBoardScores->size(), 1u);
    // The one the player refers to is charged for what it would build, and refused.
    const std::string huge = PlayerWithBoard([](StreamBytes& b) {
        b.ArrayHeader(5, "Helper.LeaderBoardInfor", 0x7FFFFFFF).LongNullRun(0x7FFFFFFF).End();
    });
    ExpectRefused<PlayerData>(huge, "a board of two billion nulls");
}

TEST(NrbfReader, RefusesEveryTruncation) {
    for (const char* file :
         {"settings.fun", "timeOffline.fun", "startsession.fun", "player_noboard.fun", "products.fun"}) {
        const std::string whole = ReadFixture(file);
        // Runs from the empty file up to one byte short of the whole, so the last cut takes away
        // only the final byte. Should a record gain an optional tail, some of these cuts would
        // start to parse.
        for (size_t n = 0; n < whole.size(); ++n)
            ExpectRefused<nrbf::SaveRecord>(whole.substr(0, n),
                                            std::string(file) + " cut at " + std::to_string(n));
    }
    // The big one: every length through the array's first entries, then a stride.
    const std::string player = ReadFixture("player_new.fun");
    // Steps by one below 0x300 (768) and by 61 after that, since every cut is parsed twice and the
    // file holds a thousand entries. The stride may jump over the last length, which is why the
    // cut without the final byte is tested separately below.
    for (size_t n = 0; n < player.size(); n += n < 0x300 ? 1 : 61)
        ExpectRefused<PlayerData>(player.substr(0, n), "player_new cut at " + std::to_string(n));
    ExpectRefused<PlayerData>(player.substr(0, player.size() - 1), "player_new without its end");
}

TEST(NrbfReader, RefusesHostileStreams) {
    const std::string settings = ReadFixture("settings.fun");
    const std::string noBoard = ReadFixture("player_noboard.fun");
    const std::string fresh = ReadFixture("player_new.fun");
    const std::string products = ReadFixture("products.fun");
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Products streams with a hand-made LiftTools array (LiftTools -> 3, Models null).
    const auto products3 = [](int32_t length) {
        StreamBytes b;
        b.Begin().ProductHeader().Ref(3).Null().ArrayHeader(3, "LiftToolData", length);
        return b;
    };
    StreamBytes gender;
    // A complete enum object with the single 32-bit member value__, written under id 1 and so as
    // the root. Its form is sound; it is refused because such a value belongs inside a player and
    // not at the top level.
    gender.Begin().U8(5).I32(1).Text("Helper.Gender").I32(1).Text("value__").U8(0).U8(8).I32(2).I32(0).End();
    // Patches keep the fixture's length, so each case breaks one field and leaves the rest in
    // place. In the length cases FF FF FF FF 07 decodes to 0x7FFFFFFF, the largest positive 32-bit
    // value, while a fifth byte of 7F carries bits beyond 32. FF FF FF FF as an array length is
    // -1. The patched date has kind 0 and 2^62 - 1 ticks, more than year 9999 allows. If a fixture
    // is written anew, the offsets here must be worked out again.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"no header", "hello, world"},
        {"wrong format version", Patched(settings, 9, std::string("\x02", 1))},
        {"huge text length", StreamBytes()
                                 .Begin()
                                 .U8(6)
                                 .I32(1)
                                 .Raw("\xFF\xFF\xFF\xFF\x07"
                                      "abc")
                                 .bytes},
        {"text length over 32 bits", StreamBytes().Begin().U8(6).I32(1).Raw("\xFF\xFF\xFF\xFF\x7F").bytes},
        {"huge member count", Patched(settings, 0x6C, std::string("\xFF\xFF\xFF\x7F", 4))},
        {"huge array length", Patched(fresh, 0x1C4 + 10, std::string("\xFF\xFF\xFF\x7F", 4))},
        {"huge array of nulls", products3(0x7FFFFFFF).LongNullRun(0x7FFFFFFF).End().bytes},
        {"null run longer than its array", products3(2).NullRun(3).End().bytes},
        {"negative array length", Patched(fresh, 0x1C4 + 10, std::string("\xFF\xFF\xFF\xFF", 4))},
        {"array refers to the root", Patched(products, 0xAA, std::string("\x01", 1))},
        {"element refers to its own array", Patched(products, 0xD4, std::string("\x03", 1))},
        {"both arrays are one", Patched(products, 0xAF, std::string("\x03", 1))},
        {"reference to a missing object", Patched(fresh, 0x18F, std::string("\x63", 1))},
        {"name refers to the array", products3(1).Ref(5).ToolHeader(5).Ref(3).U8(0).U8(0).End().bytes},
        {"unknown class", Patched(settings, 0x60, "Evil")},
        {"members reordered",
         StreamBytes().Begin().SettingsHeader({"isHapticOn", "isMusicOn"}).Raw("\x00\x01").End().bytes},
        {"extra member", StreamBytes()
                             .Begin()
                             .SettingsHeader({"isMusicOn", "isHapticOn", "volume"})
                             .Raw("\x01\x01\x01")
                             .End()
                             .bytes},
        {"missing member", StreamBytes().Begin().SettingsHeader({"isMusicOn"}).U8(0).End().bytes},
        {"member of another type", Patched(settings, 0x87, std::string("\x08", 1))},
        {"text not UTF-8", Patched(noBoard, 0x188, std::string("\xFF", 1))},
        {"date beyond year 9999",
         Patched(ReadFixture("timeOffline.fun"), 0x81, std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x3F", 8))},
        {"class metadata never written", Patched(fresh, 0x242 + 5, std::string("\x70", 1))},
        {"duplicate object id", Patched(fresh, 0x250, std::string("\x08", 1))},
        {"root missing", Patched(settings, 1, std::string("\x07", 1))},
        {"root is a text", StreamBytes().Begin().String(1, "hi").End().bytes},
        {"root is an element class", StreamBytes().Begin().ToolHeader(1).Null().U8(0).U8(0).End().bytes},
        {"value object at the top level", gender.bytes},
        {"record kind the saves never use", StreamBytes().Begin().U8(16).I32(1).I32(0).End().bytes},
        {"undeclared library", Patched(settings, 0x89, std::string("\x09", 1))},
        {"null gender", Patched(noBoard, 0x159, std::string("\x0A", 1))},
        {"over the size limit", std::string(nrbf::kMaxSaveBytes + 1, '\0')},
    };
    for (const Case& c : cases)
        ExpectRefused<nrbf::SaveRecord>(c.bytes, c.what);
}

TEST(NrbfReader, RefusesGarbageAndSingleByteDamageWithoutCrashing) {
    // Whatever comes in, a refusal writes exactly one line and anything else none.
    const auto check = [](const std::string& bytes, const std::string& what) {
        // Cleared before both calls, so the count also shows that ParseAny itself logs nothing: a
        // refusal gives one line in all, from Read. ExpectRefused clears the log between the two
        // and cannot see this.
        eng::ResetLog();
        const nrbf::ReadResult<nrbf::SaveRecord> r = nrbf::ParseAny(bytes);
        nrbf::Read<nrbf::SaveRecord>(bytes);
        EXPECT_EQ(eng::TakeLogLines().size(), r.status == nrbf::ReadStatus::Refused ? 1u : 0u) << what;
        // A record is present exactly when the status is Ok; another root has none, just like a
        // refusal.
        EXPECT_EQ(r.record.has_value(), r.status == nrbf::ReadStatus::Ok) << what;
        return r.status;
    };
    // The seed is fixed and the output of mt19937 is set by the standard, so a failing number
    // names the same bytes on each run.
    std::mt19937 random(20261223);
    int refused = 0;
    for (int i = 0; i < 200; ++i) {
        std::string garbage(static_cast<size_t>(random() % 300), '\0');
        for (char& c : garbage)
            c = static_cast<char>(random());
        // Without this the garbage would mostly fail at the header. Every odd round puts the 17
        // header bytes of a real file in front, so the random bytes, 0 to 299 of them, are read as
        // records.
        if (i % 2) garbage = ReadFixture("settings.fun").substr(0, 17) + garbage; // past the header
        refused += check(garbage, "garbage " + std::to_string(i)) == nrbf::ReadStatus::Refused;
    }
    EXPECT_EQ(refused, 200);
    const std::string products = ReadFixture("products.fun");
    for (size_t at = 0; at < products.size(); ++at) {
        std::string damaged = products;
        // XOR with a non-zero value changes the byte at every position, for example 01 to 5B.
        damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
        // The returned status is ignored because some damage still leaves a valid stream: a flag
        // of 01 that becomes 5B is still true, and a letter may turn into another character. Only
        // the rules inside `check` must hold.
        check(damaged, "byte " + std::to_string(at));
    }
}
