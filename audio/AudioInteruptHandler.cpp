/*
 * Keeps the session category and its active flag in step, and answers an interruption by pausing
 * or resuming the audio manager according to the other-audio hint at that moment.
 */
#include "audio/AudioInteruptHandler.h"

#include "audio/AudioManager.h"

namespace Zazi::RivoriApp {

void AudioInteruptHandler::SetAmbientCategory() {
    mCategory = Category::kAmbient;
    mActive = false;
}

void AudioInteruptHandler::SetSoloAmbientCategory() {
    mCategory = Category::kSoloAmbient;
    mActive = true;
}

void AudioInteruptHandler::OnInterruption() {
    AudioManager* manager = AudioManager::GetInstance();
    if (IsOtherAudioPlaying())
        manager->Pause();
    else
        manager->Resume();
    manager->NotifyAudioSessionChanged();
}

} // namespace Zazi::RivoriApp
