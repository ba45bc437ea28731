#pragma once
// The UI engine's audio interface: the only way the game makes sound. Each operation forwards
// to the platform's sound engine; the facade itself only turns sound names into files (the name
// with ".mp3" behind it, found on the file search paths) and keeps volumes within [0, 1].
// One instance at a time; main thread only.
#include <string>

namespace PaloDenshion {

class SimpleAudioEngine {
public:
    static SimpleAudioEngine* getInstance();
    // Destroys the facade and shuts the platform engine down; a later getInstance starts afresh.
    static void end();

    // The full path of the sound's file, or nothing when no search path holds it (the platform
    // engine then finds nothing, never a file of the working folder). Names that would leave the
    // search folders (a path separator or "..") resolve to nothing too.
    static std::string getSoundPath(const char* name);

    virtual void preloadBackgroundMusic(const char* name);
    virtual void playBackgroundMusic(const char* name, bool loop);
    virtual void stopBackgroundMusic();
    virtual void pauseBackgroundMusic();
    virtual void resumeBackgroundMusic();
    virtual void rewindBackgroundMusic();
    virtual bool willPlayBackgroundMusic();
    virtual bool isBackgroundMusicPlaying();
    virtual bool isBackgroundMusicPaused();
    virtual float getBackgroundMusicVolume();
    virtual void setBackgroundMusicVolume(float volume);
    virtual float getEffectsVolume();
    virtual void setEffectsVolume(float volume);
    virtual unsigned int playEffect(const char* name, bool loop, float pitch, float pan, float gain);
    virtual void pauseEffect(unsigned int id);
    virtual void pauseAllEffects();
    virtual void resumeEffect(unsigned int id);
    virtual void resumeAllEffects();
    virtual void stopEffect(unsigned int id);
    virtual void stopAllEffects();
    virtual void preloadEffect(const char* name);
    virtual void unloadEffect(const char* name);
    virtual bool isSoundEffectPlaying(unsigned int id);
    virtual ~SimpleAudioEngine() = default;

    // v above 1 becomes 1, then v not above 0 becomes 0.
    static float ClampVolume(float volume);

protected:
    SimpleAudioEngine() = default;
};

} // namespace PaloDenshion
