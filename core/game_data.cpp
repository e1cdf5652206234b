#include "core/game_data.h"

#include "core/game_events.h"

#include <algorithm>
#include <cctype>

void GameData::SetHighScore(float v) {
    highScore = v;
    GameEvents::OnHighScoreChangeMethod();
}

bool IsBlankText(std::string_view utf8) {
    size_t i = 0;
    while (i < utf8.size()) {
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        uint32_t cp = 0;
        size_t length = 0;
        if (b0 < 0x80) {
            cp = b0, length = 1;
        } else if ((b0 & 0xE0) == 0xC0) {
            cp = b0 & 0x1Fu, length = 2;
        } else if ((b0 & 0xF0) == 0xE0) {
            cp = b0 & 0x0Fu, length = 3;
        } else {
            return false; // four-byte characters hold no white space; anything else is malformed
        }
        if (i + length > utf8.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            const auto b = static_cast<unsigned char>(utf8[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (b & 0x3Fu);
        }
        const bool space = (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
                           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
                           cp == 0x205F || cp == 0x3000;
        if (!space) return false;
        i += length;
    }
    return true;
}

std::string GameData::Name() const {
    if (!_name || IsBlankText(*_name)) return "Player";
    return *_name;
}
