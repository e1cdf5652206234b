// ad_button.h: a button that costs the player a rewarded advertisement. While none is ready the
// button cannot be pressed, greys out and carries a "LOADING…" tag; it comes back the moment one
// has loaded.
#pragma once
#include "engine/ui.h"
#include "engine/world.h"

namespace scenes {

// Puts the advertisement status and its loading tag on `button`.
void NeedsRewardedAd(eng::World& w, eng::Button* button);

} // namespace scenes
