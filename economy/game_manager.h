// game_manager.h: the rule holder of the main scene: lift rewards and selling, ownership of lift
// tools and skins, upgrades and timed boosts. Each concern is defined in a file of its own
// (game_manager_<concern>.cpp), the start of play and the life cycle in game_manager.cpp.
#pragma once
#include "core/catalog.h"
#include "core/enums.h"
#include "engine/object.h"
#include "engine/single_instance.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class GameConfig;
class UIManager;
class CharController;
class CameraController;
class AIsManager;

class GameManager : public eng::Component, public eng::SingleInstance<GameManager> {
public:

    std::vector<LiftTool*> ToolsOwned;
    std::vector<LiftTool*> ToolsNotOwned;
    LiftTool* toolUsing = nullptr;
    LiftTool* tempTool = nullptr;
    LiftTool* rewardLiftTool = nullptr;
    UIManager* uiManager = nullptr;
    // The player character's object (set by the scene): the money pop-up of a sale starts there.
    eng::GameObject* playerCharacter = nullptr;
    GameConfig* gameConfig = nullptr;
    // The main scene's player character, main camera and computer characters (set by the scene).
    CharController* charController = nullptr;
    CameraController* cameraController = nullptr;
    AIsManager* aisManager = nullptr;
    bool autoClicking = false;
    bool X5AutoClicking = false;
    int64_t battleLift = 0;
    int64_t battleAILift = 0;
    float timeBattle = 0;
    Helper::BattleState battleState = Helper::BattleState::starting;
    // Whether the lent tool was owned before it was lent: then taking it back leaves it owned.
    bool rewardToolWasOwned = false;
    // The boost run that lent the tool in `rewardLiftTool` (only its end takes it back).
    uint32_t lentToolRun = 0;

    int64_t BattleLift() const { return battleLift; }
    int64_t BattleAILift() const { return battleAILift; }
    float TimeBattle() const { return timeBattle; }
    Helper::BattleState GetBattleState() const { return battleState; }
    void SetBattleLift(int64_t v) { battleLift = v; }
    void SetBattleAILift(int64_t v) { battleAILift = v; }
    void SetTimeBattle(float v) { timeBattle = v; }
    void SetBattleState(Helper::BattleState v) { battleState = v; }

    // --- start of play (game_manager.cpp)
    void OnStart();
    void InitGame();

    // --- rewards and selling (game_manager_selling.cpp)
    float LiftReward() const;
    float LiftRewardByTool(const LiftTool& _tool) const;
    void FinishLift(bool rightHand);
    void SellLift();
    void MultiSell(int32_t XperLift);
    void ChangeGold(int64_t _offset);
    void ChangeXMuscle(float _value);
    void DoubleHand(bool start);
    float TimeAutoClick() const;
    void OffsetTimelift(float _offset);
    void OffsetTimeliftOnTap(float _offset);
    float OffsetTimeliftOnTap() const;
    float TimeLiftDefault() const;
    // Height used to size a character (the player's own lift points unless isAI).
    float CharScale(bool isAI, int64_t _lift) const;

    // --- battle (game_manager_battle.cpp)
    void StartBattle();
    void BattleOnUpdate();
    float RewardBattle(bool win) const;
    void AddRewardBattle(bool watchAds);

    // --- upgrades (game_manager_upgrades.cpp)
    void UpgradeItem(Helper::IndexUpgradeItem _index);
    void AdsToUpgradeItem(Helper::IndexUpgradeItem _index);
    void ChangeLevelLift(int32_t _value);
    void ChangeLevelEarning(int32_t _value);
    void ChangeLevelOfflineIncome(int32_t _Value);

    // --- ownership (game_manager_ownership.cpp)
    int32_t GetIndexToolByName(const std::string& _name) const;
    void GetToolsOwned();
    void GetToolsNotOwned();
    LiftTool* GetToolUsing() const;
    void SetupToolUsing();
    std::vector<LiftTool*> GetBagLiftTool() const;
    std::vector<LiftTool*> GetNextTools() const;
    LiftTool* GetMaxToolValueOwned() const;
    LiftTool* NextItembyTool(const LiftTool& _tool, int32_t _range) const;
    LiftTool* NextItembyTool(int32_t _Range) const;
    bool EnoughGoldToBuyTool(const LiftTool& _tool) const;
    Model* GetModelUsing() const;
    int32_t GetModelIndexByName(const std::string& _modelName) const;
    std::vector<Model>& GetAllModel() const;
    void BuyNewLiftTool(LiftTool& _tool);
    bool GetNewLiftTool(LiftTool& _tool, bool temp);
    void OfferItem(LiftTool& _tool, bool Equip);
    void OfferItem();
    void RewardItemOffer();
    void EquipToolOwned(LiftTool& _tool);
    void RewardNext5Item();
    void BuyNewModel(Model& _model);
    void EquipModel(Model& _model);

    // --- timed boosts (game_manager_boosts.cpp)
    // The seven boosts. Each run is one entry of activeBoosts until its timed task ends it.
    enum class BoostKind : uint8_t { AutoClick, X2Muscle, Doublehand, x5AutoClick, more5lvlLiftSpeed, more5lvlEarning, next5item };
    static constexpr size_t kBoostKinds = 7;
    struct ActiveBoost {
        uint32_t id = 0;
        BoostKind kind = BoostKind::AutoClick;
        double endTime = 0; // on the game clock
        int32_t levels = 0; // the levels a five-level boost really added
    };
    void RewardAds(Helper::TypeReward _type);
    void RewardX5AutoClick();
    void RewardMore5levelLiftSpeed();
    void Reward5levelEarning();
    // The boosts running now, oldest first (a boost started twice is there twice).
    const std::vector<ActiveBoost>& ActiveBoosts() const { return activeBoosts; }
    // Seconds of game clock until a running boost ends.
    float BoostTimeLeft(const ActiveBoost& boost) const;
    static const char* BoostName(BoostKind kind);

    // --- life cycle (game_manager.cpp)
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;
    void OnBattle(bool start);

private:
    // One boost of the table: how long it lasts, what it changes at its start (false: it cannot
    // start now, and nothing runs) and how its end takes that back.
    struct BoostRule {
        BoostKind kind;
        float duration;
        bool (GameManager::*apply)(ActiveBoost& run);
        void (GameManager::*takeBack)(const ActiveBoost& run);
    };
    static const BoostRule kBoosts[kBoostKinds];
    void StartBoost(BoostKind kind);
    // The timed tasks that end a boost run.
    eng::Task CancelReward(Helper::TypeReward type, float time, uint32_t run);
    eng::Task CancelCenterReward(Helper::CenterRewardAdsIndex _index, float _time, uint32_t run);
    void EndBoost(uint32_t run);
    bool StartAutoClick(ActiveBoost&);
    void EndAutoClick(const ActiveBoost&);
    bool StartX2Muscle(ActiveBoost&);
    void EndX2Muscle(const ActiveBoost&);
    bool StartDoubleHand(ActiveBoost&);
    void EndDoubleHand(const ActiveBoost&);
    bool StartX5AutoClick(ActiveBoost&);
    void EndX5AutoClick(const ActiveBoost&);
    bool StartMoreLiftLevels(ActiveBoost& run);
    void EndMoreLiftLevels(const ActiveBoost& run);
    bool StartMoreEarningLevels(ActiveBoost& run);
    void EndMoreEarningLevels(const ActiveBoost& run);
    bool StartLentTool(ActiveBoost&);
    void EndLentTool(const ActiveBoost&);
    std::vector<ActiveBoost> activeBoosts;
    uint32_t nextBoostId = 1;
    void HandBackLentTool();
    // The catalog (through GameConfig.Instance).
    std::vector<LiftTool>& Catalog() const;
};
