// Every screen of the game, on every shape of phone and tablet, as a player would judge its
// composition: no control on top of another, none off the screen or in the banner's strip, no
// text too small to read, nothing over the character's head, torso or weight, the weight in the hands
// and under the counters, and the characters apart and whole on the screen.
//
// Each case boots the real game on the headless backend at one screen size, drives it to one
// state with driver commands, and reads the drawn controls and the stage. A failure lists every
// violation of every shape and state, one a line:
//   <shape> <state>: <rule>: <what> (<where>)  [also: <other states with the same fault>]
// TALLORDER_COMPOSITION_DUMP="<part of '<shape> <state>'>" prints every drawn control the rules
// look at there (its box on the screen, its text size, its layer, group and unit).
#include "platform/host/script_driver.h"
#include "platform/host/stage_state.h"

#include "engine/ui.h"
#include "platform/render/renderer.h"
#include "platform/render/text_layout.h"
#include "support/booted_game.h"
#include "ui/offer_ui.h"
#include "ui/reward_ui.h"
#include "ui/ui_animation.h"
#include "ui/ui_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// ---------------------------------------------------------------- geometry

struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    static Box Of(const json& r) {
        const float x = r.at("x").get<float>(), y = r.at("y").get<float>();
        return {x, y, x + r.at("width").get<float>(), y + r.at("height").get<float>()};
    }
    float W() const { return x1 - x0; }
    float H() const { return y1 - y0; }
    // How far two boxes overlap on each axis (negative: the gap between them).
    float OverlapX(const Box& o) const { return std::min(x1, o.x1) - std::max(x0, o.x0); }
    float OverlapY(const Box& o) const { return std::min(y1, o.y1) - std::max(y0, o.y0); }
    // They share more than a hair (edges that touch are not an overlap).
    bool Overlaps(const Box& o, float slack = 1.5f) const {
        return OverlapX(o) > slack && OverlapY(o) > slack;
    }
    bool Holds(const Box& o, float slack = 1.0f) const {
        return o.x0 >= x0 - slack && o.y0 >= y0 - slack && o.x1 <= x1 + slack && o.y1 <= y1 + slack;
    }
    bool Touches(const Box& o, float slack = 2.0f) const {
        return OverlapX(o) > -slack && OverlapY(o) > -slack;
    }
    Box Inset(float fx, float fy) const {
        return {x0 + W() * fx, y0 + H() * fy, x1 - W() * fx, y1 - H() * fy};
    }
    Box Union(const Box& o) const {
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    std::string Str() const {
        char s[96];
        std::snprintf(s, sizeof s, "x %.0f..%.0f y %.0f..%.0f", x0, x1, y0, y1);
        return s;
    }
};

// ---------------------------------------------------------------- text ink

// Where a text's letters land, laid out with the window game's own fonts and rules (a word too
// wide shrinks down to the text's smallest size), so that a wide box with a short word in it is
// not taken for a wide text.
class Ink {
  public:
    Ink() {
        if (const auto path = render::FindFontPath()) {
            std::string error;
            fonts_.regular.Load(*path, &error);
            const std::string bold = path->substr(0, path->find_last_of('/') + 1) + "DejaVuSans-Bold.ttf";
            fonts_.bold.Load(bold, &error);
        }
    }
    bool Loaded() const { return fonts_.regular.loaded(); }

    // The letters' box on the canvas's local space of the text (its own rectangle's space), and
    // the size they are drawn at (in the text's local units).
    bool Measure(const eng::Text& text, const eng::Rect& local, eng::Rect& ink, float& size) {
        size = static_cast<float>(text.fontSize);
        if (!Loaded() || text.text.empty()) return false;
        render::Font& font = fonts_.For(text.fontSize);
        render::LayoutText(font, atlas_, text.text, size, text.alignment, local, layout_);
        const float available = local.Size().x;
        if (text.minFontSize > 0 && text.minFontSize < text.fontSize && layout_.width > available &&
            layout_.width > 0) {
            size =
                std::max(static_cast<float>(text.minFontSize), std::floor(size * available / layout_.width));
            render::LayoutText(font, atlas_, text.text, size, text.alignment, local, layout_);
        }
        if (layout_.glyphs.empty()) return false;
        ink = layout_.glyphs.front().rect;
        for (const render::GlyphQuad& g : layout_.glyphs) {
            ink.min = {std::min(ink.min.x, g.rect.min.x), std::min(ink.min.y, g.rect.min.y)};
            ink.max = {std::max(ink.max.x, g.rect.max.x), std::max(ink.max.y, g.rect.max.y)};
        }
        return true;
    }

  private:
    render::Fonts fonts_;
    render::UiAtlas atlas_{4096};
    render::TextLayout layout_;
};

Ink& TheInk() {
    static Ink ink;
    return ink;
}

// ---------------------------------------------------------------- what is drawn

struct Drawn {
    const eng::GameObject* object = nullptr;
    std::string path;
    bool text = false;
    std::string words;                      // a text's string
    Box box;                                // on the screen (a text: its letters)
    float refSize = 0;                      // a text's drawn size in canvas pixels
    const eng::GameObject* layer = nullptr; // the open panel it belongs to, or its root canvas
    const eng::GameObject* group = nullptr; // its outermost drawn ancestor (or itself)
    const eng::GameObject* unit = nullptr;  // its button, or itself for a text outside a button
    bool backdrop = false;                  // covers the whole screen (a veil or a background)
};

// An object's path, with "#n" (from 1) after a name its siblings share, so that the cards of a
// row or the notices of a column are told apart.
std::string PathOf(const eng::GameObject* o) {
    std::string path;
    for (; o; o = o->Parent()) {
        std::string part = o->Name();
        if (const eng::GameObject* parent = o->Parent()) {
            int same = 0, at = 0;
            for (const eng::GameObject* sibling : parent->Children()) {
                if (sibling->Name() != o->Name()) continue;
                ++same;
                if (sibling == o) at = same;
            }
            if (same > 1) part += "#" + std::to_string(at);
        }
        path = path.empty() ? part : part + "/" + path;
    }
    return path;
}

bool IsAncestor(const eng::GameObject* a, const eng::GameObject* of) {
    for (const eng::GameObject* o = of; o; o = o->Parent())
        if (o == a) return true;
    return false;
}

float Alpha(const eng::GameObject& o, bool text) {
    for (const auto& c : o.Components()) {
        if (!c->enabled()) continue;
        if (text) {
            if (const auto* t = c->As<const eng::Text>()) return t->color.a;
        } else if (const auto* i = c->As<const eng::Image>()) {
            return i->color.a;
        }
    }
    return 0;
}

// Draws something a player sees (an image or a text with some colour).
bool DrawsSomething(const eng::GameObject& o) {
    if (!o.activeInHierarchy()) return false;
    for (const auto& c : o.Components()) {
        if (!c->enabled()) continue;
        if (const auto* i = c->As<const eng::Image>(); i && i->color.a > 0.02f) return true;
        if (const auto* t = c->As<const eng::Text>(); t && t->color.a > 0.02f && !t->text.empty())
            return true;
    }
    return false;
}

// A panel that takes the whole screen (its veil), not a card that comes up over the play.
bool CoversScreen(eng::World& world, const eng::GameObject& o) {
    const eng::Rect r = world.ui().CanvasRect(o), v = world.ui().VisibleCanvas();
    return r.min.x <= v.min.x + 1 && r.min.y <= v.min.y + 1 && r.max.x >= v.max.x - 1 &&
           r.max.y >= v.max.y - 1;
}

std::vector<Drawn> Collect(eng::World& world) {
    const eng::UiSystem& ui = world.ui();
    const eng::Input& in = world.input();
    std::vector<Drawn> out;
    for (const eng::ControlInfo& c : ui.VisibleControls()) {
        if (c.kind != eng::ControlKind::Image && c.kind != eng::ControlKind::Text) continue;
        const bool isText = c.kind == eng::ControlKind::Text;
        if (Alpha(*c.object, isText) <= 0.02f) continue;
        Drawn d;
        d.object = c.object;
        d.path = PathOf(c.object);
        d.text = isText;
        const eng::Vec2 a = ui.CanvasToScreen(c.canvasRect.min), b = ui.CanvasToScreen(c.canvasRect.max);
        d.box = {a.x, a.y, b.x, b.y};
        if (isText) {
            const eng::Text* t = c.object->GetComponent<eng::Text>();
            if (!t || t->text.empty()) continue;
            d.words = t->text;
            const eng::Rect local = eng::LocalRectOf(*c.object);
            const float perLocal = local.Size().y > 0 ? c.canvasRect.Size().y / local.Size().y : 1.0f;
            eng::Rect ink;
            float size = 0;
            if (TheInk().Measure(*t, local, ink, size)) {
                // The letters, from the text's own space to the screen (texts are not turned).
                auto toScreen = [&](eng::Vec2 p) {
                    const eng::Vec2 f{(p.x - local.min.x) / std::max(local.Size().x, 1e-6f),
                                      (p.y - local.min.y) / std::max(local.Size().y, 1e-6f)};
                    return eng::Vec2{d.box.x0 + f.x * d.box.W(), d.box.y0 + f.y * d.box.H()};
                };
                const eng::Vec2 lo = toScreen(ink.min), hi = toScreen(ink.max);
                d.box = {lo.x, lo.y, hi.x, hi.y};
            }
            d.refSize = size * perLocal;
        }
        d.backdrop = d.box.x0 <= 1 && d.box.y0 <= 1 && d.box.x1 >= in.screenWidth - 1 &&
                     d.box.y1 >= in.screenHeight - 1;
        // Its layer: the open panel around it, else its canvas.
        const eng::GameObject* root = c.object;
        for (const eng::GameObject* o = c.object; o; o = o->Parent()) {
            if (const auto* anim = o->GetComponent<UIAnimation>();
                anim && !d.layer && CoversScreen(world, *o))
                d.layer = o;
            if (o->GetComponent<eng::Canvas>()) root = o;
        }
        if (!d.layer) d.layer = root;
        // Its group: the outermost ancestor below the layer that draws (a card and what is on it).
        d.group = c.object;
        for (const eng::GameObject* o = c.object->Parent();
             o && o != d.layer && !o->GetComponent<eng::Canvas>(); o = o->Parent())
            if (DrawsSomething(*o)) d.group = o;
        // Its unit: the nearest button (a button and its label, icon and badge are one control).
        for (const eng::GameObject* o = c.object; o && o != d.layer; o = o->Parent())
            if (const auto* button = o->GetComponent<eng::Button>(); button && button->enabled()) {
                d.unit = o;
                break;
            }
        if (!d.unit && isText) d.unit = c.object;
        out.push_back(std::move(d));
    }
    return out;
}

// ---------------------------------------------------------------- the rules

// Overlaps meant to be: a control that floats over others by design, with the reason.
struct Allowed {
    const char* a; // part of one path
    const char* b; // part of the other ("" any)
    const char* why;
};
const Allowed kAllowedOverlaps[] = {
    {"TutorialHand/Pointer", "", "the guiding hand points at its control"},
    {"TutorialHand/Ripple", "", "the guiding hand's ripple marks the spot it taps"},
    {"LiftPopup", "", "the lift's reward rises from the hand and fades"},
    {"MoneyPopup", "", "coins fly from the sell button to the counter"},
    {"/Flight", "", "a reward flies to its counter"},
};
// Controls that may pass over the character: they float up from it and fade.
const char* const kOverCharacter[] = {"LiftPopup", "TutorialHand/Pointer", "TutorialHand/Ripple",
                                      "MoneyPopup", "/Flight"};

bool Matches(const std::string& path, const char* part) {
    return *part && path.find(part) != std::string::npos;
}

bool AllowedPair(const std::string& a, const std::string& b) {
    for (const Allowed& k : kAllowedOverlaps) {
        if (Matches(a, k.a) && (!*k.b || Matches(b, k.b))) return true;
        if (Matches(b, k.a) && (!*k.b || Matches(a, k.b))) return true;
    }
    return false;
}

enum class Screen { Other, Main, Battle };

// The faults found, each once per shape: the same fault in several states is one line that
// names the first state and lists the others.
struct Report {
    std::string shape, state;
    bool merge = true; // the same fault in another state is the same line
    struct Entry {
        std::string line;
        std::string state;             // the first state it was seen in
        std::vector<std::string> also; // the other states with the same fault
    };
    std::vector<Entry> entries;
    std::map<std::string, size_t> index;

    std::string Where() const { return shape + " " + state; }
    // A fault: its rule, what it is (with where it lies on the screen) and what makes it the same
    // fault in another state (by default what it is).
    void Add(const std::string& rule, const std::string& what, const std::string& same = "") {
        const std::string key =
            shape + "|" + (merge ? "" : state) + "|" + rule + "|" + (same.empty() ? what : same);
        if (const auto it = index.find(key); it != index.end()) {
            Entry& e = entries[it->second];
            if (e.state != state && (e.also.empty() || e.also.back() != state)) e.also.push_back(state);
            return;
        }
        index.emplace(key, entries.size());
        entries.push_back({Where() + ": " + rule + ": " + what, state, {}});
    }
    std::string Text() const {
        std::ostringstream s;
        s << entries.size() << " faults:\n";
        for (const Entry& e : entries) {
            s << "  " << e.line;
            for (size_t i = 0; i < e.also.size(); ++i)
                s << (i == 0 ? "  [also: " : "; ") << e.also[i];
            s << (e.also.empty() ? "\n" : "]\n");
        }
        return s.str();
    }
};

std::string Name(const Drawn& d) {
    std::string s = d.path;
    if (d.text) {
        std::string w = d.words.substr(0, 24);
        std::replace(w.begin(), w.end(), '\n', ' ');
        s += " \"" + w + "\"";
    }
    return s;
}

void CheckControls(eng::World& world, Screen screen, const json& stage, Report& report) {
    const eng::Input& in = world.input();
    const float W = in.screenWidth, H = in.screenHeight;
    const bool landscape = W > H;
    const float scale = world.ui().CanvasScale(); // screen pixels per canvas pixel
    constexpr float kLandscapeRef = 1080;         // the landscape canvas's height
    std::vector<Drawn> all = Collect(world);
    // TALLORDER_COMPOSITION_DUMP=<part of "<shape> <state>"> prints what the rules see there.
    if (const char* dump = std::getenv("TALLORDER_COMPOSITION_DUMP");
        dump && report.Where().find(dump) != std::string::npos)
        for (const Drawn& d : all)
            std::printf("%s | %-70s %s%s size %.1f layer %s group %s unit %s\n", report.Where().c_str(),
                        Name(d).c_str(), d.box.Str().c_str(), d.backdrop ? " backdrop" : "", d.refSize,
                        d.layer->Name().c_str(), d.group->Name().c_str(),
                        d.unit ? d.unit->Name().c_str() : "-");

    // What the last veil or full-screen card hides is not seen: only what is drawn after it counts.
    size_t first = 0;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].backdrop && !all[i].text && Alpha(*all[i].object, false) >= 0.25f) first = i + 1;
    std::vector<Drawn> seen(all.begin() + static_cast<std::ptrdiff_t>(first), all.end());
    // A panel hides the screen beneath where its cards lie.
    std::vector<bool> hidden(seen.size(), false);
    for (size_t i = 0; i < seen.size(); ++i)
        for (size_t j = i + 1; j < seen.size() && !hidden[i]; ++j) {
            const Drawn& top = seen[j];
            if (top.layer == seen[i].layer || top.text || top.backdrop || Alpha(*top.object, false) < 0.9f)
                continue;
            if (top.object->GetComponent<UIAnimation>() || top.group == top.object) {
                const float cx = (seen[i].box.x0 + seen[i].box.x1) / 2,
                            cy = (seen[i].box.y0 + seen[i].box.y1) / 2;
                if (cx >= top.box.x0 && cx <= top.box.x1 && cy >= top.box.y0 && cy <= top.box.y1)
                    hidden[i] = true;
            }
        }

    // The banner's strip, while it is up.
    const eng::GameObject* bannerObject = world.Find("Game/Canvas/AdLayer/Banner");
    std::optional<Box> banner;
    for (const Drawn& d : all)
        if (d.object == bannerObject) banner = d.box;

    std::set<std::string> reported;
    auto once = [&](const std::string& key) { return reported.insert(key).second; };
    for (size_t i = 0; i < seen.size(); ++i) {
        if (hidden[i]) continue;
        const Drawn& d = seen[i];
        const bool inAdLayer = bannerObject && IsAncestor(bannerObject->Parent(), d.object);
        // On the screen: a background may bleed past the edges, a control may not.
        const bool spans = d.box.W() >= W - 1 || d.box.H() >= H - 1;
        if (!spans && (d.box.x0 < -1 || d.box.y0 < -1 || d.box.x1 > W + 1 || d.box.y1 > H + 1))
            report.Add("off the screen",
                       Name(d) + " (" + d.box.Str() + " on " + std::to_string(int(W)) + "x" +
                           std::to_string(int(H)) + ")",
                       PathOf(d.group));
        if (banner && !inAdLayer && !d.backdrop && d.box.Overlaps(*banner))
            report.Add("in the banner strip",
                       Name(d) + " (" + d.box.Str() + ", banner " + banner->Str() + ")", d.path);
        // At least 28 px on the 1080 x 1920 canvas upright; turned, on its landscape equivalent,
        // the 1920 x 1080 canvas that fits the screen's height (the reference canvas shown whole
        // on a landscape screen is 1920 high, so a text there needs 28 * 1920 / 1080 of its pixels).
        if (d.text) {
            const float size = landscape ? d.refSize * scale * kLandscapeRef / H : d.refSize;
            if (size < 27.99f) {
                char s[64];
                std::snprintf(s, sizeof s, "%.1f px on the %s canvas", size,
                              landscape ? "1920x1080" : "1080x1920");
                report.Add("text under 28 px", Name(d) + " (" + s + ")", d.path);
            }
        }
        // Over the character's head or torso (unless a veil has taken the screen from the play).
        if ((screen == Screen::Main || screen == Screen::Battle) && first == 0 && !d.backdrop && !inAdLayer) {
            bool floats = false;
            for (const char* part : kOverCharacter)
                floats = floats || Matches(d.path, part);
            // What the character holds too: a label never hides the weight.
            for (const char* partName : {"head", "torso", "tool"}) {
                const json& r = stage[partName];
                if (floats || r.is_null()) continue;
                // The mesh boxes are a little larger than what is drawn: a margin keeps to the part.
                const Box part = Box::Of(r).Inset(0.08f, 0.08f);
                if (d.box.Overlaps(part, 2.0f) && once(std::string(partName) + PathOf(d.group)))
                    report.Add(std::string("covers the ") +
                                   (std::string(partName) == "tool" ? "weight" : partName),
                               Name(d) + " (" + d.box.Str() + ", " + partName + " " + part.Str() + ")",
                               PathOf(d.group));
            }
        }
        // On top of another control.
        for (size_t j = i + 1; j < seen.size(); ++j) {
            if (hidden[j]) continue;
            const Drawn& e = seen[j];
            if (d.backdrop || e.backdrop || d.layer != e.layer) continue;
            if (IsAncestor(d.object, e.object) || IsAncestor(e.object, d.object)) continue;
            std::string key;
            if (d.group != e.group) {
                if (IsAncestor(d.group, e.object) || IsAncestor(e.group, d.object)) continue;
                key = PathOf(d.group) + " | " + PathOf(e.group);
            } else {
                // Inside one card: its buttons and its texts apart from one another, and no picture
                // running onto a text beside it (a text may sit on a picture that holds it whole).
                const bool units = d.unit && e.unit && d.unit != e.unit && !IsAncestor(d.unit, e.object) &&
                                   !IsAncestor(e.unit, d.object);
                const Drawn* text = d.text ? &d : (e.text ? &e : nullptr);
                const Drawn* picture = d.text ? (e.text ? nullptr : &e) : (e.text ? &d : nullptr);
                // (a fifth of the letters at least: a picture's box has margins round what it shows).
                const bool clips = text && picture && !(picture->unit && picture->unit == text->unit) &&
                                   !picture->box.Holds(text->box) &&
                                   std::max(0.0f, picture->box.OverlapX(text->box)) *
                                           std::max(0.0f, picture->box.OverlapY(text->box)) >=
                                       0.2f * text->box.W() * text->box.H();
                if (!units && !clips) continue;
                key = units ? PathOf(d.unit) + " | " + PathOf(e.unit)
                            : PathOf(picture->object) + " | " + text->path;
            }
            if (!d.box.Overlaps(e.box) || AllowedPair(d.path, e.path) || !once(key)) continue;
            char s[48];
            std::snprintf(s, sizeof s, "%.0fx%.0f px", d.box.OverlapX(e.box), d.box.OverlapY(e.box));
            report.Add("overlap", Name(d) + " and " + Name(e) + " (" + s + ")", key);
        }
    }
}

// The weight in the hands and below the counters, every figure whole on the screen, and (unless
// only the weight is looked at) the figures apart.
void CheckStage(eng::World& world, Screen screen, const json& stage, Report& report, bool apart = true) {
    if (screen == Screen::Other) return;
    const eng::Input& in = world.input();
    const float W = in.screenWidth, H = in.screenHeight;
    struct Character {
        std::string name;
        Box box;
    };
    std::vector<Character> characters;
    if (!stage["body"].is_null()) {
        Box player = Box::Of(stage["body"]);
        if (!stage["tool"].is_null()) {
            const Box tool = Box::Of(stage["tool"]);
            player = player.Union(tool);
            bool held = false;
            for (const json& hand : stage["hands"])
                if (!hand.is_null() && tool.Touches(Box::Of(hand))) held = true;
            if (!held)
                report.Add("weight out of grip", "the weight " + tool.Str() + " touches neither hand",
                           "grip");
            // The counters' row along the top.
            for (const char* counter : {"Game/Canvas/MainUI/Gold", "Game/Canvas/MainUI/Lift"}) {
                const eng::GameObject* o = world.Find(counter);
                if (!o || !o->activeInHierarchy()) continue;
                const eng::Rect c = world.ui().CanvasRect(*o);
                const float bottom = world.ui().CanvasToScreen(c.min).y;
                if (tool.y1 > bottom + 1) {
                    report.Add("weight in the top bar",
                               "the weight reaches y " + std::to_string(int(tool.y1)) +
                                   ", the counters start at y " + std::to_string(int(bottom)),
                               "top");
                    break;
                }
            }
        }
        characters.push_back({"the player", player});
    }
    for (size_t i = 0; i < stage["rivals"].size(); ++i)
        if (!stage["rivals"][i].is_null())
            characters.push_back({"rival " + std::to_string(i), Box::Of(stage["rivals"][i])});
    if (!stage["opponent"].is_null()) characters.push_back({"the opponent", Box::Of(stage["opponent"])});
    // The meshes' boxes are a little larger than the figures drawn: a small overlap is a near miss.
    const float nearMiss = 0.015f * std::min(W, H);
    for (size_t i = 0; i < characters.size(); ++i) {
        const Box& b = characters[i].box;
        if (b.x0 < -1 || b.y0 < -1 || b.x1 > W + 1 || b.y1 > H + 1)
            report.Add("character cut by the edge", characters[i].name + " (" + b.Str() + ")",
                       characters[i].name);
        for (size_t j = i + 1; apart && j < characters.size(); ++j)
            if (b.Overlaps(characters[j].box, nearMiss))
                report.Add("characters intersect",
                           characters[i].name + " " + b.Str() + " and " + characters[j].name + " " +
                               characters[j].box.Str(),
                           characters[i].name + characters[j].name);
    }
}

// ---------------------------------------------------------------- shapes and states

struct Shape {
    const char* name;
    float w, h;
};
const Shape kShapes[] = {{"360x640", 360, 640},     {"390x844", 390, 844},     {"540x960", 540, 960},
                         {"1080x1920", 1080, 1920}, {"1080x2400", 1080, 2400}, {"844x390", 844, 390},
                         {"1280x720", 1280, 720},   {"768x1024", 768, 1024}};

// A new player past the first-run card, with the tutorial over.
const std::vector<std::string> kPlaying = {"frames 130",
                                           "type Game/Canvas/StartUI/Card/InputName Ada",
                                           "press Game/Canvas/StartUI/Card/BtnGirl",
                                           "press Game/Canvas/StartUI/Card/BtnStart",
                                           "set tutorialShowing 6",
                                           "call ShowTutorials ButtonUpgrade",
                                           "frames 30"};

struct State {
    const char* name;
    Screen screen;
    std::vector<std::string> lines; // after kPlaying unless `fromBoot`
    bool fromBoot = false;
    // Then, for what no command brings on at once: a call into the screen, and more lines.
    std::function<void()> hook = nullptr;
    std::vector<std::string> after = {};
};

RewardUI* Reward() {
    return UIManager::Instance ? UIManager::Instance->rewardUI : nullptr;
}
// The three count-downs of boosts granted (auto-click, double muscle, double hand).
void ThreeCountDowns() {
    if (RewardUI* r = Reward()) {
        r->ShowNotifTime(r->iconTimes[0], 60);
        r->ShowNotifTime(r->iconTimes[1], 60);
        r->ShowNotifTime(r->iconTimes[2], 45);
    }
}
void MultiSellOffered() {
    if (RewardUI* r = Reward()) r->ShowMultiSell(true);
}
void CentreCard() {
    if (RewardUI* r = Reward()) r->ShowCenterAds();
}
void ItemOfferCard() {
    if (UIManager::Instance && UIManager::Instance->offerUI) UIManager::Instance->offerUI->ShowItemOffer();
}
void InterstitialCountDown() {
    if (UIManager::Instance) UIManager::Instance->ShowTimeShowInterAds();
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

const std::vector<std::string> kFirstCard = {"frames 130", "type Game/Canvas/StartUI/Card/InputName Ada",
                                             "press Game/Canvas/StartUI/Card/BtnGirl",
                                             "press Game/Canvas/StartUI/Card/BtnStart", "frames 20"};
// Tools that unlock the battle, the reward buttons, the multi-sell and the centre offers.
const std::vector<std::string> kManyTools = {
    "set gold 100000",       "call BuyNewLiftTool 1",  "call GetNewLiftTool 2",
    "call GetNewLiftTool 3", "call GetNewLiftTool 5",  "call GetNewLiftTool 6",
    "call GetNewLiftTool 7", "call GetNewLiftTool 10", "seconds 1"};
// A relaunch (the reward buttons come with it), the welcome-back card claimed if it shows.
const std::vector<std::string> kRelaunch = {"pause", "restart", "frames 132",
                                            "? press Game/Canvas/OfflineUI/Card/BtnClaim", "seconds 1.5"};
const std::vector<std::string> kBattleOpen = {"call GetNewLiftTool 2", "call GetNewLiftTool 5", "seconds 1",
                                              "press Game/Canvas/MainUI/BtnBattle", "seconds 1"};

const std::vector<State>& States() {
    static const std::vector<State> states = {
        {"first run", Screen::Other, {"frames 130"}, true},
        {"first run, name typed",
         Screen::Other,
         {"frames 130", "type Game/Canvas/StartUI/Card/InputName Ada",
          "press Game/Canvas/StartUI/Card/BtnGirl", "frames 10"},
         true},
        {"tutorial 0: tap to lift", Screen::Main, kFirstCard, true},
        {"tutorial 1: sell", Screen::Main,
         Join({kFirstCard, {"set lift 20", "call FinishLift", "seconds 1"}}), true},
        {"tutorial 2: buy", Screen::Main,
         Join({kFirstCard,
               {"set lift 20", "call FinishLift", "frames 20", "tap Game/Canvas/MainUI/BtnSell",
                "seconds 1"}}),
         true},
        {"tutorial 4: open upgrades", Screen::Main,
         Join({kFirstCard,
               {"set lift 20", "call FinishLift", "frames 20", "tap Game/Canvas/MainUI/BtnSell", "frames 20",
                "tap Game/Canvas/MainUI/LiftingTool/BtnBuy", "frames 20", "set lift 20", "call FinishLift",
                "tap Game/Canvas/MainUI/BtnSell", "seconds 1"}}),
         true},
        {"tutorial 5: upgrade", Screen::Other,
         Join({kFirstCard,
               {"set lift 20", "call FinishLift", "frames 20", "tap Game/Canvas/MainUI/BtnSell", "frames 20",
                "tap Game/Canvas/MainUI/LiftingTool/BtnBuy", "frames 20", "set lift 20", "call FinishLift",
                "tap Game/Canvas/MainUI/BtnSell", "frames 20", "tap Game/Canvas/MainUI/BtnUpgrade",
                "seconds 1"}}),
         true},
        {"main", Screen::Main, {"set gold 100000", "seconds 1"}},
        {"main, everything shown",
         Screen::Main,
         Join({kManyTools, kRelaunch, {"set gold 100000"}}),
         false,
         [] {
             ThreeCountDowns();
             MultiSellOffered();
             CentreCard();
         },
         {"seconds 1"}},
        {"main, multi-sell offered", Screen::Main, kManyTools, false, MultiSellOffered, {"seconds 1"}},
        {"main, centre card", Screen::Main, Join({kManyTools, {"seconds 21"}})},
        {"main, three count-downs", Screen::Main, {"seconds 1"}, false, ThreeCountDowns, {"seconds 1"}},
        {"main, banner up", Screen::Main, Join({kRelaunch, {"seconds 30"}})},
        {"main, a tall player", Screen::Main, {"set lift 55000000", "seconds 3"}},
        {"upgrade panel, banner up", Screen::Other,
         Join({kRelaunch, {"seconds 30", "press Game/Canvas/MainUI/BtnUpgrade", "seconds 1"}})},
        {"battle: start, banner up", Screen::Battle, Join({kRelaunch, {"seconds 30"}, kBattleOpen})},
        {"upgrade panel",
         Screen::Other,
         {"set gold 100000", "press Game/Canvas/MainUI/BtnUpgrade", "seconds 1"}},
        {"bag: tools",
         Screen::Other,
         {"set gold 100", "press Game/Canvas/MainUI/LiftingTool/BtnBuy", "press Game/Canvas/MainUI/BtnBag",
          "seconds 1"}},
        {"bag: skins",
         Screen::Other,
         {"set gold 100", "press Game/Canvas/MainUI/LiftingTool/BtnBuy", "press Game/Canvas/MainUI/BtnBag",
          "seconds 0.5", "press Game/Canvas/PnlBag/Card/BtnShowSkin", "seconds 1"}},
        {"leaderboard",
         Screen::Other,
         {"set lift 55000000", "press Game/Canvas/MainUI/RankBadge", "seconds 1"}},
        {"settings", Screen::Other, {"press Game/Canvas/MainUI/BtnSetting", "seconds 1"}},
        {"offers card",
         Screen::Other,
         {"set gold 110", "frames 1", "press Game/Canvas/MainUI/LiftingTool/BtnBuy",
          "press Game/Canvas/MainUI/LiftingTool/BtnBuy", "seconds 10.5"}},
        {"item offer card",
         Screen::Other,
         {"set gold 1000", "call BuyNewLiftTool 1", "seconds 1"},
         false,
         ItemOfferCard,
         {"seconds 1"}},
        {"interstitial count-down", Screen::Main, {"seconds 1"}, false, InterstitialCountDown, {"seconds 1"}},
        {"bag: many tools", Screen::Other,
         Join({kManyTools, {"press Game/Canvas/MainUI/BtnBag", "seconds 1"}})},
        {"advertisement card",
         Screen::Other,
         {"press Game/Canvas/MainUI/BtnUpgrade", "seconds 0.5",
          "press Game/Canvas/PnlUpgrade/Card/Content/LiftSpeed/BtnAds", "seconds 1"}},
        {"welcome back",
         Screen::Other,
         {"set gold 100000", "call BuyNewLiftTool 1", "call UpgradeItem OfflineIncome", "pause",
          "clock +12610", "restart", "frames 132", "seconds 1"}},
        {"battle: start", Screen::Battle, kBattleOpen},
        {"battle: mid-fight", Screen::Battle,
         Join({kBattleOpen,
               {"press Game/Canvas/BattleUI/StartBattle/BtnFight", "frames 3", "tap", "seconds 0.9", "tap",
                "seconds 0.9", "tap", "seconds 10"}})},
        {"battle: finish", Screen::Battle,
         Join({kBattleOpen,
               {"press Game/Canvas/BattleUI/StartBattle/BtnFight", "frames 3", "tap", "seconds 27"}})},
    };
    return states;
}

TEST(Composition, EveryScreenOnEveryShapeIsComposed) {
    ASSERT_TRUE(TheInk().Loaded()) << "DejaVu Sans is needed to measure the texts (fonts-dejavu-core)";
    Report report;
    for (const Shape& shape : kShapes)
        for (const State& state : States()) {
            testing_support::DrivenGame b(shape.w, shape.h);
            report.shape = shape.name;
            report.state = state.name;
            std::string failed = b.Run(state.fromBoot ? state.lines : Join({kPlaying, state.lines}));
            if (failed.empty() && state.hook) {
                state.hook();
                failed = b.Run(state.after);
            }
            if (!failed.empty()) {
                report.Add("could not reach the state", failed);
                continue;
            }
            eng::World& world = b.game.world();
            const json stage = host::StageStateJson(world);
            CheckControls(world, state.screen, stage, report);
            CheckStage(world, state.screen, stage, report);
        }
    EXPECT_TRUE(report.entries.empty()) << report.Text();
}

// Every weight of the catalog in the hands: held where the hands grip it, below the counters and
// whole on the screen, upright and in landscape.
TEST(Composition, EveryWeightIsHeldInTheHandsAndOnTheScreen) {
    Report report;
    report.merge = false; // each weight has its own size
    for (const Shape& shape : {Shape{"540x960", 540, 960}, Shape{"844x390", 844, 390}}) {
        testing_support::DrivenGame b(shape.w, shape.h);
        report.shape = shape.name;
        report.state = "start";
        if (const std::string failed = b.Run(kPlaying); !failed.empty()) {
            report.Add("could not start", failed);
            continue;
        }
        const size_t tools = GameConfig::Instance ? GameConfig::Instance->gameTools.liftTools.size() : 0;
        EXPECT_EQ(tools, 40u);
        for (size_t i = 0; i < tools; ++i) {
            const std::string index = std::to_string(i);
            report.state = "weight " + index + " (" + GameConfig::Instance->gameTools.liftTools[i].name + ")";
            const std::string failed =
                b.Run({"? call GetNewLiftTool " + index, "call EquipToolOwned " + index, "seconds 2"});
            if (!failed.empty()) {
                report.Add("could not hold it", failed);
                continue;
            }
            const json stage = host::StageStateJson(b.game.world());
            if (stage["tool"].is_null()) report.Add("weight out of grip", "no weight in the hands", "none");
            CheckStage(b.game.world(), Screen::Main, stage, report, false);
        }
    }
    EXPECT_TRUE(report.entries.empty()) << report.Text();
}

} // namespace
