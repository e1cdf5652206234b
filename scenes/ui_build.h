// ui_build.h: small helpers the screens use to build their UI objects in code, the way an editor
// would lay them out: a rectangle, an image, a text, a button.
#pragma once
#include "engine/ui.h"
#include "engine/world.h"

#include <string>

namespace scenes {

// Where an element sits in its parent: anchors, pivot, size and anchored position.
struct Place {
    eng::Vec2 anchorMin{0.5f, 0.5f};
    eng::Vec2 anchorMax{0.5f, 0.5f};
    eng::Vec2 pivot{0.5f, 0.5f};
    eng::Vec2 size{100, 100};
    eng::Vec2 position{0, 0};
};

// Centred at a point of the parent (anchor fractions), with a size.
inline Place At(float ax, float ay, float w, float h, float x = 0, float y = 0) {
    return Place{{ax, ay}, {ax, ay}, {0.5f, 0.5f}, {w, h}, {x, y}};
}
// Stretched over the whole parent, inset by a margin.
inline Place Fill(float inset = 0) { return Place{{0, 0}, {1, 1}, {0.5f, 0.5f}, {-2 * inset, -2 * inset}, {0, 0}}; }

inline eng::GameObject* Rect(eng::World& w, eng::GameObject* parent, const std::string& name, const Place& p) {
    eng::GameObject* o = w.CreateObject(name, parent);
    o->AddComponent<eng::RectTransform>()->Set(p.anchorMin, p.anchorMax, p.pivot, p.size, p.position);
    return o;
}

inline eng::Image* AddImage(eng::GameObject* o, const std::string& sprite, eng::Color color, bool raycast = true) {
    auto* img = o->AddComponent<eng::Image>();
    img->sprite = sprite;
    img->color = color;
    img->raycastTarget = raycast;
    return img;
}

inline eng::GameObject* ImageObj(eng::World& w, eng::GameObject* parent, const std::string& name, const Place& p,
                                 const std::string& sprite, eng::Color color, bool raycast = false) {
    eng::GameObject* o = Rect(w, parent, name, p);
    AddImage(o, sprite, color, raycast);
    return o;
}

inline eng::Text* TextObj(eng::World& w, eng::GameObject* parent, const std::string& name, const Place& p,
                          const std::string& text, int fontSize, eng::Color color,
                          eng::TextAlignment align = eng::TextAlignment::MiddleCenter) {
    eng::GameObject* o = Rect(w, parent, name, p);
    auto* t = o->AddComponent<eng::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = align;
    t->raycastTarget = false;
    return t;
}

// A button: a rounded image that takes the press, and a label child named "Label".
inline eng::Button* ButtonObj(eng::World& w, eng::GameObject* parent, const std::string& name, const Place& p,
                              eng::Color color, const std::string& label, int fontSize, eng::Color labelColor,
                              const std::string& sprite = "ui/rounded") {
    eng::GameObject* o = Rect(w, parent, name, p);
    AddImage(o, sprite, color, true);
    auto* b = o->AddComponent<eng::Button>();
    if (!label.empty()) TextObj(w, o, "Label", Fill(), label, fontSize, labelColor);
    return b;
}

} // namespace scenes
