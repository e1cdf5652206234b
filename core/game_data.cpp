/*
 * Holds the parts of the player record that do more than store a value: raising events and keeping
 * the name well formed.
 */
#include "core/game_data.h"

#include "core/game_events.h"
#include "engine/utf8.h"

void GameData::SetHighScore(float v) {
    highScore = v;
    GameEvents::OnHighScoreChangeMethod();
}

bool IsBlankText(std::string_view utf8) {
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp = 0;
        const size_t length = eng::DecodeUtf8(utf8, i, cp);
        if (length == 0) return false; // malformed bytes are not white space
        const bool space = (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
                           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
                           cp == 0x205F || cp == 0x3000;
        if (!space) return false;
        i += length;
    }
    return true;
}

void GameData::SetName(OptionalText v) {
    // size() counts bytes, and 64 bytes cannot hold more than 64 code points, so short valid names
    // skip the conversion. Forty two-byte characters make 80 bytes and pass through it uncut.
    if (v && (v->size() > kMaxNameCodePoints || !eng::IsValidUtf8(*v)))
        *v = eng::ToValidUtf8(*v, kMaxNameCodePoints);
    name = std::move(v);
}

// The substitute is not stored; StoredName still returns the original.
std::string GameData::Name() const {
    if (!name || IsBlankText(*name)) return "Player";
    return *name;
}

void RaisePlayerFieldEvent(PlayerFieldEvent event) {
    switch (event) {
    case PlayerFieldEvent::None:
        return;
    case PlayerFieldEvent::LiftChange:
        GameEvents::OnLiftChangeMethod();
        return;
    case PlayerFieldEvent::GoldChange:
        GameEvents::OnGoldChangeMethod();
        return;
    }
}
