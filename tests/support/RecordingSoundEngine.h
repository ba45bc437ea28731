/*
 * Commands that the facade sends are first written to one list of text lines and only then applied
 * to a small state model, so a command that changes nothing still leaves its line. Effects live in
 * two maps under the same id, one for the name and one for the state; PlayEffect fills both and
 * nothing erases from them, so a stopped id can still be named and queried. A test shapes the
 * answers through the public fields, ends sounds with Finish, and drains the lines with Take.
 */
#pragma once
// A sound engine that records what the audio facade asks of it, as one line per call with the
// sound's name (the file name without folder and ".mp3") instead of paths and ids, and keeps
// just enough state to answer the queries: which instances play or are paused, and the music
// player's state. Queries are not recorded. Installed behind the facade for the test's life.
#include "audio/SoundEngine.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace TestSupport {

class RecordingSoundEngine : public PaloDenshion::SoundEngine {
public:
    enum class State { kStopped, kPlaying, kPaused };

    RecordingSoundEngine() { PaloDenshion::SoundEngine::Install(this); }
    // Null is passed without checking which engine is installed at that moment, so the lives of
    // two such objects should not overlap.
    ~RecordingSoundEngine() override { PaloDenshion::SoundEngine::Install(nullptr); }

    // "sounds/ui/click.mp3" becomes "click", while "click.ogg" keeps its ending. A null path gives
    // an empty name.
    static std::string NameOf(const char* path) {
        std::string name(path ? path : "");
        if (const size_t slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
        // The size test comes first because size() - 4 would wrap around for a shorter name.
        if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".mp3") == 0) name.resize(name.size() - 4);
        return name;
    }

    void PreloadMusic(const char* path) override { Record("preloadBackgroundMusic " + NameOf(path)); }
    void PlayMusic(const char* path, bool loop) override {
        Record("playBackgroundMusic " + NameOf(path) + (loop ? " loop" : ""));
        mMusic = State::kPlaying;
        mTrack = NameOf(path);
    }
    void StopMusic() override {
        Record("stopBackgroundMusic");
        mMusic = State::kStopped;
    }
    void PauseMusic() override {
        Record("pauseBackgroundMusic");
        // Only playing music can become paused, so stop, pause, resume leaves it stopped.
        if (mMusic == State::kPlaying) mMusic = State::kPaused;
    }
    void ResumeMusic() override {
        Record("resumeBackgroundMusic");
        if (mMusic == State::kPaused) mMusic = State::kPlaying;
    }
    void RewindMusic() override { Record("rewindBackgroundMusic"); }
    bool WillPlayMusic() override { return mWillPlayMusic; }
    bool IsMusicPlaying() override { return mMusic == State::kPlaying; }
    bool IsMusicPaused() override { return mMusic == State::kPaused; }
    float GetMusicVolume() override { return mMusicVolume; }
    void SetMusicVolume(float volume) override {
        Record("setBackgroundMusicVolume " + Number(volume));
        mMusicVolume = volume;
    }
    float GetEffectsVolume() override { return mEffectsVolume; }
    void SetEffectsVolume(float volume) override {
        Record("setEffectsVolume " + Number(volume));
        mEffectsVolume = volume;
    }

    unsigned int PlayEffect(const char* path, bool loop, float pitch, float pan, float gain) override {
        const std::string name = NameOf(path);
        std::string line = "playEffect " + name + (loop ? " loop" : "");
        // All three numbers appear as soon as one differs from its default: a gain of 0.5 alone
        // gives "playEffect click 1 0 0.5".
        if (pitch != 1.0f || pan != 0.0f || gain != 1.0f) line += " " + Number(pitch) + " " + Number(pan) + " " + Number(gain);
        Record(line);
        // The line is already recorded here, so a failed play shows in the list but uses up no id.
        // Only the key counts: a name mapped to false is missing too.
        if (mMissing.count(name)) return kNoSoundId;
        // Ids start at 1 and are not reused, which leaves 0 free as the "none" of LastIdOf.
        const unsigned int id = mNextId++;
        mNames[id] = name;
        mEffects[id] = State::kPlaying;
        return id;
    }
    void PauseEffect(unsigned int id) override {
        Record("pauseEffect " + Describe(id));
        // Testing with count first keeps operator[] from adding an entry for an unknown id.
        if (mEffects.count(id) && mEffects[id] == State::kPlaying) mEffects[id] = State::kPaused;
    }
    void PauseAllEffects() override {
        Record("pauseAllEffects");
        for (auto& effect : mEffects) {
            if (effect.second == State::kPlaying) effect.second = State::kPaused;
        }
    }
    void ResumeEffect(unsigned int id) override {
        Record("resumeEffect " + Describe(id));
        if (mEffects.count(id) && mEffects[id] == State::kPaused) mEffects[id] = State::kPlaying;
    }
    void ResumeAllEffects() override {
        Record("resumeAllEffects");
        for (auto& effect : mEffects) {
            if (effect.second == State::kPaused) effect.second = State::kPlaying;
        }
    }
    void StopEffect(unsigned int id) override {
        Record("stopEffect " + Describe(id));
        // The entry stays as stopped, and since resuming acts only on paused effects, it cannot be
        // revived.
        if (mEffects.count(id)) mEffects[id] = State::kStopped;
    }
    void StopAllEffects() override {
        Record("stopAllEffects");
        for (auto& effect : mEffects) effect.second = State::kStopped;
    }
    void PreloadEffect(const char* path) override { Record("preloadEffect " + NameOf(path)); }
    void UnloadEffect(const char* path) override { Record("unloadEffect " + NameOf(path)); }
    bool IsEffectPlaying(unsigned int id) override {
        auto it = mEffects.find(id);
        return it != mEffects.end() && it->second == State::kPlaying;
    }
    // Counted instead of recorded, so a shutdown does not appear in what Take returns.
    void Shutdown() override { ++mShutdowns; }

    // Every instance of the name that plays comes to its end.
    void Finish(const std::string& name) {
        // Paused instances of the name are stopped as well, and no line is recorded.
        for (auto& effect : mEffects) {
            if (mNames[effect.first] == name) effect.second = State::kStopped;
        }
    }
    // An id never given out reads the same as a stopped one.
    State EffectState(unsigned int id) const {
        auto it = mEffects.find(id);
        return it == mEffects.end() ? State::kStopped : it->second;
    }
    // The last instance started of the name, 0 for none.
    unsigned int LastIdOf(const std::string& name) const {
        unsigned int last = 0;
        // The map runs in ascending id order and ids only grow, so the last match is the newest.
        for (const auto& entry : mNames) {
            if (entry.second == name) last = entry.first;
        }
        return last;
    }

    // The swap leaves the list empty, so each call returns only the lines since the one before.
    std::vector<std::string> Take() {
        std::vector<std::string> calls;
        calls.swap(mCalls);
        return calls;
    }

    std::vector<std::string> mCalls;
    bool mWillPlayMusic = true;
    State mMusic = State::kStopped;
    std::string mTrack;
    float mMusicVolume = 1.0f;
    float mEffectsVolume = 1.0f;
    int mShutdowns = 0;
    // Names whose file the engine cannot find.
    std::map<std::string, bool> mMissing;

private:
    static std::string Number(float value) {
        char text[32];
        // %g drops trailing zeros, so 1.0 is written "1" and 0.5 "0.5"; expected lines must use
        // this form.
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
        return text;
    }
    // An id without a name is written as its digits, as in "pauseEffect 7".
    std::string Describe(unsigned int id) const {
        auto it = mNames.find(id);
        return it != mNames.end() ? it->second : std::to_string(id);
    }
    void Record(const std::string& line) { mCalls.push_back(line); }

    unsigned int mNextId = 1;
    std::map<unsigned int, std::string> mNames;
    std::map<unsigned int, State> mEffects;
};

} // namespace TestSupport
