// game_config.h: the rule holder that lives for the whole run. It loads the balance tables and
// the saves, starts the game, owns the player record, the catalogs, the music and haptic
// switches, the height score and the generated leaderboard.
#pragma once
#include "core/catalog.h"
#include "core/enums.h"
#include "core/game_data.h"
#include "engine/object.h"
#include "engine/single_instance.h"

#include <optional>
#include <string>
#include <vector>

class GameConfig : public eng::Component, public eng::SingleInstance<GameConfig> {
public:

    bool IsMusicOn = true;
    bool IsHapticOn = true;
    const std::string mainScene = "Main";
    Helper::GameMode gameMode = Helper::GameMode::Pause;
    Tools gameTools;
    GameData gameData;
    bool IsFirstTime = false;
    std::vector<std::string> girlName = {"Olivia", "Emma", "Charlotte", "Amelia", "Sophia", "Isabella", "Ava", "Mia"};
    std::vector<std::string> boyName = {"Liam", "Noah", "Oliver", "James", "Elijah", "William", "Henry", "Lucas"};
    int32_t oldRank = 0;
    float timeUpdateRank = 0;

    // Set when start-up stopped because the shipped tables are broken; the loading screen shows it.
    std::string startupError;
    // True once the loading task has handed over to the main scene.
    bool loadingDone = false;

    // --- the player record, with events
    int64_t Lift() const { return gameData.Lift(); }
    void SetLift(int64_t v);
    int64_t Gold() const { return gameData.Gold(); }
    void SetGold(int64_t v);
    Helper::GameMode GetGameMode() const { return gameMode; }
    void SetGameMode(Helper::GameMode m) { gameMode = m; }

    // --- level getters (the row of the current level; a level outside its table reads the
    // nearest row)
    float TimeLift() const;
    float TimeLiftShowOnBattle() const;
    float TimeLiftNoTap() const;
    int64_t TimeLiftPrice() const;
    float Earning() const;
    float EarningPrice() const;
    float OfflineIncome() const;
    float OfflineIncomePrice() const;
    bool EnoughGoldUpgrade(Helper::IndexUpgradeItem index) const;

    // --- start-up
    // The lines of a shipped data file, split on CR LF with empty entries kept ("a\r\n" gives "a"
    // and ""); no lines (and a log line) when the file cannot be read.
    std::vector<std::string> ReadFile(const std::string& _fileNmae) const;
    // Reads the eleven balance tables into the catalogs; false (and startupError) when broken.
    bool LoadDataFormFiles();
    void LoadData();
    void StartGame(const std::string& _playerName, Helper::Gender _gender);
    void SaveProductData();
    void ChangeMusicState();
    void ChangeHapticState();
    void OnShowAds(bool show);

    // --- height score and leaderboard
    float findHigh(int64_t _lift) const;
    static float binarySearch(const std::vector<HighPerLift>& _highPerLifts, int32_t _left, int32_t _right,
                              int64_t _lift);
    float CharScale(int64_t lift) const;
    void OnLiftChange();
    int32_t FindPlayerRank() const;
    void CaculationLeaderBoad();
    void UpdateRanks();

    // --- life cycle
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // Seconds of play between two autosaves of the player record.
    static constexpr float kAutosaveSeconds = 30.0f;

private:
    eng::Task LoadGame();
    void ClampLoadedLevels();
    // Gives back the starting tool and skins when the loaded ownership leaves nothing in hand.
    void RepairOwnership();
    // Set once LoadData has read the saves: a pause before that (during the loading screen, or
    // when start-up stopped) must not write the empty record over the player's files.
    bool savesRead_ = false;
    // Stages the player record (the journal writes it with the rest of its set).
    void SavePlayerRecord();
    // Writes the player record now, with whatever else is unwritten, as one set.
    void Autosave();
    // Gold changed hands: the progress is saved at the end of the frame.
    void OnProgressChange();
    // Ends the hold SaveProductData put on the journal (the set goes out now).
    void ReleaseSet();
    bool holdingSet_ = false;
    bool autosaveWanted_ = false;
    // Gold rose while lift points were held: a sale, when the lift points are emptied next.
    bool saleCandidate_ = false;
    int64_t knownGold_ = 0;
    float sinceAutosave_ = 0;
};
