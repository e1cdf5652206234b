// replay.cpp: a recording played back on the headless game, its states compared.
#include "platform/headless/replay.h"

#include "engine/utf8.h"
#include "platform/headless/headless_game.h"
#include "platform/host/script_driver.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace headless {

using json = nlohmann::json;
using host::RecordedEntry;
using host::Recording;
using host::SavedFile;

// The message goes in for both Error and Differs, while frame, field and the two values go in for
// Differs alone, since they mean nothing until a comparison has failed. A run that agrees gives
// just the replay, frames and checks keys.
json ReplayResult::Json() const {
    json j{{"replay", outcome == Outcome::Same ? "same" : outcome == Outcome::Differs ? "differs" : "error"},
           {"frames", frames}, {"checks", checks}};
    if (outcome != Outcome::Same) j["message"] = message;
    if (outcome == Outcome::Differs) {
        j["frame"] = frame;
        j["field"] = field;
        j["recorded"] = recorded;
        j["replayed"] = replayed;
    }
    return j;
}

namespace {

// By default nlohmann's dump throws on text that is not UTF-8; replacing the bad bytes lets a
// difference in such a text still be reported.
std::string Dump(const json& v) { return v.dump(-1, ' ', false, json::error_handler_t::replace); }

// A fresh folder of our own for the replay's saves.
std::optional<std::string> MakeTempFolder() {
    // The error_code form keeps a missing temp folder from throwing. mkdtemp then writes the
    // unique letters over the X's inside pattern, so pattern itself is the path to hand back.
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "tallorder-replay-XXXXXX").string();
    if (ec || !::mkdtemp(pattern.data())) return std::nullopt;
    return pattern;
}

// Compares the fields; the first that differs (in name order) goes into the result.
bool SameFields(const json& recorded, const json& replayed, uint64_t frame, ReplayResult& r) {
    // The union of both sides' names, so a field that only one side has is compared too, and the
    // set's order makes the field reported first the same on every run.
    std::set<std::string> names;
    for (const json* side : {&recorded, &replayed})
        for (auto it = side->begin(); it != side->end(); ++it) names.insert(it.key());
    for (const std::string& name : names) {
        // A missing field stands in as the text "(none)", so it differs from a number, a boolean
        // or null on the other side and reads clearly in the message.
        const json a = recorded.contains(name) ? recorded[name] : json("(none)");
        const json b = replayed.contains(name) ? replayed[name] : json("(none)");
        if (a == b) continue;
        r.outcome = ReplayResult::Outcome::Differs;
        r.frame = frame;
        r.field = name;
        r.recorded = a;
        r.replayed = b;
        r.message = "frame " + std::to_string(frame) + ": " + name + " differs: recorded " + Dump(a) + ", replayed " +
                    Dump(b);
        return false;
    }
    return true;
}

// A missing object, or one without an InputField, counts as a difference and not as an error: the
// replayed game has taken another course than the recorded one.
void ApplyEdit(eng::World& world, const RecordedEntry& e, ReplayResult& r) {
    eng::GameObject* object = world.Find(e.field);
    eng::InputField* field = object ? object->GetComponent<eng::InputField>() : nullptr;
    if (!field) {
        r.outcome = ReplayResult::Outcome::Differs;
        r.frame = e.frame;
        r.field = "edit";
        r.recorded = eng::ToValidUtf8(e.field);
        r.replayed = nullptr;
        r.message = "frame " + std::to_string(e.frame) + ": the recording edits the input field " +
                    eng::ToValidUtf8(e.field) + ", which the replay does not have";
        return;
    }
    // Any word other than type and set ends the edit.
    if (e.what == "type") field->Type(e.text);
    else if (e.what == "set") field->SetText(e.text);
    else field->EndEdit();
}

// Boots a game of its own and walks the entries in order. Frames between entries run at the
// header's frame time: with ran at 2 and an entry at frame 5, three plain frames run first. The
// game is local, so it has ended by the time Replay removes the folder.
void Play(const Recording& rec, const host::Options& options, int every, ReplayResult& r) {
    Game game(options);
    game.SetNetworkReachable(rec.header.network);
    host::ScriptDriver driver(game);
    uint64_t ran = 0;
    for (const RecordedEntry& e : rec.entries) {
        for (; ran < e.frame; ++ran) game.Frames(1);
        r.frames = ran;
        switch (e.kind) {
        case RecordedEntry::Kind::Command:
            // The reply is dropped; whatever the command did or failed to do shows in the states
            // compared later.
            driver.Execute(e.text);
            break;
        case RecordedEntry::Kind::Edit:
            ApplyEdit(game.world(), e, r);
            break;
        case RecordedEntry::Kind::Notice:
            if (e.text == "quit") game.world().ApplicationQuit();
            else game.world().ApplicationPause(e.text == "pause");
            break;
        case RecordedEntry::Kind::Network:
            game.SetNetworkReachable(e.network);
            break;
        case RecordedEntry::Kind::Run:
            // The input must be in place before the step that reads it, and the recorded clock is
            // set after that step, ready for the next one.
            if (e.input) game.world().input() = *e.input;
            game.Step(e.seconds.value_or(rec.header.frameTime));
            if (e.clock) game.services().clock.Set(eng::DateTime{*e.clock, eng::DateTimeKind::Local});
            // A Run entry at frame 10 is the eleventh frame, so ran becomes 11 and an entry at
            // frame 11 needs no filling in.
            r.frames = ++ran;
            break;
        case RecordedEntry::Kind::Check:
        case RecordedEntry::Kind::End:
            // With every at 120 and states kept each 60 frames, those at 60 and 180 are skipped.
            // The End state is compared whatever its frame.
            if (e.kind == RecordedEntry::Kind::End || e.frame % static_cast<uint64_t>(every) == 0) {
                ++r.checks;
                SameFields(e.fields, host::CheckedFields(game, host::ChecksGeometry(rec.header.backend)), e.frame, r);
            }
            break;
        }
        // Stops at the first difference, since later ones may just follow from it.
        if (r.outcome == ReplayResult::Outcome::Differs) return;
    }
    r.outcome = ReplayResult::Outcome::Same;
}

} // namespace

// The result starts as Error, so each early return needs only a message; Play alone sets another
// outcome.
ReplayResult Replay(const Recording& rec, const ReplayOptions& o) {
    ReplayResult r;
    const int every = o.checkEvery > 0 ? o.checkEvery : rec.header.checkEvery;
    // With states kept every 60 frames, 120 is accepted, 90 leaves a remainder of 30 and is
    // refused, and 0 takes the recording's own 60.
    if (every % rec.header.checkEvery != 0) {
        r.message = "the recording holds states every " + std::to_string(rec.header.checkEvery) +
                    " frames; --check-every takes a multiple of that";
        return r;
    }
    std::string dir = o.dataDir;
    const bool temporary = dir.empty();
    std::error_code ec;
    if (temporary) {
        std::optional<std::string> made = MakeTempFolder();
        if (!made) {
            r.message = "cannot make a temporary folder for the replay's saves";
            return r;
        }
        dir = *made;
    } else if (std::filesystem::exists(dir, ec) && !std::filesystem::is_empty(dir, ec)) {
        r.message = "the data folder " + dir + " is not empty (a replay starts from the recording's own saves)";
        return r;
    } else {
        std::filesystem::create_directories(dir, ec);
    }
    // The saves must be on disk before Play, because the game boots from this folder in its
    // constructor. Binary mode keeps the bytes as recorded.
    for (const SavedFile& f : rec.header.files) {
        std::ofstream out(std::filesystem::path(dir) / f.name, std::ios::binary | std::ios::trunc);
        out.write(f.bytes.data(), static_cast<std::streamsize>(f.bytes.size()));
        if (!out) {
            r.message = "cannot write the save file " + f.name + " into " + dir;
            // Leaves the loop and not the function, so that a temporary folder is still removed
            // below; the message then keeps Play from running.
            break;
        }
    }
    if (r.message.empty()) {
        host::Options options;
        options.dataDir = dir;
        options.shippedDir = o.shippedDir;
        options.seed = rec.header.seed;
        options.now = rec.header.now;
        options.frameTime = rec.header.frameTime;
        options.ads = rec.header.ads;
        options.screenWidth = rec.header.screenWidth;
        options.screenHeight = rec.header.screenHeight;
        Play(rec, options, every, r);
    }
    if (temporary) std::filesystem::remove_all(dir, ec);
    return r;
}

} // namespace headless
