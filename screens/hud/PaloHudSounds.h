#pragma once
// The sound requests of the in-game layers: they go to the audio handler on the game server.
namespace Zazi::RivoriApp::PaloHudSounds {

void LoadBank(const char* bank);
void UnloadBank(const char* bank);
void Play(const char* sound);

} // namespace Zazi::RivoriApp::PaloHudSounds
