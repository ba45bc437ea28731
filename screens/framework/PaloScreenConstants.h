#pragma once
// Texts that several screen files share: the social popup's scene files and animation names.
// They are compile-time texts, so nothing has to build them before the program starts.

namespace Zazi::RivoriApp {

inline constexpr const char* SocialPopupSceneFile = "Common/Scene_Generic_Social_PopUp.csb";
inline constexpr const char* SocialPopupLayerFile = "Common/Layer_Generic_Social_Popup.csb";
inline constexpr const char* AnimHighScore = "animation_HighScore";
inline constexpr const char* AnimShare = "animation_Share";
inline constexpr const char* AnimSocialRewards = "animation_SocialRewards";
inline constexpr const char* AnimShareLocked = "animation_ShareLocked";
inline constexpr const char* AnimRateApp = "animation_RateApp";
inline constexpr const char* AnimNotifications = "animation_Notifications";
inline constexpr const char* AnimLogin = "animation_Login";
inline constexpr const char* AnimLike = "animation_Like";
inline constexpr const char* AnimInboxMsg = "animation_InboxMsg";
inline constexpr const char* AnimPopupIn = "animation_PopupIN";
inline constexpr const char* AnimPopupOut = "animation_PopupOUT";

} // namespace Zazi::RivoriApp
