#include "ui/tutorial.h"

#include "core/game_config.h"
#include "core/game_events.h"
#include "economy/game_manager.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "ui/main_ui.h"
#include "ui/ui_manager.h"

#include <algorithm>
#include <array>

#include <cmath>

namespace {

using Step = UIHelper::StepTutorial;
using Location = Helper::LocationTutorial;

// The tap the hand mimes: one press a second, the tip this far from its target at the top of the
// swing (in the direction the hand comes from, so it never reaches into the control).
constexpr float kTapPeriod = 1.0f;
constexpr float kBobDistance = 24.0f;
constexpr float kPi = 3.14159265f;

size_t Index(Step step) { return static_cast<size_t>(step); }

} // namespace

UIHelper::StepTutorial Tutorial::CurrentStep() const {
    const GameConfig* config = GameConfig::Instance;
    return config ? config->gameData.TutorialShowing() : Step::finish;
}

void Tutorial::SetStep(UIHelper::StepTutorial step) {
    if (GameConfig::Instance) GameConfig::Instance->gameData.SetTutorialShowing(step);
}

void Tutorial::OnSstart() {
    const Step step = CurrentStep();
    if (step == Step::tapToPlay) ShowTutorials(Location::start);
    if (step == Step::finish) {
        HideTutorial();
        return;
    }
    // A relaunch in the middle of the guidance: the hand stands where the saved step points, so
    // the player sees what comes next (in the upgrade panel for its last step).
    if (step == Step::FirstSell || step == Step::FirstBuyItem || step == Step::OpenUpgrade)
        ShowTutorial(step, false);
    else if (step == Step::FirstUpgrade)
        ShowTutorial(step, true);
    else if (step == Step::Hide)
        HideTutorial();
    if (!subscribed_) {
        GameEvents::OnShowTutorial.Add(this, &Tutorial::ShowTutorials);
        subscribed_ = true;
    }
}

void Tutorial::OnDestroy() {
    if (subscribed_) GameEvents::OnShowTutorial.Remove(this, &Tutorial::ShowTutorials);
    subscribed_ = false;
}

void Tutorial::ShowTutorials(Helper::LocationTutorial location) {
    const GameConfig* config = GameConfig::Instance;
    if (!config) return;
    const int32_t where = static_cast<int32_t>(location);
    if (where < 0 || where > static_cast<int32_t>(Location::ButtonUpgrade)) return;
    const int64_t lift = config->gameData.Lift();
    const int64_t gold = config->gameData.Gold();
    const Step step = CurrentStep();

    switch (location) {
    case Location::start: ShowTutorial(Step::tapToPlay, false); break;
    case Location::FinishLift:
        if (step == Step::tapToPlay && lift >= kLiftToSell) {
            ShowTutorial(Step::FirstSell, false);
            SetStep(Step::FirstSell);
        }
        break;
    case Location::SellLift:
        // gold + lift >= 10, written so that no sum can overflow
        if (step == Step::FirstSell && gold >= 1 && lift >= kLiftToSell - gold) {
            ShowTutorial(Step::FirstBuyItem, false);
            SetStep(Step::FirstBuyItem);
        } else if (step == Step::Hide && gold >= kGoldToUpgrade) {
            ShowTutorial(Step::OpenUpgrade, false);
            SetStep(Step::OpenUpgrade);
        }
        break;
    case Location::BuyItem: {
        if (step != Step::FirstBuyItem) break;
        const auto& tools = config->gameTools.liftTools;
        const GameManager* gm = GameManager::Instance;
        const bool second = tools.size() > 1 && gm && gm->toolUsing == &tools[1];
        if (second) {
            HideTutorial();
            SetStep(Step::Hide);
        }
        break;
    }
    case Location::ButtonOpenUpgrade:
        if (step == Step::OpenUpgrade && gold >= kGoldToUpgrade) {
            SetStep(Step::FirstUpgrade);
            StartTask(ShowUpgradeLater());
        }
        break;
    case Location::ButtonUpgrade:
        HideTutorial();
        SetStep(Step::finish);
        break;
    }
}

eng::Task Tutorial::ShowUpgradeLater() {
    co_await eng::WaitSeconds{kOpenUpgradeDelay};
    // An upgrade bought in the meantime has ended the guidance: the hand stays away.
    if (CurrentStep() == Step::FirstUpgrade) ShowTutorial(Step::FirstUpgrade, true);
}

void Tutorial::ShowTutorial(UIHelper::StepTutorial step, bool setParent) {
    const size_t i = Index(step);
    if (!hand || i >= kSteps) return;
    eng::Transform* target = HandTargets[i];
    if (!target) {
        eng::LogLine("no tutorial target for this step");
        return;
    }
    hand->gameObject().SetActive(true);
    shownStep_ = static_cast<int>(i);
    if (move_) move_.Kill();
    move_ = world().tweens().Move(*hand, target->Position(), kMoveSeconds).SetEase(eng::Ease::Linear);
    eng::GameObject* join = joins[i] ? joins[i] : target->gameObject().Parent();
    if (setParent && join) {
        // Into the panel at its own size, whatever the panel's opening scale is at this moment.
        hand->gameObject().SetParent(join, true);
        hand->localRotation = {};
    }

    const Pose& pose = poses[i];
    hand->localScale = {pose.handScale, pose.handScale, 1};
    if (pointer) pointer->SetLocalEulerAngles({0, 0, pose.angle});
    if (caption) caption->text = pose.caption;
    if (captionFrame) {
        captionFrame->gameObject().SetActive(!pose.caption.empty());
        captionFrame->localPosition = {pose.captionOffset.x, pose.captionOffset.y, 0};
        auto* rect = captionFrame->gameObject().GetComponent<eng::RectTransform>();
        if (rect && pose.captionWidth > 0) rect->sizeDelta.x = pose.captionWidth;
    }
    if (ripple) ripple->gameObject().SetActive(pose.ripple);
    animTime_ = 0;
    captionFor_ = {}; // placed again once the hand is there
    tipShift_ = {};
}

void Tutorial::HideTutorial() {
    if (hand) hand->gameObject().SetActive(false);
    if (MainUI* m = UIManager::Instance ? UIManager::Instance->mainUI : nullptr) m->handArea = {};
}

eng::GameObject* Tutorial::PointedControl() const {
    if (!hand || !hand->gameObject().activeInHierarchy() || shownStep_ < 0) return nullptr;
    return controls[static_cast<size_t>(shownStep_)];
}

void Tutorial::Update() {
    if (!world().presentation || !hand || !hand->gameObject().activeInHierarchy() || shownStep_ < 0) return;
    animTime_ = std::fmod(animTime_ + world().clock().unscaledDeltaTime, kTapPeriod);
    const float phase = animTime_ / kTapPeriod;
    // Away from the target and back: the tip touches it at half the period.
    const float away = kBobDistance * (0.5f + 0.5f * std::cos(2 * kPi * phase));
    const float angle = poses[static_cast<size_t>(shownStep_)].angle * kPi / 180.0f;
    const eng::Vec2 fromTip{std::sin(angle), -std::cos(angle)}; // towards the hand's body
    if (pointer) {
        pointer->localPosition = {fromTip.x * away, fromTip.y * away, 0};
        const float squash = 0.94f + 0.06f * away / kBobDistance; // a little smaller as it presses
        pointer->localScale = {squash, squash, 1};
    }
    if (ripple && ripple->gameObject().activeSelf()) {
        // Each touch sends out a ring that widens and fades before the next.
        const float since = std::fmod(phase + 0.5f, 1.0f);
        const float s = 0.4f + 1.3f * since;
        ripple->localScale = {s, s, 1};
        if (rippleImage) rippleImage->color.a = 0.55f * (1 - since);
    }
    if (captionFrame) {
        const float beat = 1 + 0.04f * std::sin(2 * kPi * phase);
        captionFrame->localScale = {beat, beat, 1};
    }
}

void Tutorial::LateUpdate() {
    // Once there, the hand keeps to its target, which may move with a new screen size or a panel.
    if (!hand || shownStep_ < 0 || move_ || !hand->gameObject().activeInHierarchy()) return;
    eng::Transform* target = HandTargets[static_cast<size_t>(shownStep_)];
    if (!target) return;
    const eng::Vec3 base = target->Position();
    hand->SetPosition({base.x + tipShift_.x, base.y + tipShift_.y, base.z});
    if (!world().presentation || !captionFrame || !captionFrame->gameObject().activeSelf()) return;
    const MainUI* main = UIManager::Instance ? UIManager::Instance->mainUI : nullptr;
    CaptionPlace now{shownStep_, main ? main->space.version : 0, world().ui().VisibleCanvas(), base};
    const eng::Vec3 d = now.tip - captionFor_.tip;
    if (now.step == captionFor_.step && now.version == captionFor_.version && now.visible == captionFor_.visible &&
        d.x * d.x + d.y * d.y < 0.25f)
        return;
    captionFor_ = now;
    PlaceCaption();
}

namespace {

bool Drawn(const eng::GameObject& o) {
    const eng::Vec3 s = o.transform().localScale;
    return o.activeInHierarchy() && s.x != 0 && s.y != 0;
}

// About where a text's letters lie in its rectangle: its lines as wide as their characters at
// its size, placed as it aligns them (a wide title's rectangle is mostly empty).
eng::Rect InkOf(const eng::Text& t, const eng::Rect& r) {
    size_t lines = 1, longest = 0, run = 0;
    for (size_t i = 0; i < t.text.size(); ++i) {
        if (t.text[i] == '\n') {
            ++lines;
            run = 0;
            continue;
        }
        if ((static_cast<unsigned char>(t.text[i]) & 0xC0) != 0x80) longest = std::max(longest, ++run);
    }
    const float scale = r.Size().y / std::max(1.0f, eng::LocalRectOf(t.gameObject()).Size().y);
    const float size = static_cast<float>(t.fontSize) * scale;
    const float w = std::min(r.Size().x, static_cast<float>(longest) * size * 0.62f);
    const float h = std::min(r.Size().y, static_cast<float>(lines) * size * 1.2f);
    const int a = static_cast<int>(t.alignment);
    const float x = a % 3 == 0 ? r.min.x : a % 3 == 1 ? r.Center().x - w / 2 : r.max.x - w;
    const float y = a / 3 == 0 ? r.max.y - h : a / 3 == 1 ? r.Center().y - h / 2 : r.min.y;
    return {{x, y}, {x + w, y + h}};
}

// The texts and buttons drawn under `o`, leaving out the subtree `skip`.
template <size_t N>
void CollectControls(eng::World& w, const eng::GameObject& o, const eng::GameObject* skip, std::array<eng::Rect, N>& out,
                     size_t& n) {
    if (&o == skip || !Drawn(o)) return;
    const auto* text = o.GetComponent<eng::Text>();
    if (o.GetComponent<eng::Button>() && n < N) out[n++] = w.ui().CanvasRect(o);
    else if (text && !text->text.empty() && n < N) out[n++] = InkOf(*text, w.ui().CanvasRect(o));
    for (const eng::GameObject* c : o.Children()) CollectControls(w, *c, skip, out, n);
}

} // namespace

void Tutorial::PlaceCaption() {
    eng::World& w = world();
    const Pose& pose = poses[static_cast<size_t>(shownStep_)];
    auto* rect = captionFrame->gameObject().GetComponent<eng::RectTransform>();
    if (!rect) return;
    const eng::Vec3 at = hand->Position();
    const eng::Vec3 tip{at.x - tipShift_.x, at.y - tipShift_.y, at.z}; // the target, before any slide
    const eng::Vec2 size = rect->sizeDelta * (1.06f * hand->localScale.x); // with its beat
    constexpr float kGap = 12;
    std::array<eng::Rect, 64> obstacles{};
    size_t n = 0;
    // The hand at either end of its tap, and the control it points at.
    eng::Rect handRect{};
    if (pointer) {
        const eng::Rect r = w.ui().CanvasRect(pointer->gameObject());
        handRect = {r.min - eng::Vec2{kBobDistance, kBobDistance}, r.max + eng::Vec2{kBobDistance, kBobDistance}};
        obstacles[n++] = handRect;
    }
    if (eng::GameObject* control = controls[static_cast<size_t>(shownStep_)]; control && control->activeInHierarchy())
        obstacles[n++] = w.ui().CanvasRect(*control);
    const MainUI* main = UIManager::Instance ? UIManager::Instance->mainUI : nullptr;
    const bool onMain = main && hand->gameObject().Parent() == &main->gameObject();
    if (onMain) {
        // Every control of the HUD and the character.
        for (const eng::Rect& r : main->space.taken)
            if (n < obstacles.size()) obstacles[n++] = r;
        if (n < obstacles.size()) obstacles[n++] = CharacterBodyOnCanvas(w);
    } else {
        // In a panel: its texts and buttons (the panel is the hand's outermost holder on the canvas).
        const eng::GameObject* panel = &hand->gameObject();
        while (panel->Parent() && !panel->Parent()->GetComponent<eng::Canvas>()) panel = panel->Parent();
        const size_t from = n;
        CollectControls(w, *panel, &hand->gameObject(), obstacles, n);
        // Not a veil that takes the whole screen.
        const eng::Vec2 screen = w.ui().VisibleCanvas().Size();
        size_t kept = from;
        for (size_t i = from; i < n; ++i) {
            const eng::Vec2 s = obstacles[i].Size();
            if (!(s.x >= 0.9f * screen.x && s.y >= 0.9f * screen.y)) obstacles[kept++] = obstacles[i];
        }
        n = kept;
        // Along the control's edge, to where the hand covers none of the panel's texts.
        if (pose.slide > 0 && pointer) {
            const eng::Rect now = w.ui().CanvasRect(pointer->gameObject());
            const float candidates[] = {0, -pose.slide / 2, pose.slide / 2, -pose.slide, pose.slide};
            for (const float dx : candidates) {
                const float move = dx - tipShift_.x;
                const eng::Rect r{{now.min.x + move, now.min.y}, {now.max.x + move, now.max.y}};
                bool clear = true;
                for (size_t i = from; i < n && clear; ++i)
                    clear = !(r.min.x < obstacles[i].max.x && obstacles[i].min.x < r.max.x && r.min.y < obstacles[i].max.y &&
                              obstacles[i].min.y < r.max.y);
                if (!clear) continue;
                if (move != 0) {
                    tipShift_.x = dx;
                    hand->SetPosition({hand->Position().x + move, tip.y, tip.z});
                    if (from > 0) obstacles[0] = {obstacles[0].min + eng::Vec2{move, 0}, obstacles[0].max + eng::Vec2{move, 0}};
                    handRect = {handRect.min + eng::Vec2{move, 0}, handRect.max + eng::Vec2{move, 0}};
                }
                break;
            }
        }
    }
    const eng::Rect visible = w.ui().VisibleCanvas();
    const eng::Rect area{visible.min + eng::Vec2{kGap, kGap}, visible.max - eng::Vec2{kGap, kGap}};
    const eng::Vec2 preferred{tip.x + tipShift_.x + pose.captionOffset.x, tip.y + pose.captionOffset.y};
    eng::Vec2 centre = preferred;
    if (!FindFreeSpot(size + eng::Vec2{2 * kGap, 2 * kGap}, preferred, area, obstacles.data(), n, centre))
        centre = preferred;
    const eng::Vec3 local = hand->InverseTransformPoint({centre.x, centre.y, hand->Position().z});
    captionFrame->localPosition = {local.x, local.y, 0};
    // What the labels over the scene keep clear of: the hand as it taps and its caption.
    if (MainUI* m = UIManager::Instance ? UIManager::Instance->mainUI : nullptr) {
        const eng::Rect caption{centre - size * 0.5f, centre + size * 0.5f};
        m->handArea = !onMain ? eng::Rect{}
                              : eng::Rect{{std::min(handRect.min.x, caption.min.x), std::min(handRect.min.y, caption.min.y)},
                                          {std::max(handRect.max.x, caption.max.x), std::max(handRect.max.y, caption.max.y)}};
    }
}
