// screen_standins.h: the panels the screen hub reaches that are not on screen yet. Each is the
// thinnest form of its screen: the hub's calls land here and do nothing (or remember what they
// were told), and a button that would open one is not shown. A screen that joins the game moves
// its class out of this file into its own.
#pragma once
#include "engine/object.h"

#include <cstdint>

// The reward buttons and the centre reward offer.
class RewardUI : public eng::Component {
public:
    eng::GameObject* btnAutoClick = nullptr;
    eng::GameObject* btnX2Muscle = nullptr;
    eng::GameObject* btnDoubleHand = nullptr;
    void OnStart() {}
    void OnUpdate() {}
    void OnBuyNewItem(int32_t /*index*/) {}
    void AutoClick() {}
    void DoubleHand() {}
    void X2Muscle() {}
};
