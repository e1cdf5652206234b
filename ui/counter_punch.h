// counter_punch.h: how a counter of the HUD answers a change of its number. The number punches
// (it grows and settles back in about a fifth of a second) and, when the new value is far from the
// old one, rolls there: it counts through the values between over a third of a second.
//
// The rules write the counter's text; this only shows the way to it. Whoever writes the text
// calls Changed right after, with the value the text was made from: the roll starts from what is
// shown and ends on that very text, unchanged. Between the two the label holds the values on the
// way, written with the counters' own short form.
#pragma once
#include "engine/object.h"
#include "engine/ui_fwd.h"

#include <cstdint>
#include <string>

class CounterPunch : public eng::Component {
public:
    eng::Text* label = nullptr; // the number, on this object (set by the scene)

    static constexpr float kPunchScale = 1.2f;
    static constexpr float kPunchUpSeconds = 0.07f;
    static constexpr float kPunchDownSeconds = 0.13f;
    static constexpr float kRollSeconds = 0.35f;
    // A change rolls when it is at least kRollLeast and at least kRollShare of the larger of the
    // two values: a lift's few points punch, a sale's jump rolls.
    static constexpr int64_t kRollLeast = 10;
    static constexpr double kRollShare = 0.2;

    static bool RollsBetween(int64_t from, int64_t to);

    // The label was just written with the text of `value`. The first value a counter is given
    // shows as it is; a later one whose text differs from the last punches, and rolls when far.
    void Changed(int64_t value);

    bool Rolling() const { return rolling_; }
    // The value the label ends on.
    int64_t Target() const { return to_; }
    // The value shown now (on the way while rolling).
    int64_t Shown() const { return shown_; }

private:
    void ShowAt(float progress);
    std::string final_; // the text the rules wrote, shown again when the roll ends
    std::string path_;  // this object's path, for the answers told (found once)
    int64_t from_ = 0, to_ = 0, shown_ = 0;
    bool seen_ = false;
    bool rolling_ = false;
};
