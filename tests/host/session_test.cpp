// One game world's life as every backend runs it: boot, frames, the pause and quit notices, and
// the storage told of each save (the browser writes its saves through on that).
#include "platform/host/options.h"
#include "platform/host/session.h"
#include "support/booted_game.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::TempDir;

// One session is booted on headless services and driven through pause and quit, while a component
// in its world writes down the notices and a storage writes down the saved names. The list of
// notices belongs to the test, so the component's pointer has to be set before the first notice
// arrives.
struct Notices : eng::Component {
    std::vector<std::string>* seen = nullptr;
    void OnApplicationPause(bool paused) override { seen->push_back(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { seen->push_back("quit"); }
};

class CountingStorage final : public eng::FolderStorage {
public:
    using eng::FolderStorage::FolderStorage;
    void FileSaved(std::string_view name) override { saved.emplace_back(name); }
    std::vector<std::string> saved;
};

TEST(SessionTest, NoticesComeOncePerChangeAndEachSaveIsToldToTheStorage) {
    TempDir dir;
    // The counting storage holds the folder; the services' own storage keeps to one beside it.
    eng::HeadlessServices hs(host::DefaultShippedDir(), dir.str() + "/unused", eng::MakeDateTime(2026, 12, 23, 10, 0, 0),
                             1);
    CountingStorage storage(dir.str());
    hs.services.storage = &storage;
    host::Session session;
    session.Boot(hs.services, hs.clock, hs.timeline, 540, 960);
    EXPECT_EQ(session.world().input().screenWidth, 540);
    for (int i = 0; i < testing_support::kBootFrames; ++i) session.Step(1.0f / 60.0f);
    EXPECT_EQ(eng::ToCivil(hs.clock.Now()).minute, 0);
    EXPECT_EQ(eng::ToCivil(hs.clock.Now()).second, 2) << "the clock moved with the frames";
    GameConfig::Instance->StartGame("Ada", Helper::Gender::Girl);
    session.Step(1.0f / 60.0f);

    std::vector<std::string> seen;
    session.world().CreateObject("Notices")->AddComponent<Notices>()->seen = &seen;
    storage.saved.clear();
    session.SetPaused(true);
    session.SetPaused(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"pause"}));
    EXPECT_NE(std::find(storage.saved.begin(), storage.saved.end(), "lamb.fun"), storage.saved.end())
        << "the pause saves the player, and the storage hears of it";
    session.SetPaused(false);
    session.Quit();
    session.Quit();
    session.SetPaused(false);
    EXPECT_EQ(seen, (std::vector<std::string>{"pause", "resume", "pause", "quit"}));
    EXPECT_TRUE(session.Quitted());
    session.End();
    EXPECT_FALSE(session.Running());
}

} // namespace
