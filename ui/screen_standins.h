// screen_standins.h: the panels the screen hub reaches that are not on screen yet. Each is the
// thinnest form of its screen: the hub's calls land here and do nothing (or remember what they
// were told), and a button that would open one is not shown. A screen that joins the game moves
// its class out of this file into its own.
#pragma once
#include "engine/object.h"

#include <cstdint>

// Settings panel (music and vibration switches).
class SettingUI : public eng::Component {
public:
    void OnStart() {}
};

// The tutorial hand of the first session.
class Tutorial : public eng::Component {
public:
    void OnSstart() {}
};

// The timed offers of the main screen.
class OfferUI : public eng::Component {
public:
    void OnStart() {}
    void OnUpdate() {}
    void OnBuyNewItem(int32_t /*index*/, bool /*isBuy*/) {}
};

// The leaderboard panel.
class LeaderBoardUI : public eng::Component {
public:
    void ShowLeaderBoad() {}
};
