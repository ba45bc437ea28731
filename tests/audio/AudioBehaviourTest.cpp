// The audio manager, the message handler's tracked effects and subscriptions, and the audio
// session, driven through the game message server as the game drives them, with a recording
// sound engine behind the facade.
#include "AudioFixture.h"

#include "audio/AudioSettings.h"

namespace AudioTesting {
namespace {

using State = TestSupport::RecordingSoundEngine::State;

// Most tests share one rhythm: StartAudio brings up the manager, mEngine.Take() empties the
// recorder so the start-up calls are out of the way, a message or a direct call acts, and a second
// Take() returns just what that act caused. A Take() left out would let earlier calls leak into
// the next comparison.
class AudioBehaviourTest : public AudioFixture {
protected:
    AudioMessageHandler* Handler() { return AudioMessageHandler::GetInstance(); }
    // Compares whole lines, so "playEffect X" does not count a looping "playEffect X loop".
    int Count(const Calls& calls, const std::string& line) { return static_cast<int>(std::count(calls.begin(), calls.end(), line)); }
    // Message data is a plain void pointer, so the const has to be cast away. The receiver gets
    // the characters themselves, not a std::string, and the tests pass literals, which outlive the
    // send.
    void SendName(uint32_t id, const char* name) { Send(id, const_cast<char*>(name)); }
    void SendInt(uint32_t id, int32_t value) { Send(id, &value); }
};

// ---- Start-up, banks and shutdown -------------------------------------------------------------

TEST_F(AudioBehaviourTest, StartUpWaitsForTheQueueThenLoadsTheCommonBank) {
    AudioManager* manager = AudioManager::GetInstance();
    manager->Init();
    // Init alone neither finishes the start nor touches the engine; both happen in the server's
    // next queue pass. StartAudio in the fixture runs the two steps together, and this test takes
    // them apart to look in between.
    EXPECT_FALSE(manager->IsInitialised());
    EXPECT_TRUE(mEngine.Take().empty());
    mServer->ProcessQueue();
    EXPECT_TRUE(manager->IsInitialised());
    // The elements that are not objects are skipped.
    EXPECT_EQ(manager->GetBankCount(), 2u);
    // The common bank lists three elements, of which the bare 7 is passed over, leaving two
    // preloads. The volume comes last: stored level 10 is ten tenths, recorded as 1.
    EXPECT_EQ(mEngine.Take(), (Calls{"preloadEffect SFX_UI_ButtonTap", "preloadEffect SFX_UI_BackButton", "setEffectsVolume 1"}));
    // The menu set is subscribed: a back button is heard.
    Send(25);
    EXPECT_EQ(mEngine.Take(), (Calls{"playEffect SFX_UI_BackButton"}));
}

TEST_F(AudioBehaviourTest, StartUpWithEffectsOffSilencesThem) {
    // The switch has to be off before StartAudio, because the test reads the volume that start-up
    // itself applies. The stored sound level is still 10, so the 0 comes from the switch and not
    // from the level.
    Store()->SetBool(u"DeviceSettings.SFXEnabled", false);
    StartAudio();
    EXPECT_EQ(mEngine.Take().back(), "setEffectsVolume 0");
}

TEST_F(AudioBehaviourTest, ShutdownReleasesTheCommonBankEndsTheEngineAndForgetsEverything) {
    AudioManager* manager = StartAudio();
    // Starts a loop so that the handler really has an effect to track; without it the count of 0
    // after the shutdown would prove nothing.
    SendName(700, "SFX_Rocket_LineClears");
    mEngine.Take();
    manager->Shutdown();
    EXPECT_EQ(mEngine.Take(), (Calls{"unloadEffect SFX_UI_ButtonTap", "unloadEffect SFX_UI_BackButton"}));
    EXPECT_EQ(mEngine.mShutdowns, 1);
    EXPECT_FALSE(manager->IsInitialised());
    EXPECT_EQ(manager->GetBankCount(), 0u);
    EXPECT_EQ(Handler()->GetTrackedEffectCount(), 0u);
    // Nothing is subscribed any more, and a second shutdown does nothing.
    Send(25);
    // 698 plays any sound by name and needs no game, so silence here shows that the start-up
    // subscriptions are gone and not merely that the sound was refused.
    SendName(698, "SFX_UI_ButtonTap");
    manager->Shutdown();
    EXPECT_TRUE(mEngine.Take().empty());
    EXPECT_EQ(mEngine.mShutdowns, 1);
}

TEST_F(AudioBehaviourTest, BanksAreFoundByTheirExactNameAndRetroIsAskedAtEachLoad) {
    AudioManager* manager = StartAudio();
    mEngine.Take();
    // A trailing space or another letter case makes a different name, and a null name finds
    // nothing instead of being read.
    EXPECT_NE(manager->FindSoundBank("SFX_INGAME"), nullptr);
    EXPECT_EQ(manager->FindSoundBank("SFX_INGAME "), nullptr);
    EXPECT_EQ(manager->FindSoundBank("sfx_ingame"), nullptr);
    EXPECT_EQ(manager->FindSoundBank(nullptr), nullptr);
    manager->LoadSoundBank("SFX_INGAME");
    // The look changes between load and unload. The same entry is preloaded under its plain name
    // and unloaded with "_Retro" added, because the name is worked out at each request and not
    // kept from the load.
    EnterTournament(true);
    manager->UnloadSoundBank("SFX_INGAME");
    EXPECT_EQ(mEngine.Take(), (Calls{"preloadEffect SFX_UI_ButtonTap", "preloadEffect SFX_INGAME_QuadrelLockdown",
                                     "unloadEffect SFX_UI_ButtonTap", "unloadEffect SFX_INGAME_QuadrelLockdown_Retro"}));
    // An entry keeps what the definition says; absent values take their defaults.
    const auto& entries = manager->FindSoundBank("SFX_INGAME")->mEntries;
    // Stops the test here if the count is off, since the lines below index both entries. Each
    // entry leaves out one value the other gives: the first has no hasRetro and gets false, the
    // second no maxInstances and gets 1.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->mMaxInstances, 3);
    EXPECT_FALSE(entries[0]->mHasRetro);
    EXPECT_EQ(entries[1]->mMaxInstances, 1);
    EXPECT_TRUE(entries[1]->mHasRetro);
}

TEST_F(AudioBehaviourTest, WithoutDefinitionsEveryBankRequestDoesNothing) {
    // Takes the place of the fixture's SoundBank container. It must come before StartAudio, which
    // reads the definitions.
    AddContainer(u"SoundBank", u"{}");
    AudioManager* manager = StartAudio();
    EXPECT_EQ(manager->GetBankCount(), 0u);
    manager->LoadSoundBank("SFX_UI_COMMON");
    // Neither the start-up load nor the explicit request preloads anything; the effects volume is
    // still applied, so a start without banks is otherwise a full start.
    EXPECT_EQ(mEngine.Take(), (Calls{"setEffectsVolume 1"}));
}

TEST_F(AudioBehaviourTest, TheGamePlayPhaseLoadsTheInGameBankAndSubscribesItsSet) {
    AudioManager* manager = StartAudio();
    mEngine.Take();
    // 941 is what marks a game as running. It is sent first without the phase and again inside it,
    // so the same message gives both answers.
    Send(941);
    EXPECT_FALSE(Handler()->IsInGame()) << "game-play messages are not heard before the phase";
    manager->EnterAudioPhase(AudioManager::kPhaseGamePlay);
    EXPECT_EQ(mEngine.Take(), (Calls{"preloadEffect SFX_UI_ButtonTap", "preloadEffect SFX_INGAME_QuadrelLockdown"}));
    Send(941);
    EXPECT_TRUE(Handler()->IsInGame());
    manager->LeaveAudioPhase(AudioManager::kPhaseGamePlay);
    EXPECT_EQ(mEngine.Take(), (Calls{"unloadEffect SFX_UI_ButtonTap", "unloadEffect SFX_INGAME_QuadrelLockdown"}));
    // The flag set by the second 941 outlives the phase, since leaving clears the subscriptions
    // and not the handler's state. Had 918 still been heard, it could have changed that flag.
    Send(918);
    EXPECT_TRUE(Handler()->IsInGame()) << "the phase's messages are no longer heard";
    // Other phases than 0, 1 and 3 do nothing.
    manager->EnterAudioPhase(2);
    manager->LeaveAudioPhase(7);
    EXPECT_TRUE(mEngine.Take().empty());
}

// A tap message that both the game-play and the menu phase list is heard once per message during a
// game, and still heard once the game is left.
TEST_F(AudioBehaviourTest, SharedTapMessagesPlayOnceDuringAGameAndStayAfterIt) {
    AudioManager* manager = StartAudio();
    manager->EnterAudioPhase(AudioManager::kPhaseGamePlay);
    mEngine.Take();
    // Only the tap is counted, because 403 may also make the handler resume effects. A count of 2
    // would mean that the handler was registered twice for an id that both phases list.
    for (uint32_t id : {403u, 404u}) {
        Send(id);
        EXPECT_EQ(Count(mEngine.Take(), "playEffect SFX_UI_ButtonTap"), 1) << id;
    }
    // Leaving must take away only the game-play phase's claim on the shared ids; dropping the ids
    // outright would leave the menus without their taps.
    manager->LeaveAudioPhase(AudioManager::kPhaseGamePlay);
    mEngine.Take();
    for (uint32_t id : {403u, 404u}) {
        Send(id);
        EXPECT_EQ(Count(mEngine.Take(), "playEffect SFX_UI_ButtonTap"), 1) << id;
    }
    // Leaving the menus too takes the last subscription away.
    Handler()->Unsubscribe(3);
    Send(404);
    EXPECT_TRUE(mEngine.Take().empty());
}

// The resume message reaches the audio before any other subscriber of it, whatever their order.
TEST_F(AudioBehaviourTest, ResumeTapsAreHeardBeforeOtherSubscribers) {
    StartAudio();
    // Starts as true so that the test also fails if the other handler is never called.
    bool pausedWhenSeen = true;
    TestSupport::RecordingHandler other;
    // Asks the audio handler for its state at the very moment 403 arrives here: false means that
    // the audio has already dealt with the resume.
    other.SetAction([&](TestSupport::RecordingHandler&, uint32_t, void*) { pausedWhenSeen = Handler()->IsGamePaused(); });
    mServer->AddHandler(&other, 403, false, 999);
    uint8_t onlyFlag = 1;
    // 401 with a byte of 1 only marks the game as paused, without the pause sound or the menu
    // music, which gives 403 a state to clear.
    Handler()->HandleMessage(401, &onlyFlag);
    Send(403);
    EXPECT_FALSE(pausedWhenSeen);
    // The handler is a local object, so it has to leave the server before the test returns, or the
    // server would keep a pointer to a dead object.
    mServer->RemoveHandler(&other, 403);
}

TEST_F(AudioBehaviourTest, OneInputControlHearsNoMoveOrRotateSounds) {
    // Move, turn and drop messages travel on the engine's own server, separate from the game's. It
    // has to exist before the game-play phase is entered, as that is when the audio subscribes to
    // them.
    Zazi::RivoriCore::EngineMessaging::CreateServer();
    Zazi::Messaging::Server* engine = Zazi::RivoriCore::EngineMessaging::GetServer();
    mSession.SetUsingOneInput(true);
    AudioManager* manager = StartAudio();
    manager->EnterAudioPhase(AudioManager::kPhaseGamePlay);
    mEngine.Take();
    int32_t right = 1;
    engine->MessageSend(1094, &right);
    engine->MessageSend(1092, nullptr);
    engine->MessageSend(1096, nullptr);
    // Of the move (1094), the turn (1092) and the hard drop (1096), only the drop is heard with
    // one-input control.
    EXPECT_EQ(mEngine.Take(), (Calls{"playEffect SFX_INGAME_QuadrelHardDrop"}));
    manager->LeaveAudioPhase(AudioManager::kPhaseGamePlay);
    // The control is changed while the phase is left and then the phase is entered again, so the
    // new choice is picked up at entry. The test promises nothing about a change in the middle of
    // a game.
    mSession.SetUsingOneInput(false);
    manager->EnterAudioPhase(AudioManager::kPhaseGamePlay);
    mEngine.Take();
    engine->MessageSend(1094, &right);
    EXPECT_EQ(mEngine.Take(), (Calls{"playEffect SFX_INGAME_QuadrelMove"}));
    manager->LeaveAudioPhase(AudioManager::kPhaseGamePlay);
    mEngine.Take();
    engine->MessageSend(1096, nullptr);
    EXPECT_TRUE(mEngine.Take().empty());
    // Comes after LeaveAudioPhase, so the handler's subscriptions are taken off while the server
    // still exists.
    Zazi::RivoriCore::EngineMessaging::DestroyServer();
}

// ---- Tracked effects -------------------------------------------------------------------------

TEST_F(AudioBehaviourTest, TheLimiterPlaysALimitedSoundOnlyWhenItsLastInstanceEnded) {
    StartAudio();
    mEngine.Take();
    Send(7);
    Send(7);
    EXPECT_EQ(mEngine.Take(), (Calls{"playEffect SFX_UI_ListScroll"}));
    // Marks the running instance as ended. The limiter goes by what the engine says is still
    // playing, not by time or by a count of requests, so the next 7 gets through.
    mEngine.Finish("SFX_UI_ListScroll");
    Send(7);
    EXPECT_EQ(mEngine.Take(), (Calls{"playEffect SFX_UI_ListScroll"}));
    // The play-once request is the same limiter for any name.
    SendName(699, "SFX_BonusFervo_MeterRise");
    SendName(699, "SFX_BonusFervo_MeterRise");
    EXPECT_EQ(mEngine.Take(), (Calls{"playEffect SFX_BonusFervo_MeterRise"}));
    // A sound whose file is missing gives the reserved id: it never counts as playing.
    mEngine.mMissing["SFX_UI_MenuBounceBack"] = true;
    Send(8);
    Send(8);
    EXPECT_EQ(mEngine.Take(), (Calls{"playEffect SFX_UI_MenuBounceBack", "playEffect SFX_UI_MenuBounceBack"}));
}

TEST_F(AudioBehaviourTest, ReplayResumesTheLastTapAndPlaysItAgainOnlyAfterOneWasPlayed) {
    StartAudio();
    mEngine.Take();
    // No tap has been played yet, so there is no instance to resume and the replay stays silent.
    Send(105);
    EXPECT_TRUE(mEngine.Take().empty());
    Send(9);
    // The id has to be read before the replay, which starts a new instance of the same sound and
    // so changes what LastIdOf returns.
    const unsigned int first = mEngine.LastIdOf("SFX_UI_ButtonTap");
    Send(105);
    // The first line is the tap from message 9; the other two come from 105, which resumes that
    // instance and then plays a fresh one.
    EXPECT_EQ(mEngine.Take(), (Calls{"playEffect SFX_UI_ButtonTap", "resumeEffect SFX_UI_ButtonTap", "playEffect SFX_UI_ButtonTap"}));
    EXPECT_NE(mEngine.LastIdOf("SFX_UI_ButtonTap"), first);
}

TEST_F(AudioBehaviourTest, UnloadingABankForgetsTheLoopsSoTheyCanNoLongerBeStopped) {
    StartAudio();
    SendName(700, "SFX_Rocket_LineClears");
    const unsigned int loop = mEngine.LastIdOf("SFX_Rocket_LineClears");
    // The name leads to the tracked instance, which is how a caller that never saw the engine's id
    // can stop the loop.
    SendName(701, "SFX_Rocket_LineClears");
    EXPECT_EQ(mEngine.EffectState(loop), State::kStopped);
    SendName(700, "SFX_Rocket_LineClears");
    const unsigned int second = mEngine.LastIdOf("SFX_Rocket_LineClears");
    // The name matches neither bank of the fixture, so no sound is unloaded; the request alone
    // makes the handler forget its loops. The stop below then finds no id and makes no engine
    // call, and the second loop plays on.
    SendName(697, "POWERUP_ROCKET");
    mEngine.Take();
    SendName(701, "SFX_Rocket_LineClears");
    EXPECT_TRUE(mEngine.Take().empty());
    EXPECT_EQ(mEngine.EffectState(second), State::kPlaying);
}

TEST_F(AudioBehaviourTest, OtherAudioDropsPlaysButStopsStillReachEarlierInstances) {
    StartAudio();
    SendName(700, "SFX_Rocket_LineClears");
    const unsigned int loop = mEngine.LastIdOf("SFX_Rocket_LineClears");
    // Sets the handler's own flag directly, after the loop has started, so that there is an
    // earlier instance left to stop.
    Handler()->SetOtherAudioPlaying(true);
    mEngine.Take();
    SendName(698, "SFX_UI_ButtonTap");
    // Looping requests are dropped just like single plays. Only the stop below reaches the engine,
    // because it needs the stored id and not permission to play.
    SendName(700, "SFX_UI_ButtonTap");
    EXPECT_TRUE(mEngine.Take().empty());
    SendName(701, "SFX_Rocket_LineClears");
    EXPECT_EQ(mEngine.EffectState(loop), State::kStopped);
}

TEST_F(AudioBehaviourTest, TheTimeAlarmWaitsForTheCountdownAndPausesAtTimeOver) {
    Zazi::RivoriCore::EngineMessaging::CreateServer();
    AudioManager* manager = StartAudio();
    manager->EnterAudioPhase(AudioManager::kPhaseGamePlay);
    Send(941);
    int32_t countdown = 1006;
    // With a game running, 350 carrying 1006 starts the countdown sound, and that sound must be
    // tracked for the alarm to know when it is over.
    Send(350, &countdown);
    mEngine.Take();
    Send(736);
    EXPECT_TRUE(mEngine.Take().empty()) << "not over the countdown";
    mEngine.Finish("SFX_INGAME_321GameStartSequence");
    Send(736);
    // The second request finds the alarm still playing and is dropped, so one alarm is recorded
    // for two messages.
    Send(736);
    EXPECT_EQ(mEngine.Take(), (Calls{"playEffect SFX_INGAME_TimeLowWarningAlarm"}));
    // Time over comes from the engine's server, not the game's. It only pauses the alarm, so the
    // instance stays known and 737 can still stop it afterwards.
    Zazi::RivoriCore::EngineMessaging::GetServer()->MessageSend(1015, nullptr);
    EXPECT_EQ(mEngine.Take(), (Calls{"playEffect SFX_INGAME_GameTimeOver", "pauseEffect SFX_INGAME_TimeLowWarningAlarm"}));
    Send(737);
    EXPECT_EQ(mEngine.Take(), (Calls{"stopEffect SFX_INGAME_TimeLowWarningAlarm"}));
    manager->LeaveAudioPhase(AudioManager::kPhaseGamePlay);
    Zazi::RivoriCore::EngineMessaging::DestroyServer();
}

TEST_F(AudioBehaviourTest, ARunOfBlockedMovesSoundsOnceUntilThePieceMovesOrTurns) {
    StartAudio();
    mEngine.Take();
    int32_t down = 2;
    // Given straight to the handler, so no phase, engine server or subscription is involved. Three
    // blocked moves in a row make one sound.
    for (int i = 0; i < 3; ++i) Handler()->HandleMessage(1095, nullptr);
    EXPECT_EQ(mEngine.Take().size(), 1u);
    Handler()->HandleMessage(1094, &down);
    Handler()->HandleMessage(1095, nullptr);
    Handler()->HandleMessage(1095, nullptr);
    // The two sounds are the real move and the first blocked one after it; the second blocked move
    // is silent again. A move therefore ends the run, and so does a turn, as the next step shows.
    EXPECT_EQ(mEngine.Take(), (Calls{"playEffect SFX_INGAME_QuadrelMove", "playEffect SFX_INGAME_QuadrelMove"}));
    Handler()->HandleMessage(1092, nullptr);
    Handler()->HandleMessage(1095, nullptr);
    EXPECT_EQ(mEngine.Take(), (Calls{"playEffect SFX_INGAME_QuadrelRotate", "playEffect SFX_INGAME_QuadrelMove"}));
}

TEST_F(AudioBehaviourTest, ALongChainPicksAScaleStepAtRandomWithinTheNine) {
    StartAudio();
    Zazi::RivoriCore::QuadrelResult result;
    result.mLinesCleared = 1;
    // The third argument, 12, is the chain step. It lies past the nine scale sounds, so the choice
    // is random.
    Zazi::RivoriCore::QuadrelLockedDownInfo info(result, false, 12, 0, 0, 0);
    // One draw could fall inside the range by luck, so the lock is repeated to give a wrong range
    // several chances to show.
    for (int i = 0; i < 20; ++i) {
        mEngine.Take();
        Handler()->HandleMessage(1025, &info);
        const Calls calls = mEngine.Take();
        // One cleared line makes three sounds: the line clear, the scale step and the lockdown, so
        // the scale is at index 1. The size must be checked before that index is used.
        ASSERT_EQ(calls.size(), 3u);
        const std::string prefix = "playEffect SFX_INGAME_LineClearScale";
        // Has to hold before the number is read, since std::stoi throws when the text after the
        // prefix does not begin with a number.
        ASSERT_EQ(calls[1].compare(0, prefix.size(), prefix), 0) << calls[1];
        const int step = std::stoi(calls[1].substr(prefix.size()));
        EXPECT_GE(step, 1);
        EXPECT_LE(step, 9);
    }
}

// Up to combo step 8 the scale climbs one sound a step; from step 9 on a random one of the nine
// plays, and no step asks for a tenth.
TEST_F(AudioBehaviourTest, TheScaleClimbsToItsNinthSoundAndNeverPastIt) {
    StartAudio();
    const std::string prefix = "playEffect SFX_INGAME_LineClearScale";
    // Starts below zero to cover a lock without a chain. Steps -1 and 0 both give sound 1, step 8
    // gives sound 9, and from 9 on any of the nine may come.
    for (int32_t combo = -1; combo <= 40; ++combo) {
        Zazi::RivoriCore::QuadrelResult result;
        result.mLinesCleared = 1;
        Zazi::RivoriCore::QuadrelLockedDownInfo info(result, false, combo, 0, 0, 0);
        mEngine.Take();
        Handler()->HandleMessage(1025, &info);
        const Calls calls = mEngine.Take();
        ASSERT_EQ(calls.size(), 3u) << combo;
        ASSERT_EQ(calls[1].compare(0, prefix.size(), prefix), 0) << calls[1];
        const int step = std::stoi(calls[1].substr(prefix.size()));
        if (combo < 9) {
            EXPECT_EQ(step, combo < 0 ? 1 : combo + 1) << combo;
        } else {
            EXPECT_GE(step, 1) << combo;
            EXPECT_LE(step, 9) << combo;
        }
    }
}

// ---- Music -----------------------------------------------------------------------------------

TEST_F(AudioBehaviourTest, StoppingTheMusicDropsATrackThatWasWaiting) {
    AudioManager* manager = StartAudio();
    auto* platform = Zazi::RivoriApp::AudioInteruptHandler::GetInstance();
    // Other audio makes the track wait instead of starting, which is the state that StopMusic has
    // to clear.
    platform->SetOtherAudioHint(true);
    mEngine.Take();
    manager->PlayMusic("BGM_AmbientUILoop2");
    EXPECT_EQ(manager->GetPendingTrack(), "BGM_AmbientUILoop2");
    manager->StopMusic();
    EXPECT_EQ(manager->GetPendingTrack(), "");
    // Takes away the reason for waiting before the resume. Otherwise the silence could come from
    // the other audio and not from the dropped track.
    platform->SetOtherAudioHint(false);
    manager->ResumeMusic();
    for (const std::string& call : mEngine.Take()) EXPECT_EQ(call.find("playBackgroundMusic"), std::string::npos) << call;
}

TEST_F(AudioBehaviourTest, MusicOffKeepsTheTrackPendingUntilMusicIsSwitchedOn) {
    Store()->SetBool(u"DeviceSettings.BGMEnabled", false);
    AudioManager* manager = StartAudio();
    mEngine.Take();
    manager->PlayMusic("BGM_AmbientUILoop");
    // With music off, the request is remembered but nothing goes to the engine, not even a volume.
    EXPECT_TRUE(mEngine.Take().empty());
    EXPECT_EQ(manager->GetPendingTrack(), "BGM_AmbientUILoop");
    // 695 switches music on and starts the waiting track at once; nobody has to ask for it again.
    Send(695);
    EXPECT_EQ(mEngine.Take(), (Calls{"playBackgroundMusic BGM_AmbientUILoop loop"}));
    EXPECT_TRUE(Zazi::RivoriApp::IsMusicEnabled());
    // The switch is saved with the device settings.
    JsonSettingsStore::DestroyInstance();
    // The store was destroyed just before, so its values in memory are gone and the true below
    // must come from the saved file.
    EXPECT_TRUE(Store()->LoadFromDocumentsOrCaches(u"DeviceSettings.json"));
    EXPECT_TRUE(Store()->GetBool(u"DeviceSettings.BGMEnabled"));
}

TEST_F(AudioBehaviourTest, OtherAudioKeepsMusicPendingAndResumeWaitsForItToStop) {
    AudioManager* manager = StartAudio();
    auto* platform = Zazi::RivoriApp::AudioInteruptHandler::GetInstance();
    platform->SetOtherAudioHint(true);
    mEngine.Take();
    manager->PlayMusic("BGM_AmbientUILoop2");
    // Resuming while the other audio still plays must neither start the track nor lose it; the
    // second resume, with the hint cleared, starts it.
    manager->ResumeMusic();
    EXPECT_TRUE(mEngine.Take().empty());
    platform->SetOtherAudioHint(false);
    manager->ResumeMusic();
    EXPECT_EQ(mEngine.Take(), (Calls{"playBackgroundMusic BGM_AmbientUILoop2 loop"}));
}

TEST_F(AudioBehaviourTest, GamePlayMusicFollowsRetroAndThePlayersChoice) {
    AudioManager* manager = StartAudio();
    (void)manager;
    // Returns the first engine call for an index. The word "none" covers an index that makes no
    // call, since front() on an empty vector is undefined.
    const auto trackOf = [&](int32_t index) {
        mEngine.Take();
        Handler()->PlayMusicTrack(index);
        const Calls calls = mEngine.Take();
        return calls.empty() ? std::string("none") : calls.front();
    };
    EXPECT_EQ(trackOf(2), "playBackgroundMusic BGM_VududaDezorRemix loop");
    EXPECT_EQ(trackOf(7), "playBackgroundMusic  loop") << "an index without a track plays no file";
    EnterTournament(true);
    // In the retro look the index no longer picks its own track: 0 and 2 both give the retro
    // game-play loop, 1 and 4 the retro frenzy loop.
    EXPECT_EQ(trackOf(0), "playBackgroundMusic BGM_RetroGameplayLoop loop");
    EXPECT_EQ(trackOf(1), "playBackgroundMusic BGM_RetroFrenzyLoop loop");
    EXPECT_EQ(trackOf(2), "playBackgroundMusic BGM_RetroGameplayLoop loop");
    EXPECT_EQ(trackOf(4), "playBackgroundMusic BGM_RetroFrenzyLoop loop");
    // Outside frenzy the player's own choice plays.
    EnterTournament(false);
    Store()->SetInt(u"DeviceSettings.SelectedMusicIndex", 2);
    // 1071 starts music only during a game, so the handler must first hear that one is running.
    // The saved index 2 then gives the same remix as index 2 above.
    Handler()->HandleMessage(941, nullptr);
    mEngine.Take();
    Handler()->HandleMessage(1071, nullptr);
    EXPECT_EQ(mEngine.Take(), (Calls{"playBackgroundMusic BGM_VududaDezorRemix loop", "setBackgroundMusicVolume 0.7"}));
}

// ---- Volumes ---------------------------------------------------------------------------------

TEST_F(AudioBehaviourTest, LevelsAreClampedStoredAndAppliedAsTenths) {
    AudioManager* manager = StartAudio();
    // Music has to be playing, so that setting its level to 0 has something to pause.
    manager->PlayMusic("BGM_AmbientUILoop");
    mEngine.Take();
    // 12 is cut to 10 before it is stored, and 10 tenths is volume 1. Likewise, -3 becomes 0.
    manager->SetMusicVolume(12);
    EXPECT_EQ(Zazi::RivoriApp::GetMusicVolume(), 10);
    EXPECT_EQ(mEngine.Take(), (Calls{"setBackgroundMusicVolume 1"}));
    manager->SetMusicVolume(-3);
    EXPECT_EQ(Zazi::RivoriApp::GetMusicVolume(), 0);
    const Calls silenced = mEngine.Take();
    // Only the first and last calls are fixed: the music pauses before its volume drops to 0. What
    // happens between them is left open.
    EXPECT_EQ(silenced.front(), "pauseBackgroundMusic");
    EXPECT_EQ(silenced.back(), "setBackgroundMusicVolume 0");
    EXPECT_EQ(Zazi::RivoriApp::AudioInteruptHandler::GetInstance()->GetCategory(),
              Zazi::RivoriApp::AudioInteruptHandler::Category::kSoloAmbient);
    // Sound level 0 stops the effects for good; raising it resumes only paused ones.
    SendName(698, "SFX_UI_ButtonTap");
    const unsigned int tap = mEngine.LastIdOf("SFX_UI_ButtonTap");
    manager->SetSoundVolume(0);
    EXPECT_EQ(Zazi::RivoriApp::GetSoundVolume(), 0);
    // Level 1 is applied as 0.1 and resumes paused effects, but the tap was stopped at level 0 and
    // so stays silent.
    manager->SetSoundVolume(1);
    EXPECT_EQ(mEngine.EffectState(tap), State::kStopped);
    EXPECT_EQ(mEngine.Take().back(), "setEffectsVolume 0.1");
    // While music will not be heard, no music volume is set.
    mEngine.mWillPlayMusic = false;
    manager->SetMusicVolume(5);
    EXPECT_EQ(Count(mEngine.Take(), "setBackgroundMusicVolume 0.5"), 0);
}

// ---- The audio session -----------------------------------------------------------------------

TEST_F(AudioBehaviourTest, AnAdKeepsTheGameQuietUntilItCloses) {
    AudioManager* manager = StartAudio();
    manager->PlayMusic("BGM_AmbientUILoop");
    SendName(698, "SFX_UI_ButtonTap");
    const unsigned int tap = mEngine.LastIdOf("SFX_UI_ButtonTap");
    // 556 opens the ad and pauses music and effects; 558 closes it and lets both go on.
    Send(556);
    EXPECT_EQ(mEngine.mMusic, State::kPaused);
    EXPECT_EQ(mEngine.EffectState(tap), State::kPaused);
    Send(1);
    EXPECT_EQ(mEngine.mMusic, State::kPaused) << "coming back while the ad shows changes nothing";
    EXPECT_EQ(mEngine.EffectState(tap), State::kPaused);
    Send(558);
    EXPECT_EQ(mEngine.mMusic, State::kPlaying);
    EXPECT_EQ(mEngine.EffectState(tap), State::kPlaying);
    // Each pass first sends 1 to get the music going again, so that the pause seen afterwards
    // belongs to this life-cycle message and not to the one before.
    for (uint32_t lifeCycle : {0u, 2u, 3u}) {
        Send(1);
        Send(lifeCycle);
        EXPECT_EQ(mEngine.mMusic, State::kPaused) << lifeCycle;
    }
}

TEST_F(AudioBehaviourTest, AnAdClosingWhileOtherAudioPlaysResumesEffectsButNotMusic) {
    AudioManager* manager = StartAudio();
    manager->PlayMusic("BGM_AmbientUILoop");
    SendName(698, "SFX_UI_ButtonTap");
    const unsigned int tap = mEngine.LastIdOf("SFX_UI_ButtonTap");
    Send(556);
    // Set after the ad has paused everything, so music and effects were both running beforehand
    // and only the closing has to tell them apart.
    Zazi::RivoriApp::AudioInteruptHandler::GetInstance()->SetOtherAudioHint(true);
    Send(558);
    EXPECT_EQ(mEngine.EffectState(tap), State::kPlaying);
    EXPECT_EQ(mEngine.mMusic, State::kPaused);
}

TEST_F(AudioBehaviourTest, BeforeItsStartTheSessionReportsNoOtherAudio) {
    Zazi::RivoriApp::AudioInteruptHandler::GetInstance()->SetOtherAudioHint(true);
    AudioManager* manager = AudioManager::GetInstance();
    EXPECT_FALSE(manager->GetSession().IsOtherAudioPlaying());
    manager->Init();
    // The session answers from Init on, while the handler is told only when the queue pass
    // completes the start.
    EXPECT_TRUE(manager->GetSession().IsOtherAudioPlaying());
    mServer->ProcessQueue();
    EXPECT_TRUE(Handler()->IsOtherAudioPlaying());
}

TEST_F(AudioBehaviourTest, SoloModePausesAndResumesAllAudioAroundTheSwitch) {
    AudioManager* manager = StartAudio();
    SendName(698, "SFX_UI_ButtonTap");
    uint8_t onlyFlag = 1;
    // Marks the game as paused beforehand: the mode switch still pauses and resumes all effects
    // around itself. No music was started, so no music call is expected.
    Handler()->HandleMessage(401, &onlyFlag);
    mEngine.Take();
    manager->GetSession().EnterSoloAmbientMode();
    EXPECT_EQ(mEngine.Take(), (Calls{"pauseAllEffects", "resumeAllEffects"}));
    auto* platform = Zazi::RivoriApp::AudioInteruptHandler::GetInstance();
    EXPECT_TRUE(platform->IsSessionActive());
    manager->GetSession().EnterAmbientMode();
    EXPECT_EQ(platform->GetCategory(), Zazi::RivoriApp::AudioInteruptHandler::Category::kAmbient);
    EXPECT_FALSE(platform->IsSessionActive());
}

TEST_F(AudioBehaviourTest, AnInterruptionPausesOrResumesAndTellsTheScreens) {
    AudioManager* manager = StartAudio();
    manager->PlayMusic("BGM_AmbientUILoop");
    TestSupport::RecordingHandler screens;
    mServer->AddHandler(&screens, AudioManager::kMsgAudioSessionChanged);
    auto* platform = Zazi::RivoriApp::AudioInteruptHandler::GetInstance();
    platform->SetOtherAudioHint(true);
    // The interruption carries no direction of its own. The hint at that moment decides: with
    // other audio the music pauses, without it the music resumes.
    platform->OnInterruption();
    EXPECT_EQ(mEngine.mMusic, State::kPaused);
    EXPECT_TRUE(Handler()->IsOtherAudioPlaying());
    platform->SetOtherAudioHint(false);
    platform->OnInterruption();
    EXPECT_EQ(mEngine.mMusic, State::kPlaying);
    EXPECT_FALSE(Handler()->IsOtherAudioPlaying());
    // Two interruptions give two messages, one for the pause and one for the resume.
    EXPECT_EQ(screens.GetCallCount(), 2);
    mServer->RemoveHandler(&screens, AudioManager::kMsgAudioSessionChanged);
}

// The session lives inside the manager: once the manager is gone, a life-cycle message must
// not reach it.
TEST_F(AudioBehaviourTest, AManagerThatIsGoneHearsNoMoreLifeCycleMessages) {
    AudioManager* manager = StartAudio();
    // Kept only as an address to look up in the server. After DestroyInstance it points into a
    // destroyed object and must not be used in any other way.
    Zazi::Messaging::IHandler* session = &manager->GetSession();
    AudioManager::DestroyInstance();
    EXPECT_FALSE(mServer->IsHandlerRegistered(session, Zazi::Messaging::Server::kAnyId));
    EXPECT_FALSE(mServer->IsHandlerRegistered(manager, Zazi::Messaging::Server::kAnyId));
    // While a session lives, 0 pauses the music and 558 ends an ad; here both have to pass with no
    // session to receive them.
    Send(0);
    Send(558);
}

} // namespace
} // namespace AudioTesting
