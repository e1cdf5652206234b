// hud_style.h: the look of every screen in one place: palette, text sizes, the texts the player
// reads. Reference pixels of the 1080 x 1920 portrait canvas.
#pragma once
#include "engine/math.h"

namespace style {

// Palette: deep navy panels, warm orange for buying, green for selling, gold for money.
// Panels and pills stay readable over the sky, the grass and the bright gym floor alike.
inline constexpr eng::Color kPanel{0.09f, 0.11f, 0.22f, 0.94f};
inline constexpr eng::Color kPanelLight{0.18f, 0.21f, 0.38f, 1.0f};
inline constexpr eng::Color kPanelEdge{1.0f, 1.0f, 1.0f, 0.10f};
inline constexpr eng::Color kBarBack{0.05f, 0.06f, 0.13f, 0.9f};
inline constexpr eng::Color kBarFill{1.0f, 0.62f, 0.15f, 1.0f};
inline constexpr eng::Color kBuy{1.0f, 0.58f, 0.12f, 1.0f};
inline constexpr eng::Color kSell{0.26f, 0.78f, 0.36f, 1.0f};
inline constexpr eng::Color kAds{0.56f, 0.36f, 0.95f, 1.0f};
inline constexpr eng::Color kGold{1.0f, 0.84f, 0.30f, 1.0f};
inline constexpr eng::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr eng::Color kSoftWhite{0.86f, 0.89f, 1.0f, 1.0f};
inline constexpr eng::Color kDim{0.0f, 0.0f, 0.0f, 0.55f};
inline constexpr eng::Color kVeil{0.0f, 0.0f, 0.0f, 0.22f}; // behind the first-run card: the character shows
inline constexpr eng::Color kBoyBlue{0.30f, 0.55f, 1.0f, 1.0f};
inline constexpr eng::Color kGirlPink{1.0f, 0.42f, 0.70f, 1.0f};
inline constexpr eng::Color kCheck{0.16f, 0.62f, 0.30f, 1.0f};
inline constexpr eng::Color kLoadingBack{0.12f, 0.16f, 0.36f, 1.0f};
inline constexpr eng::Color kError{1.0f, 0.45f, 0.40f, 1.0f};
inline constexpr eng::Color kIconBack{1.0f, 1.0f, 1.0f, 0.95f};
inline constexpr eng::Color kPopupText{1.0f, 0.93f, 0.55f, 1.0f}; // warm white: bright enough for the outline
inline constexpr eng::Color kBadge{0.92f, 0.22f, 0.24f, 1.0f};
inline constexpr eng::Color kConnectionVeil{0.02f, 0.03f, 0.08f, 0.78f};
inline constexpr eng::Color kPanelCard{0.09f, 0.11f, 0.22f, 0.97f}; // the card of every panel
inline constexpr eng::Color kClose{0.90f, 0.30f, 0.28f, 1.0f};

// Text sizes.
inline constexpr int kCounter = 54;
inline constexpr int kTitle = 120;
inline constexpr int kHeading = 64;
inline constexpr int kButton = 60;
inline constexpr int kBody = 42;
inline constexpr int kButtonSmall = 46;
inline constexpr int kSmall = 34;
inline constexpr int kMinText = 28; // no text shrinks below this
inline constexpr int kPopup = 64;
inline constexpr int kTiny = 30; // labels on small cards and buttons

// Texts.
inline constexpr const char* kGameTitle = "TALL ORDER";
inline constexpr const char* kTagline = "Lift. Grow. Tower over everyone.";
inline constexpr const char* kLoading = "Warming up…";
inline constexpr const char* kSellLabel = "SELL";
inline constexpr const char* kAskName = "What's your name?";
inline constexpr const char* kNamePlaceholder = "Your name";
inline constexpr const char* kBoy = "BOY";
inline constexpr const char* kGirl = "GIRL";
inline constexpr const char* kStart = "START LIFTING";
inline constexpr const char* kNextTools = "NEXT WEIGHTS";
inline constexpr const char* kNoConnectionTitle = "NO CONNECTION";
inline constexpr const char* kNoConnectionBody = "Check your internet connection,\nthen try again.";
inline constexpr const char* kTryAgain = "TRY AGAIN";
inline constexpr const char* kUpgradeLabel = "UPGRADE";
inline constexpr const char* kAllToolsOwned = "EVERY WEIGHT IS YOURS!\nKeep lifting to grow taller.";

// The tutorial hand's caption: dark words on bright yellow in a white edge, unlike any button.
inline constexpr eng::Color kTutorialCaption{1.0f, 0.90f, 0.22f, 1.0f};
inline constexpr eng::Color kTutorialEdge{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr eng::Color kTutorialText{0.10f, 0.11f, 0.20f, 1.0f};
inline constexpr const char* kTutorialTap = "TAP TO LIFT!";
inline constexpr const char* kTutorialSell = "SELL FOR GOLD!";
inline constexpr const char* kTutorialBuy = "BUY A WEIGHT!";
inline constexpr const char* kTutorialOpenUpgrade = "TAP UPGRADE!";
inline constexpr const char* kTutorialUpgrade = "BUY AN UPGRADE!";

// The boosts for advertisements.
inline constexpr const char* kAdTag = "AD";
inline constexpr const char* kWatchToGet = "Watch an ad: 30 s";
inline constexpr const char* kOfferX5AutoClick = "5x AUTO LIFT";
inline constexpr const char* kOfferLiftSpeed = "+5 LIFT SPEED";
inline constexpr const char* kOfferEarning = "+5 EARNING";
inline constexpr const char* kRewardAutoClick = "AUTO";
inline constexpr const char* kRewardDoubleHand = "2 HANDS";
inline constexpr const char* kRewardX2Muscle = "X2";

} // namespace style
