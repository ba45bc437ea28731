#pragma once
// The sound requests of a board animation, as game-server messages: the audio side answers
// them, and a game without one (headless, tests) simply hears nothing.
namespace Zazi::RivoriApp::ViewSounds {

constexpr unsigned int kMsgLoadBank = 696;
constexpr unsigned int kMsgUnloadBank = 697;
constexpr unsigned int kMsgPlay = 698;
constexpr unsigned int kMsgStop = 701;
// Plays unless the audio side is looping that very effect.
constexpr unsigned int kMsgPlayUnlessLooping = 699;

void LoadBank(const char* bank);
void UnloadBank(const char* bank);
void Play(const char* sound);
void Stop(const char* sound);
void PlayUnlessLooping(const char* sound);

} // namespace Zazi::RivoriApp::ViewSounds
