#pragma once
// The game's sounds, made with code: short effects built from tones, glides, chords and noise
// bursts under envelopes, and one looping music track per music slot, each written as an MP3
// file named after its sound under "sounds/" of the asset root.
#include <cstdint>
#include <string>
#include <vector>

namespace AssetGen {

constexpr int kSoundRate = 44100;

// Every sound the generator makes, effects first, then the music tracks.
std::vector<std::string> SoundNames();
bool IsMusicName(const std::string& name);

// The sound's samples (mono, kSoundRate); empty for a name the generator does not know.
std::vector<float> SynthesizeSound(const std::string& name);

// MP3 bytes of mono samples at kSoundRate, with the encoder's gapless information so that a
// decoder gives back exactly that many samples. Empty when the encoder fails.
std::string EncodeMp3(const std::vector<float>& samples, int bitRate);

// Writes every sound into root + "/sounds". False, with lines in messages, when one fails.
bool WriteSoundAssets(const std::string& root, std::string* messages);

} // namespace AssetGen
