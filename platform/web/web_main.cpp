// tallorder (web): the game in a browser tab. The page (shell.html) loads the balance tables and
// the fonts, the saves' folder is mounted on IndexedDB and read back before the game boots, then
// the browser calls one frame per animation frame. In the worker of a first visit
// (platform/web/warm.js) the same code plays the rehearsal only, then ends.
#include "engine/log.h"
#include "platform/host/session.h"
#include "platform/web/web_game.h"

#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

// clang-format off
// The player's game booted (its loading screen runs under the page's cover).
EM_JS(void, tallorder_page_started, (double rehearsalMs), {
    if (Module.tallorderStarted) Module.tallorderStarted(rehearsalMs);
});
// How far the start has gone (0 to 1), for the cover's bar.
EM_JS(void, tallorder_page_progress, (double done), {
    if (Module.tallorderProgress) Module.tallorderProgress(done);
});
// The first frame of play is drawn: the cover goes with this animation frame.
EM_JS(void, tallorder_page_playable, (), {
    if (Module.tallorderPlayable) Module.tallorderPlayable();
});
// A moment of the start, for the page's figures (window.tallorderTimes).
EM_JS(void, tallorder_page_mark, (const char* name), {
    if (window.tallorderTimes) window.tallorderTimes[UTF8ToString(name)] = performance.now();
});
// Why the game cannot start, on the page's cover.
EM_JS(void, tallorder_page_message, (const char* text), {
    if (Module.tallorderMessage) Module.tallorderMessage(UTF8ToString(text));
    else console.error(UTF8ToString(text));
});
// Whether the page was opened with ?record (the session is written down).
EM_JS(int, tallorder_page_records, (), { return Module.tallorderRecord ? 1 : 0; });
// clang-format on

namespace {

constexpr const char* kSaveFolder = "/save";
std::unique_ptr<web::WebGame> game;

// The page was told the player's game started (after the rehearsal), and that its first frame of
// play is drawn: the cover stays over the canvas until then, its bar following the start.
bool announced = false;
bool graphics = false;
bool mainIn = false;
bool playable = false;
double shownProgress = -1;

void Frame(void*) {
    if (!game) return;
    game->Frame(emscripten_get_now());
    if (!game->StartError().empty()) {
        tallorder_page_message(("Tall Order cannot start: " + game->StartError()).c_str());
        emscripten_cancel_main_loop();
        return;
    }
    if (!announced && !game->Rehearsing() && game->FramesRun() > 0) {
        announced = true;
        tallorder_page_started(game->RehearsalMs());
    }
    if (!graphics && game->GraphicsReady()) {
        graphics = true;
        tallorder_page_mark("graphics");
    }
    if (playable) return;
    if (!mainIn && game->MainSceneIn()) {
        mainIn = true;
        tallorder_page_mark("main");
    }
    const double done = game->StartProgress();
    if (done >= shownProgress + 0.01 || done >= 1) {
        shownProgress = done;
        tallorder_page_progress(done);
    }
    if (game->Playable()) {
        playable = true;
        tallorder_page_playable();
    }
}

} // namespace

// clang-format off
EM_JS(void, tallorder_mount_saves, (const char* folder), {
    const path = UTF8ToString(folder);
    try { FS.mkdir(path); } catch (e) {}
    FS.mount(IDBFS, {}, path);
    FS.syncfs(true, (err) => {
        if (err) console.warn("saves: the browser's storage could not be read; starting fresh", err);
        // Quick copies of saves whose write-through did not finish (the tab closed at once).
        try {
            const copies = JSON.parse(localStorage.getItem("tallorder.saves:" + path) || "{}") || {};
            for (const name of Object.keys(copies)) {
                if (name.includes("/") || name.startsWith(".")) continue;
                const text = atob(copies[name].data || "");
                const bytes = new Uint8Array(text.length);
                for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
                FS.writeFile(path + "/" + name, bytes);
            }
        } catch (e) { console.warn("saves: the quick copies could not be read", e); }
        Module._tallorder_web_start();
    });
});
// clang-format on

web::WebGame* WebGameForHook() { return game.get(); }

// clang-format off
// Whether this is the worker of a first visit (warm.js), and what it tells the page.
EM_JS(int, tallorder_warm_here, (), { return typeof WorkerGlobalScope !== "undefined" && Module.tallorderWarm ? 1 : 0; });
EM_JS(int, tallorder_warm_side, (int tall), { return tall ? Module.tallorderWarm.height : Module.tallorderWarm.width; });
EM_JS(void, tallorder_warm_told, (double done), { Module.tallorderWarmProgress(done); });
EM_JS(void, tallorder_warm_over, (), { Module.tallorderWarmDone(); });
// clang-format on

namespace {

// The rehearsal in the worker: every line at once (nothing else waits on this thread), its
// progress told after each slice.
void Warm() {
    web::WebOptions options;
    options.game.shippedDir = "/data";
    options.game.dataDir = "/rehearsal";
    options.game.now = host::MachineLocalNow();
    options.warmOnly = true;
    options.warmWidth = tallorder_warm_side(0);
    options.warmHeight = tallorder_warm_side(1);
    std::string error;
    game = web::WebGame::Open(options, &error);
    if (!game) {
        tallorder_page_message(("warm-up: " + error).c_str());
        return;
    }
    while (game->Rehearsing()) {
        game->Frame(emscripten_get_now());
        tallorder_warm_told(game->RehearsalDone());
    }
    tallorder_warm_over();
}

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void tallorder_web_start() {
    if (game) return;
    tallorder_page_mark("mounted");
    web::WebOptions options;
    options.game.shippedDir = "/data";
    options.game.dataDir = kSaveFolder;
    options.game.now = host::MachineLocalNow();
    options.record = tallorder_page_records() != 0;
    std::string error;
    game = web::WebGame::Open(options, &error);
    if (!game) {
        tallorder_page_message(("Tall Order cannot start: " + error).c_str());
        return;
    }
    tallorder_page_mark("opened");
    emscripten_set_main_loop_arg(&Frame, nullptr, 0, 0);
    // The first frame at once, not at the next animation frame: it starts the loading screen's
    // wait.
    Frame(nullptr);
}

int main() {
    if (tallorder_warm_here()) {
        Warm();
        return 0;
    }
    tallorder_mount_saves(kSaveFolder);
    return 0;
}
