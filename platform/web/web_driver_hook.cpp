// web_driver_hook.cpp: the page's test hook. Module.tallorderCommand(line) plays one command of
// the script driver (docs/headless.md) on the running game and answers its JSON reply as text, so
// a browser test reads the same `state` as a headless run and can drive the same commands.
#include "platform/host/memory_report.h"
#include "platform/host/script_driver.h"
#include "platform/render/gpu_memory.h"
#include "platform/web/tab_host.h"
#include "platform/web/web_game.h"

#include <emscripten.h>

#include <memory>
#include <string>

web::WebGame* WebGameForHook();

namespace {

std::unique_ptr<web::TabHost> tabHost;
std::unique_ptr<host::ScriptDriver> driver;
std::string reply;

// What the page's renderer holds in WebGL, for the driver's `memory`.
host::GpuUse PageGpu() { return host::KnownGpuUse(render::GpuMemoryUse()); }

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* tallorder_web_command(const char* line) {
    web::WebGame* game = WebGameForHook();
    if (!game || !line) return "{\"ok\":false,\"error\":\"the game is not running\"}";
    if (game->Rehearsing()) return "{\"ok\":false,\"error\":\"the game is still starting\"}";
    if (!driver) {
        host::SetGpuReader(&PageGpu);
        tabHost = std::make_unique<web::TabHost>(*game);
        driver = std::make_unique<host::ScriptDriver>(*tabHost);
    }
    if (host::Recorder* recorder = game->recorder()) recorder->Command(line);
    const nlohmann::json answer = driver->Execute(line);
    reply = answer.is_null() ? std::string("null") : answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return reply.c_str();
}
