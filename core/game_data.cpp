#include "core/game_data.h"

#include "core/game_events.h"

#include <algorithm>
#include <cctype>

void GameData::SetHighScore(float v) {
    highScore = v;
    GameEvents::OnHighScoreChangeMethod();
}

std::string GameData::Name() const {
    if (!_name) return "Player";
    const bool blank = std::all_of(_name->begin(), _name->end(), [](unsigned char c) { return std::isspace(c) != 0; });
    return blank ? "Player" : *_name;
}
