/*
 * Runs one game on the board, from building its engine out of the session to filing its result.
 * StartGame opens the views and announces the board; messages then lead through the intro and the
 * countdown to ResumePlay and BeginPlay, after which Update ticks the controller chain each frame.
 * HandleMessage receives both the game server's and the engine server's messages and turns them
 * into start, pause, resume, quit and game over. The session, the engine and the chain are shared
 * by nearly all steps, so they are created before the views and let go after them. A game that is
 * left midway is saved in OnExit, while the chain still exists.
 */
#include "shell/GstGamePlayState.h"

#include "shell/GameApplication.h"
#include "animations/ParticlePool.h"
#include "app/KeyboardEventListener.h"
#include "app/OneTouchController.h"
#include "app/RivoriKeyController.h"
#include "app/TouchController.h"
#include "app/TouchEventListener.h"
#include "audio/AudioManager.h"
#include "board/BoardEngine.h"
#include "board/CoBaseView.h"
#include "board/Layout.h"
#include "board/MeshManager.h"
#include "board/MinoRenderResources.h"
#include "data/json/JsonDomNode.h"
#include "data/savegame/SGEntry.h"
#include "game/core/EngineMessages.h"
#include "game/core/GroupMatrix.h"
#include "game/core/OneInputTimeLimits.h"
#include "game/core/PlaybackController.h"
#include "game/core/RecordController.h"
#include "game/core/RivoriControllerDecorator.h"
#include "game/core/RivoriRand.h"
#include "game/core/RivoriScore.h"
#include "game/core/GameStatistics.h"
#include "game/powerups/FervoHelper.h"
#include "game/fervo/FervoEngine.h"
#include "game/fervo/FervoGameSession.h"
#include "game/fervo/FervoRecorder.h"
#include "game/play/EngineController.h"
#include "game/play/FervoEngineBuilder.h"
#include "game/stats/FinishedGameReader.h"
#include "game/stats/ProfileGameSession.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "game/play/GameRecordFile.h"
#include "gameplay/GamePlayMessages.h"
#include "gameplay/GameSceneViewControllerBuilder.h"
#if defined(VUDUDA_DEVELOPER_CHEATS)
#include "devtools/DeveloperSceneViewBuilder.h"
#endif
#include "gameplay/MatrixViewManager.h"
#include "gameplay/views/CoBlackBackgroundView.h"
#include "gameplay/views/CoFervoBannerView.h"
#include "gameplay/views/CoPlaybackControlsView.h"
#include "gameplay/views/CoTimerIntroView.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerCommand.h"
#include "server/UpdateBattleCommand.h"
#include "screens/battles/BattleUpdates.h"
#include "profile/player/StatsManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentStatus.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/Clock.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/battles/Battle.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/menus/PaloSceneFTUE.h"
#include "shell/GameSceneOverlay.h"
#include "server/CommandManager.h"
#include "server/AppEngineCommandSweeper.h"
#include "services/social/SocialNetworkWrapper.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"
#include "tutorial/GamePlayScript.h"

#include <ISceneManager.h>
#include <IVideoDriver.h>
#include <cinttypes>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace Zazi::RivoriApp {

namespace {

using namespace RivoriCore;

// Game-server messages of the game-play state.
enum GamePlayGameMessage : uint32_t {
    kGameMsgFocusLost = 2,
    kGameMsgPauseButton = 3,
    kGameMsgDimAndPause = 91,
    kGameMsgQuitFromMenu = 194,
    kGameMsgPlayAgain = 215,
    kGameMsgQuitting = 351,
    kGameMsgQuit = 352,
    kGameMsgRecreateTouch = 353,
    kGameMsgGameEnded = 400,
    kGameMsgPaused = 401,
    kGameMsgPauseCleared = 402,
    kGameMsgResumeFromPause = 403,
    kGameMsgQuitFromPause = 404,
    kGameMsgPauseForbidden = 405,
    kGameMsgPauseAllowed = 406,
    kGameMsgTouchRecreated = 409,
    kGameMsgRestart = 410,
    kGameMsgResumeEffects = 413,
    kGameMsgBeginPlay = 415,
    kGameMsgStartGame = 416,
    kGameMsgAdvanceStart = 417,
    kGameMsgResume = 418,
    kGameMsgPauseMenu = 419,
    kGameMsgStopEngine = 559,
    kGameMsgHandled = 659,
    kGameMsgResumeEffectsA = 660,
    kGameMsgResumeEffectsB = 661,
    kGameMsgLeaveGame = 917,
    kGameMsgLeftGame = 918,
    kGameMsgStartGameAgain = 919,
    kGameMsgBoardReady = 941,
    kGameMsgDailyIntro = 942,
    kGameMsgBattleIntro = 943,
    kGameMsgSinglePlayerIntro = 944,
    kGameMsgIntroFinished = 945,
    kGameMsgSilentPause = 1074,
};

// The ids this state listens for one by one. Ids it merely sends, such as 351, 401 or 941, are
// left out, while 194 and 215 arrive through the range below.
constexpr uint32_t kGameIds[] = {kGameMsgFocusLost,        kGameMsgPauseButton,      kGameMsgViewFinished,
                                 kGameMsgViewStarted,      kGameMsgQuit,             kGameMsgRecreateTouch,
                                 kGameMsgResumeFromPause,  kGameMsgQuitFromPause,    kGameMsgPauseForbidden,
                                 kGameMsgPauseAllowed,     kGameMsgRestart,          kGameMsgResumeEffects,
                                 kGameMsgBeginPlay,        kGameMsgStartGame,        kGameMsgAdvanceStart,
                                 kGameMsgResume,           kGameMsgStopEngine,       kGameMsgHandled,
                                 kGameMsgResumeEffectsA,   kGameMsgResumeEffectsB,   kGameMsgStartGameAgain,
                                 kGameMsgIntroFinished,    kGameMsgSilentPause};
constexpr uint32_t kGameRangeFirst = 11;
constexpr uint32_t kGameRangeLast = 245;

constexpr uint32_t kEngineQuit = 1009;
constexpr uint32_t kEngineIds[] = {kMsgActionSetAIPlaying, kMsgGenericFallingEntered, kMsgActionFinishingPlayMode,
                                   kMsgResumeAllEffects,   kMsgGameOver,              kMsgRowsCleared,
                                   kMsgGhostChoicesOpen,   kMsgGhostChoicesClose,     kMsgTutorialTakeTime,
                                   kMsgTutorialGiveTime,   kMsgTutorialScriptedIntro, kMsgGoldenMinoAppeared,
                                   kMsgOpenCoinView};

// The ids that reach the engine through the controller chain when it allows them.
bool IsChainAction(uint32_t id) {
    // These are the same three ranges that SetSubscribed registers on the engine server. Change
    // both together: an id registered but missing here would arrive and not be forwarded.
    return (id >= kEngineActionFirst && id <= kEngineActionLast) ||
           (id >= VududaDezor::kEffectActionFirst && id <= VududaDezor::kEffectActionLast) ||
           (id >= kMsgActionColourGarbageRows && id <= kMsgActionFinisherChosen);
}

// Callers often pass the address of a local variable as the payload, so a receiver has to read it
// during the call and must not keep the pointer.
void SendGame(uint32_t id, void* payload = nullptr) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(id, payload);
}

// Profile unlocks that shape the board: the second hold slot and the longer look ahead.
constexpr int32_t kUnlockSecondHold = NetworkUserProfile::kUnlockSpecialA;
constexpr int32_t kUnlockExtendedNext = NetworkUserProfile::kUnlockSpecialB;

// Null when there is no user profile; callers then fall back to defaults such as 0 coins and 0
// games.
NetworkUserProfile* PlayingProfile() {
    return UserProfile::HasInstance() ? UserProfile::GetInstance()->GetNetworkUserProfile() : nullptr;
}

// The scene manager keeps the running game's engine for the scenes over the board.
void HandGameToSceneManager(VududaDezor::FervoEngine* engine, MatrixViewManager* matrixViewManager) {
    if (!PaloSceneManager::HasInstance()) return;
    // Two null pointers mean that the game is over for the scenes, so the context is cleared and
    // they are not left with pointers to a released game.
    if (!engine && !matrixViewManager) PaloSceneManager::GetInstance()->ClearGameplayContext();
    else PaloSceneManager::GetInstance()->SetGameplayContext(engine, matrixViewManager);
}

} // namespace

// ---- Menu-and-play base ----

bool GstMenuAndPlayBaseState::HandleMessage(unsigned int id, void* data) {
    return GstFervoBaseState::HandleMessage(id, data) || id == 659;
}

void GstMenuAndPlayBaseState::LoadGamePlayAssets() {
    GameApplication* application = GameApplication::GetGameInstance();
    // The retro set belongs to retro tournaments and challenges, which are not played yet.
    if (application) application->SetAtlasSet(kelvstl::string());
    // The common sound bank makes room while a game's assets are loaded, and UnloadGamePlayAssets
    // asks for it again. The two methods must therefore run in pairs, which mAssetsLoaded sees to.
    SendGame(kGameMsgUnloadSoundBank, const_cast<char*>(kCommonSoundBank));
    if (application) application->LoadAtlasGroup(GameApplication::AtlasGroup::kGame);
}

void GstMenuAndPlayBaseState::UnloadGamePlayAssets() {
    GameApplication* application = GameApplication::GetGameInstance();
    if (application) {
        application->UnloadAtlasGroup(GameApplication::AtlasGroup::kGame);
        application->SetAtlasSet(kelvstl::string());
    }
    SendGame(kGameMsgLoadSoundBank, const_cast<char*>(kCommonSoundBank));
}

// ---- Game-play state ----

GstGamePlayState::GstGamePlayState() : GstMenuAndPlayBaseState(false) { AllocateSubStates(kSceneSlotCount); }

// Covers a state destroyed without a Reset. After ReleaseSubStates these pointers are null and the
// deletes do nothing. The clock registration goes first, so no tick can reach a half-destroyed
// state, and DestroyControllers takes the controllers off their listeners before deleting them.
GstGamePlayState::~GstGamePlayState() {
    if (IsRegistered()) Unregister();
    delete mScript;
    DestroyControllers();
    delete mOverlay;
    delete mMatrixViewManager;
    delete mController;
}

VududaDezor::FervoGameSession* GstGamePlayState::GetSession() { return ProfileGameSession::Attach(); }

// Ids 1000 to 1016 index the table by id - 1000, so 1009 gives entry 9, the queue's slot. Ids
// without a view of their own share the black background's slot, and so does any id outside the
// range: an unknown id therefore acts on the background and does not fail.
int32_t GstGamePlayState::ViewIndexForId(int32_t viewId) {
    static constexpr int32_t kSlots[] = {kSlotBlackBackground, kSlotBanner,     kSlotMatrix,     kSlotRecycleButton,
                                         kSlotBlackBackground, kSlotGhostChoices, kSlotCountdown, kSlotFirstHold,
                                         kSlotSecondHold,      kSlotQueue,      kSlotInterface,  kSlotBlackBackground,
                                         kSlotBlackBackground, kSlotCamera,     kSlotBlackBackground, kSlotTimerIntro,
                                         20};
    if (viewId < 1000 || viewId > 1016) return kSlotBlackBackground;
    return kSlots[viewId - 1000];
}

// The engine's message server lives from Init to the end of Reset. StartSession and the building
// of the views come after its creation, and the views and the chain are released before it is
// destroyed.
void GstGamePlayState::SetUp(bool create) {
    if (create) {
        if (!EngineMessaging::HasServer()) EngineMessaging::CreateServer();
    } else {
        EngineMessaging::DestroyServer();
    }
}

// The order matters: CreateEngine makes the chain that RestoreSavedGame unserializes into, and
// both the engine and the matrix view manager must exist before they are handed to the scene
// manager. A watched game returns early and gets no touch or key controllers, because its moves
// come from the playback.
void GstGamePlayState::StartSession() {
    if (OneInputTimeLimits* limits = OneInputTimeLimits::GetInstance()) limits->Load(false);
    mRestored = false;
    CreateEngine();
    mEvents.SetEngine(mEngine);
    VududaDezor::FervoGameSession* session = GetSession();
    RestoreSavedGame(session);
    HandGameToSceneManager(mEngine, mMatrixViewManager);
    if (session->GetGameMode() == kGameModeWatch) return;
    CreateControllers();
}

// Restoring needs the session's resume flag, a node marked valid and a controller chain. mRestored
// then tells StartGame to send no new seed.
void GstGamePlayState::RestoreSavedGame(VududaDezor::FervoGameSession* session) {
    SGSystem::SGFieldGroup* node = session->GetSaveNode();
    if (!node) return;
    // The engine reads its own group of the saved game, not the slot that holds it.
    if (session->GetResumeFromSave() && node->IsValid() && mController) {
        if (SGSystem::SGFieldGroup* engine = node->FindGroup(u"Engine")) {
            mController->Unserialize(engine);
            mRestored = true;
        }
    }
    // A saved game is played once: whether resumed or not, starting a game consumes it.
    node->SetValid(false);
}

// The first row that fits wins, so the order of the table matters. A row fits when the player has
// earned more than its coins, or has played fewer games than its games. With 500 coins earned and
// 12 games played, a row of 300 coins fits, and so does one of 20 games; a row of 0 coins and 10
// games does not, since 0 coins switches the coin test off. Without a table, a store or a fitting
// row, the bag keeps its defaults.
GstGamePlayState::GoldenMinoBag GstGamePlayState::ChooseGoldenMinoBag(Json::JsonDomArray* table, int32_t coinsEarned,
                                                                      int32_t gamesPlayed) {
    GoldenMinoBag bag;
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    if (!table || !store) return bag;
    for (Json::JsonDomNode* entry : table->mElements) {
        if (!entry || entry->mKind != Json::JsonDomNode::kKindObject) continue;
        const int32_t coins = store->GetGain(u"CoinsEarned", Zazi::Json::OutsideAmount::Kind::kCoins, entry);
        const int32_t games = store->GetField(u"GamesPlayed", INT32_MIN, INT32_MAX, entry);
        if ((coins > 0 && coins < coinsEarned) || games > gamesPlayed) {
            bag.mBagSize = store->GetField(u"GoldenMinoBagSize", INT32_MIN, INT32_MAX, entry);
            bag.mGoldInBag = store->GetField(u"GoldInBag", INT32_MIN, INT32_MAX, entry);
            break;
        }
    }
    return bag;
}

// Fills the session first and builds from it afterwards: the golden mino bag, the strategies, the
// hold slots and the extended queue have to be set before the builder is given the session. Values
// set later would come too late for the engine being built here.
void GstGamePlayState::CreateEngine() {
    VududaDezor::FervoGameSession* session = GetSession();
    const bool watching = session->GetGameMode() == kGameModeWatch;
    NetworkUserProfile* player = PlayingProfile();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    // Only the low byte of the value counts as the flag, here and in HasGoldenMinos, so the two
    // must be changed together.
    if (!watching && (session->GetGoldGame() & 0xFF) != 0) {
        const int32_t coins = player ? player->GetSinglePlayerCoinsEarned() : 0;
        const int32_t games = player ? player->GetSinglePlayerGamesPlayed() : 0;
        Json::JsonDomArray* table =
            store ? store->GetArray(u"CoreMechanicsCoefficients.GoldenMinoValues", nullptr, true) : nullptr;
        const GoldenMinoBag bag = ChooseGoldenMinoBag(table, coins, games);
        session->SetGoldBagSize(bag.mBagSize);
        session->SetGoldenMinosInBag(bag.mGoldInBag);
        session->SetSinglePlayerGamesPlayed(games);
    }
    // The power-ups and the finisher are the ones the power-up selection left in the session.
    session->CreateStrategies(nullptr);
    if (OneInputTimeLimits* limits = OneInputTimeLimits::GetInstance()) limits->SetChoiceQuantityOverride(-1);
    mSnowEnabled = false;
    if (store) store->TryGetBool(u"GameDesignerCoefficients.InGameHolidayThemedSnowEnabled", mSnowEnabled);
    CoBlackBackgroundView::SetSnowEnabled(mSnowEnabled);
    // A watched game keeps the board it was recorded with.
    if (!watching && player) {
        session->SetHoldSlotCount(player->IsUnlocked(kUnlockSecondHold) ? 2 : 1);
        session->SetExtendedNext(player->IsUnlocked(kUnlockExtendedNext));
    }
    // Anything other than 2 is taken as one hold slot, so the rest of the state can test for 2
    // alone when it opens, marks and closes the second slot.
    mHoldSlotCount = session->GetHoldSlotCount() == 2 ? 2 : 1;
    mOneTouch = session->IsUsingOneInput();
    VududaDezor::FervoEngineBuilder builder;
    mEngine = builder.Build(session);
    // The layout takes the engine's column count before BuildScene runs, so the views are built
    // for a board of the right width.
    if (mEngine && mEngine->GetMatrix()) Layout::SetMatrixColumns(mEngine->GetMatrix()->GetWidth());
    // The chain is built from the engine outwards, and only its outermost link is kept. In a
    // recorded game an action passes the user input controller, then the recorder, then the engine
    // controller, so the recorder sees what the input link lets through. A played-back game has no
    // user input link: the playback controller supplies the actions itself.
    IRivoriController* chain = new EngineController(mEngine);
    if (session->GetState() == GameSession::kStateRecord) {
        chain = new UserInputController(new RecordController(chain, session->GetRecordBuffer()));
    } else if (session->GetState() == GameSession::kStatePlayback) {
        chain = new PlaybackController(chain, session->GetPlaybackStrategy(), session->GetPlaybackStream(), 0);
    } else {
        chain = new UserInputController(chain);
    }
    mController = chain;
    // The chain is started and prepared here, before StartSession unserializes a saved game into
    // it; the other way round, the restored state would be exposed to these two calls.
    mController->Start();
    mController->Prepare();
    mMatrixViewManager = new MatrixViewManager(mEngine);
}

// Uses mOneTouch as it was last read from the session, so that value must be up to date before the
// controllers are made. The touch controller is started before the listener can pass it a touch.
void GstGamePlayState::CreateControllers() {
    if (mOneTouch) {
        mTouchController = new OneTouchController();
    } else {
        mTouchController = new TouchController();
    }
    mTouchController->Start();
    TouchEventListener::GetInstance()->AddReceiver(mTouchController, kTouchPriority);
    // The keys pause and resume in either control, and the controller's digits and space pick
    // the one-touch placements; the shift, rotate and drop keys have no effect in one-touch play.
    mKeyController = new RivoriKeyController();
    mKeyController->SetPicksThroughGhosts(mOneTouch);
    // The in-game tutorial's "Tap to continue" takes Space and Return as its tap.
    static FTUEScrimPrompt scrimPrompt;
    mKeyController->SetPrompt(&scrimPrompt);
    KeyboardEventListener::GetInstance()->AddReceiver(mKeyController);
}

// May be called at any time and more than once, as null pointers are skipped. Each controller is
// taken off its listener before it is deleted, since a touch or key would otherwise reach freed
// memory. The HasInstance tests keep a late call, as from the destructor, from creating a listener
// anew.
void GstGamePlayState::DestroyControllers() {
    if (mTouchController) {
        if (TouchEventListener::HasInstance()) TouchEventListener::GetInstance()->RemoveReceiver(mTouchController);
        mTouchController->Stop();
        delete mTouchController;
        mTouchController = nullptr;
    }
    if (mKeyController) {
        if (KeyboardEventListener::HasInstance()) KeyboardEventListener::GetInstance()->RemoveReceiver(mKeyController);
        delete mKeyController;
        mKeyController = nullptr;
    }
}

// The builder fills a local array, and SetSubState passes each view on to the base class, which
// owns it from then on. Slots the builder leaves null stay empty, which is why views are tested
// for null wherever they are fetched.
void GstGamePlayState::BuildScene() {
    CoBaseView* slots[kSceneSlotCount] = {};
#if defined(VUDUDA_DEVELOPER_CHEATS)
    // A developer build's scene has the in-game debug overlay too.
    DeveloperSceneViewBuilder builder(mEngine, mMatrixViewManager);
#else
    GameSceneViewControllerBuilder builder(mEngine, mMatrixViewManager);
#endif
    builder.BuildInto(slots, IsSwipePlay(), mHoldSlotCount);
    for (int32_t slot = 0; slot < kSceneSlotCount; ++slot) SetSubState(slot, slots[slot]);
    // The script holds pointers to the views just stored, so a new scene needs a new script.
    delete mScript;
    mScript = new Scripting::GamePlay::GamePlayScript(this, GetSubState(kSlotTimer), GetSubState(kSlotFirstHold),
                                                      GetSubState(kSlotRecycleButton), GetSubState(kSlotScore));
}

bool GstGamePlayState::LoadSubStates() {
    // The assets and the mino render resources are fetched once, on the first loading frame,
    // because the views initialised by the base class below may already need them.
    if (GetLoadFrameCount() == 0) {
        LoadGamePlayAssets();
        mAssetsLoaded = true;
        MinoRenderResources* minos = MinoRenderResources::GetInstance();
        if (!minos->IsBuilt()) minos->Init();
    }
    const bool done = GstMenuAndPlayBaseState::LoadSubStates();
    // The meshes are prepared after the last view is initialised, so that what every view has
    // added to them is there.
    if (done && MeshManager::HasInstance()) {
        MeshManager::GetInstance()->Prepare();
        MeshManager::GetInstance()->EnableDrawing();
    }
    return done;
}

// The matrix view manager is activated before the views, and DeactivateSubStates deactivates it
// after them, so it is active for as long as any view is. The script starts once the views are
// active, and the overlay is shown last, over a complete board.
void GstGamePlayState::ActivateScene() {
    mPaused = false;
    if (mMatrixViewManager) mMatrixViewManager->Activate();
    if (irr::scene::ISceneManager* scene = GetBoardSceneManager()) {
        scene->setAmbientLight(irr::video::SColorf(1.0f, 1.0f, 1.0f, 1.0f));
    }
    // Particles left over from the last game would otherwise fly on in the new one.
    if (ParticlePool::HasInstance()) ParticlePool::GetInstance()->HideAll();
    GstMenuAndPlayBaseState::ActivateScene();
    if (mScript) {
        mScript->SetEngine(mEngine);
        mScript->Start();
    }
    if (!mOverlay) mOverlay = new GameSceneOverlay();
    mOverlay->Show();
}

void GstGamePlayState::OnActivate() {
    if (AudioManager::HasInstance()) AudioManager::GetInstance()->EnterAudioPhase(AudioManager::kPhaseGamePlay);
    if (MeshManager::HasInstance()) MeshManager::GetInstance()->EnableDrawing();
}

// The base class is called each time, but the play messages are registered only when the wanted
// state differs from mSubscribedToPlay. Without that test a repeated call could enter this handler
// twice for one id, and a single message would then act twice.
void GstGamePlayState::SetSubscribed(bool subscribed) {
    GstMenuAndPlayBaseState::SetSubscribed(subscribed);
    if (subscribed == mSubscribedToPlay) return;
    Messaging::Server* game = GameFoundation::GameMessaging::GetServer();
    Messaging::Server* engine = EngineMessaging::GetServer();
    if (subscribed) {
        if (game) {
            for (uint32_t id : kGameIds) game->AddHandler(this, id, false, 0);
            for (uint32_t id = kGameRangeFirst; id <= kGameRangeLast; ++id) game->AddHandler(this, id, false, 0);
        }
        if (engine) {
            for (uint32_t id = kEngineActionFirst; id <= kEngineActionLast; ++id) engine->AddHandler(this, id, false, 0);
            for (uint32_t id : kEngineIds) engine->AddHandler(this, id, false, 0);
            for (uint32_t id = kMsgActionColourGarbageRows; id <= kMsgActionFinisherChosen; ++id)
                engine->AddHandler(this, id, false, 0);
            for (uint32_t id = VududaDezor::kEffectActionFirst; id <= VududaDezor::kEffectActionLast; ++id)
                engine->AddHandler(this, id, false, 0);
        }
    } else {
        if (game) {
            for (uint32_t id : kGameIds) game->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
            for (uint32_t id = kGameRangeFirst; id <= kGameRangeLast; ++id)
                game->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
        }
        if (engine) engine->RemoveHandlerFromAll(this);
    }
    mSubscribedToPlay = subscribed;
}

// ---- Start of a game ----

void GstGamePlayState::OnRunning() { StartGame(); }

// Resets what belongs to a single game, settles the seed, opens the board and then announces it.
// The seed is taken from the opponent's record, else from the session, else drawn at random. A
// battle seed of 0 is accepted, whereas a session seed of 0 means that none is set, which is how
// EndGame leaves it.
void GstGamePlayState::StartGame() {
    VududaDezor::FervoGameSession* session = GetSession();
    mTimerIntroPending = true;
    mTimerIntroShown = false;
    mGoldenMinosThisGame = 0;
    mOneTouch = session->IsUsingOneInput();
    // A battle taken from the player's lists is played on the opponent's seed; a seed the session
    // already holds (a replayed or chosen game) is kept; else one is drawn.
    const int32_t battleSeed = session->GetGameMode() == kGameModeBattle && ActiveBattle &&
                                       ActiveBattle->mSource == kBattleSourceCurrent
                                   ? ActiveBattle->mOppBattleRecord.GetGameSeed()
                                   : -1;
    if (battleSeed >= 0) {
        mSeed = static_cast<uint32_t>(battleSeed);
        session->SetSeed(battleSeed);
    } else if (session->GetSeed() > 0) {
        mSeed = static_cast<uint32_t>(session->GetSeed());
    } else {
        RivoriRand rand(static_cast<uint32_t>(std::time(nullptr)));
        rand.Next();
        mSeed = static_cast<uint32_t>(rand.Range(0, 99999999));
        // Stored in the session as well, so that whoever reads the session later finds the seed
        // this game was really played with.
        session->SetSeed(static_cast<int32_t>(mSeed));
    }
    // A restored game goes on with the random source it saved; a seed would start it afresh.
    uint32_t seed = mRestored ? 0u : mSeed;
    mRestored = false;
    // The start goes out twice with the same seed: here to the listeners on the engine server,
    // before any view is open, and further down to the controller chain, once the board and the
    // displays around it are open.
    EngineMessaging::Send(kMsgActionStartGame, &seed);
    OpenView(kViewCamera);
    OpenView(kViewBlackBackground);
    MarkView(GetViewById(kViewBlackBackground), false);
    // Opened through its slot directly; the view ids handled by OpenView lead to the same array.
    if (CoBaseView* matrix = GetSubState(kSlotMatrix)) matrix->Open();
    OpenHud();
    if (mController) mController->HandleAction(kMsgActionStartGame, &seed);
    // Sent when everything is open, because the answer to it may begin the intro over the board at
    // once.
    SendGame(kGameMsgBoardReady);
    // While this is false Autosave stores nothing, and BeginPlay reads it to tell a first start
    // from a resumed one.
    session->SetSaveOnLeave(false);
}

void GstGamePlayState::OpenView(int32_t viewId) {
    if (CoBaseView* view = GetViewById(viewId)) view->Open();
}

void GstGamePlayState::CloseView(int32_t viewId, bool animated) {
    if (CoBaseView* view = GetViewById(viewId)) view->Close(animated);
}

// Runs a view's hooks without opening or closing it. True runs the hooks for a view that has
// opened, false those for one that is closing. A pause uses this to tell the views that play has
// stopped while they stay on the board.
void GstGamePlayState::MarkView(CoBaseView* view, bool mark) {
    if (!view) return;
    if (mark) {
        view->RunOpenedHooks();
    } else {
        view->RunClosingHooks();
    }
}

// Opens the displays but leaves the queue and the interface with their closing hooks run last,
// that is, at rest. ResumePlay marks them again when play really begins. The ghost choices are
// closed here for the same reason: they belong to running play and are opened by ResumePlay.
void GstGamePlayState::OpenHud() {
    if (mOneTouch) {
        OpenView(kViewRecycleButton);
        CloseView(kViewGhostChoices, true);
    }
    OpenView(kViewFirstHold);
    if (mHoldSlotCount == 2) OpenView(kViewSecondHold);
    OpenView(kViewQueue);
    // The queue gets both sets of hooks in turn, so its opened hooks have run once even though it
    // waits unmarked for the countdown.
    MarkView(GetViewById(kViewQueue), true);
    MarkView(GetViewById(kViewQueue), false);
    OpenView(kViewInterface);
    MarkView(GetViewById(kViewInterface), false);
    OpenView(kViewBanner);
    for (int32_t slot : {kSlotScore, kSlotFrenzy, kSlotMultiplier, kSlotTimer}) {
        if (CoBaseView* view = GetSubState(slot)) view->Open();
    }
    // The coins that golden minos bring fly to this counter.
    if (HasGoldenMinos()) {
        if (CoBaseView* view = GetSubState(kSlotCoins)) view->Open();
    }
    if (GetSession()->GetGameMode() == kGameModeWatch) {
        if (CoBaseView* view = GetSubState(kSlotPlaybackControls)) view->Open();
    }
}

bool GstGamePlayState::IsWatching() {
    VududaDezor::FervoGameSession* session = GetSession();
    return session && session->GetGameMode() == kGameModeWatch;
}

bool GstGamePlayState::HasGoldenMinos() {
    VududaDezor::FervoGameSession* session = GetSession();
    return session && (session->GetGoldGame() & 0xFF) != 0;
}

// Closes more than OpenHud opens: the timer intro and the dimmed background may have been opened
// since, and the playback controls are there in watched games only.
void GstGamePlayState::CloseHud() {
    if (mOneTouch) {
        CloseView(kViewRecycleButton, true);
        CloseView(kViewGhostChoices, true);
    }
    CloseView(kViewFirstHold, true);
    if (mHoldSlotCount == 2) CloseView(kViewSecondHold, true);
    CloseView(kViewQueue, true);
    CloseView(kViewInterface, true);
    CloseView(kViewBanner, true);
    for (int32_t slot : {kSlotScore, kSlotFrenzy, kSlotMultiplier, kSlotTimer, kSlotPlaybackControls, kSlotTimerIntro}) {
        if (CoBaseView* view = GetSubState(slot)) view->Close(true);
    }
    // The coin counter can also be opened in a game without golden minos, by kMsgOpenCoinView, so
    // whether it is open or opening is tested as well.
    if (CoBaseView* coins = GetSubState(kSlotCoins); coins && (HasGoldenMinos() || coins->IsOpen() || coins->IsOpening())) coins->Close(true);
    CloseView(kViewBlackBackgroundDim, true);
}

// Picks the intro by game mode: 4 and 5 ask for the daily one, 3 for the battle's and 0 for the
// single player's. Any other mode has none and reports it as finished at once. That message, 945,
// comes back to HandleMessage and calls AdvanceStartSequence, as the end of a real intro does.
void GstGamePlayState::AnnounceReady() {
    switch (GetSession()->GetGameMode()) {
    case 4:
    case 5: SendGame(kGameMsgDailyIntro); break;
    case 3: SendGame(kGameMsgBattleIntro); break;
    case 0: SendGame(kGameMsgSinglePlayerIntro); break;
    default: SendGame(kGameMsgIntroFinished); break;
    }
}

// Takes one step on each call and relies on the finished step to call again. The first call opens
// the timer intro. When that reports its end, CloseTimerIntro clears the pending flag and the next
// call opens the countdown, whose end leads to ResumePlay. Without a countdown, play starts
// directly; while the intro is still running, a call does nothing. A true result from the trigger
// means that a game event has taken the step over.
void GstGamePlayState::AdvanceStartSequence() {
    if (mEvents.FireTrigger417()) return;
    auto* intro = static_cast<CoTimerIntroView*>(GetSubState(kSlotTimerIntro));
    CoBaseView* countdown = GetSubState(kSlotCountdown);
    // An intro that is absent is as good as finished.
    const bool introIdle = !intro || !intro->IsRunning();
    if (intro && mTimerIntroPending && !mTimerIntroShown) {
        OpenTimerIntro();
    } else if (introIdle && countdown) {
        countdown->Open();
    } else if (introIdle) {
        StartPlay();
    }
}

void GstGamePlayState::OpenTimerIntro() {
    auto* intro = static_cast<CoTimerIntroView*>(GetSubState(kSlotTimerIntro));
    if (!intro) return;
    intro->Open();
    intro->Start();
    // Keeps AdvanceStartSequence from opening the intro a second time if it is called before the
    // intro has ended.
    mTimerIntroShown = true;
}

void GstGamePlayState::CloseTimerIntro() {
    if (CoBaseView* intro = GetSubState(kSlotTimerIntro)) intro->Close(true);
    mTimerIntroPending = false;
}

void GstGamePlayState::CloseCountdown() {
    if (CoBaseView* countdown = GetSubState(kSlotCountdown)) countdown->Close(true);
}

bool GstGamePlayState::ShowsGhosts() const {
    // The first game's swipe play draws where each directed piece goes as a ghost of its own.
    return mOneTouch || (mScript && mScript->IsDirectedGame());
}

// Undoes UnmarkBoardViews view by view, so the two lists have to match. The ghost choices are the
// exception: they are opened here and marked in BeginPlay. It serves the end of the countdown as
// well as a resume, and a trigger that returns true keeps all of it from happening.
void GstGamePlayState::ResumePlay() {
    if (mEvents.FireTrigger418()) return;
    MarkView(GetViewById(kViewFirstHold), true);
    if (mHoldSlotCount == 2) MarkView(GetViewById(kViewSecondHold), true);
    MarkView(GetViewById(kViewQueue), true);
    MarkView(GetViewById(kViewMatrix), true);
    MarkView(GetViewById(kViewInterface), true);
    MarkView(GetSubState(kSlotTimer), true);
    if (ShowsGhosts()) OpenView(kViewGhostChoices);
    StartPlay();
}

void GstGamePlayState::StartPlay() {
    // A held start ends here with the views already marked. Letting go of the hold only clears the
    // flag and starts nothing itself, so ResumePlay or AdvanceStartSequence has to be called again
    // afterwards.
    if (mStartHeld) return;
    // The chain hears of the resumed play before the listeners on the engine server, and both
    // before BeginPlay lets Update tick the chain.
    if (mController) mController->HandleAction(kMsgActionResumePlay, nullptr);
    EngineMessaging::Send(kMsgActionResumePlay, nullptr);
    BeginPlay();
}

// Turns the frame ticks of the engine on, and is refused while the pause menu holds the game. It
// runs at the first start and after each pause, so what it does must bear repeating.
void GstGamePlayState::BeginPlay() {
    if (mPaused) return;
    mEngineRunning = true;
    if (ShowsGhosts()) MarkView(GetViewById(kViewGhostChoices), true);
    if (auto* banner = static_cast<CoFervoBannerView*>(GetSubState(kSlotBanner))) banner->Resume();
    VududaDezor::FervoGameSession* session = GetSession();
    if (session->GetGameMode() == kGameModeWatch) {
        uint8_t gate = 0;
        EngineMessaging::Send(kMsgOneTouchInputGate, &gate);
    }
    // Read before it is set: 0 on the first start of a game, 1 when play resumes after a pause.
    const bool resumed = session->GetSaveOnLeave();
    session->SetSaveOnLeave(true);
    // From here on there is only telemetry. The early return is harmless to play because the
    // running flag and the session are already set.
    if (!RivoriTelemetryCoordinator::HasInstance()) return;
    const int32_t entryPoint = GetEntryPoint();
    kelvstl::string tournament;
    if ((entryPoint == kEntryJoin || entryPoint == kEntryResume) && StatsManager::HasInstance()) {
        const TournamentStatus* status = StatsManager::GetInstance()->GetCurrentTournamentStatus();
        if (status && status->mTournament) tournament = status->mTournament->mName;
    }
    if ((entryPoint == kEntryInitiateBattle || entryPoint == kEntryContinueBattle || entryPoint == kEntryBattleRematch) &&
        ActiveBattle) {
        RivoriTelemetryCoordinator::GetInstance()->LogEvent2966(ActiveBattle->GetTelemetryKey(), GetBattleKindLabel(),
                                                                GetBattleActionLabel(), GetTrophyCount());
    }
    // Daily challenges' objectives are not played yet: that part stays empty.
    RivoriTelemetryCoordinator::GetInstance()->LogEvent2014(entryPoint, session->GetGameMode(), resumed ? 1 : 0,
                                                            kelvstl::string(), tournament);
}

// The counterpart of BeginPlay: it stops the ticks but tells the chain nothing. HaltAction informs
// the chain first and then calls this.
void GstGamePlayState::StopEngine() {
    mEngineRunning = false;
    if (ShowsGhosts()) MarkView(GetViewById(kViewGhostChoices), false);
    if (auto* banner = static_cast<CoFervoBannerView*>(GetSubState(kSlotBanner))) banner->Pause();
}

void GstGamePlayState::HaltAction() {
    if (mController) mController->HandleAction(kMsgActionFinishingPlayMode, nullptr);
    StopEngine();
}

// Does nothing when pausing is forbidden or the pause menu is already up. Only the menu sets
// mPaused; a silent pause halts the engine and leaves the flag false, so message 403 later resumes
// play directly instead of clearing a pause. The kind goes out as a single byte: 0 for the pause
// button and a lost focus, 1 for the silent pause, or the byte the engine sent.
void GstGamePlayState::Pause(bool withMenu, int32_t kind) {
    if (!mPauseAllowed || mPaused) return;
    HaltAction();
    // A countdown cut off by a pause is closed, so that after the pause AdvanceStartSequence can
    // open it again from its beginning.
    CloseCountdown();
    uint8_t kindByte = static_cast<uint8_t>(kind);
    SendGame(kGameMsgPaused, &kindByte);
    if (withMenu) EnterPauseMenu();
    if (auto* intro = static_cast<CoTimerIntroView*>(GetSubState(kSlotTimerIntro))) intro->Pause();
}

void GstGamePlayState::EnterPauseMenu() {
    SendGame(kGameMsgPauseMenu);
    // The views are put to rest before mPaused is set. From then on BeginPlay is refused and a
    // further Pause is ignored until ClearPause.
    UnmarkBoardViews();
    mPaused = true;
}

void GstGamePlayState::ClearPause() {
    SendGame(kGameMsgPauseCleared);
    mPaused = false;
}

// Keep this list in step with ResumePlay, which marks the same views again.
void GstGamePlayState::UnmarkBoardViews() {
    MarkView(GetViewById(kViewFirstHold), false);
    if (mHoldSlotCount == 2) MarkView(GetViewById(kViewSecondHold), false);
    MarkView(GetViewById(kViewQueue), false);
    MarkView(GetViewById(kViewMatrix), false);
    MarkView(GetViewById(kViewInterface), false);
    MarkView(GetSubState(kSlotTimer), false);
    if (ShowsGhosts()) MarkView(GetViewById(kViewGhostChoices), false);
}

// ---- End of a game ----

void GstGamePlayState::LogPauseMenuItem(int32_t item) {
    if (RivoriTelemetryCoordinator::HasInstance()) RivoriTelemetryCoordinator::GetInstance()->LogPauseMenuItem(item);
}

// Stops play and files the result. The save flag is cleared first, so that leaving now does not
// store a finished game as one to be resumed. The chain is finished before RecordFinishedGame
// reads the engine's score and recorder. Registering starts the clock calls that count the delay
// before the state asks to be left; the counter is set to 0 just before, as it still holds the
// last game's time.
void GstGamePlayState::EndGame() {
    SendGame(kGameMsgGameEnded);
    // The tournament's improved-best flag tells of this game alone: the record's update sets it
    // again when this game beats the stored result.
    if (GetSession()->GetGameMode() == kGameModeTournament && StatsManager::HasInstance()) {
        if (TournamentStatus* status = StatsManager::GetInstance()->GetCurrentTournamentStatus()) status->mImprovedBest = false;
    }
    GetSession()->SetSaveOnLeave(false);
    mEngineRunning = false;
    if (mController) mController->Finish();
    MarkView(GetViewById(kViewInterface), false);
    mPaused = false;
    mPostGameMs = 0;
    if (!IsRegistered()) Register();
    RecordFinishedGame();
    // The seed was this game's: the next game draws its own rather than playing this one again
    // (a watched game's seed comes with its record).
    if (GetSession()->GetGameMode() != kGameModeWatch) GetSession()->SetSeed(0);
}

// Does nothing unless a record file was named. A failed write is printed and has no effect on the
// rest of the game's end.
void GstGamePlayState::WriteRecordFile() {
    const std::string& path = GameApplication::GetRecordFile();
    if (path.empty() || !mEngine) return;
    std::string error;
    if (WriteGameRecordFile(BuildGameRecordText(mEngine), path, &error)) std::printf("recorded the game in %s\n", path.c_str());
    else std::fprintf(stderr, "vududa: --record: %s\n", error.c_str());
}


// Derives from the mode and the player's lists how the game was entered. In a tournament, a status
// of not joined gives Join, and any other status, or none, gives Retry. In a battle the rematch
// flag comes first, so a rematch counts as one whatever its source; after that, a battle from the
// player's own lists is a continued one. A daily game counts as a retry when there is a current
// challenge group.
int32_t GstGamePlayState::GetEntryPoint() {
    switch (GetSession()->GetGameMode()) {
    case 1: {
        const TournamentStatus* status =
            StatsManager::HasInstance() ? StatsManager::GetInstance()->GetCurrentTournamentStatus() : nullptr;
        return status && status->mState == TournamentStatus::kStateNotJoined ? kEntryJoin : kEntryRetry;
    }
    case kGameModeBattle:
        if (ActiveBattle && ActiveBattle->mRematch) return kEntryBattleRematch;
        return ActiveBattle && ActiveBattle->mSource == kBattleSourceCurrent ? kEntryContinueBattle : kEntryInitiateBattle;
    case 4:
    case 5: {
        const auto* challenge = StatsManager::HasInstance() ? StatsManager::GetInstance()->GetCurrentChallengeGroup() : nullptr;
        return challenge ? kEntryDailyRetry : kEntryDailyFirst;
    }
    default: return kEntrySinglePlayer;
    }
}

// Tournament and daily retries share one label, so the label alone does not lead back to the entry
// point. An unknown value gives an empty text.
const char* GstGamePlayState::GetEntryPointLabel(int32_t entryPoint) {
    switch (entryPoint) {
    case kEntryRetry: return "Retry";
    case kEntryJoin: return "Join";
    case kEntryResume: return "Resume";
    case kEntryInitiateBattle: return "Initiate Battle";
    case kEntryContinueBattle: return "Continue Battle";
    case kEntryBattleRematch: return "battle Rematch";
    case kEntrySinglePlayer: return "Single Player";
    case kEntryDailyFirst: return "First";
    case kEntryDailyRetry: return "Retry";
    default: return "";
    }
}

const char* GstGamePlayState::GetBattleKindLabel() {
    if (!ActiveBattle) return "Unknown Battle";
    switch (ActiveBattle->mSource) {
    case kBattleSourceOffered: return "Ranked Battle";
    case kBattleSourceFriend: return "Friendly Battle";
    // The source of a battle from the player's lists does not say which kind it is, so its friend
    // flag decides.
    case kBattleSourceCurrent: return ActiveBattle->mFriend ? "Friendly Battle" : "Ranked Battle";
    default: return "Unknown Battle";
    }
}

const char* GstGamePlayState::GetBattleActionLabel() {
    if (!ActiveBattle) return "Continue battle";
    return ActiveBattle->mRematch ? "Battle Rematch" : "Initiate Battle";
}

int32_t GstGamePlayState::GetTrophyCount() {
    NetworkUserProfile* record = PlayingProfile();
    return record ? record->GetPlayerDataIntOr(u"Trophies", 0) : 0;
}

kelvstl::string GstGamePlayState::FormatTournamentEndTime(int64_t endTime) {
    // The longest 64-bit value, the lowest negative one, takes 20 characters, so with its
    // terminator it fits in the 24.
    char text[24];
    std::snprintf(text, sizeof(text), "%" PRId64, endTime);
    return kelvstl::string(text);
}

// Sends four events built from the finished engine's statistics and the session. It must run while
// the engine still exists and before the next game changes the session.
void GstGamePlayState::LogGameEndEvents() {
    if (!RivoriTelemetryCoordinator::HasInstance() || !mEngine) return;
    RivoriTelemetryCoordinator* telemetry = RivoriTelemetryCoordinator::GetInstance();
    VududaDezor::FervoGameSession* session = GetSession();
    const int32_t mode = session->GetGameMode();
    const Zazi::RivoriCore::RivoriScore* score = mEngine->GetScore();
    const Zazi::RivoriCore::MarathonGameStatistics* statistics = score ? score->GetStatistics() : nullptr;
    // Stands in with 0 for each value when the engine has no score or no statistics, so the events
    // are still sent in full.
    auto stat = [statistics](int32_t id) { return statistics ? statistics->GetStatistic(id) : 0; };
    const int32_t lineStats[5] = {stat(Zazi::RivoriCore::kStatSingleCount), stat(Zazi::RivoriCore::kStatDoubleCount), stat(Zazi::RivoriCore::kStatTripleCount),
                                  stat(kStatRivoriCount), stat(Zazi::RivoriCore::kStatRivoriPlusCount)};
    bool goldenChain = false;
    if (JsonSettingsStore* store = JsonSettingsStore::GetInstance()) {
        store->TryGetBool(u"CoreMechanicsCoefficients.GoldenMinoChain", goldenChain);
    }
    telemetry->LogEvent2019(mode, lineStats, goldenChain, mGoldenMinosThisGame);
    // The count has been reported, so it is cleared and cannot be added to a later game's.
    mGoldenMinosThisGame = 0;
    const int32_t controlValues[5] = {stat(Zazi::RivoriCore::kStatPiecesPlaced), stat(Zazi::RivoriCore::kStatAllTSpins), stat(Zazi::RivoriCore::kStatBackToBackCount),
                                      stat(kStatMaxComboStreak), stat(Zazi::RivoriCore::kStatAllClears)};
    // The record keeps the game's length in whole seconds.
    const int32_t seconds = std::max(0, stat(Zazi::RivoriCore::kStatGameDuration));
    // The control this game was played with: the command line may have chosen it over the
    // setting, and the setting may have changed since the game began.
    telemetry->LogEvent2020(controlValues, static_cast<uint32_t>(seconds) * 1000u, mOneTouch ? "One touch" : "Swipe");
    const int32_t scoreValues[6] = {stat(Zazi::RivoriCore::kStatClearedLines), stat(Zazi::RivoriCore::kStatPoints), seconds,
                                    stat(Zazi::RivoriCore::kStatCascadeLines), stat(Zazi::RivoriCore::kStatClearedLines),
                                    stat(Zazi::RivoriCore::kStatMostCascadeLines)};
    telemetry->LogEvent2021(scoreValues);

    kelvstl::vector<int32_t> helpers;
    int32_t equipped = 0;
    // All three slots are entered, an empty one as -1, so the position in the list still tells the
    // slot.
    for (int32_t slot = 0; slot < 3; ++slot) {
        const VududaDezor::FervoHelper* helper = session->GetPowerUpInSlot(slot);
        helpers.push_back(helper ? helper->GetTypeId() : -1);
        if (helper) ++equipped;
    }
    const VududaDezor::FervoHelper* finisher = session->GetSelectedFinisher();
    char helperText[24];
    // Two digits: the number of power-ups, then 1 or 0 for the finisher. Three power-ups with a
    // finisher give 31, and a game without either gives 00.
    std::snprintf(helperText, sizeof(helperText), "%d%d", equipped, finisher ? 1 : 0);
    kelvstl::string modeLabel = "singlePlayer";
    kelvstl::string eventText;
    const int32_t entryPoint = GetEntryPoint();
    if (mode == 1) {
        modeLabel = "tournament";
        const TournamentStatus* status = StatsManager::HasInstance() ? StatsManager::GetInstance()->GetCurrentTournamentStatus() : nullptr;
        if (status && status->mTournament) eventText = status->mTournament->mName;
    } else if (mode == 3) {
        modeLabel = "battle";
        eventText = GetBattleKindLabel();
    } else if (mode == 4) {
        modeLabel = RivoriTelemetryCoordinator::GameModeName(mode);
    }
    telemetry->LogEvent2016(seconds, helperText, modeLabel, GetTrophyCount(), helpers, finisher ? finisher->GetTypeId() : -1,
                            GetEntryPointLabel(entryPoint), eventText);
}


// Files the result in an order that matters. The events are sent before the stats manager handles
// the end, so they describe the tournament as it stood during the game. The recorder saves the
// game before a battle result is sent, because SendBattleResult reads the last game's record from
// the settings. The commands are swept at the very end, so that those queued along the way leave
// with them.
void GstGamePlayState::RecordFinishedGame() {
    const int32_t mode = GetSession()->GetGameMode();
    StatsManager* stats = StatsManager::HasInstance() ? StatsManager::GetInstance() : nullptr;
    if (mode == kGameModeWatch) {
        // A replayed game is nobody's result: only the tournament event of having watched one.
        if (stats) stats->OnTournamentEventChecked(kStatWatchedGame, 1);
        return;
    }
    if (!UserProfile::HasInstance()) return;
    UserProfile* profile = UserProfile::GetInstance();
    profile->SetPlayedOnTournament(true, mode);
    profile->SetDeviceSettingInt(u"ViralPopupGamesPlayed", profile->GetDeviceSettingInt(u"ViralPopupGamesPlayed") + 1);
    UserProfile::SaveDeviceSettings();
    LogGameEndEvents();
    if (stats) stats->OnGameFinished();
    if (mEngine && mEngine->GetRecorder()) mEngine->GetRecorder()->SaveLastGameRecord();
    WriteRecordFile();
    if (mode == kGameModeBattle) SendBattleResult();
    NetworkUserProfile* record = profile->GetNetworkUserProfile();
    if (!record || !mEngine) return;
    // Without the starter unlock this is the player's first game: it is marked as handled but not
    // entered in the player's record. OnPostGameDelay adds the unlock afterwards, so later games
    // take the first branch.
    if (record->IsUnlocked(NetworkUserProfile::kUnlockStarterA)) {
        record->OnGameFinished(FinishedGameReader::Read(*mEngine));
        profile->SaveSettings();
    } else if (!record->IsUnlocked(NetworkUserProfile::kUnlockFirstGameHandled)) {
        record->AddUnlock(NetworkUserProfile::kUnlockFirstGameHandled);
    }
    StoreGamePlayed(*record);
    PostSocialStories();
    // The game's commands (its results among them) leave now rather than on the next sweep,
    // unless the sweeper is already hurrying.
    if (NARC::CommandManager::HasInstance() && (!NARC::AppEngineCommandSweeper::HasInstance() ||
                                          NARC::AppEngineCommandSweeper::GetInstance()->UsesDefaultInterval())) {
        NARC::CommandManager::GetInstance()->SweepAllNow();
    }
}

// Files the game for players whose social flag is set. A tournament game is filed under the
// tournament's end time, which tells one tournament from another, and a single-player game under
// social or solo, depending on the login. Other modes store nothing.
void GstGamePlayState::StoreGamePlayed(NetworkUserProfile& record) {
    if (!record.GetMarathonStats().mSocialFlag) return;
    const int32_t mode = GetSession()->GetGameMode();
    if (mode == kGameModeTournament) {
        const TournamentStatus* status =
            StatsManager::HasInstance() ? StatsManager::GetInstance()->GetCurrentTournamentStatus() : nullptr;
        // Without a tournament there is no end time to file the game under.
        if (!status || !status->mTournament) return;
        record.StoreGameData("tournament", FormatTournamentEndTime(status->mTournament->mEndTime));
    } else if (mode == kGameModeSinglePlayer) {
        const bool social = SocialNetworkWrapper::HasInstance() && SocialNetworkWrapper::GetInstance()->IsLoggedIn();
        record.StoreGameData(social ? "social" : "solo", kelvstl::string());
    }
}

// Needs permission to publish and an engine. Each story has its own condition, so one game can
// post several of them.
void GstGamePlayState::PostSocialStories() {
    SocialNetworkWrapper* social = SocialNetworkWrapper::HasInstance() ? SocialNetworkWrapper::GetInstance() : nullptr;
    if (!social || !social->HasPublishPermissions() || !mEngine) return;
    VududaDezor::FervoGameSession* session = GetSession();
    if (const VududaDezor::FervoHelper* finisher = session->GetSelectedFinisher()) social->PostFinisherStory(finisher);
    if (NetworkUserProfile* record = PlayingProfile()) {
        if (record->GetMarathonStats().mSocialFlag) social->SendScore(record->GetMarathonStats().mSocialValue);
    }
    const Zazi::RivoriCore::RivoriScore* score = mEngine->GetScore();
    const Zazi::RivoriCore::MarathonGameStatistics* statistics = score ? score->GetStatistics() : nullptr;
    if (statistics && statistics->GetAllClears() > 0) social->PostAllClearStory();
    // The threshold used when the settings do not give another. It is inclusive: with 12, a game
    // of 12 cascade lines is posted and one of 11 is not.
    int32_t cascadeLines = 12;
    if (JsonSettingsStore* store = JsonSettingsStore::GetInstance()) {
        store->ReadField(u"FacebookCoefficients.CascadeLinesCleared", INT32_MIN, INT32_MAX, cascadeLines);
    }
    if (statistics && statistics->GetCascadeLines() >= cascadeLines) social->PostCascadeStory(statistics->GetCascadeLines());
    const VududaDezor::FervoHelper* firstHelper = nullptr;
    int32_t helpers = 0;
    for (int32_t slot = 0; slot < 3; ++slot) {
        if (const VududaDezor::FervoHelper* helper = session->GetPowerUpInSlot(slot)) {
            if (!firstHelper) firstHelper = helper;
            ++helpers;
        }
    }
    // A single power-up is posted by itself, and two or three as a combination with the game's
    // points; with none there is no story.
    if (helpers == 1) social->PostPowerUpUseStory(firstHelper);
    else if (helpers > 1) social->PostPowerUpCombinationStory(session, statistics ? statistics->GetStatistic(Zazi::RivoriCore::kStatPoints) : 0);
}

// Fills in the player's side of the battle and queues the update. The score has to be in the
// record before DecideResult compares the two sides.
void GstGamePlayState::SendBattleResult() {
    Battle* battle = ActiveBattle;
    if (!battle || !mEngine) return;
    const Zazi::RivoriCore::RivoriScore* score = mEngine->GetScore();
    const Zazi::RivoriCore::MarathonGameStatistics* statistics = score ? score->GetStatistics() : nullptr;
    // The battle is decided on the game's score: the record's score is what both sides compare.
    battle->mMyBattleRecord.mScore = statistics ? statistics->GetStatistic(Zazi::RivoriCore::kStatPoints) : 0;
    if (JsonSettingsStore* store = JsonSettingsStore::GetInstance()) {
        Json::JsonDomNode* game = store->FindNode(u"DeviceSettings.LastGameRecord", nullptr, true);
        battle->mMyBattleRecord.mGameData = game ? store->NodeToText(game) : kelvstl::string();
    }
    // A battle from the player's lists already holds the opponent's score: it is decided here and
    // accepted; a new one is initiated for the opponent to play.
    int32_t updateType = kBattleUpdateInitiate;
    // Relies on the order of the source values: those above the friend's stand for battles taken
    // from the player's lists.
    if (battle->mSource > kBattleSourceFriend) {
        battle->DecideResult();
        updateType = kBattleUpdateAccept;
    }
    QueueBattleUpdate(*battle, updateType);
}

// Called by the clock while the state is registered, not by the frame loop; the other Update does
// the frames. For whole numbers the test means that the delay has not been reached: were it 100
// ms, ticks of 40 would wait at 40 and 80 and go on at 120. Unregistering first makes the delay
// end only once per game.
void GstGamePlayState::Update(int64_t, int32_t tickMs) {
    mPostGameMs += tickMs;
    if (mPostGameMs <= kPostGameDelayMs - 1) return;
    Unregister();
    OnPostGameDelay();
}

// Without a profile, or once the starter features are unlocked, the state just asks to be left. In
// the first game the unlocks are added before the script is asked, and a true result from
// FinishFirstGame means that the script takes the ending over and no leave message is sent.
void GstGamePlayState::OnPostGameDelay() {
    NetworkUserProfile* record =
        UserProfile::HasInstance() ? UserProfile::GetInstance()->GetNetworkUserProfile() : nullptr;
    // The very first game ends in the tutorial's hands: it unlocks the starter features and the
    // results instead of leaving for them.
    if (!record || record->IsUnlocked(NetworkUserProfile::kUnlockStarterA)) {
        SendGame(kGameMsgLeaveGame);
        return;
    }
    record->AddUnlock(NetworkUserProfile::kUnlockStarterA);
    record->AddUnlock(kUnlockFirstGameFinished);
    // Without a tutorial to take the first game over, it leaves for its results like the others.
    if (!mScript || !mScript->FinishFirstGame()) SendGame(kGameMsgLeaveGame);
}

// ---- Frames ----

int32_t GstGamePlayState::Update(int32_t nowMs, int32_t deltaMs) {
    // Quitting takes effect here, at the start of a frame, and not inside the message that asked
    // for it, so no view or controller is taken down while a message is still being handled.
    if (mQuitRequested) {
        EngineMessaging::Send(kEngineQuit, nullptr);
        return kStatusFinishedNow;
    }
    if (mOverlay) mOverlay->Update();
    // Only the chain and the matrix view manager stand still when the engine is stopped. Meshes,
    // particles, views and keys go on below, so the board stays alive under a pause and the keys
    // can end it. The manager follows the chain, so that it sees the engine as this frame has left
    // it.
    if (mEngineRunning && mController) {
        mController->Tick(nowMs, deltaMs);
        if (mMatrixViewManager) mMatrixViewManager->OnFrame();
    }
    if (MeshManager::HasInstance()) MeshManager::GetInstance()->Update(static_cast<uint32_t>(nowMs), deltaMs);
    if (ParticlePool::HasInstance()) ParticlePool::GetInstance()->Update(nowMs, deltaMs);
    GstMenuAndPlayBaseState::Update(nowMs, deltaMs);
    if (mKeyController) mKeyController->Update(nowMs, deltaMs);
    return kStatusRunning;
}

void GstGamePlayState::DrawCustomLayer(int32_t layer) {
    if (MeshManager::HasInstance()) {
        MeshManager* meshes = MeshManager::GetInstance();
        // From this layer on, drawing is limited to the matrix's window. The box is worked out
        // anew for each frame because the camera or the viewport may have changed; DrawScene lifts
        // the limit after the last layer.
        if (layer == 8) {
            if (irr::video::IVideoDriver* driver = GetBoardVideoDriver()) {
                meshes->SetDepthTestedScissor(MatrixWindowBox(*driver));
                // The layers from here on are drawn where they stand, whatever a view left.
                driver->setTransform(irr::video::ETS_WORLD, irr::core::IdentityMatrix);
            }
        }
        meshes->DrawLayer(layer);
    }
}

void GstGamePlayState::DrawScene() {
    GstMenuAndPlayBaseState::DrawScene();
    // Without this the limit would still hold when the next frame draws the layers below 8.
    if (MeshManager::HasInstance()) MeshManager::GetInstance()->ClearDepthTestedScissor();
}

// Projects the matrix's rectangle, at depth 0, to window pixels. Irrlicht counts rows from the
// top, so the lower edge has to be turned over: in a target 1000 rows high, a viewport from row 50
// to row 800 begins at 1000 - 800 = 200 from the bottom and is 750 high.
WindowBox GstGamePlayState::MatrixWindowBox(irr::video::IVideoDriver& driver) {
    const irr::core::rect<irr::s32>& port = driver.getViewPort();
    const irr::core::dimension2du target = driver.getCurrentRenderTargetSize();
    // GL counts window rows from the bottom.
    const int32_t viewport[4] = {port.UpperLeftCorner.X, static_cast<int32_t>(target.Height) - port.LowerRightCorner.Y,
                                 port.getWidth(), port.getHeight()};
    // Irrlicht applies the right-hand matrix first, so the view comes before the projection; the
    // other order would give a wrong box.
    const irr::core::matrix4 viewProjection =
        driver.getTransform(irr::video::ETS_PROJECTION) * driver.getTransform(irr::video::ETS_VIEW);
    return WindowBoxOfRect(viewProjection, viewport, static_cast<float>(Layout::GetMatrixLeftX()),
                           static_cast<float>(Layout::GetAboveMatrixY()), static_cast<float>(Layout::GetMatrixRightX()),
                           static_cast<float>(Layout::GetMatrixBottomEdgeY()), 0.0f);
}

// ---- Messages ----

void GstGamePlayState::ForwardToChain(uint32_t id, void* payload) {
    // An action the chain does not allow at the moment is dropped, not kept for later.
    if (mController && mController->IsActionAllowed(id)) mController->HandleAction(id, payload);
}

// Serves two servers with one method: the first switch reacts to game messages, the second to
// engine messages. The result tells whether the message counts as handled, and what is not claimed
// here is put to the base classes.
bool GstGamePlayState::HandleMessage(unsigned int id, void* data) {
    bool handled = false;
    Messaging::Server* engine = EngineMessaging::GetServer();
    switch (id) {
    case kGameMsgFocusLost:
        // A lost focus pauses only in play modes 1 and 3, so it brings up no pause menu before
        // play or after the end.
        if (!mPaused && mController && (mController->GetPlayMode() == 1 || mController->GetPlayMode() == 3)) {
            Pause(true, 0);
        }
        handled = true;
        break;
    case kGameMsgPauseButton:
        if (mEngine && !mEngine->IsGameOver()) Pause(true, 0);
        handled = true;
        break;
    case kGameMsgQuitFromMenu:
    // Both leave by the same road as a quit: message 352 comes back to this method and sets the
    // quit flag.
    case kGameMsgPlayAgain: SendGame(kGameMsgQuit); break;
    case kGameMsgViewStarted: {
        // A watched game's playback buttons wait, grey, while its clock stands for the countdown.
        const auto* report = static_cast<const ViewReport*>(data);
        if (report && report->mFlag == 0 && report->mViewId == kViewCountdown && IsWatching()) {
            SendGame(CoPlaybackControlsView::kGameMsgControlsAvailable, nullptr);
            EngineMessaging::Send(kMsgActionStopTimer, nullptr);
        }
        break;
    }
    case kGameMsgViewFinished: {
        const auto* report = static_cast<const ViewReport*>(data);
        // A report with a flag other than 0 does not stand for an ended intro or countdown and
        // must not advance the start.
        if (!report || report->mFlag != 0) break;
        if (report->mViewId == kViewCountdown && IsWatching()) {
            // A watched game's clock was stopped when the countdown began. It is started again
            // before ResumePlay, and the playback buttons become available with it.
            if (mEngine && mEngine->IsActionAllowed(kMsgActionStartTimer)) {
                EngineMessaging::Send(kMsgActionStartTimer, nullptr);
            }
            int32_t available = 1;
            SendGame(CoPlaybackControlsView::kGameMsgControlsAvailable, &available);
            SendGame(CoPlaybackControlsView::kGameMsgPlayTapped, nullptr);
        }
        if (report->mViewId == kViewCountdown) ResumePlay();
        if (report->mViewId == kViewTimerIntro) {
            CloseTimerIntro();
            // A scripted intro appears in a game that has already begun and was halted by
            // StopEngine. The engine is therefore set going again directly, instead of going
            // through the start sequence and its countdown.
            if (mScriptedIntro) {
                mScriptedIntro = false;
                BeginPlay();
                ResumePlay();
            } else {
                AdvanceStartSequence();
            }
        }
        break;
    }
    case kGameMsgQuit:
        mQuitRequested = true;
        // The end of a game forbids pausing; this allows it again, so that the next game does not
        // begin without a pause.
        mPauseAllowed = true;
        SendGame(kGameMsgQuitting);
        break;
    case kGameMsgRecreateTouch:
        // The controllers are made anew, except in a watched game, which has none. The message
        // afterwards tells listeners that the old ones are gone.
        DestroyControllers();
        if (GetSession()->GetGameMode() != kGameModeWatch) CreateControllers();
        SendGame(kGameMsgTouchRecreated);
        break;
    case kGameMsgResumeFromPause:
        // Sent while mPaused is still set, because the handler for it below resumes the intro and
        // advances the start only during a pause. Clearing the pause first would make it skip
        // both. A silent pause did not set the flag, so play resumes directly instead.
        EngineMessaging::Send(kMsgResumeAllEffects, nullptr);
        if (mPaused) {
            ClearPause();
            LogPauseMenuItem(RivoriTelemetryCoordinator::kPauseItemResume);
        } else {
            ResumePlay();
        }
        break;
    case kGameMsgQuitFromPause:
        if (mPaused) ClearPause();
        // A game left from the pause menu still counts for the goals and their periods.
        if (StatsManager::HasInstance()) StatsManager::GetInstance()->OnGameFinished();
        LogPauseMenuItem(RivoriTelemetryCoordinator::kPauseItemMainMenu);
        // Lets go of a start that may still be held: while mStartHeld is set, StartPlay does
        // nothing.
        EngineMessaging::Send(kMsgReleaseGameStart, nullptr);
        SendGame(kGameMsgLeftGame);
        break;
    case kGameMsgPauseForbidden: mPauseAllowed = false; break;
    case kGameMsgPauseAllowed: mPauseAllowed = true; break;
    case kGameMsgRestart:
        // The engine is reset before the event rules, so the rules begin again on a fresh game.
        if (mController) mController->HandleAction(kMsgActionResetEngine, nullptr);
        mEvents.ResetRules();
        SendGame(195);
        LogPauseMenuItem(RivoriTelemetryCoordinator::kPauseItemRestartGame);
        break;
    case kGameMsgResumeEffects: EngineMessaging::Send(kMsgResumeAllEffects, nullptr); break;
    case kGameMsgBeginPlay:
        BeginPlay();
        mEvents.FireTrigger415();
        break;
    case kGameMsgStartGame:
    case kGameMsgStartGameAgain:
        // A trigger that returns true takes the start over, and no intro is announced then.
        if (!mEvents.FireTrigger416()) AnnounceReady();
        break;
    case kGameMsgAdvanceStart:
    case kGameMsgIntroFinished: AdvanceStartSequence(); break;
    case kGameMsgResume: ResumePlay(); break;
    case kGameMsgStopEngine:
        StopEngine();
        handled = true;
        break;
    case kGameMsgResumeEffectsA:
    case kGameMsgResumeEffectsB:
        if (mEngine && !mEngine->IsGameOver()) {
            EngineMessaging::Send(kMsgResumeAllEffects, nullptr);
            LogPauseMenuItem(RivoriTelemetryCoordinator::kPauseItemResume);
        }
        break;
    case kGameMsgSilentPause:
        // Halts play without the menu, with kind 1, so mPaused stays false.
        Pause(false, 1);
        handled = true;
        break;
    default: break;
    }
    // Engine-server ids; the game server's ids above never reach here as engine messages: the
    // two servers' vocabularies are told apart by range (the engine's start at 1000).
    if (engine && id >= kEngineMessageFirst) {
        switch (id) {
        case kMsgHoldGameStart: mStartHeld = true; break;
        case kMsgReleaseGameStart: mStartHeld = false; break;
        // Goes to the chain without asking IsActionAllowed, unlike the actions that pass through
        // ForwardToChain.
        case kMsgActionSetAIPlaying: if (mController) mController->HandleAction(id, data); break;
        case kMsgActionFinishingPlayMode:
            // The payload is optional: a missing one means kind 0.
            Pause(true, data ? *static_cast<const uint8_t*>(data) : 0);
            handled = true;
            break;
        case kMsgResumeAllEffects:
            // Outside a pause there is nothing to pick up again. Within one, the intro goes on if
            // it was running, and otherwise the countdown is opened once more.
            if (mPaused) {
                if (auto* intro = static_cast<CoTimerIntroView*>(GetSubState(kSlotTimerIntro))) intro->Resume();
                AdvanceStartSequence();
                handled = true;
            }
            break;
        case kMsgGoldenMinoAppeared: ++mGoldenMinosThisGame; break;
        case kMsgOpenCoinView:
            if (CoBaseView* coins = GetSubState(kSlotCoins)) coins->Open();
            break;
        case kMsgGenericFallingEntered:
        case kMsgRowsCleared: mEvents.FireTrigger415(); break;
        case kMsgGameOver:
            EndGame();
            // Keeps a pause from coming in between the end of the game and the moment it is left;
            // message 352 or 406 allows it again.
            mPauseAllowed = false;
            handled = true;
            break;
        case kMsgGhostChoicesOpen: OpenView(kViewGhostChoices); break;
        case kMsgGhostChoicesClose: CloseView(kViewGhostChoices, true); break;
        case kMsgTutorialTakeTime: mTimerIntroPending = true; break;
        case kMsgTutorialScriptedIntro:
            mScriptedIntro = true;
            // The engine stands still while the intro plays, and the intro's end report sets it
            // going again through mScriptedIntro.
            StopEngine();
            OpenTimerIntro();
            break;
        default: break;
        }
        // Comes after the state's own reaction, so by the time the chain gets an action the views
        // and flags here already fit it.
        if (IsChainAction(id)) ForwardToChain(id, data);
    }
    return handled || GstMenuAndPlayBaseState::HandleMessage(id, data);
}

// ---- Leaving ----

void GstGamePlayState::OnExit() {
    // Autosave must run before the save flag is cleared, since it stores nothing without it.
    // Listeners hear that the session is left only after that, when the game has been written. The
    // resume flag is cleared so that the next game does not resume unless asked to.
    VududaDezor::FervoGameSession* session = GetSession();
    session->SetResumeFromSave(false);
    Autosave();
    session->SetSaveOnLeave(false);
    EngineMessaging::Send(kMsgGameSessionLeft, nullptr);
    mEngineRunning = false;
}

// Runs through ActivateScene's steps backwards: the overlay is hidden, then the views are closed
// and deactivated, and the matrix view manager comes last because the views were activated after
// it.
void GstGamePlayState::DeactivateSubStates() {
    if (AudioManager::HasInstance()) AudioManager::GetInstance()->LeaveAudioPhase(AudioManager::kPhaseGamePlay);
    if (MeshManager::HasInstance()) MeshManager::GetInstance()->DisableDrawing();
    if (mOverlay) mOverlay->Hide();
    GstMenuAndPlayBaseState::DeactivateSubStates();
    if (mMatrixViewManager) mMatrixViewManager->Deactivate();
}

// The views go first, as they were built on the engine and the matrix view manager. The chain is
// stopped before it is deleted. The engine pointer is just cleared, here and in the events, and
// the scene manager's context is cleared with it, so that nothing goes on using a game that is
// over. Every pointer is set to null, which makes the destructor's deletes harmless afterwards.
void GstGamePlayState::ReleaseSubStates() {
    GstMenuAndPlayBaseState::ReleaseSubStates();
    DestroyControllers();
    delete mMatrixViewManager;
    mMatrixViewManager = nullptr;
    if (mController) {
        mController->Stop();
        delete mController;
        mController = nullptr;
    }
    mEvents.ClearRules();
    mEvents.SetEngine(nullptr);
    mEngine = nullptr;
    if (MinoRenderResources::HasInstance()) MinoRenderResources::GetInstance()->Invalidate();
    HandGameToSceneManager(nullptr, nullptr);
    delete mOverlay;
    mOverlay = nullptr;
    if (IsRegistered()) Unregister();
    delete mScript;
    mScript = nullptr;
}

// Saves only a game that has really begun, which BeginPlay notes in the session's save flag, and
// only in the playing and finishing modes. A game that is over or has not yet started leaves the
// slot as it was.
void GstGamePlayState::Autosave() {
    VududaDezor::FervoGameSession* session = GetSession();
    if (!mController || !session->GetSaveOnLeave()) return;
    const int32_t mode = mController->GetPlayMode();
    if (mode != kPlayModePlaying && mode != kPlayModeFinishing) return;
    SGSystem::SGFieldGroup* node = session->GetSaveNode();
    SGSystem::SGFieldGroup* engine = node ? node->FindGroup(u"Engine") : nullptr;
    // A slot without the engine's group could not be resumed: it is not marked as a save.
    if (!engine) return;
    mController->Serialize(engine);
    session->Save();
    // Set only after the engine's group is filled, since RestoreSavedGame takes this mark as leave
    // to resume, and clears it once it has been used.
    node->SetValid(true);
}

void GstGamePlayState::OnUnload() {
    // Gives back the assets only if they were loaded, since Reset may also follow a state that did
    // not get as far as loading.
    if (mAssetsLoaded) UnloadGamePlayAssets();
    mAssetsLoaded = false;
    // Otherwise the next game run in this state would finish on its first frame.
    mQuitRequested = false;
}

} // namespace Zazi::RivoriApp
