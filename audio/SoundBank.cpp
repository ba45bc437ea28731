/*
 * Loads or releases one bank's effects through the audio facade, each pass asking for the retro
 * mode once so that all its names follow the same mode.
 */
#include "audio/SoundBank.h"

#include "audio/SimpleAudioEngine.h"
#include "profile/player/StatsManager.h"

namespace Zazi::RivoriApp {

namespace {
bool IsRetroGame() { return StatsManager::GetInstance()->IsRetroEvent(); }
} // namespace

std::string SoundBank::SoundNameOf(const SoundBankEntry& entry, bool retro) {
    std::string name = entry.mSoundFileName;
    // In retro mode "Chime" becomes "Chime_Retro" if the entry has the variant; otherwise it stays
    // "Chime".
    if (retro && entry.mHasRetro) name += "_Retro";
    return name;
}

void SoundBank::Preload() {
    const bool retro = IsRetroGame();
    auto* audio = PaloDenshion::SimpleAudioEngine::getInstance();
    for (const auto& entry : mEntries) audio->preloadEffect(SoundNameOf(*entry, retro).c_str());
}

void SoundBank::Unload() {
    const bool retro = IsRetroGame();
    auto* audio = PaloDenshion::SimpleAudioEngine::getInstance();
    for (const auto& entry : mEntries) audio->unloadEffect(SoundNameOf(*entry, retro).c_str());
}

} // namespace Zazi::RivoriApp
