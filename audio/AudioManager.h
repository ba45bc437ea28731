#pragma once
// The game's audio owner: reads the sound-bank definitions, preloads and releases banks on
// request, keeps the music track that is to play, applies the player's audio settings and
// pauses or resumes all game audio. It plays nothing on its own initiative: the message handler,
// the audio session and the application call it. One instance; main thread only.
#include "audio/AudioSession.h"
#include "audio/SoundBank.h"
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Zazi::RivoriApp {

class AudioManager : public Zazi::GameFoundation::Singleton<AudioManager>, public Zazi::Messaging::IHandler {
public:
    // Posted by Init: the rest of the start-up runs at the next pass of the game server's queue.
    static constexpr unsigned int kMsgAudioStart = 691;
    static constexpr unsigned int kMsgLoadSoundBank = 696;
    static constexpr unsigned int kMsgUnloadSoundBank = 697;
    // Screens that show audio switches refresh them.
    static constexpr unsigned int kMsgAudioSessionChanged = 555;
    // The audio phase of the game-play state.
    static constexpr int kPhaseGamePlay = 1;

    AudioManager();
    ~AudioManager() override;
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    void Init();
    // Acts on 691 only.
    bool HandleMessage(unsigned int id, void* data) override;
    // Phase 1 loads the in-game bank and subscribes the message handler's game-play set; phases 0
    // and 3 subscribe their sets; other phases do nothing. LeaveAudioPhase undoes it.
    void EnterAudioPhase(int phase);
    void LeaveAudioPhase(int phase);
    // Only when initialised: releases the common bank, unsubscribes the handler, ends the facade
    // and the platform engine and forgets the banks and tracked effects.
    void Shutdown();

    // A name no bank carries does nothing.
    void LoadSoundBank(const char* name);
    void UnloadSoundBank(const char* name);
    SoundBank* FindSoundBank(const char* name);

    // Plays the looping track now when music may play, else keeps it to start later.
    void PlayMusic(const char* track);
    void StopMusic();
    void PauseMusic();
    void ResumeMusic();
    void ApplyMusicVolume();
    void PauseEffects();
    void ResumeEffects();
    void Pause();
    void Resume();
    // Levels are clamped to 0..10, stored, and applied as level / 10.
    void SetMusicVolume(int32_t level);
    void SetSoundVolume(int32_t level);
    // Sends 555 and refreshes the message handler's other-audio flag.
    void NotifyAudioSessionChanged();

    AudioSession& GetSession() { return mSession; }
    bool IsInitialised() const { return mInitialised; }
    const std::string& GetPendingTrack() const { return mPendingTrack; }
    size_t GetBankCount() const { return mBanks.size(); }

private:
    void ReadSoundBanks();

    bool mInitialised = false;
    AudioSession mSession;
    std::vector<std::unique_ptr<SoundBank>> mBanks;
    std::string mPendingTrack;
};

} // namespace Zazi::RivoriApp
