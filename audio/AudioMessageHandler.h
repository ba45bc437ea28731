#pragma once
// Where the game decides what is heard: game and engine messages become sound effects, music
// changes and audio settings. It also serves the generic audio requests (play, loop, stop a named
// effect; load and unload a bank), remembers the last instance of every effect it started so that
// effects can be stopped, queried and kept from overlapping, and picks the game-play music.
// One instance; the audio manager subscribes it phase by phase. Main thread only.
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"

#include <cstdint>
#include <map>
#include <string>

namespace Zazi::RivoriCore {
struct QuadrelLockedDownInfo;
}

namespace Zazi::RivoriApp {

class AudioMessageHandler : public Zazi::GameFoundation::Singleton<AudioMessageHandler>,
                            public Zazi::Messaging::IHandler {
public:
    // The play request: the payload is the sound name.
    static constexpr unsigned int kMsgPlayEffect = 698;
    // The resume buttons' message, heard before every other subscriber of it.
    static constexpr unsigned int kMsgResumeGame = 403;
    static constexpr int32_t kResumePriority = 1000;
    // Profile unlock that moves the game-end sound from leaving the game to the engine's game over.
    static constexpr int32_t kUnlockGameEndOnGameOver = 1022;

    AudioMessageHandler() = default;
    ~AudioMessageHandler() override;
    AudioMessageHandler(const AudioMessageHandler&) = delete;
    AudioMessageHandler& operator=(const AudioMessageHandler&) = delete;

    bool HandleMessage(unsigned int id, void* data) override;

    // Phase 0 audio requests, 1 game play (game and engine server), 3 menus; others nothing. A
    // game-server id that two phases share is subscribed once and stays while either phase holds it.
    void Subscribe(int phase);
    void Unsubscribe(int phase);

    // Nothing while other audio plays; otherwise the effect plays and its id replaces the name's
    // last entry (whose instance is not stopped).
    void PlayTrackedEffect(const char* name, bool loop);
    void StopTrackedEffect(const char* name);
    bool IsTrackedEffectPlaying(const char* name);
    // Only for a name with an entry: resumes that instance, then plays the name once more.
    void ReplayTrackedEffect(const char* name);
    // Forgets every entry without stopping anything.
    void ResetTrackedEffects() { mTrackedEffects.clear(); }
    size_t GetTrackedEffectCount() const { return mTrackedEffects.size(); }

    // Index 1 is the frenzy track; retro mode swaps in the retro tracks.
    void PlayMusicTrack(int32_t index);
    // Empty for an index without a track.
    static const char* GetMusicTrackName(int32_t index);

    void SetOtherAudioPlaying(bool playing) { mOtherAudioPlaying = playing; }
    bool IsOtherAudioPlaying() const { return mOtherAudioPlaying; }
    bool IsInGame() const { return mInGame; }
    bool IsGamePaused() const { return mGamePaused; }
    bool IsFrenzy() const { return mFrenzy; }
    int32_t GetRetroTournamentMode() const { return mRetroTournamentMode; }

private:
    void Play(const char* name) { PlayTrackedEffect(name, false); }
    bool IsGated() const { return mInGame && !mGamePaused; }
    // With "_Retro" behind it in a retro tournament.
    std::string WithRetro(const std::string& name) const;
    void PlayLockSounds(const RivoriCore::QuadrelLockedDownInfo& info);
    void OnGameStart();
    void AddGameServerId(unsigned int id, int32_t priority);
    void RemoveGameServerId(unsigned int id);

    bool mFrenzy = false;
    bool mMoveSoundArmed = true;
    bool mGamePaused = false;
    bool mInGame = false;
    int32_t mRetroTournamentMode = -1;
    bool mOtherAudioPlaying = false;
    std::map<std::string, unsigned int> mTrackedEffects;
    // How many subscribed phases want each game-server id.
    std::map<unsigned int, int> mGameServerIds;
};

} // namespace Zazi::RivoriApp
