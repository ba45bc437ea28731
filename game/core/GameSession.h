#pragma once
// What the game about to be played (or being played) is: mode, players, gravity, starting level,
// control style, live/recorded/replayed, and where it is saved. The application fills it before a
// game, the engine builder reads it, and it saves itself alongside a saved game.
#include "game/core/ActionLogReader.h"
#include "game/core/ActionLogWriter.h"
#include "game/core/CoreObject.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::SGSystem {
class SGFieldGroup;
}

namespace Zazi::RivoriCore {

class CustomRules;
class PlaybackStrategy;
class RecordStrategy;
class RivoriEngine;

class GameSession : public CoreObject {
public:
    enum State : int32_t {
        kStateLive = 0,
        kStatePlayback = 1,
        kStateRecord = 2,
    };

    // A recorded game being watched.
    static constexpr int32_t kGameModeWatchRecording = 2;

    GameSession();
    virtual ~GameSession();

    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    virtual void Load();
    virtual void Save();
    virtual void ClearSavedGames();
    virtual void SetGameMode(int32_t mode);
    virtual void EndGameMode();
    virtual bool HasSavedGame();
    // The slot of the current control style under "SavedGames", or null when the save tree does
    // not hold it.
    virtual SGSystem::SGFieldGroup* GetSaveNode();
    // Takes ownership; rules already held are deleted first.
    virtual void SetCustomRules(CustomRules* rules);
    virtual void DeleteCustomRules();
    virtual void Unserialize(SGSystem::SGFieldGroup* group);
    virtual void Serialize(SGSystem::SGFieldGroup* group);

    int32_t GetGameMode() const { return mGameMode; }
    int32_t GetPreviousGameMode() const { return mPreviousGameMode; }
    int32_t GetState() const { return mState; }
    // Live, playback or record; the application chooses before a recorded game. Anything else
    // is taken as live.
    void SetState(int32_t state) { mState = state >= kStateLive && state <= kStateRecord ? state : kStateLive; }
    int32_t GetPlayerCount() const { return mPlayerCount; }
    void SetPlayerCount(int32_t count) { mPlayerCount = count; }
    int32_t GetGravityType() const { return mGravityType; }
    void SetGravityType(int32_t type) { mGravityType = type; }
    int32_t GetStartingLevel() const { return mStartingLevel; }
    bool IsUsingOneInput() const { return mUsingOneInput; }
    void SetUsingOneInput(bool flag) { mUsingOneInput = flag; }
    // The next game is the directed tutorial game the welcome starts; the in-game tutorial
    // takes the mark when that game starts.
    bool IsDirectedTutorialNext() const { return mDirectedTutorialNext; }
    void SetDirectedTutorialNext(bool flag) { mDirectedTutorialNext = flag; }
    // Three pieces in the preview instead of one.
    bool IsUsingThreePreviews() const { return mUsingThreePreviews; }
    void SetUsingThreePreviews(bool flag) { mUsingThreePreviews = flag; }
    bool GetResumeFromSave() const { return mResumeFromSave; }
    void SetResumeFromSave(bool flag) { mResumeFromSave = flag; }
    bool GetSaveOnLeave() const { return mSaveOnLeave; }
    void SetSaveOnLeave(bool flag) { mSaveOnLeave = flag; }
    int32_t GetPlaybackSource() const { return mPlaybackSource; }
    void SetPlaybackSource(int32_t kind) { mPlaybackSource = kind; }
    int32_t GetRecordTarget() const { return mRecordTarget; }
    void SetRecordTarget(int32_t kind) { mRecordTarget = kind; }
    CustomRules* GetCustomRules() const { return mCustomRules; }
    const kelvstl::string& GetRecordingText() const { return mRecordingText; }
    // The text of a recorded game that a watched game (mode 2) re-enacts.
    void SetRecordingText(const char* text) { mRecordingText = text ? text : ""; }
    int32_t GetGoldGame() const { return mGoldGame; }

    PlaybackStrategy* GetPlaybackStrategy() const { return mPlaybackStrategy; }
    RecordStrategy* GetRecordStrategy() const { return mRecordStrategy; }
    // The log a playback chain reads and the one a record chain writes; both live as long as
    // the session.
    ActionLogReader* GetPlaybackStream() { return &mPlaybackLog; }
    ActionLogWriter* GetRecordBuffer() { return &mRecordLog; }

    // Replaces the strategies for the game being set up: in the record state the record
    // target's kind (and an empty log), in the playback state the playback source's kind.
    // Kind 0 (none), the one this system uses, makes no strategy object.
    void CreateStrategies(RivoriEngine* engine);

protected:
    int32_t mGameMode = -1;
    bool mDirectedTutorialNext = false;
    int32_t mPreviousGameMode = -1;
    int32_t mPlayerCount = 0;
    int32_t mGravityType = -1;
    int32_t mState = kStateLive;
    int32_t mStartingLevel = 1;
    bool mUsingOneInput = false;
    bool mUsingThreePreviews = false;
    bool mResumeFromSave = false;
    bool mSaveOnLeave = false;
    int32_t mPlaybackSource = -1;
    PlaybackStrategy* mPlaybackStrategy = nullptr;
    ActionLogReader mPlaybackLog;
    int32_t mRecordTarget = -1;
    RecordStrategy* mRecordStrategy = nullptr;
    ActionLogWriter mRecordLog;
    CustomRules* mCustomRules = nullptr;
    kelvstl::string mRecordingText;
    int32_t mGoldGame = 0;
};

} // namespace Zazi::RivoriCore
