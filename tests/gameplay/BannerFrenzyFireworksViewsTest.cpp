// The banner's queue, plates and pictures over the fragment animator; the frenzy look's grid
// shading and thunder frames on a real frenzy; the fireworks launcher.
#include "EffectMeshes.h"
#include "FileOutput.h"
#include "QuadMeshes.h"
#include "StringAssets.h"
#include "XMeshWriter.h"
#include "app/LanguageConfig.h"
#include "board/TextGenerator.h"
#include "text/layout/LineLayout.h"
#include "board/MeshManager.h"
#include "game/core/EngineMessages.h"
#include "game/core/FervoFrenzy.h"
#include "game/core/ScoreListener.h"
#include "gameplay/views/CoFervoBannerView.h"
#include "gameplay/views/CoFireworksView.h"
#include "gameplay/views/CoFrenzyView.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/StatsManager.h"
#include "support/GameSceneViewFixture.h"
#include "support/KelvStrings.h"
#include "support/ShippedTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Zazi::RivoriApp;
using namespace Zazi::RivoriCore;

// The view is driven by engine messages, by animator frames for its plates, and by its own clock
// for the lines and pictures. The tests move each of these by hand, so a check can be placed
// between any two steps.
class BannerViewTest : public TestSupport::GameSceneViewFixture {
protected:
    void SetUp() override {
        TestSupport::GameSceneViewFixture::SetUp();
        // The game's own plate, with its baked in and out frames.
        bool written = false;
        // Only the combosFx mesh is needed. It is written with its side file before the view is
        // made, so that Init and Prepare find both.
        for (const AssetGen::EffectMesh& effect : AssetGen::MakeEffectMeshes()) {
            if (effect.mMesh.mName != "combosFx") continue;
            ASSERT_TRUE(AssetGen::WriteFileIfChanged(mBoard.Mesh("combosFx"), AssetGen::WriteXMesh(effect.mMesh), nullptr));
            ASSERT_TRUE(AssetGen::WriteFileIfChanged(mBoard.Folder() + "/combosFx.x3g", effect.mSideFile, nullptr));
            written = true;
        }
        // Without this flag a renamed mesh would just leave the loop with nothing written, and the
        // failure would show up later as a missing fragment.
        ASSERT_TRUE(written) << "no banner plate among the generated effect meshes";
        // The plate layer is set up before Init, and Prepare comes between Init and Activate, so
        // the meshes the view asks for are ready by the time it is shown.
        MeshManager::GetInstance()->SetLayer(CoFervoBannerView::kPlateLayer, kBlendAlpha, 0, true, true);
        mView = std::make_unique<CoFervoBannerView>();
        mView->Init();
        MeshManager::GetInstance()->Prepare();
        mView->Activate();
        mView->Show();
        // Every plate must have a valid fragment, since Shown passes the index straight to the
        // mesh manager.
        for (int32_t plate = 0; plate < CoFervoBannerView::kPlateCount; ++plate)
            ASSERT_GE(mView->GetPlateFragment(plate), 0) << plate;
    }
    // Undoes SetUp in reverse and destroys the view before the base fixture takes down the scene
    // it draws into.
    void TearDown() override {
        mView->Hide();
        mView->Deactivate();
        mView->Release();
        mView.reset();
        TestSupport::GameSceneViewFixture::TearDown();
    }

    // Sends what the engine sends when a piece locks. With 1 to 3 lines, kind 0 announces a twist
    // and kind 1 a mini twist. The info lives on this stack frame, so receivers must be done with
    // it when Send returns; the tests rely on that and look at the queue right after the call.
    static void Lock(int32_t lines, int32_t kind, bool backToBack) {
        QuadrelResult result;
        result.mLinesCleared = lines;
        result.mRotationSpecialMove = kind;
        QuadrelLockedDownInfo info(result, backToBack, 0, 0, 0, 0);
        EngineMessaging::Send(kMsgQuadrelLockedDown, &info);
    }

    // Plays the plate animations for that long, in the animator's 33 ms frames.
    static void Animate(int32_t ms) {
        // The time is rounded up to whole frames: 300 ms gives 10 updates, which is 330 ms.
        for (int32_t t = 0; t < ms; t += 33) MeshManager::GetInstance()->Update(0, 33);
    }

    bool Shown(int32_t plate) const {
        return MeshManager::GetInstance()->IsFragmentShown(mView->GetPlateFragment(plate));
    }
    // Copies the waiting texts of one line into standard strings, so that a whole queue can be
    // compared at once.
    std::vector<std::string> Queue(int32_t line) const {
        std::vector<std::string> out;
        for (const auto& entry : mView->GetQueue(line)) out.emplace_back(entry.c_str());
        return out;
    }

    std::unique_ptr<CoFervoBannerView> mView;
};

TEST_F(BannerViewTest, ASpecialDoubleAfterBackToBackShowsTwoLines) {
    Lock(2, 0, true);
    EXPECT_EQ(Queue(0), std::vector<std::string>{"STRID_MARATHON_GAMESCENEMOVES_BACKTOBACK"});
    EXPECT_EQ(Queue(1), std::vector<std::string>{"STRID_MARATHON_GAMESCENEMOVES_TSPINDOUBLE"});
    EXPECT_TRUE(Shown(CoFervoBannerView::kPlate1In));
    EXPECT_TRUE(Shown(CoFervoBannerView::kPlate2In));
    // The plate comes first. While it runs in, the text is still waiting in the queue and its line
    // is hidden.
    EXPECT_FALSE(mView->IsLineShown(0));
    // That is 264 ms or eight frames, one more than the seven the sum starts from, so the plates
    // are in and the texts have replaced them. A text leaves its queue at the moment it is shown.
    Animate(7 * 33 + 33);
    EXPECT_TRUE(mView->IsLineShown(0));
    EXPECT_TRUE(mView->IsLineShown(1));
    EXPECT_TRUE(Queue(0).empty());
    EXPECT_TRUE(Queue(1).empty());
    EXPECT_EQ(mView->GetPictureKind(), CoFervoBannerView::kNoPictures) << "no pictures for a lock";
    // The lines show their texts (the ids themselves, with no string file loaded here), centred
    // on the board, the second a line's height below the first rather than over it.
    EXPECT_TRUE(mView->GetLine(0).GetText() == u"STRID_MARATHON_GAMESCENEMOVES_BACKTOBACK");
    EXPECT_TRUE(mView->GetLine(1).GetText() == u"STRID_MARATHON_GAMESCENEMOVES_TSPINDOUBLE");
    EXPECT_FLOAT_EQ(mView->GetLine(0).GetX(), Layout::GetCenterXf());
    EXPECT_FLOAT_EQ(mView->GetLine(1).GetX(), Layout::GetCenterXf());
    EXPECT_GE(mView->GetLine(1).GetY() - mView->GetLine(0).GetY(), static_cast<float>(Layout::GetCellSize()))
        << "the second line sits on the first";
}

TEST_F(BannerViewTest, AnEmptySecondLineIsDroppedBeforeItsPlate) {
    Lock(1, 1, false);
    EXPECT_EQ(Queue(0), std::vector<std::string>{"STRID_MARATHON_GAMESCENEMOVES_MINITSPINSINGLE"});
    EXPECT_TRUE(Queue(1).empty());
    EXPECT_TRUE(Shown(CoFervoBannerView::kPlate1In));
    EXPECT_FALSE(Shown(CoFervoBannerView::kPlate2In));
    Animate(300);
    EXPECT_TRUE(mView->IsLineShown(0));
    EXPECT_FALSE(mView->IsLineShown(1));
}

TEST_F(BannerViewTest, MovesWithoutAnAnnouncementQueueNothing) {
    // None of these has a text: kind 2, kind -1, and kind 0 with four lines even though
    // back-to-back is set. Cascade level 3 lies beyond the announced levels 0 to 2.
    Lock(1, 2, false);
    Lock(2, -1, false);
    Lock(4, 0, true);
    int32_t level = 3;
    EngineMessaging::Send(kMsgSpecialCascade, &level);
    EXPECT_TRUE(Queue(0).empty());
    EXPECT_TRUE(Queue(1).empty());
    EXPECT_FALSE(Shown(CoFervoBannerView::kPlate1In));
    EXPECT_EQ(mView->GetPictureKind(), CoFervoBannerView::kNoPictures);
}

TEST_F(BannerViewTest, AFourLineClearOverABannerClosesItAndFollowsAfterThePlate) {
    // A twist without cleared lines still gets a banner, which makes it the shortest way to have
    // one on screen.
    Lock(0, 0, false);
    Animate(300);
    ASSERT_TRUE(mView->IsLineShown(0));
    int32_t backToBack = 0;
    EngineMessaging::Send(kMsgFourLinesCleared, &backToBack);
    // The new message cuts the running banner short: its line goes at once and plate 1 runs out,
    // while the new text waits in the queue. The pictures do not wait for the plate.
    EXPECT_FALSE(mView->IsLineShown(0)) << "the current banner closes at once";
    EXPECT_TRUE(Shown(CoFervoBannerView::kPlate1Out));
    EXPECT_EQ(mView->GetPictureKind(), CoFervoBannerView::kFourLines) << "the pictures start at once";
    EXPECT_EQ(mView->GetPicture(0).GetImageName(), "rivori_01.tga");
    EXPECT_EQ(Queue(0), std::vector<std::string>{"STRID_MARATHON_GAMESCENEMOVES_RIVORI"});
    // Ten frames have to cover both the old plate running out and the next one running in before
    // the new text can appear.
    Animate(300);
    EXPECT_TRUE(mView->IsLineShown(0)) << "the next banner once plate 1 went out";
    EXPECT_TRUE(Queue(0).empty());
}

TEST_F(BannerViewTest, LinesStayASecond) {
    Lock(0, 0, false);
    Animate(300);
    ASSERT_TRUE(mView->IsLineShown(0));
    // 33 ticks of 30 ms make 990 ms, when the line must still be up; the tick after the loop makes
    // 1020 ms. The limit is thus pinned between the two without depending on an exact hit.
    for (int i = 0; i < 33; ++i) mView->Tick(0, 30);
    EXPECT_TRUE(mView->IsLineShown(0)) << "990 ms";
    mView->Tick(0, 30);
    EXPECT_FALSE(mView->IsLineShown(0)) << "1020 ms";
}

TEST_F(BannerViewTest, PictureSequencesRunTheirFramesAndPauseWhereTheyAre) {
    int32_t level = 2;
    EngineMessaging::Send(kMsgSpecialCascade, &level);
    ASSERT_EQ(mView->GetPictureKind(), CoFervoBannerView::kUltraCascade);
    std::vector<std::string> frames{mView->GetPicture(0).GetImageName().c_str()};
    // The first frame is up before any tick, and a name is noted only when it changes. Six ticks
    // at two per frame therefore add three names to the first.
    for (int tick = 0; tick < 6; ++tick) {
        mView->StepPictures(0, 30);
        if (frames.back() != mView->GetPicture(0).GetImageName().c_str())
            frames.emplace_back(mView->GetPicture(0).GetImageName().c_str());
    }
    EXPECT_EQ(frames, (std::vector<std::string>{"UltraCascade_01.tga", "UltraCascade_02.tga", "UltraCascade_03.tga",
                                                 "UltraCascade_04.tga"}))
        << "a frame every second tick";
    // Pausing hides the pictures and leaves game time but keeps the position, so resuming shows
    // frame 4 again and not frame 1.
    mView->Pause();
    EXPECT_FALSE(mView->GetPicture(0).IsShown());
    EXPECT_FALSE(mView->IsRegistered());
    mView->Resume();
    EXPECT_TRUE(mView->GetPicture(0).IsShown());
    EXPECT_EQ(mView->GetPicture(0).GetImageName(), "UltraCascade_04.tga") << "continues where it stopped";
    // Twenty frames at two ticks each need about 40 ticks, six of which are used up. The limit
    // only stops a sequence that does not end, which the next check then reports.
    for (int tick = 0; tick < 40 && mView->IsSequenceRunning(); ++tick) mView->StepPictures(0, 30);
    EXPECT_FALSE(mView->IsSequenceRunning());
    EXPECT_FALSE(mView->GetPicture(0).IsShown());
    EXPECT_FALSE(mView->GetPicture(1).IsShown());
    EXPECT_EQ(CoFervoBannerView::PictureFrameCount(CoFervoBannerView::kUltraCascade), 20);
}

// The banner's lines laid out as the game lays them out: the game's font styles, and the texts of
// a string package that the asset generator writes, read back through the string manager.
class BannerLinesTest : public BannerViewTest {
protected:
    // The base sets up the scene and the view first; only then does the text generator get the
    // shipped fonts, so the glyph sizes measured here are those of the game's styles.
    void SetUp() override {
        BannerViewTest::SetUp();
        mFonts = new TestSupport::ShippedFonts();
        TextGenerator::GetInstance()->Init(nullptr, mFonts);
    }
    void TearDown() override {
        // The view is taken down before the text meshes its lines use. The base TearDown hides and
        // deactivates it again, so both calls must do no harm the second time.
        mView->Hide();
        mView->Deactivate();
        TextGenerator::GetInstance()->ReleaseAllTextMeshes();
        TextGenerator::GetInstance()->Shutdown();
        TextGenerator::DestroyInstance();
        BannerViewTest::TearDown();
    }

    void AddStrings(const std::string& sourceFolder) { mTexts.AddStrings(sourceFolder); }
    void UseLanguage(int32_t language) { mTexts.UseLanguage(language, mFonts); }

    struct Extent {
        // The limits start inside out so that the first glyph sets all four. For a line without
        // glyphs they stay that way and would pass the left and right checks, which is why mGlyphs
        // is checked too.
        float mLeft = 1e9f, mRight = -1e9f, mTop = 1e9f, mBottom = -1e9f;
        int32_t mGlyphs = 0;
    };
    // Where the glyphs of a shown line lie on the screen.
    Extent Glyphs(int32_t line) {
        Extent extent;
        // Laid out now, as the batch's next rebuild lays it out for drawing.
        const int32_t mesh = mView->GetLine(line).GetMeshHandle();
        float width = 0.0f, height = 0.0f;
        // The width and height are not used. The call is made so that the mesh has a layout, which
        // is then read below.
        TextGenerator::GetInstance()->GetTextMeshSize(mesh, &width, &height);
        const Zazi::Text::LineLayout* layout = TextGenerator::GetInstance()->GetTextMeshLayout(mesh);
        // Without a layout the extent stays empty, and the caller reports it through the glyph
        // count.
        if (!layout) return extent;
        for (int32_t g = 0; g < layout->GetGlyphCount(); ++g) {
            const Zazi::Text::GlyphLayout& glyph = layout->mGlyphLayout[g];
            // Glyphs with no width draw nothing. Counting them would let a line of blanks pass as
            // text and could stretch the measured extent.
            if (glyph.mX2 <= glyph.mX1) continue;
            extent.mLeft = std::min(extent.mLeft, glyph.mX1);
            extent.mRight = std::max(extent.mRight, glyph.mX2);
            extent.mTop = std::min(extent.mTop, glyph.mY1);
            extent.mBottom = std::max(extent.mBottom, glyph.mY2);
            ++extent.mGlyphs;
        }
        return extent;
    }

    // Every announcement the banner makes, one after another, each checked on the screen once
    // its lines are up: every glyph inside the screen's width, the second line below the first.
    void CheckEveryAnnouncement(const std::string& language) {
        const float screen = static_cast<float>(Layout::GetPortraitWidth());
        // The cascade and line-clear messages carry a pointer to an integer, so each of those
        // lambdas has its own local to point at. The list mixes one-line and two-line banners, and
        // both occur with long and short texts.
        const std::vector<std::pair<std::string, std::function<void()>>> announcements = {
            {"twist", [] { Lock(0, 0, false); }},
            {"back-to-back twist single", [] { Lock(1, 0, true); }},
            {"back-to-back twist double", [] { Lock(2, 0, true); }},
            {"back-to-back twist triple", [] { Lock(3, 0, true); }},
            {"mini twist", [] { Lock(0, 1, false); }},
            {"back-to-back mini twist single", [] { Lock(1, 1, true); }},
            {"cascade", [] { int32_t level = 0; EngineMessaging::Send(kMsgSpecialCascade, &level); }},
            {"mega cascade", [] { int32_t level = 1; EngineMessaging::Send(kMsgSpecialCascade, &level); }},
            {"ultra cascade", [] { int32_t level = 2; EngineMessaging::Send(kMsgSpecialCascade, &level); }},
            {"back-to-back four lines", [] { int32_t b2b = 1; EngineMessaging::Send(kMsgFourLinesCleared, &b2b); }},
            {"back-to-back more lines", [] { int32_t b2b = 1; EngineMessaging::Send(kMsgMoreThanFourLinesCleared, &b2b); }},
        };
        for (const auto& [name, announce] : announcements) {
            SCOPED_TRACE(language + ": " + name);
            announce();
            Animate(300);
            // This leaves only the function, so the remaining announcements of one language are
            // skipped and the calling test goes on with the next.
            ASSERT_TRUE(mView->IsLineShown(0));
            Extent lines[2];
            for (int32_t line = 0; line < 2; ++line) {
                // A single-line banner leaves lines[1] untouched, so the comparison of the two
                // lines further down is made only when the second is shown.
                if (!mView->IsLineShown(line)) continue;
                lines[line] = Glyphs(line);
                const std::string text = TestSupport::Std(mView->GetLine(line).GetText());
                EXPECT_GT(lines[line].mGlyphs, 0) << "line " << line << " is empty";
                EXPECT_GE(lines[line].mLeft, 0.0f) << "line " << line << " \"" << text << "\" starts left of the screen";
                EXPECT_LE(lines[line].mRight, screen) << "line " << line << " \"" << text << "\" ends right of the screen";
            }
            if (mView->IsLineShown(1)) {
                EXPECT_LE(lines[0].mBottom, lines[1].mTop) << "the second line lies over the first";
            }
            // One tick of the full display time closes the lines. The 600 ms that follow, 19
            // frames, let the plates run out, so that the next announcement starts on an empty
            // banner and is not queued behind this one.
            mView->Tick(0, CoFervoBannerView::kLineMs);
            Animate(600);
        }
    }

    TestSupport::ShippedFonts* mFonts = nullptr;
    TestSupport::ShippedTexts mTexts;
};

TEST_F(BannerLinesTest, EveryBannerTextOfEveryShippedLanguageLiesInsideTheScreen) {
    AddStrings(AssetGen::StringSourceFolder());
    const std::vector<int32_t> languages = TestSupport::ShippedTexts::Languages();
    for (int32_t language : languages) {
        UseLanguage(language);
        CheckEveryAnnouncement("language " + std::to_string(language));
    }
    // Guards against an empty or shortened list of languages, with which the loop would pass while
    // checking little or nothing.
    EXPECT_GE(languages.size(), 2u);
}

// Translations run longer than the English texts: a long line wraps inside the screen and a
// word too wide for it is set smaller, and the second line makes room for a first that wrapped.
TEST_F(BannerLinesTest, ALongTranslationWrapsOrShrinksInsideTheScreenAndKeepsTheLinesApart) {
    namespace fs = std::filesystem;
    const fs::path source = fs::path(mTexts.Folder()) / "src";
    fs::create_directories(source);
    // The shipped English texts go in beside the German ones, so the generator works on a folder
    // of its own and the real sources stay untouched.
    fs::copy_file(fs::path(AssetGen::StringSourceFolder()) / "StringDefines_ENG_US.txt", source / "StringDefines_ENG_US.txt");
    const kelvstl::string16 table = GetStringTableFileName(kLanguageGerman);
    // The source file must carry the name of the German string table with .txt in place of its
    // extension, so the name is taken from the table's and not written out here.
    const std::string stem = TestSupport::Std(table.substr(0, table.rfind(u'.')));
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before AddStrings reads it. One text has many short words and has to wrap; the other is a
    // single word that cannot.
    std::ofstream(source / (stem + ".txt"), std::ios::binary)
        << "STRID_MARATHON_GAMESCENEMOVES_BACKTOBACK = Zweimal hintereinander und noch einmal ohne die kleinste Pause dazwischen\n"
           "STRID_MARATHON_GAMESCENEMOVES_TSPINDOUBLE = Doppelverdrehungsmeisterschaftsabschlussrundenfinale\n"
           "STRID_MARATHON_GAMESCENEMOVES_RIVORI = Rivori!\n";
    AddStrings(source.string());
    UseLanguage(kLanguageGerman);
    CheckEveryAnnouncement("long translation");
    // The long lines were shown, not cut short.
    Lock(2, 0, true);
    Animate(300);
    ASSERT_TRUE(mView->IsLineShown(1));
    EXPECT_EQ(TestSupport::Std(mView->GetLine(1).GetText()), "Doppelverdrehungsmeisterschaftsabschlussrundenfinale");
    EXPECT_FALSE(mView->GetLine(1).IsTruncated());
    // The long word stays whole on one line, set smaller than the banner's own style.
    const Extent word = Glyphs(1);
    const Zazi::Text::LineLayout* layout = TextGenerator::GetInstance()->GetTextMeshLayout(mView->GetLine(1).GetMeshHandle());
    ASSERT_NE(layout, nullptr);
    // Together with the width check this proves the shrinking: on one line and within the limit,
    // the word can only fit by being set smaller. Either check alone would also pass for a word
    // that was cut or one that runs too wide.
    EXPECT_EQ(layout->mLineCount, 1u) << "the word was cut across lines";
    EXPECT_LE(word.mRight - word.mLeft, CoFervoBannerView::GetLineWidthLimit());
}

// The view watches the frenzy of a really built engine, so these tests start and end that frenzy
// and look at what the view makes of it.
class FrenzyViewTest : public TestSupport::GameSceneViewFixture {
protected:
    void SetUp() override {
        TestSupport::GameSceneViewFixture::SetUp();
        // The engine has to be built first, because the frenzy and the rules the view is given
        // belong to it.
        Build();
        mFrenzy = mEngine->GetFrenzy();
        ASSERT_NE(mFrenzy, nullptr);
        mView = std::make_unique<CoFrenzyView>(mFrenzy, mEngine->GetRules());
        // The view is made here by hand, so it must also be registered by hand for both
        // notifications. Without that, Start and End would leave the look unchanged.
        mFrenzy->AddObserver(mView.get(), 0);
        mFrenzy->AddObserver(mView.get(), 1);
        mView->Init();
        MeshManager::GetInstance()->Prepare();
        mView->Activate();
        mView->Show();
    }
    void TearDown() override {
        mView->Hide();
        mView->Deactivate();
        mView->Release();
        mView.reset();
        TestSupport::GameSceneViewFixture::TearDown();
    }

    // The thunder texture after each step of game time, until the view leaves game time.
    std::vector<std::string> Thunder(int maxTicks) {
        std::vector<std::string> shown;
        for (int tick = 0; tick < maxTicks && mView->IsRegistered(); ++tick) {
            mView->Update(0, 30);
            UI::Quad& thunder = mView->GetPiece(CoFrenzyView::kThunderLeft1);
            shown.emplace_back(thunder.IsShown() ? thunder.GetImageName().c_str() : "hidden");
        }
        return shown;
    }

    Zazi::VududaDezor::FervoFrenzy* mFrenzy = nullptr;
    std::unique_ptr<CoFrenzyView> mView;
};

// A daily challenge in its holiday look: the challenge's two images stand behind the board,
// during play and during a frenzy.
TEST_F(FrenzyViewTest, TheHolidayLookShowsTheChallengesImages) {
    using namespace Zazi::RivoriApp;
    TournamentInfo info;
    info.mTournamentMode = 2;
    DailyChallenge challenge;
    challenge.mInGameBg = "Tournaments_Background_Center.tga";
    challenge.mInGameBgFrenzy = "Battles_Background_Center.tga";
    DailyChallengeStatus status;
    // The status and the manager only point to objects on this stack. They must stay alive as long
    // as the manager has the pointers, which are taken back at the end of the test.
    status.mChallenge = &challenge;
    StatsManager* stats = StatsManager::GetInstance();
    stats->SetCurrentTournamentInfo(&info);
    stats->SetDailyChallengeStatus(&status);
    // The challenge and the mode are set before the second view is made and activated. The
    // fixture's own view was made earlier and keeps the ordinary look, so it cannot be used here.
    mSession.SetGameMode(4);
    CoFrenzyView holiday(mFrenzy, mEngine->GetRules());
    holiday.Init();
    MeshManager::GetInstance()->Prepare();
    holiday.Activate();
    EXPECT_EQ(std::string(holiday.GetPiece(CoFrenzyView::kCentre).GetImageName().c_str()), challenge.mInGameBg.c_str());
    EXPECT_EQ(std::string(holiday.GetPiece(CoFrenzyView::kFrenzyCentre).GetImageName().c_str()),
              challenge.mInGameBgFrenzy.c_str());
    holiday.Deactivate();
    holiday.Release();
    // Cleared before the locals go out of scope, since the manager outlives this test body.
    stats->SetDailyChallengeStatus(nullptr);
    stats->SetCurrentTournamentInfo(nullptr);
}

TEST_F(FrenzyViewTest, GridRowsAreShadedTowardsTheMiddle) {
    // The shade rises by 7 a row from 192 to 255 at row 9 (192 + 9 * 7), falls by 7 a row back to
    // 192 at row 18, and stays there for rows 19 and 20 instead of going lower.
    const int32_t expected[CoFrenzyView::kGridRows] = {192, 199, 206, 213, 220, 227, 234, 241, 248, 255, 248,
                                                       241, 234, 227, 220, 213, 206, 199, 192, 192, 192};
    for (int32_t row = 0; row < CoFrenzyView::kGridRows; ++row) {
        EXPECT_EQ(CoFrenzyView::GridShade(row), expected[row]) << row;
        // The shade is also looked for in the lowest byte of the colour of a real grid line, so
        // the formula and its use are both covered.
        EXPECT_EQ(mView->GetGridLine(row, 3).GetColor() & 0xFFu, static_cast<uint32_t>(expected[row])) << row;
    }
    // Row 0 starts at the matrix's right edge and each row sits one line higher.
    EXPECT_LT(mView->GetGridLine(0, 1).GetX(), mView->GetGridLine(0, 0).GetX());
    EXPECT_LT(mView->GetGridLine(5, 0).GetY(), mView->GetGridLine(4, 0).GetY());
}

TEST_F(FrenzyViewTest, ThunderRunsInThenLoopsThenOutAndTheLookFollowsTheFrenzy) {
    EXPECT_FALSE(mView->GetPiece(CoFrenzyView::kFullGlowTop).IsShown());
    mFrenzy->Start();
    ASSERT_TRUE(mFrenzy->IsActive());
    // The change of look comes with the notification itself, before any update: glow and backdrop
    // appear, the ordinary centre goes and the grid lines change their texture.
    EXPECT_TRUE(mView->GetPiece(CoFrenzyView::kFullGlowTop).IsShown());
    EXPECT_TRUE(mView->GetPiece(CoFrenzyView::kMatrixBackdrop).IsShown());
    EXPECT_FALSE(mView->GetPiece(CoFrenzyView::kCentre).IsShown());
    EXPECT_EQ(mView->GetGridLine(0, 0).GetImageName(), "MatrixFrenzyLine.tga");
    std::vector<std::string> expected;
    for (int frame = 1; frame <= 7; ++frame) expected.push_back("Thunder_InOut" + std::to_string(frame) + ".tga");
    // The loop is entered at frame 2, runs to 10 and wraps round to 1. Seven frames in and eleven
    // of the loop make the 18 updates asked for.
    for (int frame : {2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 2}) expected.push_back("Thunder_Loop" + std::to_string(frame) + ".tga");
    EXPECT_EQ(Thunder(18), expected);
    mFrenzy->End();
    ASSERT_FALSE(mFrenzy->IsActive());
    EXPECT_EQ(mView->GetGridLine(0, 0).GetImageName(), "MatrixLine.tga");
    EXPECT_FALSE(mView->GetPiece(CoFrenzyView::kMatrixBackdrop).IsShown());
    expected.clear();
    // The way out uses the same pictures backwards. That gives seven names and one hidden entry;
    // 20 updates are allowed, so any further entry would show that the view had stayed in game
    // time.
    for (int frame = 7; frame >= 1; --frame) expected.push_back("Thunder_InOut" + std::to_string(frame) + ".tga");
    expected.push_back("hidden");
    EXPECT_EQ(Thunder(20), expected) << "seven frames out, then the view leaves game time";
}

TEST_F(FrenzyViewTest, AFrenzyEndingDuringTheIntroRunsTheWholeOutro) {
    mFrenzy->Start();
    // Three updates bring the way in only to its third frame. Ending now must still begin the way
    // out at frame 7, not at 3, so the outro has the same length whenever the frenzy ends.
    Thunder(3);
    mFrenzy->End();
    EXPECT_EQ(mView->GetThunderInOutFrame(), 7);
    EXPECT_EQ(Thunder(1), std::vector<std::string>{"Thunder_InOut7.tga"});
}

TEST_F(FrenzyViewTest, WhilePausedNotificationsWaitForTheResume) {
    // Stopping the timer pauses the view but not the frenzy object, so Start below does notify the
    // view. It has to keep the notification and apply it when the timer starts again, or the look
    // would no longer match the frenzy.
    EngineMessaging::Send(kMsgActionStopTimer);
    EXPECT_TRUE(mView->IsPaused());
    mFrenzy->Start();
    EXPECT_FALSE(mView->GetPiece(CoFrenzyView::kFullGlowTop).IsShown());
    EXPECT_FALSE(mView->IsRegistered());
    EngineMessaging::Send(kMsgActionStartTimer);
    EXPECT_FALSE(mView->IsPaused());
    EXPECT_TRUE(mView->GetPiece(CoFrenzyView::kFullGlowTop).IsShown());
    EXPECT_TRUE(mView->IsRegistered());
}

// The view holds a fixed set of fireworks and a count of launches still to come. It takes game
// time only while it has launches or running fireworks.
class FireworksViewTest : public TestSupport::GameSceneViewFixture {
protected:
    void SetUp() override {
        TestSupport::GameSceneViewFixture::SetUp();
        mView = std::make_unique<CoFireworksView>();
        // BuildView comes before Init, because the single fireworks must exist before they can be
        // initialised.
        mView->BuildView();
        mView->Init();
        MeshManager::GetInstance()->Prepare();
        mView->Activate();
        mView->Show();
    }
    void TearDown() override {
        mView->Hide();
        mView->Deactivate();
        mView->Release();
        mView.reset();
        TestSupport::GameSceneViewFixture::TearDown();
    }
    int32_t Busy() const {
        int32_t busy = 0;
        // A firework that is not done counts as 1, since the bool is added as an integer.
        for (int32_t i = 0; i < CoFireworksView::kFireworks; ++i) busy += !mView->GetFirework(i)->IsDone();
        return busy;
    }
    std::unique_ptr<CoFireworksView> mView;
};

TEST_F(FireworksViewTest, TheFirstLaunchComesOnTheNextTickAndMoreWaitForFreeFireworks) {
    // Launch only sets the count; nothing burns until game time moves on. After the two ticks one
    // firework is running and 12 - 1 = 11 are left.
    mView->Launch(12);
    EXPECT_EQ(Busy(), 0);
    TickGameTime(2);
    EXPECT_EQ(Busy(), 1);
    EXPECT_EQ(mView->GetLaunchesLeft(), 11);
    const float width = static_cast<float>(Layout::GetPortraitWidth());
    const float height = static_cast<float>(Layout::GetPortraitHeight());
    int32_t mostBusy = 0;
    // The limit of 400 ticks keeps a launcher that does not finish from hanging the test. Normally
    // the loop ends when the view leaves game time.
    for (int tick = 0; tick < 400 && (mView->IsRegistered()); ++tick) {
        TickGameTime();
        mostBusy = std::max(mostBusy, Busy());
        for (int32_t i = 0; i < CoFireworksView::kFireworks; ++i) {
            UI::Quad& flash = mView->GetFirework(i)->GetFlash();
            if (!flash.IsShown()) continue;
            // Launch points are spread at random-looking places but must stay in the upper middle
            // of the screen: from 15 to 85 percent of the width and from 10 to 65 percent of the
            // height, the upper ends excluded.
            EXPECT_GE(flash.GetX(), width * 0.15f);
            EXPECT_LT(flash.GetX(), width * 0.85f);
            EXPECT_GE(flash.GetY(), height * 0.1f);
            EXPECT_LT(flash.GetY(), height * 0.65f);
        }
    }
    EXPECT_EQ(mView->GetLaunchesLeft(), 0);
    EXPECT_LE(mostBusy, CoFireworksView::kFireworks);
    EXPECT_FALSE(mView->IsRegistered()) << "leaves game time once every firework is done";
    EXPECT_EQ(Busy(), 0);
}

TEST_F(FireworksViewTest, AFireworkFlashesSparksAndEnds) {
    CoFireworksSingleView* firework = mView->GetFirework(0);
    firework->Launch(100.0f, 200.0f);
    EXPECT_TRUE(firework->GetFlash().IsShown());
    EXPECT_FALSE(firework->IsEmitting());
    // Four steps make 120 ms, just past the point where the sparks begin. Until then only the
    // flash is visible.
    for (int tick = 0; tick < 4; ++tick) firework->Step(0, 30);
    EXPECT_TRUE(firework->IsEmitting()) << "sparks from about 100 ms";
    // From here the firework is moved by game time and not by direct steps, which works because
    // Launch registered it. It must take itself out again when it is done.
    TickGameTime(20);
    EXPECT_TRUE(firework->IsDone());
    EXPECT_FALSE(firework->IsRegistered());
}

TEST_F(FireworksViewTest, LaunchingNoneOnlyJoinsGameTimeUntilTheFirstTick) {
    // Zero launches still register the view, and the first tick finds nothing to do and takes it
    // out. A caller need not treat zero as a special case.
    mView->Launch(0);
    EXPECT_TRUE(mView->IsRegistered());
    TickGameTime(2);
    EXPECT_FALSE(mView->IsRegistered());
}

TEST_F(FireworksViewTest, TheLauncherShowsItsViewOnTheFirstFiringAndAHiddenFireworkLeavesGameTime) {
    CoFireworksLauncher launcher;
    // The launcher hands the new view over to the caller, so the test holds it in a unique_ptr and
    // has to take it through the same steps as the fixture does with its own.
    std::unique_ptr<CoBaseView> made(launcher.MakeFireworks());
    auto* fireworks = dynamic_cast<CoFireworksView*>(made.get());
    ASSERT_NE(fireworks, nullptr);
    fireworks->BuildView();
    fireworks->Init();
    MeshManager::GetInstance()->Prepare();
    fireworks->Activate();
    EXPECT_FALSE(fireworks->IsShown()) << "not opened with the board";
    launcher.Launch(fireworks, 3);
    EXPECT_TRUE(fireworks->IsShown()) << "shown when first fired";
    EXPECT_EQ(fireworks->GetLaunchesLeft(), 3);
    // Anything but the fireworks view is not fired.
    CoFireworksSingleView* single = mView->GetFirework(0);
    // The launcher accepts any base view but fires only a fireworks view. A single firework passed
    // in must stay done, and its owner must not receive the four launches.
    launcher.Launch(single, 4);
    EXPECT_TRUE(single->IsDone());
    EXPECT_EQ(mView->GetLaunchesLeft(), 0);

    single->Launch(100.0f, 200.0f);
    ASSERT_TRUE(single->IsRegistered());
    single->Hide();
    EXPECT_FALSE(single->IsRegistered()) << "a hidden firework takes no more game time";
    // This view is taken down by hand before the unique_ptr deletes it, as TearDown only looks
    // after the fixture's view.
    fireworks->Hide();
    fireworks->Deactivate();
    fireworks->Release();
}

} // namespace
