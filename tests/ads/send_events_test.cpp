/*
 * Checks the names under which custom events reach the two services, with one recorder standing in
 * for both.
 */
#include "ads/send_events.h"

#include "engine/services_headless.h"

#include <gtest/gtest.h>

namespace {

TEST(SendEvents, SpacesBecomeUnderscoresInBothServices) {
    eng::RecordingEvents events;
    eng::Services services;
    services.analytics = &events;
    services.attribution = &events;
    eng::SetCurrentServices(&services);
    SendEvents::CustomEvent("Bag_equip_weight_Iron Bar");
    SendEvents::CustomEvent("ad_reward_shown_X2 Battle");
    // The services are locals of this test, so the global pointer is cleared before they are
    // destroyed.
    eng::SetCurrentServices(nullptr);
    // Two calls to two services give four records, analytics first in the pair checked.
    ASSERT_EQ(events.events.size(), 4u);
    EXPECT_EQ(events.events[0].sink, "analytics");
    EXPECT_EQ(events.events[0].name, "Bag_equip_weight_Iron_Bar");
    EXPECT_TRUE(events.events[0].params.empty());
    EXPECT_EQ(events.events[1].sink, "attribution");
    EXPECT_EQ(events.events[1].name, "Bag_equip_weight_Iron_Bar");
    EXPECT_EQ(events.events[3].name, "ad_reward_shown_X2_Battle");
}

} // namespace
