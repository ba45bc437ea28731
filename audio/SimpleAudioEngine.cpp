/*
 * Turns sound names into file paths and hands the playback calls to the sound engine in use,
 * keeping no playback state of its own. A call that takes a name goes through getSoundPath, where
 * the name is checked, given its extension and looked up on the search paths; a name that fails
 * still reaches the engine, as an empty path. Calls on a single effect pass its id through
 * unchanged. Volumes are clamped on the way in and read back from the engine.
 */
#include "audio/SimpleAudioEngine.h"

#include "audio/SoundEngine.h"
#include "palo/runtime/FileUtils.h"

#include <cstring>
#include <new>

namespace PaloDenshion {

namespace {

// Made by getInstance and deleted by end, after which a pointer handed out earlier no longer
// points to a live object.
SimpleAudioEngine* gAudioEngine = nullptr;

// Sound names come from messages that data can drive; none may reach outside the sound folders.
bool IsPlainSoundName(const char* name) {
    // Null must be answered first, since strchr and strstr may not be given it.
    if (!name || !*name) return false;
    if (std::strchr(name, '/') || std::strchr(name, '\\')) return false;
    // Two dots in a row are refused wherever they stand, so "door..open" resolves to nothing too.
    return std::strstr(name, "..") == nullptr;
}

// Asked anew for each call instead of being kept, so an engine put in place by Install takes
// effect from the next call on.
SoundEngine* Platform() { return SoundEngine::Get(); }

} // namespace

SimpleAudioEngine* SimpleAudioEngine::getInstance() {
    // When memory runs out this yields null instead of throwing, and the next call tries again.
    if (!gAudioEngine) gAudioEngine = new (std::nothrow) SimpleAudioEngine();
    return gAudioEngine;
}

void SimpleAudioEngine::end() {
    if (gAudioEngine) {
        delete gAudioEngine;
        gAudioEngine = nullptr;
    }
    // Stands outside the test, so the engine is shut down even when no facade exists.
    Platform()->Shutdown();
}

std::string SimpleAudioEngine::getSoundPath(const char* name) {
    if (!IsPlainSoundName(name)) return std::string();
    std::string file(name);
    file += ".mp3";
    // The file utilities try the search paths in their order and remember what they found.
    palo2d::FileUtils* files = palo2d::FileUtils::getInstance();
    const kelvstl::string path = files ? files->fullPathForDataFilename(file.c_str()) : kelvstl::string();
    // A name on no search path is no sound: the bare file name would be opened from whatever the
    // working folder happens to be.
    return path.empty() ? std::string() : std::string(path.data(), path.size());
}

float SimpleAudioEngine::ClampVolume(float volume) {
    // 1.5 becomes 1 here and -0.2 becomes 0 below; a NaN fails this comparison and falls through
    // to the next.
    if (volume > 1.0f) volume = 1.0f;
    // Written so that a NaN also ends as silence.
    if (!(volume > 0.0f)) volume = 0.0f;
    return volume;
}

void SimpleAudioEngine::preloadBackgroundMusic(const char* name) { Platform()->PreloadMusic(getSoundPath(name).c_str()); }

void SimpleAudioEngine::playBackgroundMusic(const char* name, bool loop) {
    Platform()->PlayMusic(getSoundPath(name).c_str(), loop);
}

void SimpleAudioEngine::stopBackgroundMusic() { Platform()->StopMusic(); }
void SimpleAudioEngine::pauseBackgroundMusic() { Platform()->PauseMusic(); }
void SimpleAudioEngine::resumeBackgroundMusic() { Platform()->ResumeMusic(); }
void SimpleAudioEngine::rewindBackgroundMusic() { Platform()->RewindMusic(); }
bool SimpleAudioEngine::willPlayBackgroundMusic() { return Platform()->WillPlayMusic(); }
bool SimpleAudioEngine::isBackgroundMusicPlaying() { return Platform()->IsMusicPlaying(); }
bool SimpleAudioEngine::isBackgroundMusicPaused() { return Platform()->IsMusicPaused(); }
float SimpleAudioEngine::getBackgroundMusicVolume() { return Platform()->GetMusicVolume(); }
void SimpleAudioEngine::setBackgroundMusicVolume(float volume) { Platform()->SetMusicVolume(ClampVolume(volume)); }
float SimpleAudioEngine::getEffectsVolume() { return Platform()->GetEffectsVolume(); }
void SimpleAudioEngine::setEffectsVolume(float volume) { Platform()->SetEffectsVolume(ClampVolume(volume)); }

// Pitch, pan and gain go through as given; only the two volume setters clamp.
unsigned int SimpleAudioEngine::playEffect(const char* name, bool loop, float pitch, float pan, float gain) {
    return Platform()->PlayEffect(getSoundPath(name).c_str(), loop, pitch, pan, gain);
}

void SimpleAudioEngine::pauseEffect(unsigned int id) { Platform()->PauseEffect(id); }
void SimpleAudioEngine::pauseAllEffects() { Platform()->PauseAllEffects(); }
void SimpleAudioEngine::resumeEffect(unsigned int id) { Platform()->ResumeEffect(id); }
void SimpleAudioEngine::resumeAllEffects() { Platform()->ResumeAllEffects(); }
void SimpleAudioEngine::stopEffect(unsigned int id) { Platform()->StopEffect(id); }
void SimpleAudioEngine::stopAllEffects() { Platform()->StopAllEffects(); }
void SimpleAudioEngine::preloadEffect(const char* name) { Platform()->PreloadEffect(getSoundPath(name).c_str()); }
void SimpleAudioEngine::unloadEffect(const char* name) { Platform()->UnloadEffect(getSoundPath(name).c_str()); }
bool SimpleAudioEngine::isSoundEffectPlaying(unsigned int id) { return Platform()->IsEffectPlaying(id); }

} // namespace PaloDenshion
