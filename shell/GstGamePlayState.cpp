#include "shell/GstGamePlayState.h"

#include "audio/AudioManager.h"

namespace Zazi::RivoriApp {

int32_t GstGamePlayState::Enter() {
    const int32_t status = GstMenuAndPlayBaseState::Enter();
    if (AudioManager::HasInstance()) AudioManager::GetInstance()->EnterAudioPhase(AudioManager::kPhaseGamePlay);
    return status;
}

int32_t GstGamePlayState::Exit(bool flag) {
    if (AudioManager::HasInstance()) AudioManager::GetInstance()->LeaveAudioPhase(AudioManager::kPhaseGamePlay);
    return GstMenuAndPlayBaseState::Exit(flag);
}

} // namespace Zazi::RivoriApp
