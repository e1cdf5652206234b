// engine_world.h: a bare game world for the engine's own tests (no game scenes), and a probe
// component that writes its life-cycle hooks to a shared log.
#pragma once
#include "engine/services_headless.h"
#include "engine/world.h"

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace engine_test {

struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        static int counter = 0;
        path = std::filesystem::temp_directory_path() /
               ("tallorder_engine_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

using Log = std::vector<std::string>;

// A fresh world over headless services; frames of 1/60 s unless asked. The log outlives the
// world, so hooks that run while it is torn down can still write to it.
struct EngineWorld {
    Log log;
    TempFolder folder;
    eng::HeadlessServices hs;
    eng::World world;
    EngineWorld()
        : hs(TALLORDER_TEST_DIR, folder.path.string(), eng::MakeDateTime(2026, 1, 1, 0, 0, 0), 1), world(hs.services) {}
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) world.Frame(dt);
    }
};

// Writes "<name>:<Hook>" for every hook; optional actions run inside chosen hooks.
class Probe : public eng::Copyable<Probe> {
public:
    Probe(Log* log, std::string name) : log_(log), name_(std::move(name)) {}
    std::function<void()> onAwake, onStart, onUpdate, onLateUpdate, onFixedUpdate, onDisable, onDestroy;
    int updates = 0, fixedUpdates = 0, lateUpdates = 0;

    void Awake() override { Write("Awake", onAwake); }
    void OnEnable() override { Write("OnEnable", nullptr); }
    void OnDisable() override { Write("OnDisable", onDisable); }
    void Start() override { Write("Start", onStart); }
    void FixedUpdate() override {
        ++fixedUpdates;
        Write("FixedUpdate", onFixedUpdate);
    }
    void Update() override {
        ++updates;
        Write("Update", onUpdate);
    }
    void LateUpdate() override {
        ++lateUpdates;
        Write("LateUpdate", onLateUpdate);
    }
    void OnDestroy() override { Write("OnDestroy", onDestroy); }
    bool quietFrames = false; // FixedUpdate, Update and LateUpdate are counted, not logged

private:
    void Write(const char* hook, const std::function<void()>& action) {
        const std::string h = hook;
        const bool frameHook = h == "FixedUpdate" || h == "Update" || h == "LateUpdate";
        if (log_ && !(quietFrames && frameHook)) log_->push_back(name_ + ":" + h);
        if (action) {
            const std::function<void()> run = action; // the action may replace itself
            run();
        }
    }
    Log* log_;
    std::string name_;
};

// Lines written to the log since `from`.
inline Log Since(const Log& log, size_t from) { return Log(log.begin() + static_cast<std::ptrdiff_t>(from), log.end()); }

} // namespace engine_test
