#include "platform/headless/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CommandLineAds, TheSimulatedAdvertisementsOutcomeIsAnOption) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        eng::AdOutcome outcome;
    };
    const Case cases[] = {
        {{}, true, eng::AdOutcome::Fill},
        {{"--ads", "fill"}, true, eng::AdOutcome::Fill},
        {{"--ads", "none"}, true, eng::AdOutcome::None},
        {{"--ads", "fail"}, true, eng::AdOutcome::Fail},
        {{"--ads", "ready"}, false, eng::AdOutcome::Fill},
        {{"--ads"}, false, eng::AdOutcome::Fill},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args.back());
        headless::CommandLine cl;
        cl.game.dataDir = "unused";
        const auto error = headless::ParseCommandLine(c.args, cl);
        EXPECT_EQ(!error.has_value(), c.ok);
        if (error) EXPECT_EQ(*error, "--ads needs fill, none or fail");
        else EXPECT_EQ(cl.game.ads, c.outcome);
    }
}

} // namespace
