// session.cpp: one game world's boot, frames and notices, for every backend.
#include "platform/host/session.h"

#include "core/game_config.h"
#include "core/game_events.h"
#include "engine/log.h"
#include "save/save_code.h"
#include "scenes/game_scenes.h"
#include "services/audio_manager.h"
#include "ui/feedback.h"
#include "ui/save_notice.h"

#include <ctime>

namespace host {

eng::DateTime MachineLocalNow() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    // std::tm counts years from 1900 and months from 0, so March 2025 arrives as 125 and 2 and
    // becomes 2025 and 3.
    return eng::MakeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                             local.tm_sec, 0, eng::DateTimeKind::Local);
}

// Both observers get the timeline as a bare context pointer, so it must stay alive for as long as
// they can be called.
void RecordBusEvents(eng::EventTimeline& timeline) {
    GameEvents::SetRaiseObserver(
        [](void* context, const char* eventName) { static_cast<eng::EventTimeline*>(context)->Add("bus", eventName); },
        &timeline);
    fx::SetObserver(
        [](void* context, const fx::Note& note) {
            std::vector<eng::AnalyticsParam> params;
            if (!note.path.empty()) params.push_back({"path", std::string(note.path)});
            if (note.hasPoint) {
                params.push_back({"x", static_cast<double>(note.x)});
                params.push_back({"y", static_cast<double>(note.y)});
            }
            // A size of 1 is left out of the entry, so whoever reads the timeline must take a
            // missing size as 1.
            if (note.size != 1) params.push_back({"size", static_cast<double>(note.size)});
            static_cast<eng::EventTimeline*>(context)->Add("fx", note.kind, std::move(params));
        },
        &timeline);
}

void Session::Boot(eng::Services& services, eng::ManualClock& clock, eng::EventTimeline& timeline, float screenWidth,
                   float screenHeight) {
    // Must come before the new pointers are stored: ending a running world may write staged
    // progress through the old services, and End also nulls all three pointers.
    End();
    services_ = &services;
    clock_ = &clock;
    timeline_ = &timeline;
    world_ = std::make_unique<eng::World>(services);
    scenes::InstallGame(*world_, showFps);
    RecordBusEvents(timeline);
    if (screenWidth > 0 && screenHeight > 0) {
        world_->input().screenWidth = screenWidth;
        world_->input().screenHeight = screenHeight;
    }
    world_->LoadSceneNow(scenes::kLoadingScene);
    if (!importNotice_.empty()) SaveNotice::Show(std::move(importNotice_), false, "transfer");
    // A moved-from string has no guaranteed content, so it is emptied here to keep the notice from
    // showing again on the next boot.
    importNotice_.clear();
    paused_ = false;
    quitted_ = false;
    if (listener_) listener_->Booted(*world_);
}

// Calling this twice is harmless: the second call finds no world, so it writes nothing.
void Session::End() {
    const bool ran = world_ != nullptr;
    world_.reset();
    // Progress imported in that world replaces the folder's now that nothing of it can save.
    if (ran && services_ && services_->storage && savecode::Staged()) {
        const eng::NamedWrite write = savecode::WriteStaged(*services_->storage);
        if (!write.ok) importNotice_ = "Could not load the imported progress (" + write.reason + ")";
    }
    services_ = nullptr;
    clock_ = nullptr;
    timeline_ = nullptr;
}

// The frame runs on the time before the advance, and the clock moves afterwards. The relaunch
// check comes last because it destroys the world the listener has just been handed.
void Session::Step(float seconds, bool wallClock) {
    if (!world_) return;
    if (listener_) listener_->BeforeFrame(*world_, seconds);
    world_->Frame(seconds);
    if (wallClock) clock_->Set(MachineLocalNow());
    else clock_->AdvanceSeconds(seconds);
    if (listener_) listener_->AfterFrame(*world_, clock_->Now(), wallClock);
    if (savecode::Staged()) Relaunch();
}

// Needs a running world. The references and screen size are copied first because End clears the
// pointers and destroys the input that holds the size.
void Session::Relaunch() {
    eng::Services& services = *services_;
    eng::ManualClock& clock = *clock_;
    eng::EventTimeline& timeline = *timeline_;
    const float width = world_->input().screenWidth, height = world_->input().screenHeight;
    // The game's sounds end with its world, as they do when the app is closed.
    if (AudioManager::Instance) AudioManager::Instance->Mute();
    if (beforeRelaunch) beforeRelaunch();
    End();
    Boot(services, clock, timeline, width, height);
}

void Session::SetPaused(bool paused) {
    if (!world_ || quitted_ || paused == paused_) return;
    paused_ = paused;
    if (listener_) listener_->Notice(paused ? "pause" : "resume");
    world_->ApplicationPause(paused);
}

void Session::Quit() {
    if (!world_ || quitted_) return;
    // Must precede setting quitted_, since SetPaused ignores every call once that flag is set and
    // the pause notice would be lost.
    SetPaused(true);
    quitted_ = true;
    if (listener_) listener_->Notice("quit");
    world_->ApplicationQuit();
}

std::chrono::microseconds Session::AheadShare() const {
    // Without a world or a config this counts as still loading and gives 2000 microseconds, about
    // an eighth of a frame at 60 per second; 500 is about a thirty-third.
    const GameConfig* config = world_ ? GameConfig::Instance : nullptr;
    return std::chrono::microseconds(config && config->loadingDone ? 500 : 2000);
}

} // namespace host
