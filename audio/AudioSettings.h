#pragma once
// The player's audio settings, kept in the profile's device settings: effects and music on or
// off, music and sound level (0 to 10) and the game-play music track the player chose. An absent
// setting reads as false or 0. The writers change the profile in memory only.
#include <cstdint>

namespace Zazi::RivoriApp {

bool IsSfxEnabled();
bool IsMusicEnabled();
int32_t GetMusicVolume();
int32_t GetSoundVolume();
int32_t GetSelectedMusicIndex();
void SaveMusicVolume(int32_t level);
void SaveSoundVolume(int32_t level);

} // namespace Zazi::RivoriApp
