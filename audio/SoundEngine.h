#pragma once
// The platform's sound-effect and music engine, as the UI engine's audio facade drives it: effect
// voices with pitch, pan and gain, one streamed music player, per-file sound data that can be
// preloaded and released. Every path is the full path of an MP3 file. Main thread only.
namespace PaloDenshion {

class SoundEngine {
public:
    // The sound data can neither be found nor loaded, or the engine does not work.
    static constexpr unsigned int kNoSoundId = 0x0FEEDBABu;
    // No voice could start the sound.
    static constexpr unsigned int kNoVoiceId = 0x0FEEDFACu;

    virtual ~SoundEngine() = default;

    virtual void PreloadMusic(const char* path) = 0;
    virtual void PlayMusic(const char* path, bool loop) = 0;
    virtual void StopMusic() = 0;
    virtual void PauseMusic() = 0;
    virtual void ResumeMusic() = 0;
    virtual void RewindMusic() = 0;
    virtual bool WillPlayMusic() = 0;
    virtual bool IsMusicPlaying() = 0;
    virtual bool IsMusicPaused() = 0;
    virtual float GetMusicVolume() = 0;
    virtual void SetMusicVolume(float volume) = 0;
    virtual float GetEffectsVolume() = 0;
    virtual void SetEffectsVolume(float volume) = 0;

    // The id of the voice that plays the instance, or one of the two reserved ids.
    virtual unsigned int PlayEffect(const char* path, bool loop, float pitch, float pan, float gain) = 0;
    virtual void PauseEffect(unsigned int id) = 0;
    virtual void PauseAllEffects() = 0;
    virtual void ResumeEffect(unsigned int id) = 0;
    virtual void ResumeAllEffects() = 0;
    virtual void StopEffect(unsigned int id) = 0;
    virtual void StopAllEffects() = 0;
    virtual void PreloadEffect(const char* path) = 0;
    virtual void UnloadEffect(const char* path) = 0;
    virtual bool IsEffectPlaying(unsigned int id) = 0;

    // Releases the music player, every sound buffer and every voice; the next call starts the
    // engine again.
    virtual void Shutdown() = 0;

    // The engine in use: the sound device's own, made on first use, unless another was installed.
    static SoundEngine* Get();
    // Puts another engine in place (not owned); null goes back to the sound device's.
    static void Install(SoundEngine* engine);
};

} // namespace PaloDenshion
