/*
 * Keeps the battery saver setting in memory and answers On from that copy. On and Set both call
 * Load first, which reads the file at most once per world, so asking often costs no file access;
 * Set also writes the new value back.
 */
#include "ui/battery_saver.h"

#include "engine/log.h"
#include "engine/services.h"
#include "engine/world.h"

namespace BatterySaver {
namespace {

struct Kept {
    const eng::World* world = nullptr; // the world it was read in; another reads it afresh
    bool on = false;
};
Kept kept;

// Reads the file once per world; the world's teardown forgets it.
void Load() {
    eng::World* world = eng::World::Current();
    if (!world) {
        kept = {};
        return;
    }
    if (kept.world == world) return;
    kept.world = world;
    kept.on = false;
    // Without this hook, a later world created at the same address would pass for the one already
    // read.
    world->AddTeardownHook([] { kept = {}; });
    if (!eng::HasCurrentServices() || !eng::CurrentServices().storage) return;
    const eng::NamedRead read = eng::CurrentServices().storage->ReadNamed(kFile, 16);
    if (read.status != eng::NamedRead::Status::Read) return;
    std::string_view text = read.bytes;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
    kept.on = text == "on";
}

} // namespace

bool On() {
    Load();
    return kept.on;
}

void Set(bool on) {
    // Loading first marks this world as read, so a later On keeps the new value instead of
    // replacing it from the file.
    Load();
    kept.on = on;
    if (!kept.world || !eng::HasCurrentServices() || !eng::CurrentServices().storage) return;
    const eng::NamedWrite write = eng::CurrentServices().storage->WriteNamedAtomically(kFile, on ? "on\n" : "off\n");
    if (!write.ok) eng::LogLine("settings: the battery saver could not be kept (" + write.reason + ")");
}

} // namespace BatterySaver
