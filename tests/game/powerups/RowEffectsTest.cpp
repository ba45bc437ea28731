// The row power-ups on a real engine: ice rows, ground swell, lasers, stripes, walls and
// blockade. Each is queued and activated by the animator manager as in a game, played to its
// end by the headless views, and the board it leaves is compared with a golden board on the
// wide (10) and the narrow (8) field.
#include "data/json/JsonDomNode.h"
#include "game/core/EngineMessages.h"
#include "game/fervo/FervoEngine.h"
#include "game/play/FervoEngineBuilder.h"
#include "game/core/FervoFrenzy.h"
#include "game/fervo/FervoGameSession.h"
#include "game/core/FervoMatrix.h"
#include "game/core/MinoGroup.h"
#include "game/core/Mino.h"
#include "game/core/Rules.h"
#include "game/powerups/EffectFamilies.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/HeadlessViewDriver.h"
#include "game/powerups/MatrixAnimatorBase.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/MatrixAnimatorFactory.h"
#include "game/powerups/MatrixAnimatorManager.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "game/powerups/PowerUpBlockade.h"
#include "game/powerups/PowerUpChristmas15.h"
#include "game/powerups/PowerUpFrostBite.h"
#include "game/powerups/PowerUpGroundSwell.h"
#include "game/powerups/PowerUpLasers.h"
#include "game/powerups/PowerUpNarrowMatrix.h"
#include "runtime/MessageServer.h"
#include "game/powerups/FervoHelperManager.h"
#include "support/BoardText.h"
#include "support/GameDataScope.h"
#include "support/HelperStore.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Zazi::VududaDezor;
namespace RC = Zazi::RivoriCore;
namespace EngineMessaging = RC::EngineMessaging;
using Board = std::vector<std::string>;
using TestSupport::RecordingHandler;

constexpr uint32_t kSeed = 424242;
constexpr int32_t kMatrixHeight = 40;
constexpr int32_t kFirstHiddenRow = 20;
// Upper bound on the time one call of Play may spend. At 30 ms a step this is 1000 steps, after
// which a view that is still running is reported as a failure instead of hanging the test.
constexpr int32_t kMaxPlayMs = 30000;

constexpr int32_t kLasers = 3;
constexpr int32_t kBlockade = 6;
constexpr int32_t kNarrowMatrix = 10;
constexpr int32_t kGroundSwell = 16;
constexpr int32_t kFrostBite = 27;
// Creates the same class as kFrostBite, as the teardown test below relies on. In the golden boards
// the two differ in the colour of the ice alone, Z here and W there.
constexpr int32_t kLineSavings = 28;
constexpr int32_t kChristmas15 = 34;
constexpr int32_t kRowEffectIds[] = {kLasers, kBlockade, kNarrowMatrix, kGroundSwell, kFrostBite, kLineSavings,
                                     kChristmas15};

// Builds the row effects, and nothing else, from their family entry.
class RowEffectFactory : public MatrixAnimatorFactory {
public:
    MatrixAnimatorBase* Create(const MatrixAnimatorDetails& details, IEffectEngine* engine) override {
        EffectEntry entry;
        // Both refusals come before TakeNextId, so a type outside the family, or an entry without
        // a create function, yields null and uses up no id.
        if (!FindRowEffect(details.mKind, details.mTypeId, entry) || !entry.mCreate) return nullptr;
        return entry.mCreate(TakeNextId(), engine, details);
    }
};

// Whether the headless driver plays the row effects' own view scripts. Until it consults the
// effect families it plays the base view for them, and the tests play the scripts themselves.
bool DriverKnowsRowViews() {
    // One type whose script differs is enough for false. The answer has to cover the whole list,
    // because Build gives all views either to the driver or to ScriptedViews; a mixture would
    // leave some views played by the wrong side.
    for (int32_t typeId : kRowEffectIds) {
        EffectEntry entry;
        FindRowEffect(MatrixAnimatorDetails::kKindPowerUp, typeId, entry);
        if (HeadlessViewDriver::FindViewScript(MatrixAnimatorDetails::kKindPowerUp, typeId) != entry.mView) return false;
    }
    return true;
}

// Plays the view scripts of the family exactly as the driver steps them, for a driver that
// does not know them yet.
class ScriptedViews : public Zazi::Messaging::IHandler {
public:
    explicit ScriptedViews(MatrixAnimatorManager* manager) : mManager(manager) {
        // Listens for view requests alone, from construction on. The object must therefore exist
        // before an effect is activated, or the request is missed and the effect is never played.
        EngineMessaging::GetServer()->AddHandler(this, kMsgEffectRequestView);
    }
    ~ScriptedViews() override {
        // The server may already be gone, in which case there is nothing to leave. Otherwise the
        // handler has to be removed, since the server would go on calling a destroyed object.
        if (EngineMessaging::GetServer()) EngineMessaging::GetServer()->RemoveHandlerFromAll(this);
    }

    bool HandleMessage(unsigned int id, void* data) override {
        if (id != kMsgEffectRequestView || !data) return false;
        auto* animator = static_cast<MatrixAnimatorBase*>(data);
        // Liveness is asked of the manager before the animator itself is touched, since the
        // pointer may be stale. A request for an animator that is no longer live is still reported
        // as handled, but no play is started for it.
        if (!mManager->IsLive(animator)) return true;
        HeadlessViewDriver::ViewPlay play;
        play.mAnimator = animator;
        // The id is kept beside the pointer so that Advance can tell this animator from a later
        // one created at the same address.
        play.mAnimatorId = animator->GetId();
        mPlays.push_back(play);
        return true;
    }

    void Advance(int32_t ms) {
        // The count is taken before the loop. A script or Finish may lead to another view request,
        // which appends to mPlays; such a new play waits for the next Advance and does not receive
        // time that passed before it began.
        const size_t count = mPlays.size();
        for (size_t i = 0; i < count; ++i) {
            // Worked on as a copy and written back by index. A reference into the vector would
            // dangle if a request arriving during the script made the vector grow.
            HeadlessViewDriver::ViewPlay play = mPlays[i];
            if (!play.mPlaying) continue;
            // The order of the two tests matters: GetId may be called only once the manager has
            // confirmed the pointer. The id then catches an address that was released and reused,
            // where liveness alone would let the old play drive the new effect.
            if (!mManager->IsLive(play.mAnimator) || play.mAnimator->GetId() != play.mAnimatorId) {
                mPlays[i].mPlaying = false;
                continue;
            }
            // Time is added before the script runs, so the first call already sees one full step.
            // With the 30 ms steps of Play the script is called at 30, 60, 90 and so on, and not
            // at 0.
            play.mElapsedMs += ms;
            MatrixAnimatorBase* animator = play.mAnimator;
            EffectEntry entry;
            FindRowEffect(animator->GetKind(), animator->GetTypeId(), entry);
            // An entry without a script of its own gets the base view, so its effect still comes
            // to an end.
            const auto progress = entry.mView ? entry.mView(*animator, play)
                                              : HeadlessViewDriver::PlayBaseView(*animator, play);
            // Two results end a play, but just kFinish finishes the effect as well. With the other
            // one the script is over and the effect is left as it is.
            if (progress != HeadlessViewDriver::ViewProgress::kPlaying) play.mPlaying = false;
            // Stored before Finish is called, so that whatever Finish sets off already finds this
            // play ended and PlayingCount no longer includes it.
            mPlays[i] = play;
            if (progress == HeadlessViewDriver::ViewProgress::kFinish) animator->Finish();
        }
    }

    int32_t PlayingCount() const {
        // A play whose animator was cleared keeps its flag until the next Advance. Checking
        // liveness here as well keeps Play from waiting for an effect that is gone.
        return static_cast<int32_t>(std::count_if(mPlays.begin(), mPlays.end(), [this](const auto& play) {
            return play.mPlaying && mManager->IsLive(play.mAnimator);
        }));
    }

private:
    MatrixAnimatorManager* mManager;
    // Ended plays stay in the list with their flag cleared. Nothing is erased, so the indexes used
    // by Advance stay valid throughout its loop.
    std::vector<HeadlessViewDriver::ViewPlay> mPlays;
};

// Every row of the matrix (top row first): the visible rows given bottom-aligned at row 0 and
// the hidden ones bottom-aligned at row 20; all other cells empty.
Board Compose(int32_t width, const Board& visible, const Board& hidden = {}) {
    Board rows(kMatrixHeight, std::string(static_cast<size_t>(width), '.'));
    const auto place = [&rows](const Board& part, int32_t bottomRow) {
        const int32_t count = static_cast<int32_t>(part.size());
        for (int32_t i = 0; i < count; ++i) rows[kMatrixHeight - 1 - (bottomRow + count - 1 - i)] = part[i];
    };
    place(visible, 0);
    place(hidden, kFirstHiddenRow);
    return rows;
}

class RowEffectsTest : public ::testing::Test {
protected:
    // Also called from inside tests that loop over several cases, after a TearDown of their own,
    // so it must be able to start from a fixture that has been used. The helper data belongs to
    // mData and is loaded once for the whole test.
    void SetUp() override {
        ASSERT_TRUE(mData.IsLoaded());
        ASSERT_TRUE(EngineMessaging::CreateServer());
        EngineMessaging::GetServer()->AddHandler(&mRecorder, Zazi::Messaging::Server::kAllMessagesId);
    }

    // Undone in reverse order of use. The scripted views hold the manager and leave the server,
    // the driver holds the manager and the engine, so both go before the engine, and the server
    // goes last. Tests that loop call this themselves and the framework calls it once more at the
    // end; clearing mDriver keeps that from deleting it twice.
    void TearDown() override {
        mViews.reset();
        delete mDriver;
        mDriver = nullptr;
        mEngine.reset();
        EngineMessaging::DestroyServer();
    }

    void Build(int32_t width) {
        // The session outlives a single engine, so a narrowing item chosen for an earlier build
        // has to be dropped first or a wide build would come out narrow.
        mSession.ClearChosenPowerUps();
        if (width == 8) {
            // The narrow field comes with the narrowing item in one of the session's slots.
            if (!mNarrowItem) {
                TestSupport::HelperStoreScope::SetContainer(u"rowsNarrowItem", R"({"type": 1, "typeId": 2})");
                mNarrowItem =
                    std::make_unique<FervoHelper>(9002, JsonSettingsStore::GetInstance()->GetRoot(u"rowsNarrowItem"));
            }
            // The session is given a plain pointer, so the item stays in the fixture and is reused
            // by later narrow builds. It has to be in its slot before the engine is built, because
            // the width of the matrix comes out of that build.
            ASSERT_TRUE(mSession.SetChosenPowerUp(mNarrowItem.get(), 0));
        }
        mEngine.reset(FervoEngineBuilder().Build(&mSession));
        ASSERT_NE(nullptr, mEngine);
        // Confirms that the session really produced the requested field. The golden boards are
        // strings of exactly this width and could not be compared with another one.
        ASSERT_EQ(width, Matrix().GetWidth());
        mEngine->GetRand().SetSeed(kSeed);
        // Replaces whatever manager the builder installed with one that can create the row effects
        // alone. It must happen before the driver or the scripted views are made, since both are
        // given the manager that is current at that point.
        mEngine->AdoptAnimatorManager(new MatrixAnimatorManager(mEngine.get(), new RowEffectFactory()));
        if (DriverKnowsRowViews()) {
            mDriver = new HeadlessViewDriver(Manager());
        } else {
            // The driver only carries the effects' engine actions; the scripts run here.
            mDriver = new HeadlessViewDriver(nullptr);
            mViews = std::make_unique<ScriptedViews>(Manager());
        }
        // Needed with either way of playing the views: the requests of an effect to wait,
        // eliminate or gravitate reach the engine through the driver, and the checks on the engine
        // state depend on them.
        mDriver->SetActionReceiver(mEngine.get());
    }

    FervoMatrix& Matrix() const { return *mEngine->GetFervoMatrix(); }
    MatrixAnimatorManager* Manager() const { return mEngine->GetAnimatorManager(); }

    void Lay(const Board& rows, int32_t kind = RC::Mino::kKindNormal) {
        // The rows are given top first and the last one becomes row 0, the same order in which
        // BoardToText returns them. A dot is an empty cell.
        ASSERT_TRUE(TestSupport::FillBoard(Matrix(), rows, kind));
    }

    // Queued and activated as the engine's Completion state does it.
    template <class T>
    T* Activate(int32_t typeId) {
        // The count of one below covers the whole queue, so nothing else may be waiting when this
        // is called. The effect starts at once, and by the time the pointer is returned its view
        // has been requested.
        Manager()->QueueWildCardTarget(typeId, 0, 0, false, false);
        EXPECT_EQ(1, Manager()->ActivateCompletionEffects(false));
        if (!Manager()->HasActive()) return nullptr;
        // Null here means that nothing became active or that the newest effect is of another
        // class. Callers check this before using the pointer.
        return dynamic_cast<T*>(Manager()->GetActive().back());
    }

    int32_t Playing() const { return mViews ? mViews->PlayingCount() : mDriver->GetPlayingCount(); }

    // Plays the views in game-time steps until none is left.
    void Play() {
        // Time is advanced for the views alone and the engine gets no Update. The effect therefore
        // stays with the manager after it has finished, and tests may still read the pointer they
        // got from Activate.
        int32_t used = 0;
        while (Playing() > 0 && used < kMaxPlayMs) {
            if (mViews) {
                mViews->Advance(30);
            } else {
                mDriver->Advance(30);
            }
            used += 30;
        }
        EXPECT_EQ(0, Playing()) << "the view never finished";
    }

    // Runs the engine's gravitation until it settles.
    void Gravitate() {
        // The effect itself must already have put the engine into gravitation; this helper does
        // not start it. It stops at the first frame in another state, so rows that the fall has
        // completed are still on the board. The 2000 frames of 16 ms allow 32 seconds.
        ASSERT_EQ(RC::stateGravitation, mEngine->GetState());
        int64_t now = 0;
        for (int frame = 0; frame < 2000 && mEngine->GetState() == RC::stateGravitation; ++frame) {
            now += 16;
            mEngine->Update(now, 16);
        }
        EXPECT_NE(RC::stateGravitation, mEngine->GetState());
    }

    // Switches the helper definitions to one entry for the type with the given params object.
    void UseParams(int32_t typeId, const std::string& params) {
        // The manager is dropped so that the next lookup reads the new container and not
        // definitions it already holds. Call this before Build. All other helper definitions are
        // gone afterwards, as the container has this one entry.
        Zazi::RivoriApp::FervoHelperManager::DestroyInstance();
        TestSupport::HelperStoreScope::SetContainer(
            u"helper", "{\"helpers\": [{\"uId\": 1, \"active\": 1, \"type\": 0, \"typeId\": " + std::to_string(typeId) +
                           ", \"params\": " + params + "}]}");
    }

    // Keeps the order of sending and keeps repeats, so the result serves both for comparing a
    // sequence and for counting one message. Messages outside the given set may lie between the
    // returned ones without being noticed.
    std::vector<uint32_t> Sent(std::initializer_list<uint32_t> only) const {
        std::vector<uint32_t> ids;
        for (const RecordingHandler::Call& call : mLog) {
            if (std::find(only.begin(), only.end(), call.mId) != only.end()) ids.push_back(call.mId);
        }
        return ids;
    }

    // Both row limits are included, and the defaults cover the hidden rows too. Passing
    // kFirstHiddenRow alone counts everything from row 20 up to 39.
    int32_t CountMinos(int32_t firstRow = 0, int32_t lastRow = kMatrixHeight - 1) const {
        int32_t count = 0;
        for (int32_t row = firstRow; row <= lastRow; ++row) {
            for (int32_t column = 0; column < Matrix().GetWidth(); ++column) count += Matrix().GetMino(column, row) ? 1 : 0;
        }
        return count;
    }

    // Declared first, so the game data is loaded before the session and the engine exist and is
    // released after them.
    TestSupport::GameDataScope mData;
    FervoGameSession mSession;
    std::unique_ptr<FervoHelper> mNarrowItem;
    std::unique_ptr<FervoEngine> mEngine;
    HeadlessViewDriver* mDriver = nullptr;
    std::unique_ptr<ScriptedViews> mViews;
    RecordingHandler::Log mLog;
    RecordingHandler mRecorder{'r', &mLog};
};

// One effect on one crafted board: the whole matrix afterwards.
struct GoldenCase {
    // Doubles as the name of the test instance. It may hold letters, digits and underscores only
    // and must be unique within its suite, or the test framework rejects it.
    const char* mName;
    int32_t mTypeId;
    int32_t mWidth;
    Board mBoard;
    Board mGolden;
    Board mGoldenHidden;
};

// Found by the test framework through the namespace of GoldenCase. Without it a failing case would
// be printed as raw bytes.
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.mName; }

class RowEffectsGoldenTest : public RowEffectsTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(RowEffectsGoldenTest, LeavesTheGoldenBoard) {
    const GoldenCase& c = GetParam();
    Build(c.mWidth);
    Lay(c.mBoard);
    ASSERT_NE(nullptr, Activate<MatrixAnimatorBase>(c.mTypeId));
    Play();
    // Read before the engine gets its next Update. That update would let the engine go on, and
    // walls or bars in the hidden rows would start to fall before they could be compared.
    EXPECT_EQ(Compose(c.mWidth, c.mGolden, c.mGoldenHidden), TestSupport::BoardToText(Matrix(), kMatrixHeight));
    // The effect has stopped; the engine's next update releases it.
    mEngine->Update(16, 16);
    EXPECT_FALSE(Manager()->HasActive());
}

std::string CaseName(const ::testing::TestParamInfo<GoldenCase>& info) { return info.param.mName; }

// Ice: rows 0 to 4 hold 7, 9, 10, 3 and 0 minos; the rows above are left alone.
const Board kIceBoard10 = {
    "..3.......",
    "1.3.......",
    "..........",
    "12.4......",
    "1234567012",
    "123456701.",
    "1234567...",
};
// Rows 0 to 4 hold 5, 7, 8, 3 and 0 minos, so the ice has to add 3 + 1 + 0 + 5 + 8 = 17. Row 5
// lies just above the five rows and must come out unchanged.
const Board kIceBoard8 = {
    "1.3.....",
    "........",
    "12.4....",
    "12345670",
    "1234567.",
    "12345...",
};

// Neither board has a helper definition with its own row count in the case, so both types fill the
// same five rows. Full rows and existing minos keep their digits; just the dots inside those rows
// change.
INSTANTIATE_TEST_SUITE_P(IceRows, RowEffectsGoldenTest,
                         ::testing::Values(
                             GoldenCase{"FrostBiteWide", kFrostBite, 10, kIceBoard10,
                                        {
                                            "..3.......",
                                            "1.3.......",
                                            "WWWWWWWWWW",
                                            "12W4WWWWWW",
                                            "1234567012",
                                            "123456701W",
                                            "1234567WWW",
                                        },
                                        {}},
                             GoldenCase{"LineSavingsWide", kLineSavings, 10, kIceBoard10,
                                        {
                                            "..3.......",
                                            "1.3.......",
                                            "ZZZZZZZZZZ",
                                            "12Z4ZZZZZZ",
                                            "1234567012",
                                            "123456701Z",
                                            "1234567ZZZ",
                                        },
                                        {}},
                             GoldenCase{"FrostBiteNarrow", kFrostBite, 8, kIceBoard8,
                                        {
                                            "1.3.....",
                                            "WWWWWWWW",
                                            "12W4WWWW",
                                            "12345670",
                                            "1234567W",
                                            "12345WWW",
                                        },
                                        {}},
                             GoldenCase{"LineSavingsNarrow", kLineSavings, 8, kIceBoard8,
                                        {
                                            "1.3.....",
                                            "ZZZZZZZZ",
                                            "12Z4ZZZZ",
                                            "12345670",
                                            "1234567Z",
                                            "12345ZZZ",
                                        },
                                        {}}),
                         CaseName);

// Ground swell: column 4 holds the fewest minos (on the narrow field it ties with 5 and 7 and,
// being the lowest, wins); rows 0 to 3 are rebuilt around it and it is bored out above them.
INSTANTIATE_TEST_SUITE_P(GroundSwell, RowEffectsGoldenTest,
                         ::testing::Values(GoldenCase{"Wide", kGroundSwell, 10,
                                                      {
                                                          "12..4.6...",
                                                          "123...61..",
                                                          "1234.6712.",
                                                          "12.4.67123",
                                                          "123..67.23",
                                                          "12345.7123",
                                                      },
                                                      {
                                                          "12....6...",
                                                          "123...61..",
                                                          "2222.22222",
                                                          "2222.22222",
                                                          "2222.22222",
                                                          "2222.22222",
                                                      },
                                                      {}},
                                           GoldenCase{"Narrow", kGroundSwell, 8,
                                                      {
                                                          "1.3.1.6.",
                                                          "12.4.6..",
                                                          "1.34..71",
                                                          "12.4567.",
                                                          "1234.671",
                                                          "12345.71",
                                                      },
                                                      {
                                                          "1.3...6.",
                                                          "12.4.6..",
                                                          "2222.222",
                                                          "2222.222",
                                                          "2222.222",
                                                          "2222.222",
                                                      },
                                                      {}}),
                         CaseName);

// Lasers: a stack of two (three) rows has every row burnt and filled; the island above the
// first empty row is not part of the stack.
INSTANTIATE_TEST_SUITE_P(Lasers, RowEffectsGoldenTest,
                         ::testing::Values(GoldenCase{"Wide", kLasers, 10,
                                                      {
                                                          "...4......",
                                                          "..........",
                                                          "1.3.5.7.9.",
                                                          "12.45.78.0",
                                                      },
                                                      {
                                                          "...4......",
                                                          "..........",
                                                          "5555555555",
                                                          "5555555555",
                                                      },
                                                      {}},
                                           GoldenCase{"Narrow", kLasers, 8,
                                                      {
                                                          "1.......",
                                                          "12.4.6..",
                                                          "1.3.5.7.",
                                                      },
                                                      {
                                                          "55555555",
                                                          "55555555",
                                                          "55555555",
                                                      },
                                                      {}}),
                         CaseName);

// Stripes: rows 1 and 3 are topped up with colour 43 ('H'); every painted mino has its own
// colour back at the end.
INSTANTIATE_TEST_SUITE_P(Stripes, RowEffectsGoldenTest,
                         ::testing::Values(GoldenCase{"Wide", kChristmas15, 10,
                                                      {
                                                          "1.........",
                                                          "12.4...8..",
                                                          "123.56.89.",
                                                          "1234567...",
                                                          "12.4567890",
                                                      },
                                                      {
                                                          "1.........",
                                                          "12H4HHH8HH",
                                                          "123.56.89.",
                                                          "1234567HHH",
                                                          "12.4567890",
                                                      },
                                                      {}},
                                           GoldenCase{"Narrow", kChristmas15, 8,
                                                      {
                                                          "..3.....",
                                                          "1.3.5.7.",
                                                          "12345.78",
                                                      },
                                                      {
                                                          "..3.....",
                                                          "1H3H5H7H",
                                                          "12345.78",
                                                      },
                                                      {}}),
                         CaseName);

// Walls: built in the hidden rows 20 to 39 of columns 0 and 9 (only 0 on the narrow field),
// the first in colour 2, the others in (column + row) mod 7.
INSTANTIATE_TEST_SUITE_P(Walls, RowEffectsGoldenTest,
                         ::testing::Values(GoldenCase{"Wide", kNarrowMatrix, 10,
                                                      {
                                                          "1........2",
                                                          "12......34",
                                                      },
                                                      {
                                                          "1........2",
                                                          "12......34",
                                                      },
                                                      {
                                                          "4........6", "3........5", "2........4", "1........3",
                                                          "0........2", "6........1", "5........0", "4........6",
                                                          "3........5", "2........4", "1........3", "0........2",
                                                          "6........1", "5........0", "4........6", "3........5",
                                                          "2........4", "1........3", "0........2", "2........2",
                                                      }},
                                           GoldenCase{"Narrow", kNarrowMatrix, 8,
                                                      {
                                                          "12......",
                                                      },
                                                      {
                                                          "12......",
                                                      },
                                                      {
                                                          "4.......", "3.......", "2.......", "1.......",
                                                          "0.......", "6.......", "5.......", "4.......",
                                                          "3.......", "2.......", "1.......", "0.......",
                                                          "6.......", "5.......", "4.......", "3.......",
                                                          "2.......", "1.......", "0.......", "2.......",
                                                      }}),
                         CaseName);

// Blockade: a bar of three colour-1 minos in rows 21 to 23 of every column; what held those
// cells (and the cell at row 24 the piece passed through) is gone.
INSTANTIATE_TEST_SUITE_P(Blockade, RowEffectsGoldenTest,
                         ::testing::Values(GoldenCase{"Wide", kBlockade, 10,
                                                      {
                                                          "12.4......",
                                                      },
                                                      {
                                                          "12.4......",
                                                      },
                                                      {
                                                          "1111111111",
                                                          "1111111111",
                                                          "1111111111",
                                                          "..........",
                                                      }},
                                           GoldenCase{"Narrow", kBlockade, 8,
                                                      {
                                                          "1......7",
                                                      },
                                                      {
                                                          "1......7",
                                                      },
                                                      {
                                                          "11111111",
                                                          "11111111",
                                                          "11111111",
                                                          "........",
                                                      }}),
                         CaseName);

// ---- Ice rows ----

TEST_F(RowEffectsTest, IceIsPlacedHiddenAsGarbageAndTheViewRevealsIt) {
    Build(10);
    Lay(kIceBoard10);
    auto* ice = Activate<PowerUpFrostBite>(kFrostBite);
    ASSERT_NE(nullptr, ice);
    EXPECT_EQ(5, ice->GetRowCount());
    // Copied, so the same cells can be looked up again after Play, when the effect has finished.
    const PowerUpFrostBite::CellList cells = ice->GetIceCells();
    ASSERT_EQ(21u, cells.size()) << "3 + 1 + 0 + 7 + 10";
    // Filling order: row by row from the bottom, left to right.
    EXPECT_EQ(PowerUpFrostBite::Cell(7, 0), cells.front());
    EXPECT_EQ(PowerUpFrostBite::Cell(9, 4), cells.back());
    for (const auto& cell : cells) {
        const RC::Mino* mino = Matrix().GetMino(cell.first, cell.second);
        ASSERT_NE(nullptr, mino);
        EXPECT_EQ(RC::Mino::kKindGarbage, mino->GetKind());
        EXPECT_FALSE(mino->mVisible) << "shown only by the view";
    }
    // The rows already count as full while their ice is still invisible. The board is complete
    // from the moment of activation and the view changes nothing but the visibility.
    for (int32_t row = 0; row < 5; ++row) EXPECT_TRUE(Matrix().RowTest(row, RC::kRowTestFull)) << row;

    Play();
    for (const auto& cell : cells) EXPECT_TRUE(Matrix().GetMino(cell.first, cell.second)->mVisible);
    // The effect holds the engine while it shows; its view sends it on to clear the rows.
    EXPECT_EQ((std::vector<uint32_t>{kMsgEffectEngineWait, kMsgEffectRequestView, kMsgEffectEngineEliminate}),
              Sent({kMsgEffectEngineWait, kMsgEffectRequestView, kMsgEffectEngineEliminate}));
    // The effect never changes the state itself; this is the result of the eliminate message that
    // its view sent, carried to the engine by the driver.
    EXPECT_EQ(RC::stateEliminate, mEngine->GetState());
}

TEST_F(RowEffectsTest, IceRowCountComesFromTheHelperDefinitionAndStaysInsideTheMatrix) {
    const struct {
        const char* mParams;
        int32_t mFilledRows;
    } cases[] = {
        {R"({"totalNumRows": 0})", 0},
        {R"({"totalNumRows": 2})", 2},
        {R"({"totalNumRows": -3})", 0},
        {R"({"totalNumRows": 55})", kMatrixHeight},
        {R"({})", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mParams);
        UseParams(kFrostBite, c.mParams);
        Build(8);
        Lay({"1.3.5.7."});
        auto* ice = Activate<PowerUpFrostBite>(kFrostBite);
        ASSERT_NE(nullptr, ice);
        // The bottom row holds 4 of its 8 cells, so n filled rows need n x 8 - 4 ice cells: 12 for
        // two rows, 36 for the default five and 316 when 55 is cut down to the 40 rows of the
        // matrix. Zero and negative counts add nothing and leave the 4 minos that were there.
        EXPECT_EQ(c.mFilledRows == 0 ? 0 : c.mFilledRows * 8 - 4, static_cast<int32_t>(ice->GetIceCells().size()));
        EXPECT_EQ(c.mFilledRows * 8 + (c.mFilledRows == 0 ? 4 : 0), CountMinos());
        Play();
        // Gives the next case a new server and engine. The log is a member that survives this, so
        // it is cleared by hand or the ids of all cases would pile up.
        TearDown();
        mLog.clear();
        SetUp();
    }
}

TEST_F(RowEffectsTest, AFrenzyThatFillsUpUnderTheIceStartsOnlyWhenTheIceIsDone) {
    Build(10);
    FervoFrenzy* frenzy = mEngine->GetFrenzy();
    ASSERT_NE(nullptr, frenzy);
    const int32_t size = mEngine->GetRules()->mFrenzySize;
    ASSERT_GT(size, 0);
    // The meter has to be enabled before the ice is activated, so that the only thing keeping a
    // full meter from starting the frenzy is the block.
    frenzy->EnableMeter();
    Lay({"123.567890"});

    auto* ice = Activate<PowerUpFrostBite>(kFrostBite);
    ASSERT_NE(nullptr, ice);
    EXPECT_TRUE(frenzy->IsBlocked());
    frenzy->AddToMeter(size);
    EXPECT_FALSE(frenzy->IsActive()) << "held back while the ice shows";

    Play();
    // The effect can still be read here because no engine update has followed its end; that update
    // would have released it.
    EXPECT_TRUE(ice->IsStopped());
    EXPECT_FALSE(frenzy->IsBlocked());
    EXPECT_TRUE(frenzy->IsActive()) << "Finish lets the full meter start the phase";
}

TEST_F(RowEffectsTest, IceTornDownBeforeItsViewEndsLetsTheFrenzyGo) {
    Build(10);
    FervoFrenzy* frenzy = mEngine->GetFrenzy();
    ASSERT_NE(nullptr, Activate<PowerUpFrostBite>(kLineSavings));
    EXPECT_TRUE(frenzy->IsBlocked());
    // A snapshot restore clears every animator, whatever it was doing.
    Manager()->Clear();
    EXPECT_FALSE(frenzy->IsBlocked());
}

// ---- Ground swell ----

TEST_F(RowEffectsTest, GroundSwellRaisesARowEvery297MsOfTheViewClock) {
    Build(10);
    Lay({"1234567.90"});
    auto* swell = Activate<PowerUpGroundSwell>(kGroundSwell);
    ASSERT_NE(nullptr, swell);
    ASSERT_EQ(4, swell->GetRowCount());
    EXPECT_EQ(0, swell->GetBaseRow());

    // Rows follow the time given as the second argument: 296 ms falls one short and the next
    // single millisecond completes the interval. The loop further down passes 0 as the first
    // argument on all three calls and still gets a row from each.
    swell->StepRows(0, 296);
    EXPECT_EQ(0, swell->GetRaisedCount());
    swell->StepRows(296, 1);
    EXPECT_EQ(1, swell->GetRaisedCount());
    swell->StepRows(297, 296);
    EXPECT_EQ(1, swell->GetRaisedCount()) << "the interval starts again after each row";
    for (int i = 0; i < 3; ++i) swell->StepRows(0, 297);
    EXPECT_EQ(4, swell->GetRaisedCount());
    EXPECT_TRUE(swell->IsDone());
    // 1000 ms would be enough for three more intervals of 297, so the unchanged count shows that
    // the row count is the limit and not the time.
    swell->StepRows(0, 1000);
    EXPECT_EQ(4, swell->GetRaisedCount()) << "no row once done";
    EXPECT_EQ(Board({"..........", "2222222.22", "2222222.22", "2222222.22", "2222222.22"}),
              TestSupport::BoardToText(Matrix(), 5));
    // Every column of every raised row is announced one row up.
    EXPECT_EQ(40u, Sent({kMsgEffectCellChanged}).size());
}

TEST_F(RowEffectsTest, GroundSwellDuringAFrenzyBuildsOnTopOfItsGarbage) {
    Build(10);
    FervoFrenzy* frenzy = mEngine->GetFrenzy();
    frenzy->Start();
    // Two garbage rows move the base of the swell to row 2. The call changes the count alone; the
    // rows themselves are laid by the test below.
    frenzy->AddGarbageRowCount(2);
    ASSERT_TRUE(frenzy->IsActive());
    Lay({"..3.......", "1.3.5.7.9.", "1234567890", "1.34567890"});
    auto* swell = Activate<PowerUpGroundSwell>(kGroundSwell);
    ASSERT_NE(nullptr, swell);
    EXPECT_EQ(2, swell->GetBaseRow());
    // Column 1 holds a single mino, in row 1, and every other column has at least two. The well is
    // bored above the base only, so that mino is still there at the end.
    EXPECT_EQ(1, swell->GetGapColumn());
    Play();
    EXPECT_EQ(Board({"..........", "2.22222222", "2.22222222", "2.22222222", "2.22222222", "1234567890",
                     "1.34567890"}),
              TestSupport::BoardToText(Matrix(), 7));
}

TEST_F(RowEffectsTest, GroundSwellEmptiesTheWellAboveTheVisibleFieldAndHandsOver) {
    Build(10);
    Lay({"1234.67890", "1234.67890", "1234.67890", "1234.67890"});
    // Minos in the hidden rows of the well column (one of them a power-up carrier) and beside it.
    for (int32_t row : {20, 31, 39}) Matrix().CreateInGroup(RC::Mino::kKindNormal, 4, row, -1)->mColour = 3;
    Matrix().CreateInGroup(RC::Mino::kKindNormal, 5, 25, -1)->mColour = 3;
    RC::Mino* carrier = Matrix().GetMino(4, 31);
    carrier->mPowerUpSerial = 7;
    carrier->mPowerUpCount = 1;
    carrier->mPowerUpType = kFrostBite;

    auto* swell = Activate<PowerUpGroundSwell>(kGroundSwell);
    ASSERT_NE(nullptr, swell);
    ASSERT_EQ(4, swell->GetGapColumn());
    // Drops the messages of the activation, so the sequence checked at the end starts with the
    // rows being raised.
    mLog.clear();
    Play();
    // The test put minos in the first and the last hidden row of the well, 20 and 39, so boring
    // that stops short at either end would leave more than one.
    EXPECT_EQ(1, CountMinos(kFirstHiddenRow)) << "only the mino beside the well is left up there";
    EXPECT_NE(nullptr, Matrix().GetMino(5, 25));
    ASSERT_EQ(1u, Manager()->GetQueued().size()) << "the carrier fired before it went";
    EXPECT_EQ(kFrostBite, Manager()->GetQueued().front()->GetTypeId());
    EXPECT_EQ((std::vector<uint32_t>{kMsgEffectTakeModifier, RC::kMsgActionStartTimer, kMsgEffectEngineGravitate}),
              Sent({kMsgEffectTakeModifier, RC::kMsgActionStartTimer, kMsgEffectEngineGravitate}));
    EXPECT_EQ(RC::stateGravitation, mEngine->GetState());
}

TEST_F(RowEffectsTest, GroundSwellRowCountsThatDoNotFitRaiseWhatFits) {
    const struct {
        const char* mParams;
        int32_t mFrenzyRows;
        int32_t mRowCount;
    } cases[] = {
        {R"({"totalNumRows": 0})", 0, 0},
        {R"({"totalNumRows": -2})", 0, 0},
        {R"({"totalNumRows": 70})", 0, kMatrixHeight},
        {R"({"totalNumRows": 4})", 38, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mParams);
        UseParams(kGroundSwell, c.mParams);
        Build(10);
        if (c.mFrenzyRows > 0) {
            mEngine->GetFrenzy()->Start();
            mEngine->GetFrenzy()->AddGarbageRowCount(c.mFrenzyRows);
        }
        auto* swell = Activate<PowerUpGroundSwell>(kGroundSwell);
        ASSERT_NE(nullptr, swell);
        // The count is limited by the rows above the frenzy garbage: with 38 of the 40 rows taken,
        // the four that were asked for become two.
        EXPECT_EQ(c.mRowCount, swell->GetRowCount());
        Play();
        EXPECT_TRUE(swell->IsStopped());
        EXPECT_EQ(c.mRowCount, swell->GetRaisedCount());
        // A raised row has one gap, so it adds 9 minos: 18 for two rows and 360 for all forty.
        // Forty rows at 297 ms need about 12 seconds of view time, well inside the limit of Play.
        EXPECT_EQ(c.mRowCount * 9, CountMinos());
        TearDown();
        mLog.clear();
        SetUp();
    }
}

// ---- Lasers ----

TEST_F(RowEffectsTest, LasersChooseThreeDistinctRowsNearTheBottomAndTheSameBoardTheSameRows) {
    Board tall;
    // Fifteen rows with gaps in all of them, so a burnt row can be told from an untouched one
    // anywhere in the stack. The first string is the top row, which is why matrix row r is found
    // at tall[14 - r] below.
    for (int32_t row = 0; row < 15; ++row) tall.push_back(row % 2 ? "1.3.5.7.9." : ".2.4.6.8.0");
    std::vector<int32_t> first;
    for (int round = 0; round < 2; ++round) {
        Build(10);
        // Another game seed: the rows follow the board alone.
        mEngine->GetRand().SetSeed(kSeed + 1000u * static_cast<uint32_t>(round));
        Lay(tall);
        auto* lasers = Activate<PowerUpLasers>(kLasers);
        ASSERT_NE(nullptr, lasers);
        ASSERT_EQ(3, lasers->GetLaserCount());
        std::vector<int32_t> rows;
        for (int32_t i = 0; i < 3; ++i) rows.push_back(lasers->GetLaserRow(i));
        // A set drops duplicates, so a size of 3 proves that no two lasers share a row.
        EXPECT_EQ(3u, std::set<int32_t>(rows.begin(), rows.end()).size());
        for (int32_t row : rows) {
            EXPECT_GE(row, 0);
            EXPECT_LT(row, 10);
        }
        Play();
        for (int32_t row = 0; row < 15; ++row) {
            const bool burnt = std::find(rows.begin(), rows.end(), row) != rows.end();
            EXPECT_EQ(burnt ? "5555555555" : tall[static_cast<size_t>(14 - row)],
                      TestSupport::BoardToText(Matrix(), 1, row).front())
                << row;
        }
        if (round == 0) {
            first = rows;
        } else {
            // The second round has the same board and another engine seed. Taking the rows from
            // the engine's generator would most likely change them here.
            EXPECT_EQ(first, rows);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(RowEffectsTest, LasersOnAnEmptyMatrixBurnNothingAndFillNothing) {
    Build(8);
    auto* lasers = Activate<PowerUpLasers>(kLasers);
    ASSERT_NE(nullptr, lasers);
    EXPECT_EQ(0, lasers->GetLaserCount());
    // With no laser at all the lookup answers -1 and does not index into an empty list. The view
    // must still run to its end, or the effect would stay active.
    EXPECT_EQ(-1, lasers->GetLaserRow(0));
    Play();
    EXPECT_EQ(0, CountMinos());
    EXPECT_TRUE(lasers->IsStopped());
}

TEST_F(RowEffectsTest, LasersFireTheCarriersTheyBurnAndHaveTheEngineClearTheRows) {
    Build(10);
    Lay({"1.3.5.7.9."});
    RC::Mino* carrier = Matrix().GetMino(4, 0);
    carrier->mPowerUpSerial = 3;
    carrier->mPowerUpCount = 1;
    carrier->mPowerUpType = kGroundSwell;
    ASSERT_NE(nullptr, Activate<PowerUpLasers>(kLasers));
    Play();
    // The burnt mino is replaced by the fill, so its power-up has to be queued before that.
    // Afterwards no mino in the row may carry one, since clearing the row would otherwise fire it
    // a second time.
    ASSERT_EQ(1u, Manager()->GetQueued().size());
    EXPECT_EQ(kGroundSwell, Manager()->GetQueued().front()->GetTypeId());
    for (int32_t column = 0; column < 10; ++column) EXPECT_NE(1, Matrix().GetMino(column, 0)->mPowerUpCount);
    // The lasers have their rows eliminated through a message of their own, unlike the ice rows,
    // which ask for a general elimination. Both ways end in the same engine state.
    EXPECT_EQ((std::vector<uint32_t>{kMsgEffectEngineWait, kMsgEffectEliminateRows, RC::kMsgActionStartTimer}),
              Sent({kMsgEffectEngineWait, kMsgEffectEliminateRows, RC::kMsgActionStartTimer}));
    EXPECT_EQ(RC::stateEliminate, mEngine->GetState());
    EXPECT_TRUE(mEngine->mRowsByEngine) << "the rows are reported as power-up rows";
}

// ---- Stripes ----

TEST_F(RowEffectsTest, PaintRowStripesTheStackAndFillsEverySecondRow) {
    Build(10);
    Lay({"1.3.......", "1234567...", "12.4567890"});
    RC::Mino* carrier = Matrix().GetMino(2, 1);
    carrier->mPowerUpSerial = 5;
    carrier->mPowerUpCount = 1;
    carrier->mPowerUpType = kLasers;
    auto* stripes = Activate<PowerUpChristmas15>(kChristmas15);
    ASSERT_NE(nullptr, stripes);
    mLog.clear();

    // Painting swaps values so that it can be undone. A plain mino takes 43 as its colour and
    // keeps the old one in the display kind: column 0 goes from colour 1 to 43 and its display
    // kind becomes 1. For the carrier in column 2 it is the other way round, with the colour left
    // at 3 and 43 in the display kind.
    stripes->PaintRow(1);
    EXPECT_EQ(Board({"HH3HHHHHHH"}), TestSupport::BoardToText(Matrix(), 1, 1));
    for (int32_t column = 0; column < 10; ++column) {
        const RC::Mino* mino = Matrix().GetMino(column, 1);
        if (column == 2) {
            EXPECT_EQ(3, mino->mColour) << "a carrier keeps its colour";
            EXPECT_EQ(43, mino->mDisplayKind);
        } else if (column < 7) {
            EXPECT_EQ(column + 1, mino->mDisplayKind) << "the old colour waits in the display kind";
            EXPECT_EQ(RC::Mino::kKindNormal, mino->GetKind());
        } else {
            EXPECT_EQ(RC::Mino::kKindGarbage, mino->GetKind());
            EXPECT_EQ(-1, mino->mDisplayKind);
            EXPECT_TRUE(mino->mVisible);
        }
    }

    // Row 0 is even, so it is painted in the other colour and its gap in column 2 stays open. Row
    // 1 above had its three gaps filled because it is odd.
    stripes->PaintRow(0);
    EXPECT_EQ(Board({"66.6666666"}), TestSupport::BoardToText(Matrix(), 1, 0)) << "repainted, never filled";

    // Rows above the stack and outside the matrix are left alone and not announced.
    for (int32_t row : {3, 25, -1, kMatrixHeight}) stripes->PaintRow(row);
    EXPECT_EQ(Board({"..........", "1.3......."}), TestSupport::BoardToText(Matrix(), 2, 2));

    ASSERT_EQ(2u, Sent({kMsgEffectCellReached}).size());
    std::vector<intptr_t> payloads;
    for (const auto& call : mLog) {
        // The pointer is the number itself and must not be followed. For row 0 it is a null
        // pointer, so a handler of this message cannot treat null as a missing payload.
        if (call.mId == kMsgEffectCellReached) payloads.push_back(reinterpret_cast<intptr_t>(call.mData));
    }
    EXPECT_EQ((std::vector<intptr_t>{1, 0}), payloads) << "the payload word is the row itself";

    // The filled cells of row 1 have no earlier colour and keep 43, which is why the row reads
    // 1234567HHH afterwards. The plain minos get their colour back and a display kind of -1.
    stripes->RestoreColours();
    EXPECT_EQ(Board({"1.3.......", "1234567HHH", "12.4567890"}), TestSupport::BoardToText(Matrix(), 3));
    // The expected display kind is worked out by the matrix's own function on a separate mino, so
    // the test holds no number of its own for how a carrier is shown.
    RC::Mino probe;
    probe.mPowerUpCount = 1;
    probe.mPowerUpType = kLasers;
    FervoMatrix::SetDisplayKindFromPowerUp(&probe);
    for (int32_t column = 0; column < 10; ++column) {
        const RC::Mino* mino = Matrix().GetMino(column, 1);
        if (column == 2) {
            EXPECT_EQ(3, mino->mColour);
            EXPECT_EQ(probe.mDisplayKind, mino->mDisplayKind) << "the carrier shows its power-up again";
        } else if (column < 7) {
            EXPECT_EQ(column + 1, mino->mColour);
            EXPECT_EQ(-1, mino->mDisplayKind);
        } else {
            EXPECT_EQ(43, mino->mColour);
        }
    }
}

// ---- Walls and blockade ----

TEST_F(RowEffectsTest, WallMinosAreMarkedToLandAndFallOntoTheStack) {
    Build(10);
    Lay({"1.........", "1........2", "12......34"});
    ASSERT_NE(nullptr, Activate<PowerUpNarrowMatrix>(kNarrowMatrix));
    // Two walls of 20 minos each, filling rows 20 to 39.
    EXPECT_EQ(40, CountMinos(kFirstHiddenRow));
    for (int32_t column : {0, 9}) {
        const RC::Mino* first = Matrix().GetMino(column, kFirstHiddenRow);
        EXPECT_EQ(2, first->mColour);
        EXPECT_TRUE(first->GetFlag(RC::kFlagLandingTrail));
        for (int32_t row = kFirstHiddenRow; row < kMatrixHeight; ++row) {
            const RC::Mino* mino = Matrix().GetMino(column, row);
            EXPECT_TRUE(mino->GetFlag(RC::kFlagLandingStrong));
            EXPECT_TRUE(mino->IsFalling());
            // Just the lowest mino of a wall has the trail flag, while all twenty have the strong
            // one. Setting the trail on others would make this comparison fail for their rows.
            EXPECT_EQ(row == kFirstHiddenRow, mino->GetFlag(RC::kFlagLandingTrail));
        }
    }
    EXPECT_EQ(0, Matrix().GetMino(0, 21)->mColour);

    // The walls fall at once: the engine is already in its gravitation.
    Gravitate();
    EXPECT_EQ(0, CountMinos(kFirstHiddenRow + 3));
    // Each wall drops onto what its own column holds. Column 0 is three high, so its 20 minos end
    // in rows 3 to 22; column 9 is two high and ends in rows 2 to 21. The walls do not hold each
    // other up.
    for (int32_t row = 3; row < 23; ++row) EXPECT_NE(nullptr, Matrix().GetMino(0, row)) << row;
    for (int32_t row = 2; row < 22; ++row) EXPECT_NE(nullptr, Matrix().GetMino(9, row)) << row;
    EXPECT_EQ(nullptr, Matrix().GetMino(0, 23));
    EXPECT_EQ(nullptr, Matrix().GetMino(9, 22));
    Play();
}

TEST_F(RowEffectsTest, BlockadeDropsOneBarOfThreePerColumn) {
    Build(10);
    Lay({"12.4......"});
    // Something already in the bars' way: it is replaced through the matrix.
    Matrix().CreateInGroup(RC::Mino::kKindNormal, 3, 22, -1)->mColour = 9;
    ASSERT_NE(nullptr, Activate<PowerUpBlockade>(kBlockade));
    EXPECT_EQ(30, CountMinos(21, 23));
    std::set<int32_t> groups;
    for (int32_t column = 0; column < 10; ++column) {
        const int32_t group = Matrix().GetMino(column, 21)->mGroupId;
        groups.insert(group);
        // The three minos of a bar share a group, and the ten bars have ten different ones. A
        // group shared between columns would make bars fall together and stop at the highest
        // obstacle.
        ASSERT_NE(nullptr, Matrix().GetGroup(group));
        EXPECT_EQ(3, Matrix().GetGroup(group)->GetCount()) << column;
        for (int32_t row : {22, 23}) EXPECT_EQ(group, Matrix().GetMino(column, row)->mGroupId);
    }
    EXPECT_EQ(10u, groups.size());

    // Columns 0, 1 and 3 have a mino in row 0, so their bars come to rest in rows 1 to 3, and the
    // other bars in rows 0 to 2. Rows 0 to 2 are full by then but still there, as the helper
    // returns once gravitation is over.
    Gravitate();
    EXPECT_EQ(Board({"..........", "11.1......", "1111111111", "1111111111", "1214111111"}),
              TestSupport::BoardToText(Matrix(), 5))
        << "each bar lands on its own column";
    Play();
}

} // namespace
