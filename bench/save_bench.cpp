// save_bench.cpp: how long the player save takes with a full leaderboard of 1000 rivals, to memory
// (the save format alone) and through the save system's files (with the flush to disk); and how the
// save format alone grows with 1,000, 10,000 and 100,000 rivals, written and read warm (the same
// work again and again, the allocator and the caches ready) and cold (as at start-up, see Cold()).
#include "engine/services_headless.h"
#include "save/nrbf_reader.h"
#include "save/nrbf_writer.h"
#include "save/save_system.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#if defined(__linux__)
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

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

// ---------------------------------------------------------------- shapes: 1k, 10k, 100k rivals
//
// Each counter x_dotnet says how many times faster than the platform's own binary serialiser the
// same record is written or read (same bytes; Mono 6.8, measured side by side once: 1,000 rivals
// with names of their own written in 2,924 us). The other .NET times follow from that run's ratios
// to this benchmark before the writer and reader were made faster:
//   write, own names:   10k 502 us (27x), 100k 8,567 us (21x)
//   read cold:          10k 681 us (40x), 100k 6,023 us (36x)
// (the .NET times below are those ratios times those figures, measured on a 15-core AMD EPYC
// virtual machine). The counter before_us is what each shape took then, on the same machine.
struct DotNet {
    long rivals;
    double writeUs; // own names
    double readUs;  // cold
};
constexpr DotNet kDotNet[] = {
    {1000, 2924.0, 0.0},
    {10000, 27 * 502.0, 40 * 681.0},
    {100000, 21 * 8567.0, 36 * 6023.0},
};
double DotNetUs(long rivals, bool reading) {
    for (const DotNet& d : kDotNet)
        if (d.rivals == rivals) return reading ? d.readUs : d.writeUs;
    return 0;
}

// Before the writer and reader were made faster, in microseconds, for 1k, 10k and 100k rivals.
enum class Shape { WriteOwnWarm, WriteOwnCold, WriteSharedWarm, ReadOwnWarm, ReadOwnCold, BoardMemoryCold };
double BeforeUs(Shape shape, long rivals) {
    static constexpr double kBefore[5][3] = {
        {41.4, 502, 8567},  // write, own names, warm
        {129, 1121, 13722}, // write, own names, cold
        {11.6, 112, 1135},  // write, shared names, warm
        {17.1, 162, 1692},  // read, own names, warm
        {77.1, 681, 6023},  // read, own names, cold
    };
    const int column = rivals == 1000 ? 0 : rivals == 10000 ? 1 : rivals == 100000 ? 2 : -1;
    if (column < 0 || shape == Shape::BoardMemoryCold) return 0.0;
    return kBefore[static_cast<int>(shape)][column];
}

using Clock = std::chrono::steady_clock;

// Cold: the work runs in a child process made for that one run, starting from this process's memory
// as it stands (the file bytes and the game record made, nothing of the save format's own yet). In
// the child, before the clock starts: the same work is done once on a small record (`prime`), so
// the code is paged in as in a game that has already run its start-up; a 64 MiB buffer is written
// through, so the CPU caches hold none of the file or the allocator's lists; everything is freed and
// the allocator hands every free page back to the system (malloc_trim). So each page the work
// allocates comes fresh from the system and is faulted in on first touch, as at start-up, when the
// heap has never held a save. Answers the seconds the work took and the page faults it met, or a
// negative time when the child could not run.
struct ColdRun {
    double seconds = -1;
    double faults = 0;
};
template <class Work, class Prime> ColdRun Cold(Work&& work, Prime&& prime) {
    ColdRun run;
#if defined(__linux__)
    int fds[2];
    if (::pipe(fds) != 0) return run;
    const pid_t child = ::fork();
    if (child < 0) return run;
    if (child == 0) {
        ::close(fds[0]);
        ColdRun mine;
        if (prime()) {
            {
                std::vector<char> flush(size_t{64} << 20);
                for (size_t i = 0; i < flush.size(); i += 64) flush[i] = static_cast<char>(i);
                benchmark::DoNotOptimize(flush.data());
            }
            ::malloc_trim(0);
            rusage before{}, after{};
            ::getrusage(RUSAGE_SELF, &before);
            const Clock::time_point start = Clock::now();
            const bool ok = work();
            const Clock::time_point end = Clock::now();
            ::getrusage(RUSAGE_SELF, &after);
            if (ok) {
                mine.seconds = std::chrono::duration<double>(end - start).count();
                mine.faults = static_cast<double>(after.ru_minflt - before.ru_minflt);
            }
        }
        const ssize_t wrote = ::write(fds[1], &mine, sizeof mine);
        ::_exit(wrote == sizeof mine ? 0 : 1);
    }
    ::close(fds[1]);
    if (::read(fds[0], &run, sizeof run) != sizeof run) run = ColdRun{};
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
#else
    (void)work;
    (void)prime;
#endif
    return run;
}

// Warm: the same work again and again in this process.
template <class Work> double Warm(Work&& work) {
    const Clock::time_point start = Clock::now();
    const bool ok = work();
    return ok ? std::chrono::duration<double>(Clock::now() - start).count() : -1.0;
}

// reading: the .NET time to compare with is the reading one (the same for warm and cold: .NET was
// timed once); `compared`: false for a shape .NET was not timed on.
template <class Work, class Prime>
void Measure(benchmark::State& state, Shape shape, bool compared, Work&& work, Prime&& prime) {
    const bool cold = shape == Shape::WriteOwnCold || shape == Shape::ReadOwnCold || shape == Shape::BoardMemoryCold;
    const bool reading = shape == Shape::ReadOwnWarm || shape == Shape::ReadOwnCold;
    double total = 0;
    double faults = 0;
    for (auto _ : state) {
        ColdRun run;
        if (cold)
            run = Cold(work, prime);
        else
            run.seconds = Warm(work);
        if (run.seconds < 0) return state.SkipWithError("the work failed");
        state.SetIterationTime(run.seconds);
        total += run.seconds;
        faults += run.faults;
    }
    const long rivals = static_cast<long>(state.range(0));
    state.SetComplexityN(rivals);
    if (state.iterations() == 0) return;
    const auto n = static_cast<double>(state.iterations());
    if (cold) state.counters["page_faults"] = faults / n;
    const double dotnet = compared ? DotNetUs(rivals, reading) : 0.0;
    if (dotnet > 0) state.counters["x_dotnet"] = dotnet / (1e6 * total / n);
    const double before = BeforeUs(shape, rivals);
    if (before > 0) state.counters["before_us"] = before;
}

void WriteRivals(benchmark::State& state, bool ownNames, bool cold) {
    const GameData player = PlayerWithRivals(static_cast<int>(state.range(0)), ownNames);
    const GameData small = PlayerWithRivals(100, ownNames);
    size_t bytes = 0;
    const auto write = [&](const GameData& g) {
        std::string file = nrbf::Write(SaveSystem::PlayerView(g), SaveSystem::AssemblyName());
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
        return !file.empty();
    };
    const Shape shape = !ownNames ? Shape::WriteSharedWarm : cold ? Shape::WriteOwnCold : Shape::WriteOwnWarm;
    Measure(state, shape, ownNames, [&] { return write(player); }, [&] { return write(small); });
    state.counters["file_bytes"] = static_cast<double>(
        nrbf::Write(SaveSystem::PlayerView(player), SaveSystem::AssemblyName()).size());
}

void ReadRivals(benchmark::State& state, bool cold) {
    const std::string file =
        nrbf::Write(SaveSystem::PlayerView(PlayerWithRivals(static_cast<int>(state.range(0)), true)),
                    SaveSystem::AssemblyName());
    const std::string small =
        nrbf::Write(SaveSystem::PlayerView(PlayerWithRivals(100, true)), SaveSystem::AssemblyName());
    const auto read = [](const std::string& bytes) {
        nrbf::ReadResult<PlayerData> r = nrbf::Parse<PlayerData>(bytes);
        benchmark::DoNotOptimize(r);
        return r.status == nrbf::ReadStatus::Ok;
    };
    Measure(state, cold ? Shape::ReadOwnCold : Shape::ReadOwnWarm, true, [&] { return read(file); },
            [&] { return read(small); });
    state.counters["file_bytes"] = static_cast<double>(file.size());
}

// Every rival with a name of its own (the slow shape: every name is a text of its own in the file).
void BM_WriteOwnNamesWarm(benchmark::State& state) { WriteRivals(state, true, false); }
void BM_WriteOwnNamesCold(benchmark::State& state) { WriteRivals(state, true, true); }
// The game's shape: rivals share the sixteen names of a names list.
void BM_WriteSharedNamesWarm(benchmark::State& state) { WriteRivals(state, false, false); }
void BM_ReadOwnNamesWarm(benchmark::State& state) { ReadRivals(state, false); }
void BM_ReadOwnNamesCold(benchmark::State& state) { ReadRivals(state, true); }

#define TALLORDER_RIVAL_SHAPES(bm)                                                                        \
    BENCHMARK(bm)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Complexity(benchmark::oN)->Unit(  \
        benchmark::kMicrosecond)
TALLORDER_RIVAL_SHAPES(BM_WriteOwnNamesWarm);
TALLORDER_RIVAL_SHAPES(BM_WriteOwnNamesCold)->Iterations(60);
TALLORDER_RIVAL_SHAPES(BM_WriteSharedNamesWarm);
TALLORDER_RIVAL_SHAPES(BM_ReadOwnNamesWarm);
TALLORDER_RIVAL_SHAPES(BM_ReadOwnNamesCold)->Iterations(60);
#undef TALLORDER_RIVAL_SHAPES

// What a cold read can never go below: making the board it reads into (12 bytes an entry and its
// name, as long as the bench's own names, every page fresh from the system) and freeing it,
// measured the same way as BM_ReadOwnNamesCold.
void BM_BoardMemoryCold(benchmark::State& state) {
    const auto rivals = static_cast<size_t>(state.range(0));
    const auto make = [](size_t n) {
        Helper::LeaderBoard board;
        board.Reserve(n, 10 * n);
        for (size_t i = 0; i < n; ++i) board.Add(static_cast<int32_t>(i % 15), "Charlotte1", 1.0f);
        benchmark::DoNotOptimize(board.begin());
        return true;
    };
    Measure(state, Shape::BoardMemoryCold, false, [&] { return make(rivals); }, [&] { return make(100); });
}
BENCHMARK(BM_BoardMemoryCold)->Arg(10000)->Arg(100000)->UseManualTime()->Iterations(60)->Unit(benchmark::kMicrosecond);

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
