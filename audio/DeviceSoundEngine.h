#pragma once
// The sound engine on the machine's sound device: 32 effect voices used in strict rotation, one
// buffer of decoded sound per effect file, and a music player that streams its file through a
// short queue of buffers, refilled by a thread of its own, and starts over at the end when it
// loops. The device is opened on first use; without a working device every operation does
// nothing and the queries answer false.
#include "audio/Mp3Decoder.h"
#include "audio/SoundEngine.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace PaloDenshion {

class DeviceSoundEngine : public SoundEngine {
public:
    static constexpr int kVoiceCount = 32;
    static constexpr int kMixerRate = 44100;

    DeviceSoundEngine() = default;
    ~DeviceSoundEngine() override;
    DeviceSoundEngine(const DeviceSoundEngine&) = delete;
    DeviceSoundEngine& operator=(const DeviceSoundEngine&) = delete;

    void PreloadMusic(const char* path) override;
    void PlayMusic(const char* path, bool loop) override;
    void StopMusic() override;
    void PauseMusic() override;
    void ResumeMusic() override;
    void RewindMusic() override;
    bool WillPlayMusic() override;
    bool IsMusicPlaying() override;
    bool IsMusicPaused() override;
    float GetMusicVolume() override;
    void SetMusicVolume(float volume) override;
    float GetEffectsVolume() override;
    void SetEffectsVolume(float volume) override;

    unsigned int PlayEffect(const char* path, bool loop, float pitch, float pan, float gain) override;
    void PauseEffect(unsigned int id) override;
    void PauseAllEffects() override;
    void ResumeEffect(unsigned int id) override;
    void ResumeAllEffects() override;
    void StopEffect(unsigned int id) override;
    void StopAllEffects() override;
    void PreloadEffect(const char* path) override;
    void UnloadEffect(const char* path) override;
    bool IsEffectPlaying(unsigned int id) override;

    void Shutdown() override;

    // How many voices the device granted (0 before the first use or without a device).
    int GetVoiceCount() const { return static_cast<int>(mVoices.size()); }

private:
    struct Voice {
        unsigned int mSource = 0;
        unsigned int mBuffer = 0;
        float mGain = 1.0f;
    };

    enum class MusicState { kStopped, kPlaying, kPaused };

    // Opens the device once (waiting for a start begun on the side); true while it works.
    bool EnsureStarted();
    // Opens the device, on whichever thread runs it; true when it works.
    bool OpenDevice();
    // Begins opening the device on a thread of its own, when it is neither open nor failed.
    void BeginStart();
    // Waits for a start begun on the side; true while the device works. Main thread.
    bool WaitForStart();

    // Effects read ahead on a worker thread and held as their files' bytes, a fifth to a tenth
    // of their samples; the first play decodes them and makes the buffer, on the main thread.
    struct ReadAheadFile {
        bool mStarted = false;
        bool mDone = false;
        bool mLoaded = false;
        std::vector<uint8_t> mFile;
    };
    void BeginDecode(const std::string& path);
    void DecodeThreadMain();
    // The file's bytes of a preloaded effect, waiting for a read under way; false when the
    // effect was not preloaded, could not be read, or waits for its turn (then it is the caller's).
    bool TakeReadAhead(const std::string& path, std::vector<uint8_t>* file);
    void ForgetDecode(const std::string& path);
    // Ends the worker and forgets what it read.
    void StopDecoding();
    // The buffer of the file's sound, decoded and loaded on first use; 0 when it cannot be.
    unsigned int FindOrLoadBuffer(const std::string& path);
    Voice* FindVoice(unsigned int id);
    void ApplyVoiceGain(const Voice& voice);

    // Music; the caller holds mMusicLock.
    void StopMusicLocked();
    bool StartMusicLocked();
    // Decodes the next block into the buffer and queues it; false at the end of a file that does
    // not loop.
    bool QueueMusicBlockLocked(unsigned int buffer);
    void RefillMusicLocked();
    void MusicThreadMain();

    void* mDevice = nullptr;
    void* mContext = nullptr;
    bool mStarted = false;
    // A device that failed to open is not tried again until Shutdown.
    bool mFailed = false;
    float mEffectsVolume = 1.0f;
    std::vector<Voice> mVoices;
    size_t mNextVoice = 0;
    std::unordered_map<std::string, unsigned int> mBuffers;

    std::thread mStartThread;

    std::mutex mDecodeLock;
    std::condition_variable mDecodeWake;
    std::condition_variable mDecodeDone;
    std::thread mDecodeThread;
    bool mDecodeThreadStop = false;
    std::deque<std::string> mDecodeQueue;
    std::unordered_map<std::string, ReadAheadFile> mReadAhead;

    std::mutex mMusicLock;
    std::condition_variable mMusicWake;
    std::thread mMusicThread;
    bool mMusicThreadStop = false;
    unsigned int mMusicSource = 0;
    std::vector<unsigned int> mMusicBuffers;
    Mp3Stream mMusicStream;
    std::string mMusicPath;
    bool mMusicLoop = false;
    bool mMusicEnded = false;
    MusicState mMusicState = MusicState::kStopped;
    float mMusicVolume = 1.0f;
    std::vector<int16_t> mMusicBlock;
};

} // namespace PaloDenshion
