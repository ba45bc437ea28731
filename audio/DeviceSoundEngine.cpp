#include "audio/DeviceSoundEngine.h"

#include "runtime/Trace.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>
#include <sys/stat.h>

namespace PaloDenshion {

namespace {

constexpr const char kTraceName[] = "Audio";
constexpr int kMusicBufferCount = 4;
// An eighth of a second a block: four blocks keep half a second queued, far more than the
// refill thread's pause between two looks.
constexpr int kMusicBlocksPerSecond = 8;
constexpr auto kMusicRefillPause = std::chrono::milliseconds(20);

SoundEngine* gInstalledEngine = nullptr;

bool PathExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// Build machines and containers have no sound card. The device library would then find no
// device at all and every sound would be refused; its own driver setting picks its null output
// instead, which plays everything to nowhere, so the game runs the same with or without sound.
// A driver the user chose is left alone.
void ChooseDriverWithoutSoundCard() {
    if (std::getenv("ALSOFT_DRIVERS")) return;
    if (std::getenv("PULSE_SERVER") || PathExists("/dev/snd")) return;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
        const std::string folder(runtime);
        if (PathExists(folder + "/pulse/native") || PathExists(folder + "/pipewire-0")) return;
    }
    setenv("ALSOFT_DRIVERS", "null", 0);
}

ALenum FormatOf(int32_t channels) { return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

ALint SourceState(ALuint source) {
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

} // namespace

SoundEngine* SoundEngine::Get() {
    if (gInstalledEngine) return gInstalledEngine;
    // Lives as long as the process: the sound library's own teardown at exit must not race a
    // destructor of ours. The facade's end shuts the device down in time.
    static DeviceSoundEngine* device = new DeviceSoundEngine();
    return device;
}

void SoundEngine::Install(SoundEngine* engine) { gInstalledEngine = engine; }

DeviceSoundEngine::~DeviceSoundEngine() { Shutdown(); }

bool DeviceSoundEngine::EnsureStarted() {
    if (WaitForStart()) return true;
    if (mFailed) return false;
    ChooseDriverWithoutSoundCard();
    return OpenDevice();
}

bool DeviceSoundEngine::WaitForStart() {
    if (mStartThread.joinable()) mStartThread.join();
    return mStarted;
}

void DeviceSoundEngine::BeginStart() {
    if (mStartThread.joinable() || mStarted || mFailed) return;
    // The environment is set here, on the main thread, not beside its readers.
    ChooseDriverWithoutSoundCard();
    try {
        mStartThread = std::thread([this] { OpenDevice(); });
    } catch (const std::system_error&) {
        // No thread to open it on: the first sound opens it, as without a head start.
    }
}

bool DeviceSoundEngine::OpenDevice() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        mFailed = true;
        ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, kTraceName, 0, "No sound device: the game runs without sound");
        return false;
    }
    // No auxiliary sends: the game applies no effects, and each of the library's 256 voices
    // would keep the state of two sends per channel (0.75 MB).
    const ALCint attributes[] = {ALC_FREQUENCY, kMixerRate, ALC_MAX_AUXILIARY_SENDS, 0, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        mFailed = true;
        ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, kTraceName, 0, "The sound device gave no context: the game runs without sound");
        return false;
    }
    mDevice = device;
    mContext = context;
    alGetError();
    // As many voices as the device grants, up to the rotation's size.
    for (int i = 0; i < kVoiceCount; ++i) {
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) break;
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        Voice voice;
        voice.mSource = source;
        mVoices.push_back(voice);
    }
    mNextVoice = 0;
    {
        std::lock_guard<std::mutex> lock(mMusicLock);
        alGenSources(1, &mMusicSource);
        if (alGetError() != AL_NO_ERROR) mMusicSource = 0;
        if (mMusicSource) {
            alSourcei(mMusicSource, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcef(mMusicSource, AL_GAIN, mMusicVolume);
            mMusicBuffers.assign(kMusicBufferCount, 0);
            alGenBuffers(kMusicBufferCount, mMusicBuffers.data());
            if (alGetError() != AL_NO_ERROR) {
                alDeleteSources(1, &mMusicSource);
                mMusicSource = 0;
                mMusicBuffers.clear();
            }
        }
        mMusicThreadStop = false;
    }
    mMusicThread = std::thread(&DeviceSoundEngine::MusicThreadMain, this);
    mStarted = true;
    return true;
}

void DeviceSoundEngine::Shutdown() {
    WaitForStart();
    StopDecoding();
    if (mMusicThread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mMusicLock);
            mMusicThreadStop = true;
        }
        mMusicWake.notify_all();
        mMusicThread.join();
    }
    if (mStarted) {
        {
            std::lock_guard<std::mutex> lock(mMusicLock);
            StopMusicLocked();
            if (mMusicSource) alDeleteSources(1, &mMusicSource);
            if (!mMusicBuffers.empty()) alDeleteBuffers(static_cast<ALsizei>(mMusicBuffers.size()), mMusicBuffers.data());
            mMusicSource = 0;
            mMusicBuffers.clear();
        }
        for (Voice& voice : mVoices) {
            alSourceStop(voice.mSource);
            alDeleteSources(1, &voice.mSource);
        }
        for (auto& entry : mBuffers) alDeleteBuffers(1, &entry.second);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(mContext));
        alcCloseDevice(static_cast<ALCdevice*>(mDevice));
    }
    mVoices.clear();
    mBuffers.clear();
    mNextVoice = 0;
    mDevice = nullptr;
    mContext = nullptr;
    mStarted = false;
    mFailed = false;
    mEffectsVolume = 1.0f;
    mMusicVolume = 1.0f;
    mMusicPath.clear();
    mMusicState = MusicState::kStopped;
}

// ---- Effects ---------------------------------------------------------------------------------

void DeviceSoundEngine::BeginDecode(const std::string& path) {
    if (mBuffers.count(path)) return;
    std::lock_guard<std::mutex> lock(mDecodeLock);
    if (mReadAhead.count(path)) return;
    if (!mDecodeThread.joinable()) {
        mDecodeThreadStop = false;
        try {
            mDecodeThread = std::thread(&DeviceSoundEngine::DecodeThreadMain, this);
        } catch (const std::system_error&) {
            return;  // decoded when first played instead
        }
    }
    mReadAhead.emplace(path, ReadAheadFile{});
    mDecodeQueue.push_back(path);
    mDecodeWake.notify_all();
}

void DeviceSoundEngine::DecodeThreadMain() {
    std::unique_lock<std::mutex> lock(mDecodeLock);
    for (;;) {
        mDecodeWake.wait(lock, [this] { return mDecodeThreadStop || !mDecodeQueue.empty(); });
        if (mDecodeThreadStop) return;
        const std::string path = mDecodeQueue.front();
        mDecodeQueue.pop_front();
        // Unloaded, or taken by a play before its turn came: nothing to do.
        auto wanted = mReadAhead.find(path);
        if (wanted == mReadAhead.end() || wanted->second.mStarted) continue;
        wanted->second.mStarted = true;
        lock.unlock();
        ReadAheadFile ahead;
        ahead.mLoaded = Mp3Decoder::ReadFile(path.c_str(), &ahead.mFile);
        ahead.mStarted = true;
        ahead.mDone = true;
        lock.lock();
        // An effect unloaded while its file was read is not wanted any more.
        auto it = mReadAhead.find(path);
        if (it != mReadAhead.end() && !it->second.mDone) it->second = std::move(ahead);
        mDecodeDone.notify_all();
    }
}

bool DeviceSoundEngine::TakeReadAhead(const std::string& path, std::vector<uint8_t>* file) {
    std::unique_lock<std::mutex> lock(mDecodeLock);
    auto it = mReadAhead.find(path);
    if (it == mReadAhead.end()) return false;
    if (!it->second.mStarted) {
        // Its turn has not come: the caller decodes it at once rather than waiting behind the
        // effects queued before it.
        mReadAhead.erase(it);
        return false;
    }
    mDecodeDone.wait(lock, [&] {
        it = mReadAhead.find(path);
        return it == mReadAhead.end() || it->second.mDone;
    });
    if (it == mReadAhead.end()) return false;
    const bool loaded = it->second.mLoaded;
    *file = std::move(it->second.mFile);
    mReadAhead.erase(it);
    return loaded;
}

void DeviceSoundEngine::ForgetDecode(const std::string& path) {
    std::lock_guard<std::mutex> lock(mDecodeLock);
    mReadAhead.erase(path);
}

void DeviceSoundEngine::StopDecoding() {
    {
        std::lock_guard<std::mutex> lock(mDecodeLock);
        mDecodeThreadStop = true;
    }
    mDecodeWake.notify_all();
    if (mDecodeThread.joinable()) mDecodeThread.join();
    std::lock_guard<std::mutex> lock(mDecodeLock);
    mDecodeQueue.clear();
    mReadAhead.clear();
    mDecodeThreadStop = false;
}

unsigned int DeviceSoundEngine::FindOrLoadBuffer(const std::string& path) {
    if (auto it = mBuffers.find(path); it != mBuffers.end()) return it->second;
    PcmSound sound;
    // An effect preloaded on the worker is taken from it (waiting for its file to be read) and
    // decoded here, where any other is read and decoded: an effect waiting for its first play
    // holds its file's bytes, not its samples (2.4 MiB of them in a game, decoded in 17 ms).
    std::vector<uint8_t> file;
    if (TakeReadAhead(path, &file)) {
        const bool decoded = Mp3Decoder::Decode(file.data(), file.size(), &sound);
        file = std::vector<uint8_t>();
        if (!decoded) return 0;
    } else if (!Mp3Decoder::DecodeFile(path.c_str(), &sound)) {
        return 0;
    }
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    alBufferData(buffer, FormatOf(sound.mChannels), sound.mSamples.data(),
                 static_cast<ALsizei>(sound.mSamples.size() * sizeof(int16_t)), sound.mRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    mBuffers.emplace(path, buffer);
    return buffer;
}

DeviceSoundEngine::Voice* DeviceSoundEngine::FindVoice(unsigned int id) {
    if (id == kNoSoundId || id == kNoVoiceId || !WaitForStart()) return nullptr;
    for (Voice& voice : mVoices) {
        if (voice.mSource == id) return &voice;
    }
    return nullptr;
}

void DeviceSoundEngine::ApplyVoiceGain(const Voice& voice) {
    alSourcef(voice.mSource, AL_GAIN, std::max(0.0f, voice.mGain * mEffectsVolume));
}

unsigned int DeviceSoundEngine::PlayEffect(const char* path, bool loop, float pitch, float pan, float gain) {
    if (!path || !EnsureStarted()) return kNoSoundId;
    const ALuint buffer = FindOrLoadBuffer(path);
    if (!buffer) return kNoSoundId;
    if (mVoices.empty()) return kNoVoiceId;
    // Strict rotation: the next voice in turn, whatever it still plays.
    Voice& voice = mVoices[mNextVoice];
    mNextVoice = (mNextVoice + 1) % mVoices.size();
    alGetError();
    alSourceStop(voice.mSource);
    alSourcei(voice.mSource, AL_BUFFER, static_cast<ALint>(buffer));
    voice.mBuffer = buffer;
    voice.mGain = gain;
    const float side = std::clamp(pan, -1.0f, 1.0f);
    alSource3f(voice.mSource, AL_POSITION, side, 0.0f, -std::sqrt(1.0f - side * side));
    alSourcef(voice.mSource, AL_PITCH, pitch > 0.0f ? pitch : 1.0f);
    alSourcei(voice.mSource, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    ApplyVoiceGain(voice);
    alSourcePlay(voice.mSource);
    if (alGetError() != AL_NO_ERROR) return kNoVoiceId;
    return voice.mSource;
}

void DeviceSoundEngine::PauseEffect(unsigned int id) {
    if (Voice* voice = FindVoice(id); voice && SourceState(voice->mSource) == AL_PLAYING) alSourcePause(voice->mSource);
}

void DeviceSoundEngine::PauseAllEffects() {
    if (!WaitForStart()) return;
    for (Voice& voice : mVoices) {
        if (SourceState(voice.mSource) == AL_PLAYING) alSourcePause(voice.mSource);
    }
}

void DeviceSoundEngine::ResumeEffect(unsigned int id) {
    // Only a paused instance: playing one again would restart it from its beginning.
    if (Voice* voice = FindVoice(id); voice && SourceState(voice->mSource) == AL_PAUSED) alSourcePlay(voice->mSource);
}

void DeviceSoundEngine::ResumeAllEffects() {
    if (!WaitForStart()) return;
    for (Voice& voice : mVoices) {
        if (SourceState(voice.mSource) == AL_PAUSED) alSourcePlay(voice.mSource);
    }
}

void DeviceSoundEngine::StopEffect(unsigned int id) {
    if (Voice* voice = FindVoice(id)) alSourceStop(voice->mSource);
}

void DeviceSoundEngine::StopAllEffects() {
    if (!WaitForStart()) return;
    for (Voice& voice : mVoices) alSourceStop(voice.mSource);
}

void DeviceSoundEngine::PreloadEffect(const char* path) {
    // Neither opening the device nor reading the file holds up the caller (a frame of the
    // launch): both go on on threads of their own, and the first play of the effect waits for
    // what is left and decodes it.
    if (!path) return;
    BeginStart();
    BeginDecode(path);
}

void DeviceSoundEngine::UnloadEffect(const char* path) {
    if (!path) return;
    ForgetDecode(path);
    if (!WaitForStart()) return;
    auto it = mBuffers.find(path);
    if (it == mBuffers.end()) return;
    // A buffer still attached to a voice cannot be released: those voices let go of it first.
    for (Voice& voice : mVoices) {
        if (voice.mBuffer != it->second) continue;
        alSourceStop(voice.mSource);
        alSourcei(voice.mSource, AL_BUFFER, 0);
        voice.mBuffer = 0;
    }
    alDeleteBuffers(1, &it->second);
    mBuffers.erase(it);
}

bool DeviceSoundEngine::IsEffectPlaying(unsigned int id) {
    const Voice* voice = FindVoice(id);
    return voice && SourceState(voice->mSource) == AL_PLAYING;
}

float DeviceSoundEngine::GetEffectsVolume() { return mEffectsVolume; }

void DeviceSoundEngine::SetEffectsVolume(float volume) {
    if (mStartThread.joinable()) {
        // The device is still being opened: the voices take the level as they play.
        mEffectsVolume = volume;
        return;
    }
    if (!EnsureStarted()) return;
    mEffectsVolume = volume;
    for (const Voice& voice : mVoices) ApplyVoiceGain(voice);
}

// ---- Music -----------------------------------------------------------------------------------

void DeviceSoundEngine::PreloadMusic(const char*) {
    // A streamed track is read as it plays: only the device needs to be ready.
    EnsureStarted();
}

void DeviceSoundEngine::PlayMusic(const char* path, bool loop) {
    if (!path || !EnsureStarted()) return;
    std::lock_guard<std::mutex> lock(mMusicLock);
    StopMusicLocked();
    mMusicPath = path;
    mMusicLoop = loop;
    StartMusicLocked();
}

void DeviceSoundEngine::StopMusic() {
    if (!WaitForStart()) return;
    std::lock_guard<std::mutex> lock(mMusicLock);
    StopMusicLocked();
}

void DeviceSoundEngine::PauseMusic() {
    if (!WaitForStart()) return;
    std::lock_guard<std::mutex> lock(mMusicLock);
    if (mMusicState != MusicState::kPlaying) return;
    alSourcePause(mMusicSource);
    mMusicState = MusicState::kPaused;
}

void DeviceSoundEngine::ResumeMusic() {
    if (!WaitForStart()) return;
    std::lock_guard<std::mutex> lock(mMusicLock);
    if (mMusicState != MusicState::kPaused) return;
    alSourcePlay(mMusicSource);
    mMusicState = MusicState::kPlaying;
}

void DeviceSoundEngine::RewindMusic() {
    if (!WaitForStart()) return;
    std::lock_guard<std::mutex> lock(mMusicLock);
    if (mMusicState == MusicState::kStopped) return;
    const bool paused = mMusicState == MusicState::kPaused;
    StopMusicLocked();
    if (StartMusicLocked() && paused) {
        alSourcePause(mMusicSource);
        mMusicState = MusicState::kPaused;
    }
}

bool DeviceSoundEngine::WillPlayMusic() {
    // No other application's audio is ever reported on this platform, so music is heard
    // whenever the device works.
    return EnsureStarted() && mMusicSource != 0;
}

bool DeviceSoundEngine::IsMusicPlaying() {
    if (!WaitForStart()) return false;
    std::lock_guard<std::mutex> lock(mMusicLock);
    return mMusicState == MusicState::kPlaying;
}

bool DeviceSoundEngine::IsMusicPaused() {
    if (!WaitForStart()) return false;
    std::lock_guard<std::mutex> lock(mMusicLock);
    return mMusicState == MusicState::kPaused;
}

float DeviceSoundEngine::GetMusicVolume() { return mMusicVolume; }

void DeviceSoundEngine::SetMusicVolume(float volume) {
    if (!EnsureStarted()) return;
    std::lock_guard<std::mutex> lock(mMusicLock);
    mMusicVolume = volume;
    if (mMusicSource) alSourcef(mMusicSource, AL_GAIN, volume);
}

void DeviceSoundEngine::StopMusicLocked() {
    if (mMusicSource) {
        alSourceStop(mMusicSource);
        // Detaching the buffer unqueues every block, played or not.
        alSourcei(mMusicSource, AL_BUFFER, 0);
    }
    mMusicStream.Close();
    mMusicEnded = false;
    mMusicState = MusicState::kStopped;
}

bool DeviceSoundEngine::StartMusicLocked() {
    if (!mMusicSource || !mMusicStream.Open(mMusicPath.c_str())) return false;
    mMusicEnded = false;
    int queued = 0;
    for (unsigned int buffer : mMusicBuffers) {
        if (!QueueMusicBlockLocked(buffer)) break;
        ++queued;
    }
    if (queued == 0) {
        mMusicStream.Close();
        return false;
    }
    alSourcePlay(mMusicSource);
    mMusicState = MusicState::kPlaying;
    mMusicWake.notify_all();
    return true;
}

bool DeviceSoundEngine::QueueMusicBlockLocked(unsigned int buffer) {
    if (mMusicEnded || !mMusicStream.IsOpen()) return false;
    const int32_t channels = mMusicStream.GetChannels();
    const size_t frames = static_cast<size_t>(std::max(1, mMusicStream.GetRate() / kMusicBlocksPerSecond));
    mMusicBlock.resize(frames * static_cast<size_t>(channels));
    size_t got = 0;
    bool rewound = false;
    while (got < frames) {
        const size_t read = mMusicStream.Read(mMusicBlock.data() + got * static_cast<size_t>(channels), frames - got);
        got += read;
        if (got == frames) break;
        if (read > 0) rewound = false;
        // The end of the file: a loop carries on from the first frame in the same block, so the
        // seam is not heard. A file that gives nothing even from its start ends the track.
        if (!mMusicLoop || rewound || !mMusicStream.Rewind()) {
            mMusicEnded = true;
            break;
        }
        rewound = true;
    }
    if (got == 0) return false;
    alBufferData(buffer, FormatOf(channels), mMusicBlock.data(), static_cast<ALsizei>(got * channels * sizeof(int16_t)),
                 mMusicStream.GetRate());
    alSourceQueueBuffers(mMusicSource, 1, &buffer);
    return true;
}

void DeviceSoundEngine::RefillMusicLocked() {
    if (mMusicState != MusicState::kPlaying || !mMusicSource) return;
    ALint processed = 0;
    alGetSourcei(mMusicSource, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(mMusicSource, 1, &buffer);
        QueueMusicBlockLocked(buffer);
    }
    if (SourceState(mMusicSource) != AL_STOPPED) return;
    ALint queued = 0;
    alGetSourcei(mMusicSource, AL_BUFFERS_QUEUED, &queued);
    if (queued > 0) {
        // The queue ran dry before this look: carry on rather than fall silent.
        alSourcePlay(mMusicSource);
    } else {
        mMusicStream.Close();
        mMusicState = MusicState::kStopped;
    }
}

void DeviceSoundEngine::MusicThreadMain() {
    std::unique_lock<std::mutex> lock(mMusicLock);
    while (!mMusicThreadStop) {
        mMusicWake.wait_for(lock, kMusicRefillPause);
        if (mMusicThreadStop) break;
        RefillMusicLocked();
    }
}

} // namespace PaloDenshion
