// web_driver_hook.cpp: the page's test hook. Module.tallorderCommand(line) plays one command of
// the script driver (docs/headless.md) on the running game and answers its JSON reply as text, so
// a browser test reads the same `state` as a headless run and can drive the same commands.
#include "platform/host/script_driver.h"
#include "platform/web/web_game.h"

#include <emscripten.h>

#include <memory>
#include <string>

web::WebGame* WebGameForHook();

namespace {

// The running tab as the driver sees a game.
class TabHost final : public host::GameHost {
public:
    explicit TabHost(web::WebGame& game) : game_(game) {}
    eng::World& world() override { return game_.world(); }
    void Frames(int count) override { game_.FixedFrames(count, FrameTime()); }
    float FrameTime() const override { return game_.options().game.frameTime; }
    void Restart() override { game_.Restart(); }
    const eng::EventTimeline& Events() override { return game_.services().timeline; }
    void SetNetworkReachable(bool reachable) override { game_.services().reachability.forcedOffline = !reachable; }
    eng::SimulatedAdsSdk* SimulatedAds() override { return &game_.services().ads; }
    eng::ManualClock& localClock() override { return game_.services().clock; }

private:
    web::WebGame& game_;
};

std::unique_ptr<TabHost> tabHost;
std::unique_ptr<host::ScriptDriver> driver;
std::string reply;

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* tallorder_web_command(const char* line) {
    web::WebGame* game = WebGameForHook();
    if (!game || !line) return "{\"ok\":false,\"error\":\"the game is not running\"}";
    if (!driver) {
        tabHost = std::make_unique<TabHost>(*game);
        driver = std::make_unique<host::ScriptDriver>(*tabHost);
    }
    const nlohmann::json answer = driver->Execute(line);
    reply = answer.is_null() ? std::string("null") : answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return reply.c_str();
}
