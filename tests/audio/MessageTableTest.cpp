// The message-to-sound table, row by row: each case sends one message with its payload in a
// given situation (a game running or paused, another application's audio, a retro tournament,
// the profile's game-end unlock) and expects the audio facade's calls it makes, in order.
#include "AudioFixture.h"

#include "game/powerups/MatrixAnimatorDetails.h"

#include <ostream>

namespace AudioTesting {
namespace {

// Each value is its own bit, so a row can combine situations: kInGame | kPaused is 3. A new flag
// needs the next free power of two, 32, and a step in the test body that sets the situation up.
enum Flag : unsigned {
    kInGame = 1,
    kPaused = 2,
    kOtherAudio = 4,
    kRetro = 8,
    kGameEndUnlock = 16,
};

// Describes a message's data without pointing at it. Rows are copied into a vector, so a pointer
// to a value inside one would soon dangle; the real bytes are made by Prepare and Materialise when
// the row runs. mKind decides which of the other fields is sent.
struct Payload {
    enum Kind { kNone, kInts, kName, kByte, kLock, kPowerUp } mKind = kNone;
    // Two values, because some messages read past the first: 350 with 1014 makes the transition
    // sound when the second is 1 and none when it is 0.
    int32_t mInts[2] = {0, 0};
    const char* mName = "";
    uint8_t mByte = 0;
    // Lock: cleared lines, spin kind, hard dropped, chain step.
    int32_t mLines = 0;
    // -1 stands for no spin. In the table 0 and 1 both give the T-spin lockdown sound, so 0 would
    // be the wrong default.
    int32_t mSpin = -1;
    bool mHardDropped = false;
    int16_t mStep = 0;
    int32_t mPowerUp = 0;
};

// The message goes out with a null pointer. Many ids have such a row beside their normal one, to
// fix that missing data leads to no call.
Payload None() { return Payload{}; }
Payload Int(int32_t value, int32_t second = 0) {
    Payload p;
    p.mKind = Payload::kInts;
    p.mInts[0] = value;
    p.mInts[1] = second;
    return p;
}
Payload Name(const char* name) {
    Payload p;
    p.mKind = Payload::kName;
    p.mName = name;
    return p;
}
Payload Byte(uint8_t value) {
    Payload p;
    p.mKind = Payload::kByte;
    p.mByte = value;
    return p;
}
Payload Lock(int32_t lines, int32_t spin, bool hardDropped, int16_t step) {
    Payload p;
    p.mKind = Payload::kLock;
    p.mLines = lines;
    p.mSpin = spin;
    p.mHardDropped = hardDropped;
    p.mStep = step;
    return p;
}
Payload PowerUp(int32_t type) {
    Payload p;
    p.mKind = Payload::kPowerUp;
    p.mPowerUp = type;
    return p;
}

// mExpected is the complete list of calls in order, and an empty list means that the message must
// stay silent in that situation.
struct Row {
    unsigned int mId;
    Payload mPayload;
    unsigned mFlags;
    Calls mExpected;
};

// Lets GoogleTest name the row in a failure, for example "message 403 flags 3", instead of dumping
// its bytes. It has to stay in Row's namespace to be found.
std::ostream& operator<<(std::ostream& out, const Row& row) { return out << "message " << row.mId << " flags " << row.mFlags; }

const std::string kTap = "playEffect SFX_UI_ButtonTap";
const std::string kBack = "playEffect SFX_UI_BackButton";
const std::string kMenuMusic = "playBackgroundMusic BGM_AmbientUILoop loop";
// The stored music level 7, applied whenever music starts.
const std::string kMusicLevel = "setBackgroundMusicVolume 0.7";

// The same id may appear several times with another payload or situation, and rows do not affect
// each other, so their order is free. A flag left out is a case of its own: 350 with 1006 is heard
// in a game and silent outside one.
std::vector<Row> Rows() {
    // The 1025 rows follow the lock's numbers. Four lines at step 3 give LineClearType3 and
    // LineClearScale4, one less than the lines and one more than the step. Step -5 is raised to
    // scale 1, six lines stop at type 4, and two lines have no type sound. The lockdown sound
    // comes last.
    std::vector<Row> rows = {
        {7, None(), 0, {"playEffect SFX_UI_ListScroll"}},
        {8, None(), 0, {"playEffect SFX_UI_MenuBounceBack"}},
        // Replays only a tap played before.
        {105, None(), 0, {}},
        {411, Int(0), 0, {kTap}},
        {411, Int(1), 0, {kBack}},
        {411, Int(2), 0, {}},
        {411, None(), 0, {}},
        {350, Int(1006), kInGame, {"playEffect SFX_INGAME_321GameStartSequence"}},
        {350, Int(1006), 0, {}},
        {350, Int(1006), kInGame | kPaused, {}},
        {350, Int(1014, 1), 0, {"playEffect SFX_UI_MenuTransition"}},
        {350, Int(1014, 0), 0, {}},
        {350, None(), kInGame, {}},
        {351, None(), 0, {"stopBackgroundMusic", "stopAllEffects"}},
        {702, None(), 0, {"stopBackgroundMusic", "stopAllEffects"}},
        {401, None(), kInGame, {"stopAllEffects", "playEffect SFX_INGAME_GamePaused", kMenuMusic, kMusicLevel}},
        {401, Byte(1), kInGame, {}},
        {403, None(), kInGame | kPaused, {"resumeAllEffects", kTap}},
        {403, Byte(1), kInGame | kPaused, {}},
        {404, None(), kInGame | kPaused, {kTap}},
        {423, Int(3), 0, {"stopBackgroundMusic", "playBackgroundMusic BGM_AmbientUILoop3 loop", kMusicLevel}},
        {423, None(), 0, {kMenuMusic, kMusicLevel}},
        // With other audio the track waits: nothing is heard.
        {423, None(), kOtherAudio, {}},
        {424, None(), 0, {"stopBackgroundMusic"}},
        {478, None(), 0, {"playEffect SFX_UI_FIN_FinisherPurchase"}},
        {518, None(), 0, {"playEffect SFX_UI_StorePurchase"}},
        {692, None(), 0, {"pauseAllEffects", "setEffectsVolume 0"}},
        {693, None(), 0, {"resumeAllEffects", "setEffectsVolume 1"}},
        {693, None(), kOtherAudio, {"setEffectsVolume 1"}},
        {694, None(), 0, {}},
        {695, None(), 0, {}},
        {696, Name("SFX_UI_COMMON"), 0, {"preloadEffect SFX_UI_ButtonTap", "preloadEffect SFX_UI_BackButton"}},
        {696, Name("SFX_INGAME"), kRetro, {"preloadEffect SFX_UI_ButtonTap", "preloadEffect SFX_INGAME_QuadrelLockdown_Retro"}},
        {696, Name("SFX_INGAME"), 0, {"preloadEffect SFX_UI_ButtonTap", "preloadEffect SFX_INGAME_QuadrelLockdown"}},
        {696, Name("sfx_ui_common"), 0, {}},
        {696, None(), 0, {}},
        {697, Name("SFX_UI_COMMON"), 0, {"unloadEffect SFX_UI_ButtonTap", "unloadEffect SFX_UI_BackButton"}},
        {697, None(), 0, {}},
        {698, Name("SFX_Rocket_LineClears"), 0, {"playEffect SFX_Rocket_LineClears"}},
        {698, Name("SFX_Rocket_LineClears"), kOtherAudio, {}},
        {698, None(), 0, {}},
        {699, Name("SFX_Rocket_LineClears"), 0, {"playEffect SFX_Rocket_LineClears"}},
        {699, None(), 0, {}},
        {700, Name("SFX_Rocket_LineClears"), 0, {"playEffect SFX_Rocket_LineClears loop"}},
        {700, None(), 0, {}},
        {701, Name("SFX_Rocket_LineClears"), 0, {}},
        {701, None(), 0, {}},
        {717, None(), 0, {"playEffect SFX_INGAME_TickingClock"}},
        {724, None(), kInGame, {"playEffect SFX_INGAME_LastHurrahCrash"}},
        {724, None(), kInGame | kPaused, {}},
        {725, None(), kInGame, {"playEffect SFX_INGAME_LastHurrahWipes"}},
        {725, None(), 0, {}},
        {726, Int(12), 0, {"setBackgroundMusicVolume 1"}},
        {726, Int(-3), 0, {"pauseAllEffects", "resumeAllEffects", "setBackgroundMusicVolume 0"}},
        {726, None(), 0, {}},
        {727, Int(0), 0, {"stopAllEffects", "setEffectsVolume 0"}},
        {727, Int(1), 0, {"resumeAllEffects", "setEffectsVolume 0.1"}},
        {727, Int(15), 0, {"resumeAllEffects", "setEffectsVolume 1"}},
        {727, None(), 0, {}},
        {736, None(), kInGame, {"playEffect SFX_INGAME_TimeLowWarningAlarm"}},
        {736, None(), kInGame | kPaused, {}},
        {736, None(), 0, {}},
        {737, None(), 0, {}},
        {750, None(), kInGame, {"playEffect SFX_INGAME_Cycle"}},
        {750, None(), 0, {}},
        {751, None(), kInGame, {"playEffect SFX_INGAME_Hold"}},
        {752, None(), 0, {"playEffect SFX_BonusFervo_ScreenWipeON"}},
        {753, None(), 0, {"playEffect SFX_BonusFervo_SpinStop"}},
        {754, None(), 0, {"playEffect SFX_BonusFervo_WIN_Appears"}},
        {755, None(), 0, {"playEffect SFX_BonusFervo_MeterRise"}},
        {756, None(), 0, {"playEffect SFX_BonusFervo_MeterFull"}},
        {757, None(), 0, {"playEffect SFX_BonusFervo_MeterDrop"}},
        {758, None(), 0, {"playEffect SFX_BonusFervo_PrizeUpgrade"}},
        {759, None(), 0, {"playEffect SFX_BonusFervo_SpinReelHighlight"}},
        {760, None(), 0, {"playEffect SFX_UI_PremiumFervo_Upgrade"}},
        {847, None(), 0, {"playEffect SFX_INGAME_AchievementToast"}},
        // The game-end sound comes after everything else has stopped, or it would be cut off.
        {917, None(), kInGame, {"stopBackgroundMusic", "stopAllEffects", "playEffect SFX_INGAME_GameEnd"}},
        {917, None(), kInGame | kGameEndUnlock, {}},
        {918, None(), kInGame, {}},
        {941, None(), 0, {}},
        {1010, None(), kInGame, {"playEffect SFX_INGAME_OneTouchTap"}},
        {1010, None(), 0, {}},
        {1015, None(), 0, {"playEffect SFX_INGAME_GameTimeOver"}},
        {1025, Lock(0, 0, false, 0), 0, {"playEffect SFX_INGAME_QuadrelLockdownTSpin"}},
        {1025, Lock(0, -1, false, 0), 0, {"playEffect SFX_INGAME_QuadrelLockdown"}},
        {1025, Lock(4, -1, false, 3), kRetro,
         {"playEffect SFX_INGAME_Rivori+LineClear", "playEffect SFX_INGAME_LineClearType3_Retro",
          "playEffect SFX_INGAME_LineClearScale4_Retro", "playEffect SFX_INGAME_QuadrelLockdown_Retro"}},
        {1025, Lock(1, -1, false, -5), 0,
         {"playEffect SFX_INGAME_LineClearType0", "playEffect SFX_INGAME_LineClearScale1",
          "playEffect SFX_INGAME_QuadrelLockdown"}},
        {1025, Lock(2, 1, true, 0), 0,
         {"playEffect SFX_INGAME_DoubleLineClear", "playEffect SFX_INGAME_LineClearScale1",
          "playEffect SFX_INGAME_QuadrelLockdownTSpin"}},
        {1025, Lock(3, -1, false, 8), 0,
         {"playEffect SFX_INGAME_TripleLineClear", "playEffect SFX_INGAME_LineClearType2",
          "playEffect SFX_INGAME_LineClearScale9", "playEffect SFX_INGAME_QuadrelLockdown"}},
        {1025, Lock(6, 0, false, 0), 0,
         {"playEffect SFX_INGAME_Rivori+LineClear", "playEffect SFX_INGAME_LineClearType4",
          "playEffect SFX_INGAME_LineClearScale1", "playEffect SFX_INGAME_QuadrelLockdownTSpin"}},
        {1025, None(), kInGame, {}},
        {1069, None(), 0, {}},
        {1071, None(), kInGame, {"playBackgroundMusic BGM_RegularGameplayLoop loop", kMusicLevel}},
        {1071, None(), kInGame | kRetro, {"playBackgroundMusic BGM_RetroGameplayLoop loop", kMusicLevel}},
        {1071, None(), 0, {}},
        {1076, None(), kInGame,
         {"resumeAllEffects", "stopBackgroundMusic", "playBackgroundMusic BGM_RegularGameplayLoop loop", kMusicLevel}},
        {1078, None(), kInGame, {}},
        {1078, None(), kInGame | kGameEndUnlock, {"stopBackgroundMusic", "stopAllEffects", "playEffect SFX_INGAME_GameEnd"}},
        {1090, None(), 0, {"playEffect SFX_INGAME_AllClear"}},
        {1092, None(), 0, {"playEffect SFX_INGAME_QuadrelRotate"}},
        {1093, None(), 0, {"playEffect SFX_INGAME_QuadrelRotate"}},
        {1094, Int(1), 0, {"playEffect SFX_INGAME_QuadrelMove"}},
        {1094, Int(3), 0, {"playEffect SFX_INGAME_QuadrelMove"}},
        {1094, Int(0), 0, {}},
        {1094, None(), 0, {}},
        {1095, None(), 0, {"playEffect SFX_INGAME_QuadrelMove"}},
        {1096, None(), 0, {"playEffect SFX_INGAME_QuadrelHardDrop"}},
        {1098, None(), 0, {"playEffect SFX_INGAME_QuadrelHeld"}},
        {1153, None(), 0, {"playEffect SFX_INGAME_TopOut"}},
        {1155, None(), kInGame, {"playEffect SFX_INGAME_InitialRain"}},
        {1155, None(), 0, {}},
        {1168, PowerUp(5), 0, {"playEffect SFX_INGAME_PowerupQueued"}},
        {1168, PowerUp(36), 0, {}},
        {1168, None(), 0, {}},
        {1171, Byte(1), kInGame,
         {"playEffect SFX_INGAME_FrenzyTransitionUpToFrenzy", "stopBackgroundMusic",
          "playBackgroundMusic BGM_RegularFrenzyLoop loop", kMusicLevel}},
        {1171, Byte(1), kInGame | kRetro,
         {"playEffect SFX_INGAME_FrenzyTransitionUpToFrenzy", "stopBackgroundMusic",
          "playBackgroundMusic BGM_RetroFrenzyLoop loop", kMusicLevel}},
        {1171, Byte(0), kInGame,
         {"playEffect SFX_INGAME_FrenzyTransitionDownToRegular", "stopBackgroundMusic",
          "playBackgroundMusic BGM_RegularGameplayLoop loop", kMusicLevel}},
        {1171, None(), kInGame, {}},
        {1178, None(), kInGame, {"playEffect SFX_INGAME_LastHurrahMinoQuake"}},
        {1196, Int(0), 0, {"playEffect SFX_INGAME_SpecialCascadeLong"}},
        {1196, Int(1), 0, {"playEffect SFX_INGAME_SpecialCascadeMega"}},
        {1196, Int(2), 0, {"playEffect SFX_INGAME_SpecialCascadeUltra"}},
        {1196, Int(3), 0, {}},
        {1196, None(), 0, {}},
        {1197, None(), 0, {"playEffect SFX_INGAME_RivoriDetected"}},
        {1198, None(), 0, {"playEffect SFX_INGAME_RivoriPlusDetected"}},
        {999, Int(1), kInGame, {}},
    };
    // These ids need no payload and no game, and each makes exactly one tap, so one row per id is
    // generated. An id whose sound depends on its data, such as 411, is written out above instead.
    for (unsigned int id : {9u, 26u, 30u, 36u, 37u, 38u, 39u, 40u, 44u, 72u, 74u, 85u, 86u, 87u, 88u, 109u, 123u, 137u,
                            197u, 201u, 203u, 204u, 206u, 210u, 211u, 213u, 218u, 289u, 290u, 293u, 300u, 301u, 302u,
                            453u, 454u, 455u, 461u, 462u, 463u, 781u, 911u}) {
        rows.push_back({id, None(), 0, {kTap}});
    }
    // The same for the ids that sound as a back button.
    for (unsigned int id : {25u, 41u, 42u, 45u, 46u, 56u, 77u, 78u, 190u, 267u}) rows.push_back({id, None(), 0, {kBack}});
    return rows;
}

// Holds the storage behind the payload pointers. Prepare has to fill it for a row before
// Materialise hands out an address, and the next row overwrites the same members, so a pointer is
// good for one send only.
class MessageTableTest : public AudioFixture {
protected:
    // The payload's bytes live in this test object for the send.
    void* Materialise(const Payload& payload) {
        // Each kind gives the pointer type its message expects: the int pair, the characters, one
        // byte or a whole object. A new kind needs its case here and its storage below.
        switch (payload.mKind) {
        case Payload::kNone: return nullptr;
        case Payload::kInts: return mInts;
        case Payload::kName: return const_cast<char*>(payload.mName);
        case Payload::kByte: return &mByte;
        case Payload::kLock: return mLock.get();
        case Payload::kPowerUp: return &mDetails;
        }
        // Reached only if mKind holds a value outside the enum; such a row is sent like one
        // without data.
        return nullptr;
    }

    // Fills every member whatever the row's kind is, so nothing from the row before can reach the
    // handler.
    void Prepare(const Row& row) {
        mInts[0] = row.mPayload.mInts[0];
        mInts[1] = row.mPayload.mInts[1];
        mByte = row.mPayload.mByte;
        mResult.mLinesCleared = row.mPayload.mLines;
        mResult.mRotationSpecialMove = row.mPayload.mSpin;
        mResult.mHardDropped = row.mPayload.mHardDropped;
        // Built after mResult has been filled, since the lock's lines, spin and drop come from it;
        // only the chain step is passed on its own. It is made anew for each row because these
        // values are given at construction.
        mLock = std::make_unique<Zazi::RivoriCore::QuadrelLockedDownInfo>(mResult, false, row.mPayload.mStep, 0, 0, 0);
        mDetails = Zazi::VududaDezor::MatrixAnimatorDetails(0, row.mPayload.mPowerUp);
    }

    int32_t mInts[2] = {0, 0};
    uint8_t mByte = 0;
    Zazi::RivoriCore::QuadrelResult mResult;
    // Null until the first Prepare, so a lock payload cannot be handed out before that.
    std::unique_ptr<Zazi::RivoriCore::QuadrelLockedDownInfo> mLock;
    Zazi::VududaDezor::MatrixAnimatorDetails mDetails;
};

TEST_F(MessageTableTest, EachRowMakesItsFacadeCalls) {
    // All rows share one test and one fixture, so SetUp runs only once. The steps below must
    // therefore undo whatever a row can leave behind.
    for (const Row& row : Rows()) {
        // Adds the row's id and flags to a failure inside the loop, which would otherwise show
        // only the same line of code for each row.
        SCOPED_TRACE(::testing::PrintToString(row));
        // A fresh audio start for every row: phases 0 and 3 subscribed, the common bank loaded.
        AudioManager::DestroyInstance();
        // The manager goes first and the handler after it, in the same order as the fixture's
        // TearDown.
        AudioMessageHandler::DestroyInstance();
        Zazi::RivoriApp::AudioInteruptHandler::DestroyInstance();
        // Rows such as 726 and 727 store new levels and 692 to 695 work the sound and music
        // switches. Without this, the 0.7 expected by the music rows would depend on what ran
        // before.
        ResetDeviceSettings();
        // The player's unlocks are replaced in both cases, so the game-end unlock of one row does
        // not carry over to the next; 1 is simply an id other than that one.
        Unlock((row.mFlags & kGameEndUnlock) ? AudioMessageHandler::kUnlockGameEndOnGameOver : 1);
        // These three lines take back what EnterTournament set, or the rows after a retro one
        // would still ask for "_Retro" sounds.
        mSession.SetGameMode(0);
        mGame.mMode = -1;
        Zazi::RivoriApp::StatsManager::GetInstance()->SetCurrentTournamentStatus(nullptr);
        // The recording engine belongs to the fixture and outlives the restart, so music started
        // by an earlier row has to be reset by hand.
        mEngine.mMusic = TestSupport::RecordingSoundEngine::State::kStopped;
        // Comes after the resets, so that the start works from the fresh settings, and before the
        // situation is set up, which needs a live handler.
        StartAudio();
        AudioMessageHandler* handler = AudioMessageHandler::GetInstance();
        // The tournament is in place before the game begins below, so a row with both flags starts
        // its game in the retro look.
        if (row.mFlags & kRetro) {
            EnterTournament(true);
            handler->HandleMessage(1069, nullptr);
        }
        if (row.mFlags & kInGame) handler->HandleMessage(941, nullptr);
        // The byte of 1 keeps this to marking the pause. A 401 without data would also stop the
        // effects and start the menu music, and a row would then begin with music already running.
        if (row.mFlags & kPaused) {
            uint8_t onlyFlag = 1;
            handler->HandleMessage(401, &onlyFlag);
        }
        // Both places are needed: the platform's hint makes a music track wait, while the
        // handler's flag drops effects. They are set after the start, so start-up itself runs
        // without other audio.
        if (row.mFlags & kOtherAudio) {
            Zazi::RivoriApp::AudioInteruptHandler::GetInstance()->SetOtherAudioHint(true);
            handler->SetOtherAudioPlaying(true);
        }
        Prepare(row);
        // Throws away the calls of the start and of the steps above, so the comparison sees this
        // one message only.
        mEngine.Take();
        // Goes straight to the handler and not through the server, so ids of the game-play phase
        // can be tested although only phases 0 and 3 are subscribed. Which phase hears which id is
        // left to the behaviour tests.
        handler->HandleMessage(row.mId, Materialise(row.mPayload));
        // An extra call, a missing one or a changed order fails the row. EXPECT and not ASSERT, so
        // the remaining rows still run and one pass shows all failing rows.
        EXPECT_EQ(mEngine.Take(), row.mExpected);
    }
}

} // namespace
} // namespace AudioTesting
