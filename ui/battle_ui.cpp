/*
 * Runs the battle screen by switching its panels and copying the state of GameManager into their
 * texts. A display event fills the start panel, Fight swaps it for the HUD and announces the
 * battle, and the first press there moves the battle state from starting to Playing. While the HUD
 * is up its counters glide toward the manager's scores and clock, until BattleUI::FinishBattle
 * puts the result panel in its place. The exits of that panel ask for any payout first, then raise
 * the finish event, and change screen last.
 */
#include "ui/battle_ui.h"

#include "ads/max_manager.h"
#include "ads/send_events.h"
#include "core/catalog.h"
#include "core/convert_money.h"
#include "core/game_config.h"
#include "core/game_events.h"
#include "core/numeric.h"
#include "economy/game_manager.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "gameplay/lift_tools.h"
#include "services/audio_manager.h"
#include "ui/ui_manager.h"

#include <algorithm>
#include <cmath>

using ConvertMoney::ConvertLiftToText;
using ConvertMoney::ConvertLongNumToMoneyText;
using ConvertMoney::FloatText;

// ---------------------------------------------------------------- counters

void DisplayNumber::OnUpdate(float _target) {
    const float d = _target - currentNumber;
    const float a = d == 0 ? 1.0f : std::fabs(d);
    // A gap of 100 to 999 closes more slowly than the others.
    const float f = (a >= 100 && a < 1000) ? a / 100 : a;
    // The clamp keeps a step from overshooting the target. At speed 10 and a frame of 0.016
    // seconds, a gap of 500 gives f = 5 and t = 0.8, so 400 of it closes in that frame; gaps of 50
    // or 2000 reach t = 1 and close whole.
    const float t = std::clamp(world().clock().DeltaTime() * speed * f, 0.0f, 1.0f);
    currentNumber += d * t;
    const int64_t whole = FloatToInt64(currentNumber);
    if (txtNumber && whole != shown_) txtNumber->text = ConvertLongNumToMoneyText(whole, 2);
    shown_ = whole;
}

// ---------------------------------------------------------------- start panel

void StartBattleUI::OnDisplayBattleUI(LiftTool* _aiLift, float _timeLiftAI, const std::string& _aiName) {
    // The player's side is read from the manager and the settings, the opponent's from the
    // arguments alone. Each text or icon whose source is missing keeps what it showed before.
    GameManager* gm = GameManager::Instance;
    const LiftTool* mine = gm ? gm->toolUsing : nullptr;
    if (liftIcon && mine) liftIcon->sprite = mine->icon;
    if (txtLift && gm) txtLift->text = ConvertLiftToText(gm->LiftReward(), 2);
    if (txtTimeLift && GameConfig::Instance) txtTimeLift->text = FloatText(GameConfig::Instance->TimeLiftShowOnBattle());
    if (txtPlayerName && GameConfig::Instance) txtPlayerName->text = GameConfig::Instance->gameData.Name();
    if (liftIconAI && _aiLift) liftIconAI->sprite = _aiLift->icon;
    if (txtLiftAI && _aiLift) txtLiftAI->text = std::to_string(_aiLift->value);
    if (txtTimeLiftAI) txtTimeLiftAI->text = FloatText(_timeLiftAI);
    if (txtAIName) txtAIName->text = _aiName;
}

// ---------------------------------------------------------------- battle HUD

void GameplayBattle::Update() {
    if (!gameManager) gameManager = GameManager::Instance;
    // Only the starting state listens for the press, so once the state is Playing later taps
    // change nothing here. BattleCountdown watches the same state to give its "GO!".
    if (!gameManager || gameManager->battleState != Helper::BattleState::starting) return;
    const eng::Input& in = world().input();
    // The first touch or the left button, wherever it lands.
    const bool touchBegan = !in.touches.empty() && in.touches.front().phase == eng::TouchPhase::Began;
    if (!in.pointerDownThisFrame && !touchBegan) return;
    if (pnlTapToStart) pnlTapToStart->SetActive(false);
    gameManager->battleState = Helper::BattleState::Playing;
}

void GameplayBattle::LateUpdate() {
    if (!gameManager) gameManager = GameManager::Instance;
    if (!gameManager) return;
    // The 64-bit scores become 32-bit floats for the glide, which hold whole numbers exactly up to
    // 16,777,216 and round beyond that.
    if (playerLift) playerLift->OnUpdate(static_cast<float>(gameManager->battleLift));
    if (timeBattle) timeBattle->OnUpdate(gameManager->timeBattle);
    if (aiLift) aiLift->OnUpdate(static_cast<float>(gameManager->battleAILift));
}

// ---------------------------------------------------------------- finish panel

namespace {
// The battle score times 1.7 (and, for the advertisement, times 2 again), in 32-bit floats.
float BattlePayout(int64_t score) {
    const float s = static_cast<float>(score);
    // The bonus share is added to the score itself: 1000 gives 700 + 1000 = 1700, which the caller
    // doubles to 3400 for the advertisement's offer.
    return s * Constants::multiBattle + s;
}
} // namespace

// Only displays the result and pays nothing. The outcome is stored because Back and StartAgain
// consult it later to decide whether a payout is due.
void FinishBattle::Onfinish(bool _win) {
    win = _win;
    GameManager* gm = GameManager::Instance;
    const int64_t playerScore = gm ? gm->battleLift : 0;
    const int64_t aiScore = gm ? gm->battleAILift : 0;
    const int i = win ? 0 : 1;
    if (icon) icon->sprite = icons[i];
    if (title) title->sprite = titleIcons[i];
    if (txtDescriptions) txtDescriptions->text = win ? "You earned" : "You will miss";
    // After a loss the amount comes from the opponent's score, to match the "You will miss" text.
    const float x = BattlePayout(win ? playerScore : aiScore);
    if (txtLift) txtLift->text = ConvertLongNumToMoneyText(FloatToInt64(x), 2);
    if (win && txtX2Reward) txtX2Reward->text = ConvertLongNumToMoneyText(FloatToInt64(x * Constants::AdsMultiBattle), 2);
    if (btnTryAgain) btnTryAgain->gameObject().SetActive(!win);
    if (btnRewardAds) btnRewardAds->gameObject().SetActive(win);
    if (txtBack) txtBack->text = win ? "COLLECT" : "BACK";
}

void FinishBattle::Back() {
    // False asks for the plain payout, true in RewardAds for the advertisement's.
    if (win && GameManager::Instance) GameManager::Instance->AddRewardBattle(false);
    BackToMain();
}

void FinishBattle::WatchAds() {
    if (!MAXManager::Instance) return;
    // Nothing is paid and the panel stays open until the callback runs RewardAds. The callback
    // holds this component by pointer, so the component must still exist by then.
    MAXManager::Instance->ShowRewardAds([this] { RewardAds(); }, "X2 Battle");
}

void FinishBattle::RewardAds() {
    // The outcome is not tested here: this path relies on Onfinish showing the advertisement
    // button only after a win.
    if (GameManager::Instance) GameManager::Instance->AddRewardBattle(true);
    BackToMain();
}

void FinishBattle::Retry() { eng::LogLine("retry"); }

// The way back to the main screen without showing it: the result is settled as leaving settles it
// (only a win pays, and the retry button shows only after a loss), the opponent goes and the
// player steps back (FinishBattle), and the battle button's way in follows at once. The camera and
// the rivals stay as the battle left them, so the picture does not jump to the main screen and
// back within a frame.
void FinishBattle::StartAgain() {
    if (win && GameManager::Instance) GameManager::Instance->AddRewardBattle(false);
    GameEvents::OnFinishBattleMethod();
    if (UIManager::Instance) UIManager::Instance->Battle();
}

void FinishBattle::BackToMain() {
    GameEvents::OnFinishBattleMethod();
    if (UIManager::Instance) UIManager::Instance->BackMain();
}

// ---------------------------------------------------------------- screen root

void BattleUI::OnStart() {
    // Leaving the finish panel does not hide it, so a new round must put both later panels away
    // before the start panel shows.
    if (pnlGameplay) pnlGameplay->SetActive(false);
    if (finishBattle) finishBattle->gameObject().SetActive(false);
    if (startUI) startUI->gameObject().SetActive(true);
}

void BattleUI::Fight() {
    if (startUI) startUI->gameObject().SetActive(false);
    // The HUD is switched on before the battle event goes out, and showing it is also what rearms
    // the count-down. The clock still waits for the first press.
    if (pnlGameplay) pnlGameplay->SetActive(true);
    if (UIManager::Instance) UIManager::Instance->DisplayPlayerName(true);
    GameEvents::OnBattleMethod(true);
    SendEvents::CustomEvent("Start_Battle");
}

void BattleUI::Back() {
    if (UIManager::Instance) UIManager::Instance->BackMain();
}

void BattleUI::StartLifting() {
    if (liftTool) liftTool->StartLifting();
}

void BattleUI::FinishBattle(bool win) {
    if (pnlGameplay) pnlGameplay->SetActive(false);
    if (finishBattle) {
        // The result is read from the manager's scores inside Onfinish, so they must still be
        // those of this battle when this is called.
        finishBattle->gameObject().SetActive(true);
        finishBattle->Onfinish(win);
    }
    SendEvents::CustomEvent(win ? "Battle_Win" : "Battle_Lose");
    if (AudioManager::Instance) AudioManager::Instance->Play(win ? "Win" : "Lose");
}

// The subscription lasts only while the screen is enabled, so the screen must be active before the
// display event is raised or the start panel keeps its old contents.
void BattleUI::OnEnable() { GameEvents::OnDisplayUIBattle.Add(this, &BattleUI::OnDisplayUIBattle); }

void BattleUI::OnDisable() { GameEvents::OnDisplayUIBattle.Remove(this, &BattleUI::OnDisplayUIBattle); }

void BattleUI::OnDisplayUIBattle(LiftTool* aiTool, float timeLift, std::string aiName) {
    if (startUI) startUI->OnDisplayBattleUI(aiTool, timeLift, aiName);
    // The lifting tool on this screen shows the player's own tool; the opponent's goes only to the
    // start panel.
    if (liftTool && GameManager::Instance && GameManager::Instance->toolUsing)
        liftTool->DisplayTool(*GameManager::Instance->toolUsing);
}
