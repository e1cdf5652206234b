#include "ui/main_ui.h"

#include "core/convert_money.h"
#include "core/game_config.h"
#include "core/game_events.h"
#include "economy/game_manager.h"
#include "engine/camera.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "gameplay/char_controller.h"
#include "gameplay/lift_tools.h"
#include "ui/bag_ui.h"
#include "ui/counter_punch.h"
#include "ui/feedback.h"
#include "ui/offer_ui.h"
#include "ui/reward_ui.h"
#include "ui/ui_animation.h"
#include "ui/ui_manager.h"
#include "ui/upgrade_ui.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

bool PlaceAtWorldPoint(eng::GameObject& uiObject, eng::Vec3 worldPosition, eng::Vec2 canvasOffset) {
    eng::World& world = uiObject.world();
    const eng::Camera* cam = eng::Camera::Main(world);
    if (!cam) return false;
    eng::Vec3 canvas = cam->WorldToCanvasPoint(worldPosition);
    if (canvas.z <= 0) {
        // Behind the camera the projection comes out mirrored through the centre: send the label
        // far out on the side where the point really is (off screen, or to the edge of an area).
        const float cx = eng::kCanvasWidth * 0.5f, cy = eng::kCanvasHeight * 0.5f;
        canvas.x = cx - (canvas.x - cx) * 1000.0f;
        canvas.y = cy - (canvas.y - cy) * 1000.0f;
        if (!std::isfinite(canvas.x) || !std::isfinite(canvas.y)) canvas = {cx, cy + 1e6f, 0}; // in the camera's plane
    }
    // UI world positions are reference pixels of the canvas (it sits at their centre).
    uiObject.transform().SetPosition({canvas.x + canvasOffset.x, canvas.y + canvasOffset.y, 0});
    return true;
}

namespace {

bool IsEmpty(const eng::Rect& r) { return !(r.min.x < r.max.x && r.min.y < r.max.y); }
bool Overlaps(const eng::Rect& a, const eng::Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}
eng::Rect Around(eng::Vec2 centre, eng::Vec2 size) { return {centre - size * 0.5f, centre + size * 0.5f}; }
float Distance2(eng::Vec2 a, eng::Vec2 b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

eng::Rect VisibleOf(const eng::World& world) {
    return eng::VisibleCanvas(world.input().screenWidth, world.input().screenHeight);
}

const MainUI* TheMainUI() { return UIManager::Instance ? UIManager::Instance->mainUI : nullptr; }

// The gap kept between what floats and what it keeps clear of, and how far what it keeps clear
// of may move before its place is looked for again (less than half the gap: both may move).
constexpr float kFloatGap = 12;
constexpr float kDrift = 5;
constexpr float kFollow = 10; // how far a label follows its anchor before its place is looked for again
constexpr uint64_t kBodyFrames = 4; // frames between two looks at where the character is

bool Near(const eng::Rect& a, const eng::Rect& b) {
    return std::abs(a.min.x - b.min.x) < kDrift && std::abs(a.min.y - b.min.y) < kDrift &&
           std::abs(a.max.x - b.max.x) < kDrift && std::abs(a.max.y - b.max.y) < kDrift;
}
// The character moves as it breathes and lifts: what floats keeps this much further from it, and
// looks for a new place only once the character leaves that margin or shrinks well inside it.
constexpr float kBodyPad = 18;
eng::Rect Grown(const eng::Rect& r, float by) { return {r.min - eng::Vec2{by, by}, r.max + eng::Vec2{by, by}}; }
bool StillAbout(const eng::Rect& padded, const eng::Rect& body) {
    if (IsEmpty(padded) || IsEmpty(body)) return IsEmpty(padded) == IsEmpty(body);
    const bool inside = body.min.x >= padded.min.x && body.min.y >= padded.min.y && body.max.x <= padded.max.x &&
                        body.max.y <= padded.max.y;
    const eng::Vec2 slack = padded.Size() - body.Size();
    return inside && slack.x < 4 * kBodyPad && slack.y < 4 * kBodyPad;
}

template <size_t N>
bool Near(const std::array<eng::Rect, N>& a, const std::array<eng::Rect, N>& b) {
    for (size_t i = 0; i < N; ++i)
        if (!Near(a[i], b[i])) return false;
    return true;
}

} // namespace

HudSpace MainHudSpace(const eng::World& world) {
    const MainUI* main = TheMainUI();
    if (main && &main->world() == &world && !IsEmpty(main->space.scene)) return main->space;
    HudSpace space;
    space.scene = space.clear = VisibleOf(world);
    return space;
}

eng::Rect SceneAreaOnCanvas(const eng::World& world) {
    const MainUI* main = TheMainUI();
    if (main && &main->world() == &world && !IsEmpty(main->space.scene)) return main->space.scene;
    return VisibleOf(world);
}

eng::Rect ClearAreaOnCanvas(const eng::World& world) {
    const MainUI* main = TheMainUI();
    if (main && &main->world() == &world && !IsEmpty(main->space.clear)) return main->space.clear;
    return VisibleOf(world);
}

eng::Rect CharacterBodyOnCanvas(const eng::World& world) {
    const GameManager* gm = GameManager::Instance;
    const eng::Camera* cam = eng::Camera::Main(world);
    if (!gm || !cam || !gm->charController || !gm->charController->modelTrans) return {};
    const CharController& c = *gm->charController;
    if (&c.world() != &world || !c.modelTrans->activeInHierarchy()) return {};
    // The rig's bones: the spine at the hips, the head at the neck (a body unit from the feet to
    // the top of the head: the hips at 0.46, the neck at 0.74).
    const eng::GameObject* spine = c.modelTrans->Find("Body/Spine");
    const eng::GameObject* head = spine ? spine->Find("Head") : nullptr;
    if (!head) return {};
    const eng::Vec3 hips = cam->WorldToCanvasPoint(spine->transform().Position());
    const eng::Vec3 neck = cam->WorldToCanvasPoint(head->transform().Position());
    if (hips.z <= 0 || neck.z <= 0) return {};
    const float unit = std::hypot(neck.x - hips.x, neck.y - hips.y) / 0.28f;
    if (!(unit > 0) || !std::isfinite(unit)) return {};
    // The torso and the head with its hat, a little wider than the shoulders.
    eng::Rect r{{std::min(hips.x, neck.x) - 0.24f * unit, std::min(hips.y, neck.y)},
                {std::max(hips.x, neck.x) + 0.24f * unit, std::max(hips.y, neck.y) + 0.36f * unit}};
    // And what the hands hold, about the holders.
    for (const eng::GameObject* hand : {c.liftTrans, c.leftLiftTrans}) {
        if (!hand || !hand->activeInHierarchy() || hand->Children().empty()) continue;
        const eng::Vec3 p = cam->WorldToCanvasPoint(hand->transform().Position());
        if (p.z <= 0) continue;
        r.min = {std::min(r.min.x, p.x - 0.4f * unit), std::min(r.min.y, p.y - 0.3f * unit)};
        r.max = {std::max(r.max.x, p.x + 0.4f * unit), std::max(r.max.y, p.y + 0.4f * unit)};
    }
    return r;
}

bool FindFreeSpot(eng::Vec2 size, eng::Vec2 preferred, const eng::Rect& area, const eng::Rect* obstacles,
                  size_t obstacleCount, eng::Vec2& centre) {
    const eng::Vec2 half = size * 0.5f;
    const eng::Rect allowed{area.min + half, area.max - half};
    if (allowed.min.x > allowed.max.x || allowed.min.y > allowed.max.y) return false;
    auto inside = [&](eng::Vec2 c) {
        return eng::Vec2{std::clamp(c.x, allowed.min.x, allowed.max.x), std::clamp(c.y, allowed.min.y, allowed.max.y)};
    };
    auto freeAt = [&](eng::Vec2 c) {
        const eng::Rect r = Around(c, size);
        for (size_t i = 0; i < obstacleCount; ++i)
            if (!IsEmpty(obstacles[i]) && Overlaps(r, obstacles[i])) return false;
        return true;
    };
    const eng::Vec2 start = inside(preferred);
    if (freeAt(start)) {
        centre = start;
        return true;
    }
    // Flush against a side of each obstacle, on the start's line or column, and then at its
    // corners: the nearest free one wins.
    bool found = false;
    float best = 0;
    auto consider = [&](eng::Vec2 c) {
        c = inside(c);
        const float d = Distance2(c, preferred);
        if (found && d >= best) return;
        if (!freeAt(c)) return;
        found = true;
        best = d;
        centre = c;
    };
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < obstacleCount; ++i) {
            const eng::Rect& o = obstacles[i];
            if (IsEmpty(o)) continue;
            const float left = o.min.x - half.x - 1, right = o.max.x + half.x + 1;
            const float below = o.min.y - half.y - 1, above = o.max.y + half.y + 1;
            if (round == 0) {
                consider({left, start.y});
                consider({right, start.y});
                consider({start.x, below});
                consider({start.x, above});
            } else if (!found) {
                consider({left, above});
                consider({right, above});
                consider({left, below});
                consider({right, below});
            }
        }
    return found;
}

void KeepInFreeSpace(eng::GameObject& floating) {
    MainUI* main = UIManager::Instance ? UIManager::Instance->mainUI : nullptr;
    if (!main || &main->world() != &floating.world() || IsEmpty(main->space.scene)) return;
    eng::World& world = floating.world();
    // Its size: its own rectangle's, or its largest child's for a small holder (a bubble's).
    eng::Vec2 size{};
    eng::Vec2 offset{};
    if (const auto* rt = floating.GetComponent<eng::RectTransform>()) size = rt->sizeDelta;
    for (const eng::GameObject* child : floating.Children())
        if (const auto* rt = child->GetComponent<eng::RectTransform>())
            if (rt->sizeDelta.x * rt->sizeDelta.y > size.x * size.y) {
                size = rt->sizeDelta;
                offset = {child->transform().localPosition.x, child->transform().localPosition.y};
            }
    if (!(size.x > 0 && size.y > 0)) return;
    size = size + eng::Vec2{2 * kFloatGap, 2 * kFloatGap};
    const eng::Vec3 at = floating.transform().Position();
    const eng::Vec2 preferred{at.x + offset.x, at.y + offset.y};
    const uint64_t frame = world.clock().frameCount;
    // The character and what else floats over the scene and stays put (the guiding hand and its
    // caption, the cards), once a frame for every label.
    MainUI::FrameObstacles& fixed = main->frameObstacles;
    // The character moves little from frame to frame: it is looked at every few frames.
    if (fixed.frame != frame && (fixed.bodyFrame + kBodyFrames <= frame || fixed.bodyFrame > frame)) {
        fixed.bodyFrame = frame;
        fixed.body = CharacterBodyOnCanvas(world);
    }
    if (fixed.frame != frame) {
        fixed.frame = frame;
        fixed.overlays[0] = main->handArea;
        for (size_t i = 1; i < fixed.overlays.size(); ++i) {
            const eng::GameObject* o = main->overlays[i];
            fixed.overlays[i] = o && o->activeInHierarchy() && o->transform().localScale.x != 0 ? world.ui().CanvasRect(*o)
                                                                                               : eng::Rect{};
        }
    }
    const eng::Rect body = fixed.body;
    const std::array<eng::Rect, MainUI::kOverlays>& overlays = fixed.overlays;

    // Its own entry: a free one, or the oldest.
    MainUI::FloatingSpot* mine = nullptr;
    for (MainUI::FloatingSpot& f : main->floating)
        if (f.object == &floating) mine = &f;
    if (!mine)
        for (MainUI::FloatingSpot& f : main->floating)
            if (!mine || f.frame < mine->frame) mine = &f;
    // What it was worked out from barely moved (the character breathes, the anchor bobs): it keeps
    // its place beside its anchor, and the search waits for a real change. Within the gap kept
    // around what floats, nothing it keeps clear of can reach it.
    const bool same = mine->object == &floating && mine->version == main->space.version &&
                      StillAbout(mine->body, body) && Near(mine->overlays, overlays) &&
                      Distance2(mine->preferred, preferred) < kFollow * kFollow;

    eng::Vec2 centre = mine->centre + (preferred - mine->preferred);
    bool shown = mine->shown;
    if (same) {
        const eng::Vec2 moved = mine->centre - mine->preferred;
        if (shown && (moved.x != 0 || moved.y != 0))
            floating.transform().SetPosition({centre.x - offset.x, centre.y - offset.y, at.z});
        mine->frame = frame;
        mine->rect = Around(centre, size - eng::Vec2{2 * kFloatGap, 2 * kFloatGap});
        return;
    }
    {
        ++main->floatingSearches;
        // Everything in the way: the HUD's controls, the character, the others that float (shown
        // in the last two frames).
        std::array<eng::Rect, 48> obstacles{};
        size_t n = 0;
        for (const eng::Rect& r : main->space.taken)
            if (n < obstacles.size()) obstacles[n++] = r;
        if (n < obstacles.size() && !IsEmpty(body)) obstacles[n++] = Grown(body, kBodyPad);
        for (const MainUI::FloatingSpot& f : main->floating)
            if (&f != mine && f.object && f.shown && f.frame + 2 >= frame && n < obstacles.size()) obstacles[n++] = f.rect;
        for (const eng::Rect& r : overlays)
            if (n < obstacles.size() && !IsEmpty(r)) obstacles[n++] = r;
        shown = FindFreeSpot(size, preferred, main->space.scene, obstacles.data(), n, centre);
    }
    mine->object = &floating;
    mine->frame = frame;
    mine->shown = shown;
    mine->preferred = preferred;
    mine->centre = centre;
    mine->version = main->space.version;
    mine->body = IsEmpty(body) ? body : Grown(body, kBodyPad);
    mine->overlays = overlays;
    mine->rect = Around(centre, size - eng::Vec2{2 * kFloatGap, 2 * kFloatGap});
    if (shown) floating.transform().SetPosition({centre.x - offset.x, centre.y - offset.y, at.z});
    const float scale = shown ? 1.0f : 0.0f;
    floating.transform().localScale = {scale, scale, 1};
}

void MainUI::OnEnable() {
    GameEvents::OnGoldChange.Add(this, &MainUI::OnGoldChange);
    GameEvents::OnLiftChange.Add(this, &MainUI::OnLiftChange);
    GameEvents::OnHighScoreChange.Add(this, &MainUI::OnHighScoreChange);
    GameEvents::OnCheckGoldState.Add(this, &MainUI::RefreshUpgradeBadge);
    // The screen may come up after the loaded record raised its changes (a returning player):
    // show what the record holds now rather than waiting for the next change.
    OnGoldChange();
    OnLiftChange();
    OnHighScoreChange();
}

void MainUI::OnDisable() {
    GameEvents::OnGoldChange.Remove(this, &MainUI::OnGoldChange);
    GameEvents::OnLiftChange.Remove(this, &MainUI::OnLiftChange);
    GameEvents::OnHighScoreChange.Remove(this, &MainUI::OnHighScoreChange);
    GameEvents::OnCheckGoldState.Remove(this, &MainUI::RefreshUpgradeBadge);
}

void MainUI::OnStart() {
    gameConfig = GameConfig::Instance;
    if (offerUI) offerUI->gameObject().SetActive(true);
    if (pnlUpgrade) pnlUpgrade->OnStart(); // the upgrade rows, while the panel is still hidden
    if (offerUI) offerUI->OnStart();
    if (rewardUI) rewardUI->OnStart();
    // A button whose panel is not on the screen stays hidden.
    if (btnUpgrade) btnUpgrade->SetActive(pnlUpgrade != nullptr);
    GameEvents::OnGoldChangeMethod();
    OnLiftChange(); // the height needs the GameManager, which exists from here on
}

void MainUI::OnUpdate() {
    if (offerUI) offerUI->OnUpdate();
    if (rewardUI) rewardUI->OnUpdate();
}

namespace {
void OpenPanel(eng::GameObject& panel) {
    panel.SetActive(true);
    if (UIAnimation* anim = panel.GetComponent<UIAnimation>()) anim->ShowUI(true);
}
} // namespace

void MainUI::OpenPnlUpgrade() {
    if (pnlUpgrade) pnlUpgrade->Open();
}

void MainUI::OpenPnlBag() {
    if (bagUI) OpenPanel(bagUI->gameObject());
}

int32_t MainUI::TotalUpgrade() const { return pnlUpgrade ? pnlUpgrade->TotalUpgrade() : 0; }

void MainUI::RefreshUpgradeBadge() {
    if (!upgradeBadge) return;
    const int32_t n = UIManager::Instance ? UIManager::Instance->TotalUpgrade() : 0;
    upgradeBadge->SetActive(n > 0);
    if (n > 0 && txtUpgradeBadge) txtUpgradeBadge->text = std::to_string(n);
}

void MainUI::SellLift() {
    DisplayHigh(true);
    if (GameConfig::Instance && GameConfig::Instance->IsFirstTime) DisplayHighScore(true);
    if (GameManager::Instance) GameManager::Instance->SellLift();
}

void MainUI::DisplayHigh(bool _IsEnable) {
    if (txtHigh && txtHigh->gameObject().Parent()) txtHigh->gameObject().Parent()->SetActive(_IsEnable);
}

void MainUI::DisplayHighScore(bool _IsEnable) {
    if (txtHighScore && txtHighScore->gameObject().Parent())
        txtHighScore->gameObject().Parent()->SetActive(_IsEnable);
}

void MainUI::UpdateHigh(eng::Vec3 _highPos) {
    if (!txtHigh || !txtHigh->gameObject().Parent()) return;
    eng::GameObject& frame = *txtHigh->gameObject().Parent();
    if (PlaceAtWorldPoint(frame, _highPos, highLabelOffset)) KeepInFreeSpace(frame);
}

void MainUI::UpdateHighScore(eng::Vec3 _pos, bool _IsHideHigh) {
    DisplayHigh(!_IsHideHigh);
    if (!txtHighScore || !txtHighScore->gameObject().Parent()) return;
    eng::GameObject& frame = *txtHighScore->gameObject().Parent();
    if (PlaceAtWorldPoint(frame, _pos, highScoreLabelOffset)) KeepInFreeSpace(frame);
}

void MainUI::StartLifting() {
    if (liftingTool) liftingTool->StartLifting();
}

void MainUI::SetUpToolUsing() {
    if (liftingTool) liftingTool->SetUp();
}

void MainUI::OnGoldChange() {
    if (txtGold && GameConfig::Instance) {
        const int64_t gold = GameConfig::Instance->Gold();
        txtGold->text = ConvertMoney::ConvertLongNumToMoneyText(gold, 2);
        if (goldPunch) goldPunch->Changed(gold);
    }
    RefreshUpgradeBadge();
}

void MainUI::OnLiftChange() {
    if (!GameConfig::Instance) return;
    if (txtLift) {
        const int64_t lift = GameConfig::Instance->Lift();
        txtLift->text = ConvertMoney::ConvertLongNumToMoneyText(lift, 2);
        if (liftPunch) liftPunch->Changed(lift);
    }
    if (txtHigh && GameManager::Instance)
        txtHigh->text = ConvertMoney::OneDecimal(GameManager::Instance->CharScale(false, -1)) + " ft";
}

bool MainUI::CoinStart(eng::Vec2 scatter, eng::Vec3& at) const {
    if (!btnSell || !btnSell->activeInHierarchy()) return false;
    const eng::Rect button = world().ui().CanvasRect(*btnSell);
    const eng::Vec2 half = button.Size() * 0.5f;
    const eng::Vec2 s = scatter * 0.01f; // -1 to 1
    at = {button.Center().x + s.x * kCoinSpreadX * half.x, button.max.y - (kCoinBelowTop - s.y * kCoinSpreadY) * half.y, 0};
    return true;
}

void MainUI::CoinLanded() {
    if (!iconMoney || !iconMoney->activeInHierarchy() || !world().presentation) return;
    eng::TweenSystem& tweens = world().tweens();
    eng::GameObject* icon = iconMoney;
    // Coins land a frame apart: each starts the pulse again from where the last left it.
    tweens.Kill(*icon);
    tweens.Scale(icon->transform(), kPulseScale, kPulseUpSeconds).SetEase(eng::Ease::OutQuad).OnComplete([icon] {
        icon->world().tweens().Scale(icon->transform(), 1.0f, kPulseDownSeconds).SetEase(eng::Ease::InOutFlash);
    });
    if (iconMoneyPath_.empty()) iconMoneyPath_ = icon->Path();
    fx::TellControl(fx::kPulse, iconMoneyPath_);
}

void MainUI::OnHighScoreChange() {
    if (txtHighScore && GameConfig::Instance)
        txtHighScore->text = "HIGH SCORE: \n" + ConvertMoney::OneDecimal(GameConfig::Instance->gameData.HighScore()) + "ft";
}
