#include "platform/host/rehearsal.h"

namespace host {

namespace {

// A new player: the loading screen, the onboarding typed and pressed, taps and lifts, a sale, a
// weight bought, each panel of the main screen opened and closed, a battle fought to its finish;
// then a relaunch ten minutes later as a girl: the welcome-back panel claimed and a rewarded
// advertisement watched for a boost.
constexpr std::string_view kLines[] = {
    "seconds 3",
    "type Game/Canvas/StartUI/Card/InputName \"Sam\"",
    "press Game/Canvas/StartUI/Card/BtnBoy",
    "press Game/Canvas/StartUI/Card/BtnStart",
    "tap",
    "seconds 0.5",
    "tap",
    "seconds 0.5",
    "tap",
    "seconds 3",
    "tap Game/Canvas/MainUI/BtnSell",
    "set gold 100000",
    "press Game/Canvas/MainUI/LiftingTool/BtnBuy",
    "seconds 1",
    "press Game/Canvas/MainUI/BtnUpgrade",
    "seconds 1",
    "tap Game/Canvas/PnlUpgrade/Card/Content/LiftSpeed/BtnBuy",
    "press Game/Canvas/PnlUpgrade/Card/BtnClose",
    "seconds 1",
    "press Game/Canvas/MainUI/BtnBag",
    "seconds 1",
    "tap Game/Canvas/PnlBag/Card/BtnShowSkin",
    "seconds 0.5",
    "tap Game/Canvas/PnlBag/Card/BtnClose",
    "seconds 1",
    "tap Game/Canvas/MainUI/RankBadge",
    "seconds 1",
    "press Game/Canvas/PnlLeaderBoard/Card/BtnClose",
    "seconds 1",
    "press Game/Canvas/MainUI/BtnSetting",
    "seconds 1",
    "press Game/Canvas/PnlSetting/Card/BtnClose",
    "seconds 1",
    "call GetNewLiftTool 2",
    "call GetNewLiftTool 5",
    "seconds 1",
    "press Game/Canvas/MainUI/BtnBattle",
    "seconds 1",
    "press Game/Canvas/BattleUI/StartBattle/BtnFight",
    "seconds 1",
    "tap",
    "seconds 1",
    "tap",
    "seconds 4",
    "seconds 4",
    "seconds 4",
    "seconds 4",
    "seconds 4",
    "seconds 4",
    "seconds 2",
    "press Game/Canvas/BattleUI/FinishBattle/BtnBack",
    "seconds 1",
    "set gender Girl",
    "pause",
    "clock +600",
    "restart",
    "seconds 3",
    "press Game/Canvas/OfflineUI/Card/BtnClaim",
    "seconds 2",
    "press Game/Canvas/MainUI/RewardUI/BtnAutoClick",
    "seconds 1",
    "ads reward",
    "seconds 3",
};

} // namespace

std::span<const std::string_view> RehearsalLines() { return kLines; }

} // namespace host
