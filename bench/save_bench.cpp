// save_bench.cpp: how long the player save takes with a full leaderboard of 1000 rivals, to memory
// (the save format alone) and through the save system's files (with the flush to disk).
#include "engine/services_headless.h"
#include "save/nrbf_reader.h"
#include "save/nrbf_writer.h"
#include "save/save_system.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Builds the same player for the same arguments, so runs are comparable. Rival i takes name i % 16
// and first field i % 15, a pairing that repeats only after 240 rivals: rival 16 is "Liam" again,
// but with 1 instead of 0. With `ownNames` the index is appended, so rival 17 becomes "Noah17" and
// no two names match. Heights rise by 0.5 from 4.4, up to 503.9 for rival 999.
GameData PlayerWithRivals(int rivals = 1000, bool ownNames = false) {
    static const char* const kNames[16] = {"Liam",   "Noah",     "Oliver", "James", "Elijah",    "William",
                                           "Henry",  "Lucas",    "Olivia", "Emma",  "Charlotte", "Amelia",
                                           "Sophia", "Isabella", "Ava",    "Mia"};
    GameData g;
    // Lift and gold are both past the 32-bit range, so the save has to carry full 64-bit values.
    g.SetLift(123456789012);
    g.SetGold(9876543210);
    g.SetLevelLift(7);
    g.SetLevelEarning(12);
    g.SetLevelOfflineIncome(3);
    // Two letters take two UTF-8 bytes each: 10 characters, 12 bytes. Each hex escape ends only
    // because the next character is not a hex digit; a letter from a to f there would be absorbed
    // into it.
    g.SetName(std::string("Zo\xC3\xAB M\xC3\xBCller"));
    std::vector<Helper::LeaderBoardInfor> board;
    for (int i = 0; i < rivals; ++i)
        board.emplace_back(i % 15, ownNames ? kNames[i % 16] + std::to_string(i) : std::string(kNames[i % 16]),
                           static_cast<float>(4.4 + i * 0.5));
    g.SetLeaderBoards(std::move(board));
    return g;
}

void BM_WritePlayerSave(benchmark::State& state) {
    const GameData player = PlayerWithRivals();
    size_t bytes = 0;
    for (auto _ : state) {
        // Building the view is timed together with the encoding, since both happen on every pass.
        std::string file = nrbf::Write(SaveSystem::PlayerView(player), SaveSystem::AssemblyName());
        bytes = file.size();
        benchmark::DoNotOptimize(file);
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WritePlayerSave)->Unit(benchmark::kMicrosecond);

void BM_ReadPlayerSave(benchmark::State& state) {
    const GameData player = PlayerWithRivals();
    // Encoded once before the loop, so only the parsing is timed.
    const std::string file = nrbf::Write(SaveSystem::PlayerView(player), SaveSystem::AssemblyName());
    for (auto _ : state) {
        nrbf::ReadResult<PlayerData> r = nrbf::Parse<PlayerData>(file);
        if (r.status != nrbf::ReadStatus::Ok) state.SkipWithError("the player save did not read back");
        benchmark::DoNotOptimize(r);
    }
    state.counters["file_bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_ReadPlayerSave)->Unit(benchmark::kMicrosecond);

// Reading grows with the number of rivals on the board, and no faster; every rival has a name
// of its own here, so every name is a text of its own in the file.
void BM_ReadPlayerSaveRivals(benchmark::State& state) {
    const GameData player = PlayerWithRivals(static_cast<int>(state.range(0)), true);
    const std::string file = nrbf::Write(SaveSystem::PlayerView(player), SaveSystem::AssemblyName());
    for (auto _ : state) {
        nrbf::ReadResult<PlayerData> r = nrbf::Parse<PlayerData>(file);
        if (r.status != nrbf::ReadStatus::Ok) state.SkipWithError(r.reason.c_str());
        benchmark::DoNotOptimize(r);
    }
    // Hands the rival count to the complexity fit, which the oN registration below sets against
    // the measured times.
    state.SetComplexityN(state.range(0));
    state.counters["file_bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_ReadPlayerSaveRivals)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

// The save system's whole path: temporary file, flush, rename; then open, read, parse.
class SaveFolder {
  public:
    SaveFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tallorder_bench_XXXXXX").string();
        // mkdtemp fills in the X's inside `pattern` itself. On failure `root_` stays empty, which
        // is what ok() reports, so callers test it before saving.
        if (::mkdtemp(pattern.data())) root_ = pattern;
        services_ = std::make_unique<eng::HeadlessServices>(root_, root_ + "/data", eng::DateTime{}, 1);
        eng::SetCurrentServices(&services_->services);
    }
    ~SaveFolder() {
        // The global pointer refers into `services_`, which is freed after this body ends, so it
        // is cleared first.
        eng::SetCurrentServices(nullptr);
        // With an error code a failed removal is ignored instead of throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    bool ok() const { return !root_.empty(); }

  private:
    std::string root_;
    std::unique_ptr<eng::HeadlessServices> services_;
};

void BM_SavePlayerToFile(benchmark::State& state) {
    SaveFolder folder;
    if (!folder.ok()) return state.SkipWithError("no temporary folder");
    const GameData player = PlayerWithRivals();
    for (auto _ : state)
        SaveSystem::SavePlayer(player);
}
BENCHMARK(BM_SavePlayerToFile)->Unit(benchmark::kMicrosecond);

void BM_LoadPlayerFromFile(benchmark::State& state) {
    SaveFolder folder;
    if (!folder.ok()) return state.SkipWithError("no temporary folder");
    // The loop needs a file to load, so one save is made first, outside the timing.
    SaveSystem::SavePlayer(PlayerWithRivals());
    for (auto _ : state) {
        std::optional<PlayerData> p = SaveSystem::LoadData();
        if (!p) state.SkipWithError("the player save did not load");
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_LoadPlayerFromFile)->Unit(benchmark::kMicrosecond);

} // namespace
