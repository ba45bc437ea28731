#include "audio/Mp3Decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace PaloDenshion {

namespace {

void InitDecoderLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

// A decoder that only ever hands out signed 16-bit samples, mono or stereo, at any rate the
// format allows, and says nothing on stderr about damaged input.
mpg123_handle* NewDecoder() {
    InitDecoderLibrary();
    int error = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    if (!handle) return nullptr;
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    mpg123_format_none(handle);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i) {
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    return handle;
}

// Accepts the first format and refuses any later change of it.
bool TakeFormat(mpg123_handle* handle, int32_t* rate, int32_t* channels) {
    long newRate = 0;
    int newChannels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle, &newRate, &newChannels, &encoding) != MPG123_OK) return false;
    if (encoding != MPG123_ENC_SIGNED_16 || (newChannels != 1 && newChannels != 2) || newRate <= 0) return false;
    if (*rate != 0 && (*rate != newRate || *channels != newChannels)) return false;
    *rate = static_cast<int32_t>(newRate);
    *channels = newChannels;
    return true;
}

// Effects are held decoded until they are unloaded, most of them through a whole game: a sound
// grown by doubling would keep up to half its block again as room it never fills, and each step
// would leave the block before it behind in the heap. The decoder knows the length from the
// file's own header, or from its size and bit rate, once the first frame is read. The header is
// the file's word: what is reserved stays within what its bytes could hold (no frame carries more
// than 48 samples a channel for each of its bytes) and within the decoder's own ceiling.
void ReserveExpectedSamples(mpg123_handle* handle, size_t bytes, int32_t channels, std::vector<int16_t>* samples) {
    const off_t frames = mpg123_length(handle);
    if (frames <= 0 || channels <= 0) return;
    const uint64_t perChannel = std::min<uint64_t>(static_cast<uint64_t>(frames), static_cast<uint64_t>(bytes) * 48u);
    const uint64_t wanted = perChannel * static_cast<uint64_t>(channels);
    samples->reserve(static_cast<size_t>(std::min<uint64_t>(wanted, Mp3Decoder::kMaxDecodedSamples)));
}

} // namespace

bool Mp3Decoder::Decode(const uint8_t* data, size_t size, PcmSound* out) {
    *out = PcmSound();
    if (!data || size == 0) return false;
    mpg123_handle* handle = NewDecoder();
    if (!handle) return false;
    bool ok = mpg123_open_feed(handle) == MPG123_OK && mpg123_feed(handle, data, size) == MPG123_OK;
    if (ok) mpg123_set_filesize(handle, static_cast<off_t>(size));
    unsigned char block[16384];
    // Every pass either decodes, reports a format or ends; a decoder that keeps answering
    // "nothing yet" is given up on rather than looped on.
    int idle = 0;
    while (ok) {
        size_t done = 0;
        const int result = mpg123_read(handle, block, sizeof(block), &done);
        if (result == MPG123_NEW_FORMAT) {
            ok = TakeFormat(handle, &out->mRate, &out->mChannels);
            if (ok && out->mSamples.capacity() == 0) ReserveExpectedSamples(handle, size, out->mChannels, &out->mSamples);
            continue;
        }
        if (done > 0) {
            if (out->mChannels == 0) {
                ok = false;
                break;
            }
            const size_t samples = done / sizeof(int16_t);
            if (out->mSamples.size() + samples > kMaxDecodedSamples) {
                ok = false;
                break;
            }
            const auto* pcm = reinterpret_cast<const int16_t*>(block);
            out->mSamples.insert(out->mSamples.end(), pcm, pcm + samples);
            idle = 0;
        } else if (++idle > 64) {
            break;
        }
        if (result == MPG123_NEED_MORE || result == MPG123_DONE) break;
        if (result != MPG123_OK) {
            // Damage after some audio keeps what came before it, as players do.
            break;
        }
    }
    mpg123_delete(handle);
    // Whole frames only: a damaged tail must not leave half a stereo frame.
    if (out->mChannels > 0) out->mSamples.resize(out->mSamples.size() - out->mSamples.size() % out->mChannels);
    if (!ok || out->mSamples.empty()) {
        *out = PcmSound();
        return false;
    }
    // An estimate that was off (a file without a length in its header, a damaged tail) leaves
    // room past the samples: the sound keeps a block of its own size.
    if (out->mSamples.capacity() != out->mSamples.size()) {
        out->mSamples = std::vector<int16_t>(out->mSamples.begin(), out->mSamples.end());
    }
    return true;
}

bool Mp3Decoder::DecodeFile(const char* path, PcmSound* out) {
    *out = PcmSound();
    std::vector<uint8_t> bytes;
    return ReadFile(path, &bytes) && Decode(bytes.data(), bytes.size(), out);
}

bool Mp3Decoder::ReadFile(const char* path, std::vector<uint8_t>* out) {
    out->clear();
    if (!path || !*path) return false;
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    std::vector<uint8_t>& bytes = *out;
    // One block of the file's size, not a buffer doubled over it.
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long length = std::ftell(file);
        if (length > 0) bytes.reserve(static_cast<size_t>(std::min<long>(length, static_cast<long>(kMaxFileBytes))));
        std::rewind(file);
    }
    uint8_t block[65536];
    bool ok = true;
    for (;;) {
        const size_t got = std::fread(block, 1, sizeof(block), file);
        if (got == 0) break;
        if (bytes.size() + got > kMaxFileBytes) {
            ok = false;
            break;
        }
        bytes.insert(bytes.end(), block, block + got);
    }
    if (std::ferror(file)) ok = false;
    std::fclose(file);
    if (!ok) bytes = std::vector<uint8_t>();
    return ok;
}

Mp3Stream::~Mp3Stream() { Close(); }

bool Mp3Stream::Open(const char* path) {
    Close();
    if (!path || !*path) return false;
    mHandle = NewDecoder();
    if (!mHandle) return false;
    if (mpg123_open(mHandle, path) != MPG123_OK) {
        Close();
        return false;
    }
    // The format is known once the first frame has been read.
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(mHandle, &rate, &channels, &encoding) != MPG123_OK || encoding != MPG123_ENC_SIGNED_16 ||
        (channels != 1 && channels != 2) || rate <= 0) {
        Close();
        return false;
    }
    mRate = static_cast<int32_t>(rate);
    mChannels = channels;
    return true;
}

void Mp3Stream::Close() {
    if (mHandle) {
        mpg123_close(mHandle);
        mpg123_delete(mHandle);
    }
    mHandle = nullptr;
    mRate = 0;
    mChannels = 0;
}

size_t Mp3Stream::Read(int16_t* out, size_t maxFrames) {
    if (!mHandle || !out || maxFrames == 0) return 0;
    const size_t frameBytes = sizeof(int16_t) * static_cast<size_t>(mChannels);
    auto* bytes = reinterpret_cast<unsigned char*>(out);
    size_t filled = 0;
    const size_t wanted = maxFrames * frameBytes;
    int idle = 0;
    while (filled < wanted) {
        size_t done = 0;
        const int result = mpg123_read(mHandle, bytes + filled, wanted - filled, &done);
        filled += done;
        if (result == MPG123_NEW_FORMAT) {
            int32_t rate = mRate;
            int32_t channels = mChannels;
            if (!TakeFormat(mHandle, &rate, &channels)) break;
            continue;
        }
        if (result != MPG123_OK) break;
        if (done == 0 && ++idle > 64) break;
    }
    return filled / frameBytes;
}

bool Mp3Stream::Rewind() { return mHandle && mpg123_seek(mHandle, 0, SEEK_SET) >= 0; }

} // namespace PaloDenshion
