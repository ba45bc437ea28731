// The sound device's MP3 reader: whole effect files decoded into memory, bounded in what they
// may decode to, with damaged frames and format changes midway refused.
#include "audio/Mp3Decoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > PaloDenshion::Mp3Decoder::kMaxFileBytes) return 0;
    PaloDenshion::PcmSound sound;
    if (PaloDenshion::Mp3Decoder::Decode(data, size, &sound)) {
        // What is accepted is whole frames of a format the sound device takes.
        if (sound.mChannels != 1 && sound.mChannels != 2) __builtin_trap();
        if (sound.mRate <= 0 || sound.mSamples.size() % static_cast<size_t>(sound.mChannels) != 0) __builtin_trap();
    }
    return 0;
}
