#pragma once
// The game messages through which the power-up selection's widgets talk to its play console.
// The payload of the helper messages is the helper's uId in the message's data word (0: none).
namespace Zazi::RivoriApp::PowerUpSelectionMessages {

constexpr unsigned int kRewardedHelper = 540;      // a rewarded video granted a use of the helper
constexpr unsigned int kHelperBought = 604;        // payload: the bought power-up's definition
constexpr unsigned int kBuyProduct = 518;          // payload: the product identifier text; the store buys it
constexpr unsigned int kPurchaseSucceeded = 593;   // payload: the bought product's identifier text
constexpr unsigned int kWeeklyUsesGranted = 605;   // the power-up of the week popup granted free uses
constexpr unsigned int kConnectionLost = 649;
constexpr unsigned int kPlaySound = 698;           // payload: the sound's name
constexpr unsigned int kShowGameScene = 916;       // posted: into the game scene
constexpr unsigned int kSelectedLookPlayed = 929;  // an element's selected look has played (or could not)
constexpr unsigned int kFinisherUnlockSeen = 930;  // a tutorial flow of the finisher unlock waits for it
constexpr unsigned int kShowPowerUpTab = 946;
constexpr unsigned int kShowFinisherTab = 947;
constexpr unsigned int kFinisherTabScrolledIn = 948;
constexpr unsigned int kPowerUpTabScrolledIn = 949;
constexpr unsigned int kFinisherChosen = 950;
constexpr unsigned int kFinisherRemoved = 951;
constexpr unsigned int kPowerUpAdded = 952;
constexpr unsigned int kPowerUpRemoved = 953;
constexpr unsigned int kClearSelection = 954;      // the suggested combo is about to replace the selection
constexpr unsigned int kInfoPopupClosed = 955;     // the power-up info tutorial step waits for it
constexpr unsigned int kAnnounceSelection = 956;   // the suggested combo has replaced it
constexpr unsigned int kBackToPowerUps = 957;      // the no-power-ups prompt's "add power-ups"
constexpr unsigned int kClampedSlotTapped = 958;
constexpr unsigned int kStartGame = 959;           // posted or sent: the console starts the game

} // namespace Zazi::RivoriApp::PowerUpSelectionMessages
