/*
 * Passes each read and write straight to the user profile under a fixed key, holding no copy, so
 * nothing here needs refreshing when the profile changes.
 */
#include "audio/AudioSettings.h"

#include "profile/player/UserProfile.h"

namespace Zazi::RivoriApp {

namespace {
UserProfile* Profile() { return UserProfile::GetInstance(); }
} // namespace

bool IsSfxEnabled() { return Profile()->GetDeviceSettingBool(u"SFXEnabled"); }
bool IsMusicEnabled() { return Profile()->GetDeviceSettingBool(u"BGMEnabled"); }
int32_t GetMusicVolume() { return Profile()->GetDeviceSettingInt(u"MusicVolume"); }
int32_t GetSoundVolume() { return Profile()->GetDeviceSettingInt(u"SoundVolume"); }
int32_t GetSelectedMusicIndex() { return Profile()->GetDeviceSettingInt(u"SelectedMusicIndex"); }
// Not clamped here: callers keep the range, and the key must match GetMusicVolume's.
void SaveMusicVolume(int32_t level) { Profile()->SetDeviceSettingInt(u"MusicVolume", level); }
void SaveSoundVolume(int32_t level) { Profile()->SetDeviceSettingInt(u"SoundVolume", level); }

} // namespace Zazi::RivoriApp
