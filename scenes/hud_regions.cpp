// hud_regions.cpp: the main screen's regions and how their members stack (see hud_regions.h).
#include "scenes/hud_regions.h"

#include "engine/ui.h"
#include "engine/world.h"
#include "ui/main_ui.h"
#include "ui/reward_ui.h"
#include "ui/ui_manager.h"

#include <algorithm>

namespace scenes {
namespace {

using eng::Rect;
using eng::RectTransform;
using eng::Vec2;

// Reference pixels.
constexpr float kEdge = 30;          // from the screen's edges to the panel and the counters
constexpr float kGap = 14;           // between the members of a region
constexpr float kTopBar = 155;       // the counters' strip along the top edge
constexpr float kLeftX = 120;        // the left column's centre, from the left edge
constexpr float kRightX = 140;       // the right column's centre, from its right edge
constexpr float kSellRest = 800;     // the sell row's centre above the bottom edge (portrait)
constexpr float kPanelToSell = 25;   // between the lift-tool panel and the sell row
constexpr float kSideMargin = 30;    // on either side of the side panel (landscape)
constexpr float kMinScene = 1060;    // the scene's width the side panel leaves where it can (landscape)
constexpr float kSmallestFit = 0.85f; // the side panel's smallest scale: its 34 px texts stay above 28

bool Shown(const RectTransform* rt) { return rt && rt->gameObject().activeSelf() && !rt->gameObject().PendingDestroy(); }

// Puts an element's centre at a point given from the bottom-left corner of its parent's rectangle
// (its pivot stays, so what it holds stays where it was in it).
void PlaceAt(RectTransform* rt, Vec2 centre) {
    if (!rt) return;
    const Vec2 size = rt->sizeDelta; // the anchors meet: the size itself
    const eng::Vec3 scale = rt->transform().localScale;
    rt->Set({0, 0}, {0, 0}, rt->pivot, size, centre + (rt->pivot - Vec2{0.5f, 0.5f}) * size * Vec2{scale.x, scale.y});
}

Vec2 SizeOf(const RectTransform* rt) { return rt ? rt->sizeDelta : Vec2{}; }

// The canvas bounds of an object's drawn rectangles, its own and those below it.
// (as it is drawn once it is shown: what is hidden inside it counts for nothing).
void AddDrawnBounds(const eng::UiSystem& ui, const eng::GameObject& o, Rect& out, bool& any) {
    if (!o.activeSelf() || o.transform().localScale.x == 0 || o.transform().localScale.y == 0) return;
    if (o.GetComponent<eng::Image>() || o.GetComponent<eng::Text>()) {
        const Rect r = ui.CanvasRect(o);
        if (!any) out = r;
        out.min = {std::min(out.min.x, r.min.x), std::min(out.min.y, r.min.y)};
        out.max = {std::max(out.max.x, r.max.x), std::max(out.max.y, r.max.y)};
        any = true;
    }
    for (const eng::GameObject* c : o.Children()) AddDrawnBounds(ui, *c, out, any);
}
Rect DrawnBounds(const eng::UiSystem& ui, const eng::GameObject& o) {
    Rect r = ui.CanvasRect(o);
    bool any = true;
    for (const eng::GameObject* c : o.Children()) AddDrawnBounds(ui, *c, r, any);
    return r;
}

} // namespace

uint64_t HudLayout::Signature() const {
    uint64_t bits = 0;
    int bit = 0;
    auto add = [&](const RectTransform* rt) { bits |= uint64_t{Shown(rt)} << bit++; };
    add(gold);
    add(lift);
    add(settings);
    for (const RectTransform* rt : left) add(rt);
    add(bag);
    add(battle);
    add(upgrade);
    add(panel);
    add(sell);
    add(multiSell);
    add(centreCard);
    add(countDown);
    uint64_t count = 0;
    if (notices)
        for (const eng::GameObject* c : notices->Children())
            if (c->activeSelf() && !c->PendingDestroy()) ++count;
    return bits | (count << 32);
}

void HudLayout::LateUpdate() {
    if (!world().presentation || !main) return;
    const Rect now = eng::LocalRectOf(main->gameObject());
    const uint64_t signature = Signature();
    if (signature == signature_ && now == laidOutFor_) {
        // The cards stay clear of the character as the camera frames it or it grows.
        KeepOverlayClear(card_);
        KeepOverlayClear(countDown_);
        return;
    }
    Arrange();
}

void HudLayout::Arrange() {
    if (!main) return;
    ++arrangements;
    signature_ = Signature();
    laidOutFor_ = eng::LocalRectOf(main->gameObject());
    const Rect visible = world().ui().VisibleCanvas();
    const bool landscape = visible.Size().x > visible.Size().y;
    const float W = laidOutFor_.Size().x, H = laidOutFor_.Size().y;
    // Canvas coordinates of the rectangle's bottom-left corner: UI world positions are canvas ones.
    const eng::Vec3 at = main->gameObject().transform().Position();
    const Vec2 origin = Vec2{at.x, at.y} + laidOutFor_.min;

    HudSpace& space = main->space;
    space.taken.clear();
    auto take = [&](Vec2 centre, Vec2 size) { space.taken.push_back({origin + centre - size * 0.5f, origin + centre + size * 0.5f}); };
    // What a member takes: its rectangle and whatever of its own sticks out (a badge, a tag).
    auto put = [&](RectTransform* rt, Vec2 centre) -> Rect {
        if (!Shown(rt)) return {};
        PlaceAt(rt, centre);
        const Rect r = DrawnBounds(world().ui(), rt->gameObject());
        space.taken.push_back(r);
        return r;
    };

    // ---- the bottom panel and the sell row: along the bottom edge, or at the right edge
    const Vec2 panelSize = SizeOf(panel);
    const Vec2 sellSize = SizeOf(sell), multiSize = SizeOf(multiSell);
    const float columnHeight = panelSize.y + kPanelToSell + std::max(sellSize.y, multiSize.y);
    float fit = 1;
    float sideLeft = W; // where the side panel's column begins (landscape)
    float panelX = W / 2;
    if (landscape) {
        // As tall as the screen leaves under the counters at the top, and a little smaller on a
        // screen no longer than 16:9, so that the scene keeps room for the centre card between
        // its columns (the panel's smallest text stays above the smallest size).
        const float room = H - kTopBar - kGap - kEdge;
        if (columnHeight > room && columnHeight > 0) fit = room / columnHeight;
        const float sceneRoom = (W - kMinScene) / (panelSize.x + 2 * kSideMargin);
        fit = std::max(kSmallestFit, std::min({fit, sceneRoom, 1.0f}));
        sideLeft = W - panelSize.x * fit - 2 * kSideMargin;
        panelX = W - kSideMargin - panelSize.x * fit / 2;
    }
    for (RectTransform* rt : {panel, sell, multiSell})
        if (rt) rt->transform().localScale = {fit, fit, 1};
    put(panel, {panelX, kEdge + panelSize.y * fit / 2});
    const float sellY = landscape ? kEdge + (panelSize.y + kPanelToSell + sellSize.y / 2) * fit : kSellRest;
    // The multi-sell offer stands beside the sell button: the row is centred either way.
    const float rowWidth = (sellSize.x + kGap + multiSize.x) * fit;
    const Vec2 rest{panelX, sellY};
    const Vec2 aside{panelX - rowWidth / 2 + sellSize.x * fit / 2, sellY};
    const Vec2 multiAt{panelX + rowWidth / 2 - multiSize.x * fit / 2, sellY};
    if (Shown(multiSell)) put(multiSell, multiAt);
    if (reward && sell) {
        // The reward's offer slides it between the two places: it takes the one it is bound for.
        sell->anchorMin = sell->anchorMax = {0, 0}; // measured from the corner, as the rest
        reward->PlaceSellRow(rest, aside);
        if (Shown(sell)) take(reward->IsShowingMultiSell ? aside : rest, sellSize * fit);
    } else {
        put(sell, rest);
    }
    const float sellTop = sellY + std::max(sellSize.y, multiSize.y) * fit / 2;

    // ---- the top bar: the counters at the corners, the settings button beside the lift counter
    // on a landscape screen (under it on a portrait one, at the right column's top)
    const float barY = H - kEdge - 66;
    put(gold, {kEdge + SizeOf(gold).x / 2, barY});
    put(lift, {W - kEdge - SizeOf(lift).x / 2, barY});
    const float columnsTop = H - kTopBar - kGap;

    // ---- the columns: members from the top, the foot from the bottom, a second column inwards
    // when they would meet
    auto column = [&](float x, float top, float bottom, float inward, RectTransform* foot,
                      auto&& forEachMember) -> float {
        float edge = x; // the inner edge reached
        float footTop = bottom;
        if (foot && !Shown(foot)) PlaceAt(foot, {x, bottom + SizeOf(foot).y / 2}); // where it will come up
        if (Shown(foot)) {
            const Vec2 s = SizeOf(foot);
            const Rect r = put(foot, {x, bottom + s.y / 2});
            footTop = r.max.y - origin.y + kGap; // above its badge too
            edge = inward > 0 ? r.max.x - origin.x : r.min.x - origin.x;
        }
        float y = top, cx = x, width = 0;
        forEachMember([&](RectTransform* rt) {
            if (!rt) return;
            const Vec2 size = SizeOf(rt);
            if (!Shown(rt)) {
                // Kept where it will come up (what flies to it lands there), taking no room yet.
                PlaceAt(rt, {cx, y - size.y / 2});
                const Rect r = DrawnBounds(world().ui(), rt->gameObject());
                if (const float above = r.max.y - origin.y - y; above > 0) PlaceAt(rt, {cx, y - above - size.y / 2});
                return;
            }
            if (y - size.y < footTop && y != top) {
                cx += inward * (width + kGap);
                y = top;
                width = 0;
                footTop = bottom;
            }
            Rect r = put(rt, {cx, y - size.y / 2});
            if (const float above = r.max.y - origin.y - y; above > 0) {
                // What sticks out above it (a badge) goes under the member before it too.
                space.taken.pop_back();
                r = put(rt, {cx, y - above - size.y / 2});
            }
            y = std::min(y - size.y, r.min.y - origin.y) - kGap;
            width = std::max(width, size.x);
            const float inner = inward > 0 ? r.max.x - origin.x : r.min.x - origin.x;
            edge = inward > 0 ? std::max(edge, inner) : std::min(edge, inner);
        });
        return edge;
    };

    const float columnsBottom = landscape ? kEdge : sellTop + kGap;
    const float leftEdge = column(kLeftX, columnsTop, columnsBottom, +1, bag, [&](auto&& f) {
        for (RectTransform* rt : left) f(rt);
    });
    const float rightX = (landscape ? sideLeft : W) - kRightX;
    if (landscape) put(settings, {W - kEdge - SizeOf(lift).x - kGap - SizeOf(settings).x / 2, barY});
    const float rightEdge = column(rightX, columnsTop, columnsBottom, -1, upgrade, [&](auto&& f) {
        if (!landscape) f(settings);
        f(battle);
        if (notices)
            for (eng::GameObject* c : notices->Children())
                if (c->activeSelf() && !c->PendingDestroy())
                    if (auto* rt = c->GetComponent<RectTransform>()) f(rt);
    });

    // ---- what is left to the scene
    const float sceneBottom = landscape ? 0 : sellTop + kGap;
    const float sceneTop = H - kTopBar;
    space.sidePanel = landscape;
    space.scene = {origin + Vec2{0, sceneBottom}, origin + Vec2{landscape ? sideLeft : W, sceneTop}};
    space.clear = {origin + Vec2{leftEdge + kGap, sceneBottom}, origin + Vec2{rightEdge - kGap, sceneTop}};
    ++space.version;

    // The centre card at the foot of the scene, over the platform; the advertisement's count-down
    // at its top, under the counters.
    card_.rect = centreCard;
    card_.preferred = origin + Vec2{(leftEdge + rightEdge) / 2, sceneBottom + kGap + SizeOf(centreCard).y / 2};
    card_.other = &countDown_;
    countDown_.rect = countDown;
    countDown_.preferred = origin + Vec2{(leftEdge + rightEdge) / 2, sceneTop - kGap - SizeOf(countDown).y / 2};
    countDown_.other = &card_;
    PlaceOverlay(countDown_);
    PlaceOverlay(card_);
    if (tapSpot) {
        // The guiding hand's spot on the stage: at the character's side, low in the clear area.
        const Rect& c = space.clear;
        // High enough for the hand below it, which comes from under the spot.
        PlaceAt(tapSpot, Vec2{c.min.x + c.Size().x * 0.8f, c.min.y + std::max(c.Size().y * 0.22f, 300.0f)} - origin);
    }
}

// A card over the scene (the centre card, the advertisement's count-down): near its preferred
// place, clear of every control and of the character's head and torso.
void HudLayout::PlaceOverlay(Overlay& o) {
    if (!Shown(o.rect) || !main) return;
    const eng::GameObject* parent = o.rect->gameObject().Parent();
    if (!parent) return;
    const HudSpace& space = main->space;
    const Vec2 size = SizeOf(o.rect);
    const eng::Vec3 p = parent->transform().Position();
    const Vec2 origin = Vec2{p.x, p.y} + eng::LocalRectOf(*parent).min;
    std::array<Rect, 48> obstacles{};
    size_t n = 0;
    for (const Rect& r : space.taken)
        if (n + 2 < obstacles.size()) obstacles[n++] = r;
    o.body = CharacterBodyOnCanvas(world());
    obstacles[n++] = o.body;
    if (o.other && Shown(o.other->rect)) obstacles[n++] = o.other->at;
    Vec2 centre = o.preferred;
    if (!FindFreeSpot(size + Vec2{2 * kGap, 2 * kGap}, o.preferred, space.scene, obstacles.data(), n, centre))
        centre = o.preferred;
    PlaceAt(o.rect, centre - origin);
    o.at = {centre - size * 0.5f, centre + size * 0.5f};
}

void HudLayout::KeepOverlayClear(Overlay& o) {
    if (!Shown(o.rect)) return;
    const Rect body = CharacterBodyOnCanvas(world());
    if (!(body == o.body) && body.min.x < o.at.max.x && o.at.min.x < body.max.x && body.min.y < o.at.max.y &&
        o.at.min.y < body.max.y)
        PlaceOverlay(o);
}

void BuildHudLayout(eng::World& w, UIManager& ui) {
    (void)w;
    if (!ui.mainUI) return;
    eng::GameObject& root = ui.mainUI->gameObject();
    // On the screens' canvas, which stays up while the main HUD is away (a battle, the first-run
    // card): the free space follows a new shape of the screen then too.
    auto* layout = (root.Parent() ? root.Parent() : &root)->AddComponent<HudLayout>();
    layout->main = ui.mainUI;
    layout->reward = ui.rewardUI;
    auto rect = [&root](const char* path) -> RectTransform* {
        eng::GameObject* o = root.Find(path);
        return o ? o->GetComponent<RectTransform>() : nullptr;
    };
    layout->gold = rect("Gold");
    layout->lift = rect("Lift");
    layout->settings = rect("BtnSetting");
    layout->left = {rect("RankBadge"), rect("RewardUI/BtnX2Muscle"), rect("RewardUI/BtnDoubleHand"),
                    rect("RewardUI/BtnAutoClick")};
    layout->bag = rect("BtnBag");
    layout->battle = rect("BtnBattle");
    layout->upgrade = rect("BtnUpgrade");
    layout->panel = rect("LiftingTool");
    layout->sell = rect("BtnSell");
    layout->multiSell = rect("RewardUI/BtnMultiSell");
    layout->centreCard = rect("RewardUI/CenterRewardAds");
    layout->tapSpot = rect("TapArea");
    layout->notices = root.Find("RewardUI/Notices");
    if (RectTransform* n = layout->notices ? layout->notices->GetComponent<RectTransform>() : nullptr)
        n->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}); // the count-downs are placed on the HUD's rectangle
    ui.mainUI->space.taken.reserve(40);
    eng::GameObject* canvas = root.Parent();
    if (eng::GameObject* c = canvas ? canvas->Find("TimeShowInterAds") : nullptr) layout->countDown = c->GetComponent<RectTransform>();
    ui.mainUI->overlays = {nullptr, root.Find("RewardUI/CenterRewardAds/Card"),
                           canvas ? canvas->Find("TimeShowInterAds") : nullptr, nullptr};
    layout->Arrange();
}

} // namespace scenes
