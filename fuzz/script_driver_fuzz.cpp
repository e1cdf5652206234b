// script_driver_fuzz.cpp: feeds command lines to the script driver over the real game, booted once
// on a temporary data folder with the shipped tables. An input is a few lines (split on LF, a CR
// before it dropped, as tallorder-headless reads a script); each runs through a fresh driver, as
// one short script. Besides crashes, leaks and undefined behaviour (the sanitizers), it stops on
// any broken promise of the driver:
// - a line answers one JSON object {"cmd": text, "ok": true, "result": ...} or
//   {"cmd": text, "ok": false, "error": text}, or null exactly for a blank or comment line;
// - the reply serialises as JSON that is valid UTF-8 (strictly, with no byte replaced) and reads
//   back; its numbers are finite (the driver writes non-finite floats as text);
// - AnyFailed() says whether any line so far answered ok:false.
// Commands that run frames are bounded here, not by the driver: the game runs through a host that
// allows each input a few hundred frames and one relaunch, and ends a command that asks for more
// with an error (the driver answers it like any failed command). So one input never takes long,
// whatever count it names, and `quit` ends the input as it ends a script.
#include "engine/log.h"
#include "platform/headless/headless_game.h"
#include "platform/host/script_driver.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace {

using json = nlohmann::json;

constexpr int kFramesPerInput = 400;
constexpr int kRestartsPerInput = 1;
constexpr size_t kLinesPerInput = 24;

std::string Hex(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        char buf[5];
        std::snprintf(buf, sizeof buf, (c >= 0x20 && c < 0x7f && c != '\\') ? "%c" : "\\x%02x", c);
        out += buf;
    }
    return out;
}

void Check(bool ok, const char* what, std::string_view line, const json* reply = nullptr) {
    if (ok) return;
    std::fprintf(stderr, "broken promise: %s\nline: \"%s\"\n", what, Hex(line).c_str());
    if (reply) std::fprintf(stderr, "reply: %s\n", reply->dump(-1, ' ', true, json::error_handler_t::replace).c_str());
    std::abort();
}

// What a host that ran out of this input's allowance throws; the driver answers it as an error.
struct AllowanceSpent : std::exception {
    const char* what() const noexcept override { return "the fuzz harness's frame allowance for this input is spent"; }
};

// The game, with a frame and relaunch allowance per input.
class BoundedHost final : public host::GameHost {
  public:
    explicit BoundedHost(headless::Game& game) : game_(game) {}
    eng::World& world() override { return game_.world(); }
    void Frames(int count) override {
        const int run = std::clamp(count, 0, framesLeft_);
        framesLeft_ -= run;
        game_.Frames(run);
        if (run < count) throw AllowanceSpent{};
    }
    float FrameTime() const override { return game_.FrameTime(); }
    void Restart() override {
        if (restartsLeft_ == 0) throw AllowanceSpent{};
        --restartsLeft_;
        game_.Restart();
    }
    const eng::EventTimeline& Events() override { return game_.Events(); }
    void SetNetworkReachable(bool reachable) override { game_.SetNetworkReachable(reachable); }
    eng::ManualClock& localClock() override { return game_.localClock(); }
    eng::SimulatedAdsSdk* SimulatedAds() override { return game_.SimulatedAds(); }

  private:
    headless::Game& game_;
    int framesLeft_ = kFramesPerInput;
    int restartsLeft_ = kRestartsPerInput;
};

std::filesystem::path& DataFolder() {
    static std::filesystem::path folder;
    return folder;
}

headless::Game& TheGame() {
    static std::unique_ptr<headless::Game> game;
    if (!game) {
        std::string pattern = (std::filesystem::temp_directory_path() / "tallorder-driver-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("script_driver_fuzz: cannot make a temporary data folder");
            std::abort();
        }
        DataFolder() = pattern;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(DataFolder(), ec);
        });
        host::Options options;
        options.dataDir = pattern;
        options.now = eng::MakeDateTime(2024, 6, 1, 12, 0, 0, 0, eng::DateTimeKind::Local);
        game = std::make_unique<headless::Game>(options);
        game->Frames(130); // through the loading screen, to the first-run onboarding
    }
    return *game;
}

bool IsBlank(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

bool AllFinite(const json& value) {
    if (value.is_number_float()) return std::isfinite(value.get<double>());
    if (value.is_structured())
        for (const json& item : value)
            if (!AllFinite(item)) return false;
    return true;
}

void CheckReply(std::string_view line, const json& reply) {
    const size_t first = line.find_first_not_of(" \t");
    if (IsBlank(line) || line[first] == '#') Check(reply.is_null(), "a blank or comment line answers null", line, &reply);
    if (reply.is_null()) {
        // Only lines that have no command answer nothing (a comment may also start a quoted word).
        Check(line.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos || line.find('#') != std::string_view::npos,
              "a command answers a reply", line);
        return;
    }
    Check(reply.is_object(), "a reply is a JSON object", line, &reply);
    Check(reply.contains("cmd") && reply["cmd"].is_string(), "a reply names its command", line, &reply);
    Check(reply.contains("ok") && reply["ok"].is_boolean(), "a reply says whether it succeeded", line, &reply);
    if (reply["ok"].get<bool>())
        Check(reply.contains("result"), "a success carries a result", line, &reply);
    else
        Check(reply.contains("error") && reply["error"].is_string() && !reply["error"].get<std::string>().empty(),
              "a failure carries an error text", line, &reply);
    Check(AllFinite(reply), "a reply's numbers are finite", line, &reply);
    std::string text;
    try {
        text = reply.dump(); // strict: throws on bytes that are not UTF-8
    } catch (const json::exception&) {
        Check(false, "a reply serialises as valid UTF-8", line, &reply);
    }
    Check(json::accept(text), "a reply serialises as valid JSON", line, &reply);
    Check(json::parse(text) == reply, "a reply reads back as itself", line, &reply);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TheGame();
    eng::ResetLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    headless::Game& game = TheGame();
    BoundedHost host(game);
    host::ScriptDriver driver(host);
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    bool anyFalse = false;
    for (size_t n = 0; n < kLinesPerInput && !driver.QuitRequested(); ++n) {
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        json reply;
        try {
            reply = driver.Execute(line);
        } catch (const AllowanceSpent&) {
            break; // a driver that lets the host's refusal through: this input is over
        }
        CheckReply(line, reply);
        if (reply.is_object() && reply["ok"] == false) anyFalse = true;
        Check(driver.AnyFailed() == anyFalse, "AnyFailed() tells whether any line answered ok:false", line, &reply);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    // Recorders of a long run: keep memory flat across inputs.
    game.services().events.events.clear(); // the timeline keeps only its newest entries itself
    game.services().haptics.pulses.clear();
    game.services().audio.plays.clear();
    eng::ResetLog();
    return 0;
}
