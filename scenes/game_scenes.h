// game_scenes.h: the game's two scenes, built in code: "Loading" (the kept game object with the
// rule holder, screen hub, audio, pools and advertisements, plus the loading screen) and "Main"
// (the main-scene rule holder, the lift controller and the player's stage).
#pragma once

namespace eng {
class World;
}
class AudioManager;

namespace scenes {

inline constexpr const char* kLoadingScene = "Loading";
inline constexpr const char* kMainScene = "Main";

// Registers both scenes with the world and the teardown that resets the game's globals (event
// handlers, single instances), so a world that ends leaves nothing behind.
// With showFps the frame-rate label is shown over every screen.
void InstallGame(eng::World& world, bool showFps = false);

// Resets every global of the game: the event bus and the Instance fields.
void ResetGameGlobals();

// Gives the audio manager the game's sound effects and music tracks.
void SetUpSounds(AudioManager& audio);

} // namespace scenes
