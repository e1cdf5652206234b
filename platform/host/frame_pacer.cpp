// frame_pacer.cpp: the pacer's choice of rate and of the frames drawn, and what it reads of a world.
#include "platform/host/frame_pacer.h"

#include "core/enums.h"
#include "core/game_config.h"
#include "engine/camera.h"
#include "engine/input.h"
#include "engine/mesh.h"
#include "engine/world.h"
#include "ui/battery_saver.h"

#include <cmath>

namespace host {

const char* PaceReasonName(PaceReason reason) {
    switch (reason) {
    case PaceReason::Input: return "input";
    case PaceReason::Motion: return "motion";
    case PaceReason::Battle: return "battle";
    case PaceReason::Idle: return "idle";
    case PaceReason::Saver: return "saver";
    }
    return "input";
}

void FramePacer::Observe(const PaceSignals& s, double seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) seconds = 0;
    lastSeconds_ = seconds;
    sinceDraw_ += seconds;
    if (s.touching || s.input) sinceInput_ = 0;
    else sinceInput_ += seconds;
    // A battle keeps the full rate whatever the setting: its lifts follow the frames.
    if (s.battle) reason_ = PaceReason::Battle;
    else if (s.batterySaver) reason_ = PaceReason::Saver;
    else if (s.touching || sinceInput_ < kIdleSeconds) reason_ = PaceReason::Input;
    else if (s.fastMotion) reason_ = PaceReason::Motion;
    else reason_ = PaceReason::Idle;
}

int FramePacer::Rate() const {
    switch (reason_) {
    case PaceReason::Saver:
    case PaceReason::Idle: return kIdleRate;
    default: return kFullRate;
    }
}

bool FramePacer::DrawDue() {
    // Half of the frame just run is the tolerance: frames of 1/60 s at 30 a second draw one in
    // two, and a frame of the pacer's own period (a little early or late) is always due.
    const bool due = drawSoon_ || sinceDraw_ + lastSeconds_ * 0.5 >= Period();
    if (due) {
        sinceDraw_ = 0;
        drawSoon_ = false;
    } else {
        ++draws_.skipped;
    }
    return due;
}

void FramePacer::NoteDrawn(int drawCalls, int64_t triangles) {
    ++draws_.drawn;
    draws_.drawCalls = drawCalls;
    draws_.triangles = triangles;
}

namespace {

// The camera's motion below which it counts as still: a thousandth of a unit and a hundredth of
// a degree a frame (its height follow creeps towards its place for a long while).
constexpr float kStillMove = 1e-3f;
constexpr float kStillDegrees = 1e-2f;
// Seconds of the full rate once the loading screen has handed over to play.
constexpr float kSettleSeconds = 1.0f;

bool ParticlesAlive(eng::World& world) {
    bool alive = false;
    world.ForEachComponent<eng::ParticleSet>([&alive](eng::ParticleSet& p) {
        if (!alive && !p.particles.empty() && p.gameObject().activeInHierarchy()) alive = true;
    });
    return alive;
}

} // namespace

bool PaceWatch::InputSeen(const eng::Input& input) {
    if (input.pointerDownThisFrame || input.pointerUpThisFrame || input.pointerHeld || input.wheel != 0) return true;
    for (const eng::Touch& t : input.touches)
        if (t.phase != eng::TouchPhase::Stationary) return true;
    return false;
}

void PaceWatch::AfterFrame(eng::World& world, PaceSignals& s) {
    const GameConfig* config = GameConfig::Instance;
    s.battle = config && config->GetGameMode() == Helper::GameMode::Battle;
    s.batterySaver = BatterySaver::On();
    // Floating numbers and slow pop-ups look right at 30 a second; sparks, confetti, the loading
    // bar and a camera on the move do not.
    const bool loaded = config && config->loadingDone;
    // The first second of play comes in at the full rate, every frame drawn: the screen appears.
    if (loaded && !wasLoaded_) settling_ = kSettleSeconds;
    else if (settling_ > 0) settling_ -= world.clock().unscaledDeltaTime;
    wasLoaded_ = loaded;
    // Asked every frame, the loading screen's too: the world keeps its list of particle sets from
    // then on, rather than sorting every part of the main screen out the first time it is asked.
    const bool sparks = ParticlesAlive(world);
    bool moving = !loaded || settling_ > 0 || sparks;
    if (const eng::Camera* cam = eng::Camera::Main(world)) {
        const eng::Vec3 at = cam->transform().Position();
        if (haveCamera_ && ((at - cameraPosition_).Length() > kStillMove ||
                            std::fabs(cam->fieldOfView - fieldOfView_) > kStillDegrees))
            moving = true;
        haveCamera_ = true;
        cameraPosition_ = at;
        fieldOfView_ = cam->fieldOfView;
    } else {
        haveCamera_ = false;
    }
    s.fastMotion = moving;
}

} // namespace host
