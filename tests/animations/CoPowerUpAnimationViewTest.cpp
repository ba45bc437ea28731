// The animation factory's tables over a real engine built from the shipped game data.
#include "animations/BasePowerUpAnimationView.h"
#include "animations/CoPowerUpAnimationView.h"
#include "animations/views/AmplifierAnimationView.h"
#include "animations/views/BlockadeAnimationView.h"
#include "animations/views/BombAnimationView.h"
#include "animations/views/ChimeAnimationView.h"
#include "animations/views/Crusher8x8AnimationView.h"
#include "animations/views/MotavoAnimationView.h"
#include "animations/views/PowerUpClearAnimationView.h"
#include "animations/views/PowerUpHUDView.h"
#include "app/DeviceInfo.h"
#include "app/RuntimeFeatureSet.h"
#include "board/Layout.h"
#include "game/core/EngineMessages.h"
#include "game/powerups/FervoHelperManager.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/MatrixAnimatorManager.h"
#include "game/powerups/WildCardBag.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "support/BuiltEngineFixture.h"
#include "support/FakeAnimator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Zazi::RivoriApp::CoPowerUpAnimationView;
using Zazi::VududaDezor::MatrixAnimatorDetails;

// A case equips its power-ups first and calls Make afterwards, because Make builds the engine and
// then the factory from what the session holds at that moment.
class CoPowerUpAnimationViewTest : public TestSupport::BuiltEngineFixture {
protected:
    void SetUp() override {
        // The default screen, whatever an earlier case of the program left behind.
        Zazi::RivoriApp::DeviceInfo::SetDisplaySize(Zazi::RivoriApp::DeviceInfo::kDefaultDisplayWidth,
                                                    Zazi::RivoriApp::DeviceInfo::kDefaultDisplayHeight);
        // The feature set is a singleton that outlives a case. It is dropped after the size is
        // set, so nothing it worked out for another screen carries over.
        Zazi::RivoriApp::RuntimeFeatureSet::DestroyInstance();
        TestSupport::BuiltEngineFixture::SetUp();
    }
    void TearDown() override {
        // The factory is null when a case has already released it, as the loop over the game modes
        // does. Otherwise it is deactivated, released and deleted before the base TearDown,
        // because it was built on the engine's pointer.
        if (mFactory) {
            mFactory->Deactivate();
            mFactory->Release();
            mFactory.reset();
        }
        TestSupport::BuiltEngineFixture::TearDown();
        // The wild card case loads a profile and adds unlocks to it. Without this they would still
        // be there for the next case in the same program.
        Zazi::RivoriApp::UserProfile::DestroyInstance();
    }
    // Puts a power-up into a slot of the session. A failed ASSERT here returns from this helper
    // alone: the calling case goes on, with the failure recorded.
    void Equip(int32_t slot, int32_t powerUpType) {
        Zazi::VududaDezor::FervoHelper* helper =
            Zazi::RivoriApp::FervoHelperManager::GetInstance()->FindPowerUp(powerUpType);
        ASSERT_NE(helper, nullptr) << "power-up " << powerUpType;
        ASSERT_TRUE(mSession.SetChosenPowerUp(helper, slot));
    }
    // The finisher is equipped between Build and the making of the factory, since the engine must
    // exist to hold it and the factory must find it there. The cases pass -1 for no finisher.
    void Make(int32_t finisher) {
        Build();
        mEngine->GetEndSequence().EquipFinisher(finisher);
        mFactory = std::make_unique<CoPowerUpAnimationView>(mEngine.get(), nullptr);
        mFactory->Init();
        mFactory->Activate();
    }
    // The names keep the order of the factory's children, so comparing the whole list checks the
    // order of the views as well as their presence.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (auto* child : mFactory->GetChildren()) names.push_back(NameOf(child));
        return names;
    }

    // The built views by their class.
    static std::string NameOf(Zazi::RivoriApp::CoBaseView* view) {
        namespace RA = Zazi::RivoriApp;
        // The casts try known classes first. Other views fall through to the name they give as
        // game time parts, and what is neither, a null pointer included, becomes a question mark.
        if (dynamic_cast<RA::BombAnimationView*>(view)) return "BombAnimationView";
        if (dynamic_cast<RA::AmplifierAnimationView*>(view)) return "AmplifierAnimationView";
        if (dynamic_cast<RA::BlockadeAnimationView*>(view)) return "BlockadeAnimationView";
        if (dynamic_cast<RA::ChimeAnimationView*>(view)) return "ChimeAnimationView";
        if (dynamic_cast<RA::Crusher8x8AnimationView*>(view)) return "Crusher8x8AnimationView";
        if (dynamic_cast<RA::PowerUpHUDView*>(view)) return "PowerUpHUDView";
        if (dynamic_cast<RA::PowerUpClearAnimationView*>(view)) return "PowerUpClearAnimationView";
        // The views of the game's own events say their names through game time.
        if (auto* timed = dynamic_cast<Zazi::GameFoundation::GameTimeControlled*>(view)) return timed->GetName();
        return "?";
    }
    // Gives the first child that is a row view, or null when the factory made none, which is the
    // expected result on a screen without room.
    Zazi::RivoriApp::PowerUpHUDView* FindHud() const {
        for (auto* child : mFactory->GetChildren()) {
            if (auto* hud = dynamic_cast<Zazi::RivoriApp::PowerUpHUDView*>(child)) return hud;
        }
        return nullptr;
    }

    std::unique_ptr<CoPowerUpAnimationView> mFactory;
};

TEST_F(CoPowerUpAnimationViewTest, TheGameGetsItsFixedViewsThenOnePerEquippedPowerUpThenItsFinisher) {
    // Slots 1 and 2 are filled and slot 0 is left empty on purpose, so that a view or an id made
    // from the slot number would show up as an error.
    Equip(1, 4);
    Equip(2, 12);
    Make(7);
    // Eleven names: six views of the game itself, the clear view, the row view, one view each for
    // types 4 and 12 in slot order, and the view of finisher 7.
    const std::vector<std::string> expected = {
        "LineClearAnimationView",    "MultiplierAnimationView", "TimeUpAnimationView",
        "TopOutAnimationView",       "ScoringAnimationView",    "LastHurrahAnimationView",
        "PowerUpClearAnimationView", "PowerUpHUDView",          "BombAnimationView",
        "AmplifierAnimationView",    "BirthdayCakeAnimationView"};
    // Guards the list below: with a top size of 0 the row view is left out, and the comparison
    // would fail for a reason that has nothing to do with the order.
    ASSERT_NE(Zazi::RivoriApp::Layout::GetTopHudSize(), 0) << "the default screen has room for the power-up row";
    EXPECT_EQ(Names(), expected) << "the clear view comes before the first equipped slot's view, here slot 1";
    Zazi::RivoriApp::PowerUpHUDView* hud = FindHud();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetPowerUpCount(), 2);
    EXPECT_EQ(hud->GetPowerUpId(0), 4) << "the ids are packed without the empty slot 0";
    EXPECT_EQ(hud->GetPowerUpId(1), 12);
    EXPECT_NE(mFactory->FindView(MatrixAnimatorDetails::kKindPowerUp, 4), nullptr);
    EXPECT_NE(mFactory->FindView(MatrixAnimatorDetails::kKindFinisher, 7), nullptr);
    // The collection view answers under a category of its own, no effect's kind, with type 0.
    using Zazi::RivoriApp::PowerUpClearAnimationView;
    EXPECT_NE(dynamic_cast<PowerUpClearAnimationView*>(mFactory->FindView(PowerUpClearAnimationView::kCategory, 0)), nullptr);
    // The factory's Init has to reach the children it makes. None of them is initialised by the
    // test.
    for (auto* child : mFactory->GetChildren()) EXPECT_TRUE(child->IsInitialised());
}

TEST_F(CoPowerUpAnimationViewTest, ModesLeaveOutTheScoringOrTheFinisherView) {
    struct Case {
        int32_t mode;
        bool scoring;
        bool finisher;
    };
    // Finisher 7 is equipped in all three cases, so its missing view in mode 4 comes from the mode
    // alone. In the same way the scoring view is missing in mode 5 only.
    for (const Case& c : {Case{0, true, true}, Case{4, true, false}, Case{5, false, true}}) {
        mSession.SetGameMode(c.mode);
        Make(7);
        const std::vector<std::string> names = Names();
        EXPECT_EQ(std::count(names.begin(), names.end(), "ScoringAnimationView"), c.scoring ? 1 : 0) << c.mode;
        EXPECT_EQ(std::count(names.begin(), names.end(), "BirthdayCakeAnimationView"), c.finisher ? 1 : 0) << c.mode;
        EXPECT_EQ(std::count(names.begin(), names.end(), "PowerUpClearAnimationView"), 0) << "nothing equipped";
        // The factory goes at the end of each pass, because the next Make builds the engine first
        // and replaces the factory afterwards. The old one would otherwise outlive the engine it
        // points to.
        mFactory->Deactivate();
        mFactory->Release();
        mFactory.reset();
    }
}

TEST_F(CoPowerUpAnimationViewTest, TypesWithoutAViewMakeNothingAndSiblingTypesShareAView) {
    Make(-1);
    // The count is taken before the failing calls and compared after them, so a view that was
    // added as a child although null was returned would be noticed.
    const size_t before = mFactory->GetChildren().size();
    for (int32_t type : {9, 14, 15, 22, 40, -1}) EXPECT_EQ(mFactory->MakePowerUpView(type), nullptr) << type;
    // These two types are built from a scene. When it cannot be loaded the result is null and no
    // layer stays behind in the factory.
    for (int32_t type : {38, 39}) EXPECT_EQ(mFactory->MakePowerUpView(type), nullptr) << "scene " << type;
    EXPECT_EQ(mFactory->GetLayerCount(), 0u) << "a scene that cannot load adds no layer";
    EXPECT_EQ(mFactory->MakeFinisherView(9, false), nullptr);
    EXPECT_EQ(mFactory->GetChildren().size(), before);
    auto name = [](Zazi::RivoriApp::BasePowerUpAnimationView* view) { return NameOf(view); };
    EXPECT_EQ(name(mFactory->MakePowerUpView(1)), name(mFactory->MakePowerUpView(18)));
    // Types 13 and 21 give the same class. The view made for 13 is then offered an animator of
    // type 21, which an exact comparison of the type would refuse.
    auto* motavo = dynamic_cast<Zazi::RivoriApp::MotavoAnimationView*>(mFactory->MakePowerUpView(13));
    auto* sibling = dynamic_cast<Zazi::RivoriApp::MotavoAnimationView*>(mFactory->MakePowerUpView(21));
    ASSERT_NE(motavo, nullptr);
    ASSERT_NE(sibling, nullptr);
    TestSupport::FakeAnimator second(MatrixAnimatorDetails::kKindPowerUp, 21);
    EXPECT_TRUE(motavo->Accepts(&second)) << "either view takes either type";
}

TEST_F(CoPowerUpAnimationViewTest, AFinisherBoughtLateIsAddedOnlyWhenNoneIsEquipped) {
    Make(-1);
    const size_t before = mFactory->GetChildren().size();
    int32_t finisher = 5;
    // The payload is a pointer to the finisher's number. The message goes over the engine's
    // server, so the factory must be active to hear it.
    Zazi::RivoriCore::EngineMessaging::Send(Zazi::RivoriCore::kMsgFinisherDeployBegins, &finisher);
    ASSERT_EQ(mFactory->GetChildren().size(), before + 1);
    // A late view is appended, so it is the last child. It missed the Init and Activate that Make
    // ran, and the factory has to make up for both.
    Zazi::RivoriApp::CoBaseView* late = mFactory->GetChildren().back();
    EXPECT_TRUE(late->IsInitialised());
    EXPECT_TRUE(late->IsActivated()) << "a late view is started at once";

    // With finisher 5 now equipped, the same message must add nothing: the count stays at before
    // plus one.
    mEngine->GetEndSequence().EquipFinisher(5);
    Zazi::RivoriCore::EngineMessaging::Send(Zazi::RivoriCore::kMsgFinisherDeployBegins, &finisher);
    EXPECT_EQ(mFactory->GetChildren().size(), before + 1) << "an equipped finisher keeps its view";
}

TEST_F(CoPowerUpAnimationViewTest, AWildCardMakesTheViewsOfThePicksTheEngineDrawsWhenTheGameStarts) {
    // The player, as the application makes and loads it at start-up.
    Zazi::RivoriApp::UserProfile::GetInstance()->LoadSettings();
    Zazi::RivoriApp::NetworkUserProfile* record = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
    ASSERT_NE(record, nullptr);
    // Three unlocked power-ups (quake's neighbours: lasers, bomb, meteor) and no others owned.
    for (int32_t uId : {103, 104, 105}) record->AddUnlock(uId);
    // Type 26 is the wild card. It is equipped before the engine is built, but its picks stay at
    // -1 until the game starts.
    Equip(0, 26);
    Make(-1);
    const size_t built = mFactory->GetChildren().size();
    EXPECT_EQ(mSession.GetWildcardPowerUpId(0), -1) << "nothing is drawn before the game's seed is known";
    // The start hands over the seed. The picks are drawn during this call and the factory adds
    // their views before it returns, so the names can be read straight away.
    mEngine->StartGame(4711u);
    const std::vector<std::string> names = Names();
    const auto wildCard = std::find(names.begin(), names.end(), "WildCardAnimationView");
    ASSERT_NE(wildCard, names.end());
    int picks = 0;
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t id = mSession.GetWildcardPowerUpId(i);
        EXPECT_EQ(mEngine->GetAnimatorManager()->GetWildCardBag()->GetEntry(i), id) << "the engine's option " << i;
        // A negative id marks a pick that was not drawn. It is skipped here, and the count of
        // three below makes sure that none was skipped.
        if (id < 0) continue;
        ++picks;
        Zazi::RivoriApp::BasePowerUpAnimationView* view = mFactory->FindView(MatrixAnimatorDetails::kKindPowerUp, id);
        ASSERT_NE(view, nullptr) << "pick " << i << ": " << id;
        EXPECT_TRUE(view->IsInitialised() && view->IsActivated()) << "a pick's view is started at once";
        // The wild card must not draw itself, or its pick would lead to another wild card.
        EXPECT_NE(id, 26);
    }
    EXPECT_EQ(picks, 3) << "the three unlocked power-ups";
    EXPECT_EQ(mFactory->GetChildren().size(), built + 3u);
    // A second start of the same game makes no view twice.
    mEngine->StartGame(4711u);
    // The views found at the first start serve again at the second, so the total stays at built
    // plus three and does not grow to built plus six.
    EXPECT_EQ(mFactory->GetChildren().size(), built + 3u);
}

TEST_F(CoPowerUpAnimationViewTest, AScreenWithoutRoomForThePowerUpRowGetsNoRowView) {
    // A short wide screen leaves no room between the top bar and the matrix.
    Zazi::RivoriApp::DeviceInfo::SetDisplaySize(640, 700);
    Zazi::RivoriApp::RuntimeFeatureSet::DestroyInstance();
    // Read while the small screen is in force. Both results are kept in locals and the default
    // screen is put back before the assertions on them, so a failed ASSERT below cannot leave the
    // small screen to later cases.
    const bool noRoom = Zazi::RivoriApp::Layout::GetTopHudSize() == 0;
    Equip(0, 6);
    Make(-1);
    const bool made = FindHud() != nullptr;
    Zazi::RivoriApp::DeviceInfo::SetDisplaySize(Zazi::RivoriApp::DeviceInfo::kDefaultDisplayWidth,
                                                Zazi::RivoriApp::DeviceInfo::kDefaultDisplayHeight);
    Zazi::RivoriApp::RuntimeFeatureSet::DestroyInstance();
    ASSERT_TRUE(noRoom) << "the screen of this case must leave no room";
    EXPECT_FALSE(made);
    // The missing row does not cost the power-up its own view: type 6 still gets one.
    EXPECT_NE(mFactory->FindView(MatrixAnimatorDetails::kKindPowerUp, 6), nullptr);
}

} // namespace

namespace {

TEST_F(CoPowerUpAnimationViewTest, EveryFinisherTheHeadlessGamePlaysHasAViewThatTakesItsRequest) {
    Make(-1);
    for (int32_t finisher : {0, 3, 4, 5, 6, 7}) {
        Zazi::RivoriApp::BasePowerUpAnimationView* view = mFactory->MakeFinisherView(finisher, false);
        ASSERT_NE(view, nullptr) << finisher;
        TestSupport::FakeAnimator request(MatrixAnimatorDetails::kKindFinisher, finisher);
        EXPECT_TRUE(view->Accepts(&request)) << finisher;
        // The same number under the other kind must be refused. Finisher 0 and power-up 0, for
        // example, are different effects, and a view that compared the number alone would take
        // both.
        TestSupport::FakeAnimator other(MatrixAnimatorDetails::kKindPowerUp, finisher);
        EXPECT_FALSE(view->Accepts(&other)) << finisher;
    }
}

} // namespace
