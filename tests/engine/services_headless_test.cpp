// The headless services: the recorders each keep their own list and all write one timeline in the
// order things happened (the timeline keeps only its newest entries); the shipped data reads files
// only; the folder storage tells of the files it saved.
#include "engine/services_headless.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Indices count from the first entry ever added, so the walk starts at Begin and not at 0; older
// entries may be gone. End is one past the last.
std::vector<std::string> Entries(const eng::EventTimeline& t) {
    std::vector<std::string> out;
    for (uint64_t i = t.Begin(); i < t.End(); ++i) out.push_back(t.At(i).sink + ":" + t.At(i).name);
    return out;
}

TEST(EventTimeline, TheRecordersWriteOneTimelineInTheOrderThingsHappened) {
    eng::HeadlessServices hs(TALLORDER_SOURCE_DATA_DIR, testing::TempDir() + "timeline_order",
                             eng::MakeDateTime(2026, 12, 23, 10, 0, 0), 1);
    hs.audio.Play("Lifting", 1.0f, false);
    hs.haptics.Pulse(eng::HapticPulse::Medium);
    hs.events.LogEvent("Unlock_weightTool_1", {{"level", 2.0}});
    hs.events.SendEvent("Unlock_weightTool_1");
    hs.haptics.Pulse(eng::HapticPulse::Success);
    hs.audio.Play("Music", 0.6f, true);
    EXPECT_EQ(Entries(hs.timeline),
              (std::vector<std::string>{"sound:Lifting", "haptic:Medium", "analytics:Unlock_weightTool_1",
                                        "attribution:Unlock_weightTool_1", "haptic:Success", "sound:Music"}));
    // Entry 2 is the analytics event, the third thing that happened. Its parameters travel into
    // the timeline with it.
    ASSERT_EQ(hs.timeline.At(2).params.size(), 1u);
    EXPECT_EQ(hs.timeline.At(2).params[0].name, "level");
    // Each recorder's own list is as it was.
    EXPECT_EQ(hs.audio.plays.size(), 2u);
    // The index here counts sounds only: the music is the second sound, though it is entry 5 on
    // the timeline.
    EXPECT_TRUE(hs.audio.plays[1].loop);
    EXPECT_EQ(hs.haptics.pulses.size(), 2u);
    // LogEvent and SendEvent share one list, while the timeline tells them apart as analytics and
    // attribution.
    EXPECT_EQ(hs.events.events.size(), 2u);
}

TEST(EventTimeline, KeepsTheNewestEntriesAndItsIndicesOnlyGrow) {
    eng::EventTimeline t;
    t.limit = 3;
    // Five entries with room for three: E0 and E1 fall out, and Begin moves to 5 - 3 = 2. A reader
    // that remembers an index can tell from this that it has missed something.
    for (int i = 0; i < 5; ++i) t.Add("bus", "E" + std::to_string(i));
    EXPECT_EQ(t.Begin(), 2u);
    EXPECT_EQ(t.End(), 5u);
    EXPECT_EQ(Entries(t), (std::vector<std::string>{"bus:E2", "bus:E3", "bus:E4"}));
    t.limit = 0; // keeps nothing, still counts
    // A changed limit takes effect when something is added. E5 gets index 5 and is dropped at
    // once, so Begin and End meet at 6.
    t.Add("bus", "E5");
    EXPECT_EQ(t.Begin(), 6u);
    EXPECT_EQ(t.End(), 6u);
}

namespace fs = std::filesystem;

TEST(FolderShippedData, ReadsFilesOnlyAndAnswersNothingForAnythingElse) {
    const fs::path folder = fs::path(testing::TempDir()) / "shipped_data_test";
    fs::remove_all(folder);
    // A folder with the name of a data file: opening it must not pass for reading an empty one.
    fs::create_directories(folder / "Lift.txt");
    // Binary mode keeps the line ending as written on any platform. Read hands back the raw bytes,
    // so the \r\n is left for the caller to deal with.
    std::ofstream(folder / "high.txt", std::ios::binary) << "4.4\r\n";
    std::ofstream(folder / "Empty.txt", std::ios::binary);
    eng::FolderShippedData shipped(folder.string());

    EXPECT_EQ(shipped.Read("high.txt"), std::optional<std::string>("4.4\r\n"));
    // An empty file gives an empty string and a missing one gives no value; callers must not treat
    // the two alike.
    EXPECT_EQ(shipped.Read("Empty.txt"), std::optional<std::string>(""));
    EXPECT_EQ(shipped.Read("Missing.txt"), std::nullopt);
    EXPECT_EQ(shipped.Read("Lift.txt"), std::nullopt) << "a folder is not an empty table";
    EXPECT_EQ(shipped.Read(""), std::nullopt) << "the data folder itself";
    // The file was read once above, so the answer after this shows that Read goes to the disk
    // again and keeps no copy.
    fs::remove_all(folder);
    EXPECT_EQ(shipped.Read("high.txt"), std::nullopt) << "the folder has vanished";
}

// The folder storage tells of a saved file only once it was really replaced, so a device that
// writes its files through (the browser) never copies a failed save.
TEST(FolderStorage, TellsOfASavedFileOnlyWhenTheWriteWentThrough) {
    struct Heard final : eng::FolderStorage {
        using eng::FolderStorage::FolderStorage;
        // The name comes as a view, which may not outlive the call, so it is stored as a string of
        // its own.
        void FileSaved(std::string_view name) override { saved.emplace_back(name); }
        std::vector<std::string> saved;
    };
    const fs::path root = fs::path(testing::TempDir()) / "folder_storage_test";
    // Clears what an earlier run may have left. The data folder doesn't exist at this point, so
    // the storage has to make it for the first write to succeed.
    fs::remove_all(root);
    Heard storage((root / "data").string());
    ASSERT_TRUE(storage.WriteNamedAtomically("a.fun", "one").ok);
    EXPECT_EQ(storage.ReadNamed("a.fun", 100).bytes, "one");
    // Takes the folder away and puts a plain file under its name, so the next write has no folder
    // to go into. This fails for any user, where a read-only folder would not stop one with full
    // rights.
    fs::remove_all(root);
    fs::create_directories(root);
    std::ofstream(root / "data") << "a file where the folder was";
    const eng::NamedWrite failed = storage.WriteNamedAtomically("b.fun", "two");
    EXPECT_FALSE(failed.ok);
    EXPECT_FALSE(failed.reason.empty());
    // Only the first name was heard; the failed write reported its reason through the result and
    // not through the hook.
    EXPECT_EQ(storage.saved, (std::vector<std::string>{"a.fun"}));
    fs::remove_all(root);
}

} // namespace

namespace {

// --- The simulated advertisement SDK --------------------------------------------------------------

std::vector<eng::AdNoticeKind> Kinds(const std::vector<eng::AdNotice>& notices) {
    std::vector<eng::AdNoticeKind> kinds;
    for (const eng::AdNotice& n : notices) kinds.push_back(n.kind);
    return kinds;
}

TEST(SimulatedAdsSdk, LoadsEndAfterTheirLatencyOnTheGameClockWithTheSetOutcome) {
    struct Case {
        eng::AdOutcome outcome;
        eng::AdNoticeKind kind;
        const char* error;
        bool ready;
    };
    for (const Case& c : {Case{eng::AdOutcome::Fill, eng::AdNoticeKind::Loaded, "", true},
                          Case{eng::AdOutcome::None, eng::AdNoticeKind::LoadFailed, "NO_FILL", false},
                          Case{eng::AdOutcome::Fail, eng::AdNoticeKind::LoadFailed, "NETWORK_ERROR", false}}) {
        // Names the outcome in failure messages, as the three cases share the same lines.
        SCOPED_TRACE(eng::AdOutcomeName(c.outcome));
        eng::SimulatedAdsSdk sdk;
        sdk.settings.outcome = c.outcome;
        std::vector<eng::AdNotice> out;
        // Only a request: the SDK becomes initialised when TakeNotices next runs, even with no
        // time passing, and the notice comes out of that call.
        sdk.Initialize();
        EXPECT_FALSE(sdk.IsInitialized()) << "initialised in a later frame";
        sdk.TakeNotices(0, out);
        EXPECT_EQ(Kinds(out), std::vector<eng::AdNoticeKind>{eng::AdNoticeKind::Initialized});
        sdk.LoadAd(eng::AdFormat::Rewarded, "r");
        // Each call replaces what the list held, so the Initialized notice from before is gone and
        // an empty list means nothing new. The argument is the game time that passed.
        sdk.TakeNotices(0, out);
        EXPECT_TRUE(out.empty()) << "a stopped game clock holds the load";
        // The steps add up: after 0.6 s the load is still open, and after 0.6 + 0.5 = 1.1 s it has
        // ended. A load that ended on the first step, or one that forgot the earlier time, would
        // fail here.
        sdk.TakeNotices(0.6f, out);
        EXPECT_TRUE(out.empty());
        sdk.TakeNotices(0.5f, out);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].kind, c.kind);
        EXPECT_EQ(out[0].errorName, c.error);
        EXPECT_EQ(out[0].format, eng::AdFormat::Rewarded);
        EXPECT_EQ(sdk.IsAdReady(eng::AdFormat::Rewarded, "r"), c.ready);
        EXPECT_FALSE(sdk.IsAdReady(eng::AdFormat::Interstitial, "r")) << "units are told apart by format";
    }
}

TEST(SimulatedAdsSdk, AShownAdvertisementStaysUntilFinishedAndPaysOnlyWhenWatched) {
    eng::SimulatedAdsSdk sdk;
    std::vector<eng::AdNotice> out;
    sdk.Initialize();
    sdk.LoadAd(eng::AdFormat::Rewarded, "r");
    // A single call finishes the start-up and, with one second on the clock, the load as well.
    sdk.TakeNotices(1, out);
    sdk.ShowAd(eng::AdFormat::Rewarded, "r");
    EXPECT_EQ(sdk.Showing(), eng::AdFormat::Rewarded);
    EXPECT_FALSE(sdk.IsAdReady(eng::AdFormat::Rewarded, "r")) << "a shown advertisement is used up";
    sdk.TakeNotices(0, out);
    EXPECT_EQ(Kinds(out), (std::vector<eng::AdNoticeKind>{eng::AdNoticeKind::Displayed, eng::AdNoticeKind::RevenuePaid}));
    EXPECT_EQ(out[1].info.format, "REWARDED");
    EXPECT_EQ(out[1].info.adUnitId, "r");
    // The revenue is reported when the advertisement is displayed, before anyone knows whether it
    // will be watched to the end.
    EXPECT_DOUBLE_EQ(out[1].info.revenue, 0.0125);
    sdk.TakeNotices(100, out);
    EXPECT_TRUE(out.empty()) << "nothing ends it but Finish";
    // Finish says whether something was showing, so the second call returns false and must not pay
    // the reward twice.
    EXPECT_TRUE(sdk.Finish(true));
    EXPECT_FALSE(sdk.Finish(true));
    sdk.TakeNotices(0, out);
    // The reward comes before Hidden, so code that resumes the game on Hidden already knows about
    // it.
    EXPECT_EQ(Kinds(out), (std::vector<eng::AdNoticeKind>{eng::AdNoticeKind::RewardReceived, eng::AdNoticeKind::Hidden}));

    // Closed early, or an interstitial: no reward notice.
    for (eng::AdFormat format : {eng::AdFormat::Rewarded, eng::AdFormat::Interstitial})
        for (bool watched : {false, true}) {
            // The watched rewarded case was checked above, which leaves three combinations that
            // must end with Hidden alone.
            if (format == eng::AdFormat::Rewarded && watched) continue;
            sdk.LoadAd(format, "u");
            sdk.TakeNotices(1, out);
            sdk.ShowAd(format, "u");
            // Takes the Displayed and RevenuePaid notices out first, so that the list compared
            // below holds only what Finish caused.
            sdk.TakeNotices(0, out);
            sdk.Finish(watched);
            sdk.TakeNotices(0, out);
            EXPECT_EQ(Kinds(out), std::vector<eng::AdNoticeKind>{eng::AdNoticeKind::Hidden});
        }
}

TEST(SimulatedAdsSdk, ShowingWhatIsNotReadyOrFailsToDisplayReportsADisplayFailure) {
    eng::SimulatedAdsSdk sdk;
    std::vector<eng::AdNotice> out;
    sdk.Initialize();
    // Takes the Initialized notice away; without this the count of 1 below would be wrong.
    sdk.TakeNotices(0, out);
    // Nothing was loaded for this unit. The failure arrives as a notice in the next TakeNotices,
    // not from the call itself.
    sdk.ShowAd(eng::AdFormat::Interstitial, "i");
    sdk.TakeNotices(0, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, eng::AdNoticeKind::DisplayFailed);
    EXPECT_EQ(out[0].errorName, "AD_NOT_READY");
    sdk.settings.displayFails = true;
    sdk.LoadAd(eng::AdFormat::Interstitial, "i");
    // The load goes through as usual, because displayFails touches only the showing. The second
    // failure therefore has a different error name from the first.
    sdk.TakeNotices(1, out);
    sdk.ShowAd(eng::AdFormat::Interstitial, "i");
    EXPECT_FALSE(sdk.Showing());
    sdk.TakeNotices(0, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].errorName, "AD_DISPLAY_FAILED");
    EXPECT_EQ(out[0].info.networkName, "Simulated Network");
}

TEST(SimulatedAdsSdk, OutcomeNamesReadBack) {
    for (eng::AdOutcome o : {eng::AdOutcome::Fill, eng::AdOutcome::None, eng::AdOutcome::Fail})
        EXPECT_EQ(eng::ParseAdOutcome(eng::AdOutcomeName(o)), o);
    // The parser returns an optional, and an unknown or empty name gives no value instead of
    // falling back to one of the outcomes.
    EXPECT_FALSE(eng::ParseAdOutcome("ready"));
    EXPECT_FALSE(eng::ParseAdOutcome(""));
}

} // namespace
