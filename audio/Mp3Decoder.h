#pragma once
// MP3 decoding for the sound device: whole files into memory for effects, and a stream that
// decodes music a block at a time and can start over for loops. Output is signed 16-bit PCM,
// interleaved, mono or stereo at the file's own rate.
#include <cstddef>
#include <cstdint>
#include <vector>

struct mpg123_handle_struct;

namespace PaloDenshion {

struct PcmSound {
    int32_t mRate = 0;
    int32_t mChannels = 0;
    std::vector<int16_t> mSamples;

    size_t GetFrameCount() const { return mChannels > 0 ? mSamples.size() / static_cast<size_t>(mChannels) : 0; }
};

class Mp3Decoder {
public:
    // Files above this are not sound effects: they are refused unread.
    static constexpr size_t kMaxFileBytes = 16u << 20;
    // Decoded effects are held whole in memory; longer ones are refused.
    static constexpr size_t kMaxDecodedSamples = 48000u * 2u * 120u;

    // False for bytes that hold no MP3 audio, audio whose channel count or rate changes midway,
    // or more than kMaxDecodedSamples of it.
    static bool Decode(const uint8_t* data, size_t size, PcmSound* out);
    // The same from a file; false also when it cannot be read or is larger than kMaxFileBytes.
    static bool DecodeFile(const char* path, PcmSound* out);
    // A file's bytes, whole; false (and none) when it cannot be read or is larger than
    // kMaxFileBytes.
    static bool ReadFile(const char* path, std::vector<uint8_t>* out);
};

// One music file decoded as it plays. Not copyable; closes its file when destroyed.
class Mp3Stream {
public:
    Mp3Stream() = default;
    ~Mp3Stream();
    Mp3Stream(const Mp3Stream&) = delete;
    Mp3Stream& operator=(const Mp3Stream&) = delete;

    // False when the file does not open or holds no MP3 audio.
    bool Open(const char* path);
    void Close();
    bool IsOpen() const { return mHandle != nullptr; }

    // Decodes up to maxFrames frames into out (room for maxFrames * channels samples). Returns the
    // frames written; fewer than asked only at the end of the file (0 there) or on a decoding
    // error, after which the stream counts as ended.
    size_t Read(int16_t* out, size_t maxFrames);
    // Back to the first frame; false when the file cannot seek.
    bool Rewind();

    int32_t GetRate() const { return mRate; }
    int32_t GetChannels() const { return mChannels; }

private:
    mpg123_handle_struct* mHandle = nullptr;
    int32_t mRate = 0;
    int32_t mChannels = 0;
};

} // namespace PaloDenshion
