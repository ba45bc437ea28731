#pragma once
// Free helpers of every screen: the view-name hash of the navigation messages, number texts,
// loading tips, small node builders and actions, the two hooks the scene framework runs on its
// own (the social lock of under-age players on every built node, the reset of the session's
// selections after a game), and shortcuts to the player's session and settings. They keep no
// state. The custom node attributes live in PaloCustomNodeAttributes.h.
#include "palo/runtime/Colors.h"
#include "palo/runtime/Geometry.h"
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace palo2d {
class Action;
class FiniteTimeAction;
class Node;
namespace ui {
class ImageView;
}
} // namespace palo2d

namespace Zazi::VududaDezor {
class FervoHelper;
}

namespace Zazi::RivoriApp {
class NetworkUserProfile;
class PaloLayerGenericSizeTweener;
class PaloView;
class ProfilePic;
} // namespace Zazi::RivoriApp

namespace Zazi::RivoriApp::PaloSceneHelpers {

// The 32-bit hash by which posted messages name a view: each byte, taken as signed and widened,
// is added to the running hash turned left by 13 bits.
inline uint32_t HashString(const kelvstl::string& name) {
    uint32_t hash = 0;
    for (char c : name) {
        const auto byte = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
        hash = byte + ((hash << 13) | (hash >> 19));
    }
    return hash;
}

// A player's picture: a downloaded friend's picture is a file of the data folder (a full path);
// the blank picture and a character's are frames of the loaded sheets; a profile picture the
// player chose is a file of the package's own (Static/), as the profile screens load it, so a
// name no loaded sheet holds is loaded as a file. Nothing without an image.
void LoadPlayerPicture(palo2d::ui::ImageView* image, const kelvstl::string& picture);

// ---- Texts and numbers ---------------------------------------------------------------------
// With useSeparator 1 the digits are grouped by the language's separator text; any other value
// gives the plain number.
kelvstl::string FormatNumberWithSeparator(int32_t value, int useSeparator);
kelvstl::string FormatSignedAmount(int32_t value);
kelvstl::string FormatMultiplier(int32_t value);

// ---- Tips: string ids, localised by the caller -----------------------------------------------
kelvstl::string GetLoadingTip();
kelvstl::string GetBattleLoadingTip();
kelvstl::string GetDailyChallengeWrapTip();
kelvstl::string GetDownloadFunMessage();

// ---- Scene-graph utilities -----------------------------------------------------------------
void RefreshNodeLayout(palo2d::Node* node);
// The scene file built with the view's per-node steps, given the size; null without a view or
// when the file builds nothing.
palo2d::Node* CreateNodeForView(const kelvstl::string& fileName, PaloView* view, const palo2d::Size& size);
palo2d::Size GetVisibleSize();
palo2d::Vec2 GetNodeScreenPosition(palo2d::Node* node);
palo2d::Node* CreateEmptyChild(palo2d::Node* parent);
palo2d::ui::ImageView* CreateImageView(palo2d::Node* parent, const kelvstl::string& frameName, const palo2d::Vec2& anchor,
                                       const palo2d::Vec2& position, float opacity);
// A sprite on the parent that plays the numbered frames of the pattern (one "%d") once; the
// returned action plays it and stays the caller's to run. Null when the first frame is missing.
palo2d::Action* CreateFrameAnimation(palo2d::Node* parent, const kelvstl::string& pattern, int32_t frameCount, float frameDelay,
                                     const palo2d::Vec2& anchor, const palo2d::Vec2& unused, float rotation, float opacity);
palo2d::FiniteTimeAction* MoveToAction(palo2d::Node* target, float duration, const palo2d::Vec2& point);
palo2d::FiniteTimeAction* FadeInAction(palo2d::Node* target, float duration);
palo2d::FiniteTimeAction* FadeOutAction(palo2d::Node* target, float duration);
palo2d::FiniteTimeAction* FadeToAction(palo2d::Node* target, float duration, uint8_t opacity);
palo2d::FiniteTimeAction* ScaleToAction(palo2d::Node* target, float duration, float scaleX, float scaleY);
void RotateTowards(palo2d::Node* node, const palo2d::Vec2& from, const palo2d::Vec2& to);
// Degrees, clockwise as the engine counts rotations.
float AngleBetween(const palo2d::Vec2& from, const palo2d::Vec2& to);
kelvstl::string GetTournamentIconPath(const kelvstl::string& iconName, int holiday);
bool HasSpriteFrame(const kelvstl::string& name, const kelvstl::string& folder);

// ---- Framework hooks -------------------------------------------------------------------------
// Locks ("social") or hides ("socialNotVisible") a social-network button for under-age players;
// the scene manager runs it on every node it builds.
void ApplyUnderAgeSocialLock(palo2d::Node* node);
void ResetSessionSelections();
// The toast queue lives with the menus, above the framework: it hands in its entry when it
// starts (null when it stops), and a toast queued without one is dropped.
using ToastQueueEntry = void (*)(int32_t kind);
void SetToastQueue(ToastQueueEntry entry);
// A battle-tier toast of the kind (1 a tier lost, 2 a star lost) for "Popup_AchievementToast".
void QueueToast(int32_t kind);

// ---- Player state ------------------------------------------------------------------------------
bool HasPreviousFinisher();
NetworkUserProfile* GetNetworkUserProfile();
bool HasPendingLevelUp();
int32_t CountEquippedPowerUps();
// Counting occupied slots only, in slot order; null when fewer are occupied.
VududaDezor::FervoHelper* GetEquippedPowerUpByIndex(int32_t index);
bool AreAllPowerUpSlotsFilled();
bool HasAnyPowerUpSelected();
ProfilePic* GetPlayerAvatarPicture();
int32_t GetDataStoreInt(const kelvstl::string16& first, const kelvstl::string16& second, int32_t fallback);
bool ShouldPromptBattlesProfile();
// While online: a trophy count other than the one last shown turns the arrow up or down
// ("Common/hud_up_arrow.png", "Common/hud_down_arrow.png") and shows it for 3000 ms; the count is
// then remembered as shown. Offline nothing changes, so the change is shown once back online.
void ShowTrophyChangeArrow(PaloLayerGenericSizeTweener* arrow);

// ---- Device settings (each write saves the settings) -----------------------------------------
void SetDLCAssetsFetchDone(bool done);
// No duplicate check: an id added twice is listed twice.
void AddNewHelpersSeen(const kelvstl::vector<int32_t>& ids);
void GetNewHelpersSeen(kelvstl::vector<int32_t>& ids);

// ---- Web addresses -----------------------------------------------------------------------------
// The lower-cased host of an "https://" address, or empty when the text is no https address
// with a plain host (no user part, no other scheme, no spaces).
kelvstl::string HttpsHostOf(const kelvstl::string& address);
// The hosts a link from the game's texts may open: "ServerLocations.AllowedLinkHosts" (an array
// of names), or the game's own site when the data holds none.
kelvstl::vector<kelvstl::string> GetAllowedLinkHosts();
// Opens the address through the application's browser launcher when it is an https address of
// an allowed host; false (and a log line) otherwise or when it could not be opened.
bool OpenWebAddress(const kelvstl::string& address);

// ---- Screen shortcuts --------------------------------------------------------------------------
void ShowLevelUpPopup();
// The social popup's share of the finisher the game used (its icon, name and the game's page);
// false, and nothing opened, without a finisher or the popup's view.
bool ShowFinisherSharePopup(VududaDezor::FervoHelper* finisher);
// Locks or unlocks the buttons of the menu background's header (back button and purses).
void SetHeaderButtonsEnabled(bool enabled);
// Nothing for an amount below 1; a null node flies the coins from (0, 0).
void AnimateCoinsFromNode(int32_t amount, palo2d::Node* node);
void AnimateCoinsFromPoint(int32_t amount, const palo2d::Vec2& point);
// From the middle of the design area, whatever the window's size.
void AnimateCoinsFromCentre(int32_t amount);

// ---- The application's start of its purchase interface -----------------------------------------
// The store, the bonus board and the session's analytics start when the splash has passed the
// age gate and the update check. The application, above the screens, installs its start here;
// while none is installed the call does nothing.
void SetPurchaseInterfaceStarter(void (*start)());
void StartPurchaseInterface();

} // namespace Zazi::RivoriApp::PaloSceneHelpers
