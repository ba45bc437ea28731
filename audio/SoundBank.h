#pragma once
// A named set of sounds that is preloaded and released together, as the sound-bank definitions
// of the data store list them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Zazi::RivoriApp {

struct SoundBankEntry {
    // The sound name as the audio facade takes it (no extension).
    std::string mSoundFileName;
    // A "_Retro" variant of the sound exists.
    bool mHasRetro = false;
    // Kept with the entry; nothing consults it.
    int32_t mMaxInstances = 1;
};

class SoundBank {
public:
    // The name an entry is loaded under: with "_Retro" behind it when retro mode is on and the
    // entry has that variant.
    static std::string SoundNameOf(const SoundBankEntry& entry, bool retro);

    // Retro mode is asked anew at each load and unload.
    void Preload();
    void Unload();

    std::string mBankName;
    std::vector<std::unique_ptr<SoundBankEntry>> mEntries;
};

} // namespace Zazi::RivoriApp
