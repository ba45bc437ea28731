/*
 * Turns messages of the game and engine servers into sounds, music changes and stored audio
 * switches. Subscribe and Unsubscribe add and remove the message ids of a phase; HandleMessage
 * then looks an id up in the simple sound tables first and in its switch last. Effects started by
 * name are remembered with their engine ids, so that later messages can stop, query or replay
 * them. The pause, in-game and frenzy flags are set by some messages and decide what others play,
 * so the rows depend on the order in which the game sends them.
 */
#include "audio/AudioMessageHandler.h"

#include "audio/AudioManager.h"
#include "audio/AudioSettings.h"
#include "audio/SimpleAudioEngine.h"
#include "game/core/EngineMessages.h"
#include "game/core/GameSession.h"
#include "game/core/RivoriRand.h"
#include "game/core/ScoreListener.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/StatsManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentStatus.h"
#include "profile/player/UserProfile.h"
#include "runtime/Clock.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace Zazi::RivoriApp {

namespace {

// The ids of each phase's subscriptions, by server.
constexpr unsigned int kRequestIds[] = {692, 693, 694, 695, 696, 697, 698, 699, 700, 701};
// Phase 1 on the engine server, for either kind of control.
constexpr unsigned int kGamePlayEngineIds[] = {1010, 1015, 1025, 1069, 1071, 1076, 1078, 1090, 1096,
                                               1098, 1153, 1155, 1168, 1171, 1178, 1196, 1197, 1198};
// Move and rotate sounds: not heard with one-input control, which has no moves of its own.
constexpr unsigned int kGamePlayMoveIds[] = {1092, 1093, 1094, 1095};
// Phase 1 on the game server. 403 and 404 also stand in kMenuIds, which is why game-server ids are
// counted.
constexpr unsigned int kGamePlayGameIds[] = {350, 351, 401, 403, 404, 717, 724, 725,
                                             736, 737, 750, 751, 847, 917, 918, 941};
// Phase 3 on the game server. An id added to any of these lists also needs a row in HandleMessage
// or one of its tables; without one it is accepted silently.
constexpr unsigned int kMenuIds[] = {7,   8,   9,   25,  26,  30,  36,  37,  38,  39,  40,  41,  42,  44,  45,
                                     46,  56,  72,  74,  77,  78,  85,  86,  87,  88,  105, 109, 123, 137, 190,
                                     197, 201, 203, 204, 206, 210, 211, 213, 218, 267, 289, 290, 293, 300, 301,
                                     302, 403, 404, 411, 423, 424, 453, 454, 455, 461, 462, 463, 478, 518, 702,
                                     726, 727, 752, 753, 754, 755, 756, 757, 758, 759, 760, 781, 911};

constexpr const char kButtonTap[] = "SFX_UI_ButtonTap";
constexpr const char kBackButton[] = "SFX_UI_BackButton";
constexpr const char kGameStart[] = "SFX_INGAME_321GameStartSequence";
constexpr const char kTimeLowAlarm[] = "SFX_INGAME_TimeLowWarningAlarm";
constexpr const char kGameEnd[] = "SFX_INGAME_GameEnd";
constexpr const char kMenuMusic[] = "BGM_AmbientUILoop";
// The power-up whose queueing makes no sound of its own.
constexpr int32_t kSilentQueuedPowerUp = 36;
constexpr int32_t kGameModeTournament = 1;

AudioManager* HandlerManager() { return AudioManager::GetInstance(); }
PaloDenshion::SimpleAudioEngine* HandlerAudio() { return PaloDenshion::SimpleAudioEngine::getInstance(); }
Messaging::Server* HandlerGameServer() { return GameFoundation::GameMessaging::GetServer(); }

int32_t PayloadInt(const void* data) { return RivoriCore::GetPayloadInt(data); }
// A missing payload counts as not set, so 401 and 403 sent without data take their full course.
bool PayloadFirstByteSet(const void* data) { return data && *static_cast<const uint8_t*>(data) != 0; }
const char* PayloadName(void* data) { return static_cast<const char*>(data); }

// Without a session the answer is false, which includes the move sounds. Subscribe and Unsubscribe
// each ask anew, so the control mode must stay the same between them for the move ids to be
// removed again.
bool IsUsingOneInput() {
    RivoriCore::GameSession* session = UserProfile::GetInstance()->GetGameSession();
    return session && session->IsUsingOneInput();
}

// Decides which of two messages ends the game audibly: 1078 when the unlock is held, 917 when it
// is not. A missing network profile counts as not held.
bool HoldsGameEndUnlock() {
    NetworkUserProfile* profile = UserProfile::GetInstance()->GetNetworkUserProfile();
    return profile && profile->IsUnlocked(AudioMessageHandler::kUnlockGameEndOnGameOver);
}

void SetAndSaveDeviceSetting(const char16_t* key, bool value) {
    UserProfile* profile = UserProfile::GetInstance();
    profile->SetDeviceSetting(key, value);
    profile->SaveSettings();
}

template <typename... Args>
std::string Formatted(const char* format, Args... args) {
    // Longer text would be cut to 63 characters. The longest name formatted here has 25 characters
    // before its number, so any int32_t fits; "_Retro" is appended later, outside this buffer.
    char text[64];
    std::snprintf(text, sizeof(text), format, args...);
    return text;
}

bool IsButtonTapId(unsigned int id) {
    static constexpr unsigned int kIds[] = {9,   26,  30,  36,  37,  38,  39,  40,  44,  72,  74,  85,  86,  87,
                                            88,  109, 123, 137, 197, 201, 203, 204, 206, 210, 211, 213, 218, 289,
                                            290, 293, 300, 301, 302, 453, 454, 455, 461, 462, 463, 781, 911};
    return std::find(std::begin(kIds), std::end(kIds), id) != std::end(kIds);
}

bool IsBackButtonId(unsigned int id) {
    static constexpr unsigned int kIds[] = {25, 41, 42, 45, 46, 56, 77, 78, 190, 267};
    return std::find(std::begin(kIds), std::end(kIds), id) != std::end(kIds);
}

// Messages that name one sound and nothing else.
const char* PlainSoundOf(unsigned int id) {
    // 1093 can stand here because it only makes a sound; 1092 plays the same one but also arms the
    // move sound, so it has its own row in the switch.
    switch (id) {
    case 478: return "SFX_UI_FIN_FinisherPurchase";
    case 518: return "SFX_UI_StorePurchase";
    case 717: return "SFX_INGAME_TickingClock";
    case 752: return "SFX_BonusFervo_ScreenWipeON";
    case 753: return "SFX_BonusFervo_SpinStop";
    case 754: return "SFX_BonusFervo_WIN_Appears";
    case 755: return "SFX_BonusFervo_MeterRise";
    case 756: return "SFX_BonusFervo_MeterFull";
    case 757: return "SFX_BonusFervo_MeterDrop";
    case 758: return "SFX_BonusFervo_PrizeUpgrade";
    case 759: return "SFX_BonusFervo_SpinReelHighlight";
    case 760: return "SFX_UI_PremiumFervo_Upgrade";
    case 847: return "SFX_INGAME_AchievementToast";
    case 1090: return "SFX_INGAME_AllClear";
    case 1093: return "SFX_INGAME_QuadrelRotate";
    case 1096: return "SFX_INGAME_QuadrelHardDrop";
    case 1098: return "SFX_INGAME_QuadrelHeld";
    case 1153: return "SFX_INGAME_TopOut";
    case 1197: return "SFX_INGAME_RivoriDetected";
    case 1198: return "SFX_INGAME_RivoriPlusDetected";
    default: return nullptr;
    }
}

// Messages whose sound is heard only while a game runs unpaused.
const char* GatedSoundOf(unsigned int id) {
    switch (id) {
    case 724: return "SFX_INGAME_LastHurrahCrash";
    case 725: return "SFX_INGAME_LastHurrahWipes";
    case 750: return "SFX_INGAME_Cycle";
    case 751: return "SFX_INGAME_Hold";
    case 1010: return "SFX_INGAME_OneTouchTap";
    case 1155: return "SFX_INGAME_InitialRain";
    case 1178: return "SFX_INGAME_LastHurrahMinoQuake";
    default: return nullptr;
    }
}

} // namespace

AudioMessageHandler::~AudioMessageHandler() {
    mTrackedEffects.clear();
    // A handler that goes while servers still list it would be called after its end.
    if (Messaging::Server* server = HandlerGameServer()) server->RemoveHandlerFromAll(this);
    // Phase 1 registers on both servers, so both must drop the handler.
    if (Messaging::Server* server = RivoriCore::EngineMessaging::GetServer()) server->RemoveHandlerFromAll(this);
}

// ---- Subscriptions ---------------------------------------------------------------------------

void AudioMessageHandler::AddGameServerId(unsigned int id, int32_t priority) {
    // Returning before the count changes keeps the count equal to real registrations: an id
    // counted without a server would never be added later.
    Messaging::Server* server = HandlerGameServer();
    if (!server) return;
    // An id that two phases share (the resume and pause-menu taps belong to the game-play and
    // the menu phases) is subscribed once: twice, its row would run twice per message.
    if (mGameServerIds[id]++ == 0) server->AddHandler(this, id, false, priority);
}

void AudioMessageHandler::RemoveGameServerId(unsigned int id) {
    // An id that was never added is ignored, so leaving a phase that was not entered does no harm
    // to the counts.
    auto it = mGameServerIds.find(id);
    if (it == mGameServerIds.end()) return;
    // With 403 held by phases 1 and 3 the count is 2; leaving one phase makes it 1 and the handler
    // stays, leaving the other makes it 0 and the handler is removed.
    if (--it->second > 0) return;
    mGameServerIds.erase(it);
    if (Messaging::Server* server = HandlerGameServer()) server->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
}

void AudioMessageHandler::Subscribe(int phase) {
    const auto addGameIds = [this](const unsigned int* first, const unsigned int* last) {
        // Only the resume message is added with its own priority; the other ids use 0.
        for (const unsigned int* id = first; id != last; ++id) AddGameServerId(*id, *id == kMsgResumeGame ? kResumePriority : 0);
    };
    switch (phase) {
    case 0: addGameIds(std::begin(kRequestIds), std::end(kRequestIds)); break;
    case 1:
        if (Messaging::Server* engine = RivoriCore::EngineMessaging::GetServer()) {
            // Engine ids are added directly and not counted, because no other phase shares them.
            for (unsigned int id : kGamePlayEngineIds) engine->AddHandler(this, id, false, 0);
            if (!IsUsingOneInput()) {
                for (unsigned int id : kGamePlayMoveIds) engine->AddHandler(this, id, false, 0);
            }
        }
        addGameIds(std::begin(kGamePlayGameIds), std::end(kGamePlayGameIds));
        break;
    case 3: addGameIds(std::begin(kMenuIds), std::end(kMenuIds)); break;
    default: break;
    }
}

// Must list the same ids as Subscribe, phase by phase. Removal uses kAnyPriority, so the special
// priority of the resume message needs no case here.
void AudioMessageHandler::Unsubscribe(int phase) {
    const auto removeGameIds = [this](const unsigned int* first, const unsigned int* last) {
        for (const unsigned int* id = first; id != last; ++id) RemoveGameServerId(*id);
    };
    switch (phase) {
    case 0: removeGameIds(std::begin(kRequestIds), std::end(kRequestIds)); break;
    case 1:
        if (Messaging::Server* engine = RivoriCore::EngineMessaging::GetServer()) {
            for (unsigned int id : kGamePlayEngineIds) engine->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
            if (!IsUsingOneInput()) {
                for (unsigned int id : kGamePlayMoveIds) engine->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
            }
        }
        removeGameIds(std::begin(kGamePlayGameIds), std::end(kGamePlayGameIds));
        break;
    case 3: removeGameIds(std::begin(kMenuIds), std::end(kMenuIds)); break;
    default: break;
    }
}

// ---- Tracked effects -------------------------------------------------------------------------

void AudioMessageHandler::PlayTrackedEffect(const char* name, bool loop) {
    // While other audio plays the request is dropped, not kept for later, and an existing entry of
    // that name is left alone.
    if (mOtherAudioPlaying || !name) return;
    // One instance is tracked per name. An earlier one that still sounds is not stopped here, but
    // its id is forgotten, so StopTrackedEffect then reaches only the newest.
    mTrackedEffects.erase(name);
    const unsigned int id = HandlerAudio()->playEffect(name, loop, 1.0f, 0.0f, 1.0f);
    mTrackedEffects[name] = id;
}

void AudioMessageHandler::StopTrackedEffect(const char* name) {
    if (!name) return;
    auto it = mTrackedEffects.find(name);
    if (it == mTrackedEffects.end()) return;
    HandlerAudio()->stopEffect(it->second);
    mTrackedEffects.erase(it);
}

bool AudioMessageHandler::IsTrackedEffectPlaying(const char* name) {
    if (!name) return false;
    auto it = mTrackedEffects.find(name);
    // An entry stays in the map after its sound has run out, so finding the name is not enough and
    // the engine is asked.
    return it != mTrackedEffects.end() && HandlerAudio()->isSoundEffectPlaying(it->second);
}

// Replays only a name that is already tracked; one not played since the last reset stays silent.
// The old instance is resumed first, then a new one starts and takes over the entry.
void AudioMessageHandler::ReplayTrackedEffect(const char* name) {
    if (!name) return;
    auto it = mTrackedEffects.find(name);
    if (it == mTrackedEffects.end()) return;
    HandlerAudio()->resumeEffect(it->second);
    // This call erases the entry, so the iterator must not be used after it.
    PlayTrackedEffect(name, false);
}

// ---- Music -----------------------------------------------------------------------------------

const char* AudioMessageHandler::GetMusicTrackName(int32_t index) {
    switch (index) {
    case 0: return "BGM_RegularGameplayLoop";
    case 1: return "BGM_RegularFrenzyLoop";
    case 2: return "BGM_VududaDezorRemix";
    case 3: return "BGM_RetroGameplayLoop";
    case 4: return "BGM_RetroFrenzyLoop";
    default: return "";
    }
}

void AudioMessageHandler::PlayMusicTrack(int32_t index) {
    // In a retro event 0 and 2 become 3, and 1 becomes 4, so frenzy music requested as track 1
    // plays "BGM_RetroFrenzyLoop". Other indexes pass unchanged.
    if (StatsManager::GetInstance()->IsRetroEvent() && index >= 0 && index <= 2) {
        static constexpr int32_t kRetroTrack[] = {3, 4, 3};
        index = kRetroTrack[index];
    }
    HandlerManager()->PlayMusic(GetMusicTrackName(index));
}

// ---- The message table -----------------------------------------------------------------------

std::string AudioMessageHandler::WithRetro(const std::string& name) const {
    // Mode 1 comes only from a tournament game; OnGameStart sets -1 for other games, which keeps
    // the plain names.
    return mRetroTournamentMode == 1 ? name + "_Retro" : name;
}

// A lock that clears three lines at combo count 2, without a hard drop or spin value 0 or 1, sends
// the triple-clear sound, then plays "LineClearType2", "LineClearScale3" and the plain lockdown
// sound, each of these with the "SFX_INGAME_" prefix. A lock without cleared lines makes the
// lockdown sound only.
void AudioMessageHandler::PlayLockSounds(const RivoriCore::QuadrelLockedDownInfo& info) {
    const int32_t lines = info.mResult.mLinesCleared;
    const int32_t spin = info.mResult.mRotationSpecialMove;
    // A hard-dropped lock has the drop's own sound; the clear's type sound would bury it.
    const bool skipType = info.mResult.mHardDropped;
    int32_t step = info.mComboCount;
    const char* suffix = spin == 0 || spin == 1 ? "TSpin" : "";
    if (lines >= 1) {
        // A single line has no clear sound of its own, so the name stays null and only the type
        // and scale sounds follow.
        const char* clear = lines == 2 ? "SFX_INGAME_DoubleLineClear"
                            : lines == 3 ? "SFX_INGAME_TripleLineClear"
                            : lines >= 4 ? "SFX_INGAME_Rivori+LineClear"
                                         : nullptr;
        // Sent, so that it is heard through the play request like any other screen's sound.
        if (clear) {
            if (Messaging::Server* server = HandlerGameServer()) server->MessageSend(kMsgPlayEffect, const_cast<char*>(clear));
        }
        // The scale has nine steps; past them a random step keeps long chains from sounding flat.
        if (step >= 9) {
            RivoriCore::RivoriRand random;
            // The remainder keeps the clock value below 2000000000, so the cast to 32 bits loses
            // nothing.
            random.SetSeed(static_cast<uint32_t>(StdC::GetTime() % 2000000000u));
            step = random.Range(0, 8);
        }
        // One line gives type 0 and four give type 3; five or more all share type 4.
        if (!skipType) Play(WithRetro(Formatted("SFX_INGAME_LineClearType%d", std::min(lines - 1, 4))).c_str());
        // Combo count 0 gives scale 1 and 8 gives scale 9; a negative count also falls back to
        // scale 1.
        Play(WithRetro(Formatted("SFX_INGAME_LineClearScale%d", step < 0 ? 1 : step + 1)).c_str());
    }
    // The spin suffix goes before the retro one: "SFX_INGAME_QuadrelLockdownTSpin_Retro".
    Play(WithRetro(std::string("SFX_INGAME_QuadrelLockdown") + suffix).c_str());
}

void AudioMessageHandler::OnGameStart() {
    // Reset before the early returns, so the mode of an earlier tournament game does not carry
    // over into this one.
    mRetroTournamentMode = -1;
    RivoriCore::GameSession* session = UserProfile::GetInstance()->GetGameSession();
    if (!session || session->GetGameMode() != kGameModeTournament) return;
    const TournamentStatus* current = StatsManager::GetInstance()->GetCurrentTournamentStatus();
    if (current && current->mTournament) mRetroTournamentMode = current->mTournament->mTournamentMode;
}

bool AudioMessageHandler::HandleMessage(unsigned int id, void* data) {
    // Each table returns as soon as it matches, so an id placed in one never reaches the switch. A
    // message that must also change a flag or read its payload belongs in the switch instead.
    if (IsButtonTapId(id)) {
        Play(kButtonTap);
        return true;
    }
    if (IsBackButtonId(id)) {
        Play(kBackButton);
        return true;
    }
    if (const char* sound = PlainSoundOf(id)) {
        Play(sound);
        return true;
    }
    if (const char* sound = GatedSoundOf(id)) {
        // A true result lets the sound through; otherwise the message is consumed in silence.
        if (IsGated()) Play(sound);
        return true;
    }
    switch (id) {
    case 7:
        // Repeated scroll messages do not restart the sound while it is still playing.
        if (!IsTrackedEffectPlaying("SFX_UI_ListScroll")) Play("SFX_UI_ListScroll");
        break;
    case 8:
        if (!IsTrackedEffectPlaying("SFX_UI_MenuBounceBack")) Play("SFX_UI_MenuBounceBack");
        break;
    // Silent until a button tap has been tracked, since ReplayTrackedEffect needs an existing
    // entry.
    case 105: ReplayTrackedEffect(kButtonTap); break;
    case 411:
        // Rows that read a payload do nothing without one.
        if (!data) break;
        if (PayloadInt(data) == 0)
            Play(kButtonTap);
        else if (PayloadInt(data) == 1)
            Play(kBackButton);
        break;
    case 350: {
        const int32_t selector = PayloadInt(data);
        // The payload's first number selects the event. Selector 1014 also reads a second number,
        // so its payload must hold at least two int32_t values.
        if (selector == 1006) {
            if (IsGated()) {
                // Refreshes the other-audio flag before the start sound is requested, so an
                // outdated value does not decide whether tracked effects may play.
                HandlerManager()->NotifyAudioSessionChanged();
                Play(kGameStart);
            }
        } else if (selector == 1014 && static_cast<const int32_t*>(data)[1] == 1) {
            Play("SFX_UI_MenuTransition");
            mFrenzy = false;
        }
        break;
    }
    case 351:
    case 702:
        HandlerManager()->StopMusic();
        HandlerAudio()->stopAllEffects();
        break;
    case 401:
        // The flag is set before the payload is checked: a set first byte suppresses the sounds
        // and the music change, but the game still counts as paused.
        mGamePaused = true;
        if (PayloadFirstByteSet(data)) break;
        // Stopping comes first, or the pause sound would be cut off with the rest.
        HandlerAudio()->stopAllEffects();
        Play("SFX_INGAME_GamePaused");
        if (HandlerAudio()->isBackgroundMusicPlaying()) HandlerManager()->StopMusic();
        HandlerManager()->PlayMusic(kMenuMusic);
        break;
    case 403:
        mGamePaused = false;
        if (PayloadFirstByteSet(data)) break;
        // This is where 403 differs from 404: both clear the pause flag and play the tap, but 404
        // leaves the other effects as they are.
        HandlerAudio()->resumeAllEffects();
        Play(kButtonTap);
        break;
    case 404:
        mGamePaused = false;
        Play(kButtonTap);
        break;
    case 423:
        if (data) {
            // The payload number picks a variant, so 2 plays "BGM_AmbientUILoop2". Without a
            // payload the unnumbered loop is requested and the current music is not stopped first.
            HandlerManager()->StopMusic();
            HandlerManager()->PlayMusic(Formatted("BGM_AmbientUILoop%d", PayloadInt(data)).c_str());
        } else {
            HandlerManager()->PlayMusic(kMenuMusic);
        }
        break;
    case 424: HandlerManager()->StopMusic(); break;
    case 692:
        HandlerManager()->PauseEffects();
        HandlerAudio()->setEffectsVolume(0.0f);
        SetAndSaveDeviceSetting(u"SFXEnabled", false);
        break;
    case 693:
        HandlerManager()->ResumeEffects();
        HandlerAudio()->setEffectsVolume(1.0f);
        SetAndSaveDeviceSetting(u"SFXEnabled", true);
        break;
    case 694:
        HandlerManager()->PauseMusic();
        SetAndSaveDeviceSetting(u"BGMEnabled", false);
        break;
    case 695:
        // Stored before the music is resumed, because ResumeMusic returns at once while music is
        // disabled.
        SetAndSaveDeviceSetting(u"BGMEnabled", true);
        HandlerManager()->ResumeMusic();
        break;
    case 696:
        if (data) HandlerManager()->LoadSoundBank(PayloadName(data));
        break;
    case 697:
        if (!data) break;
        // Done before the bank goes, so no tracked id outlives the sounds it refers to. It clears
        // the tracking for every bank, not only for the one named.
        ResetTrackedEffects();
        HandlerManager()->UnloadSoundBank(PayloadName(data));
        break;
    case kMsgPlayEffect:
        if (data) Play(PayloadName(data));
        break;
    case 699:
        if (data && !IsTrackedEffectPlaying(PayloadName(data))) Play(PayloadName(data));
        break;
    case 700:
        // The loop runs until 701 arrives with the same name, which is the key it is tracked
        // under.
        if (data) PlayTrackedEffect(PayloadName(data), true);
        break;
    case 701:
        if (data) StopTrackedEffect(PayloadName(data));
        break;
    case 726:
        if (data) HandlerManager()->SetMusicVolume(PayloadInt(data));
        break;
    case 727:
        if (data) HandlerManager()->SetSoundVolume(PayloadInt(data));
        break;
    case 736:
        // The alarm waits out the start sequence and does not stack: a repeated 736 has no effect
        // while it still sounds.
        if (!mGamePaused && mInGame && !IsTrackedEffectPlaying(kGameStart) && !IsTrackedEffectPlaying(kTimeLowAlarm))
            Play(kTimeLowAlarm);
        break;
    case 737: StopTrackedEffect(kTimeLowAlarm); break;
    case 917:
        if (!HoldsGameEndUnlock()) {
            // Everything else stops first: stopped after it, the game-end sound would never be heard.
            HandlerManager()->StopMusic();
            HandlerAudio()->stopAllEffects();
            Play(kGameEnd);
        }
        // Frenzy ends here with or without the unlock; the in-game flag is left for 918 or 1078 to
        // clear.
        mFrenzy = false;
        break;
    case 918:
        mFrenzy = false;
        mInGame = false;
        break;
    case 941: mInGame = true; break;
    case 1015:
        Play("SFX_INGAME_GameTimeOver");
        // The alarm is paused and keeps its entry, so a later 737 can still find and stop it.
        if (auto it = mTrackedEffects.find(kTimeLowAlarm); it != mTrackedEffects.end()) HandlerAudio()->pauseEffect(it->second);
        break;
    case 1025:
        if (data) PlayLockSounds(*static_cast<const RivoriCore::QuadrelLockedDownInfo*>(data));
        break;
    case 1069: OnGameStart(); break;
    case 1071:
        // Track 1 is the frenzy music; otherwise the player's selection plays. Both still pass
        // through the retro mapping in PlayMusicTrack.
        if (mInGame) PlayMusicTrack(mFrenzy ? 1 : GetSelectedMusicIndex());
        break;
    case 1076:
        HandlerAudio()->resumeAllEffects();
        // The old track and any pending one are dropped first, then the session state is
        // announced, and only then is the track for the current frenzy state requested.
        HandlerManager()->StopMusic();
        HandlerManager()->NotifyAudioSessionChanged();
        PlayMusicTrack(mFrenzy ? 1 : GetSelectedMusicIndex());
        break;
    case 1078:
        // Counterpart of 917 for players who hold the unlock. The stops precede the game-end sound
        // for the same reason as there.
        if (HoldsGameEndUnlock()) {
            HandlerManager()->StopMusic();
            HandlerAudio()->stopAllEffects();
            Play(kGameEnd);
            mInGame = false;
        }
        break;
    case 1092:
        // A turn arms the move sound again, so the next blocked move is heard.
        mMoveSoundArmed = true;
        Play("SFX_INGAME_QuadrelRotate");
        break;
    case 1094:
        if (!data) break;
        // Only directions 1 to 3 sound, but any direction arms the blocked-move sound.
        if (const int32_t direction = PayloadInt(data); direction >= 1 && direction <= 3) Play("SFX_INGAME_QuadrelMove");
        mMoveSoundArmed = true;
        break;
    case 1095:
        // A run of blocked moves sounds once, until the piece moves or turns again.
        if (mMoveSoundArmed) {
            Play("SFX_INGAME_QuadrelMove");
            mMoveSoundArmed = false;
        }
        break;
    case 1168:
        // The payload is checked before it is read, so a message without one stays silent.
        if (data && static_cast<const VududaDezor::MatrixAnimatorDetails*>(data)->mTypeId != kSilentQueuedPowerUp)
            Play("SFX_INGAME_PowerupQueued");
        break;
    case 1171:
        if (!data) break;
        // Stored before the music is chosen, because the same flag picks the transition sound and
        // the track: a set byte leads to track 1, a clear one back to the player's selection.
        mFrenzy = PayloadFirstByteSet(data);
        Play(mFrenzy ? "SFX_INGAME_FrenzyTransitionUpToFrenzy" : "SFX_INGAME_FrenzyTransitionDownToRegular");
        HandlerManager()->StopMusic();
        PlayMusicTrack(mFrenzy ? 1 : GetSelectedMusicIndex());
        break;
    case 1196:
        if (!data) break;
        // Values other than 0, 1 and 2 make no sound.
        switch (PayloadInt(data)) {
        case 0: Play("SFX_INGAME_SpecialCascadeLong"); break;
        case 1: Play("SFX_INGAME_SpecialCascadeMega"); break;
        case 2: Play("SFX_INGAME_SpecialCascadeUltra"); break;
        default: break;
        }
        break;
    default: break;
    }
    return true;
}

} // namespace Zazi::RivoriApp
