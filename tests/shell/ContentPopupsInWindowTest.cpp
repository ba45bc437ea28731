// The framework's content popups in the product's window, over the main menu: rewards, the paged
// info pages, a social prompt, the small and update popups, the achievement toast, and the burst
// and falling shapes. Screenshots are written for a person to look at (test-screenshots/ in the
// build folder); the checks name what a player sees.
#include "ScreensWindowFixture.h"

#include "app/AssetMisses.h"
#include "palo/loader/CSLoader.h"
#include "palo/scene/Node.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Text.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/StatsManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageRC.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloGenericSmallPopup.h"
#include "screens/framework/PaloLayerBurstAnim.h"
#include "screens/framework/PaloLayerFallingShape.h"
#include "screens/framework/PaloPopupAchievementToast.h"
#include "screens/framework/PaloPopupForceUpdate.h"
#include "screens/framework/PaloSceneGenericRewardsPopup.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloScenePagedInfoPopup.h"
#include "screens/framework/PaloSceneSocialPopup.h"
#include "screens/framework/PaloView.h"
#include "support/PngShot.h"
#include "support/SourceTree.h"
#include "support/WaitUntil.h"

#include <GLES2/gl2.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Zazi::RivoriApp;

using ShellTest::Colour;
// The panels' gold rim.
using ShellTest::kGoldRim;

// One helper serves the five modal popups; the toast and the two effect layers are driven by hand
// further down, because their pictures need a different region, colour or moment.
class ContentPopupsInWindowTest : public ShellTest::ScreensWindowFixture {
protected:
    // Shows one popup, lets it come in, shoots it and closes it; answers the rim pixels seen.
    int ShootPopup(const std::string& name, const char* view, const std::function<void()>& show) {
        PaloSceneManager* scenes = PaloSceneManager::GetInstance();
        // The callback runs here, inside the call, so whatever it captures by reference from the
        // test is still alive while the popup is open and until it has been closed below.
        show();
        Pump(40);
        // A popup that failed to open is reported but does not stop the run: this method returns a
        // value, and gtest's ASSERT macros work only in functions returning void.
        EXPECT_TRUE(scenes->IsViewVisible(view)) << name;
        int width = 0;
        int height = 0;
        SDL_GL_GetDrawableSize(mDelegate->GetWindow(), &width, &height);
        // The count has to be taken before the popup closes. The drawable's size is used rather
        // than the window's, since the two differ on high-density displays and the shot is
        // measured in drawn pixels.
        const int rim = Shoot(name, 0, 0, width, height, kGoldRim);
        scenes->CloseTopView();
        Pump(5);
        // The next popup must start over the bare menu; one left open would lend its own rim to
        // the next count and could hide a missing panel.
        EXPECT_FALSE(scenes->HasOpenPopups()) << name;
        return rim;
    }
};

TEST_F(ContentPopupsInWindowTest, EachContentPopupShowsOverTheMenuInTheGamesLook) {
    std::vector<std::string> misses;
    // Listening starts before the scene change, so assets missed while the menu loads are
    // collected along with those of the popups.
    AssetMisses::SetListener(&HearScreenMiss, &misses);
    auto* message = new Zazi::Messaging::MessageBasicRC<1>(static_cast<intptr_t>(PaloSceneHelpers::HashString("CoverFlow")));
    Zazi::GameFoundation::GameMessaging::GetServer()->MessagePost(PaloSceneManager::kMsgChangeScene, message);
    // The change of scene is only posted above, so the test waits for it to take effect. A failure
    // ends the test here, as the later pictures all need the menu behind them.
    ASSERT_TRUE(SettleIn("CoverFlow"));
    Pump(20);
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();

    // Declared outside the lambda because the popup is handed its address: the lambda returns long
    // before the popup is drawn and closed.
    PaloGenericRewardList rewards;
    EXPECT_GT(ShootPopup("content-1-rewards.png", PaloSceneGenericRewardsPopup::kViewName, [&] {
                  // Three rewards of different kinds go into one list, for example kind 1 with
                  // quantity 2500; the title and info text are the same for each.
                  for (auto [kind, quantity] : {std::pair{1, 2500}, std::pair{2, 3}, std::pair{3, 5}}) {
                      auto* reward = new PaloGenericRewardInfo();
                      reward->mKind = kind;
                      reward->mQuantity = quantity;
                      reward->mTitle = "Rewards";
                      reward->mInfo = "Your prize for the week";
                      rewards.push_back(reward);
                  }
                  scenes->ShowViewByName(PaloSceneGenericRewardsPopup::kViewName, &rewards);
              }),
              2000)
        << "the panel's gold rim shows";

    // The three pages differ in their pictures: the first has a list of three frames, the second a
    // single image, and the third only a title, so pages lacking optional fields are parsed too.
    const std::string pages = R"({"Pages":[{"Title":"Drop the pieces","Description":"Move and turn the falling piece so that it fills a row. A full row clears.",
        "Gif":[{"ImageName":"Scene_PagedInfo/Page_Drop_1.png"},{"ImageName":"Scene_PagedInfo/Page_Drop_2.png"},{"ImageName":"Scene_PagedInfo/Page_Drop_3.png"}]},
        {"Title":"Clear rows","ImageName":"Scene_PagedInfo/Page_Board.png"},{"Title":"Score"}],"TitleString":"What's new"})";
    // Each char is widened to one UTF-16 unit, which is right only while the text stays plain
    // ASCII; a multi-byte UTF-8 character would come out as several wrong ones.
    const std::u16string wide(pages.begin(), pages.end());
    // The container has to be in the store before the popup is shown, since the popup receives no
    // text, only the WhatsNew value carried in the pointer argument. That pointer is a number and
    // must not be dereferenced.
    JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(wide.c_str(), u"WhatsNew"));
    EXPECT_GT(ShootPopup("content-2-paged-info.png", PaloScenePagedInfoPopup::kViewName,
                         [&] { scenes->ShowViewByName(PaloScenePagedInfoPopup::kViewName, reinterpret_cast<void*>(intptr_t{WhatsNew})); }),
              2000);

    EXPECT_GT(ShootPopup("content-3-social-rate.png", PaloSceneSocialPopup::kViewName, [&] {
                  auto* record = new PaloSocialPopUpInfo();
                  record->type = SocialPopupType::RateApp;
                  record->title = "Enjoying the game?";
                  record->image = "Common/Coin_Medium.png";
                  record->imageResourceType = 1;
                  record->infoText = "Tell others what you think";
                  record->primaryButtonText = "Rate";
                  record->secondaryButtonText = "Later";
                  scenes->ShowViewByName(PaloSceneSocialPopup::kViewName, record);
              }),
              2000);

    EXPECT_GT(ShootPopup("content-4-small.png", PaloGenericSmallPopup::kViewName, [&] {
                  auto* info = new PaloGenericSmallPopupInfo();
                  info->mTitle = "Leave the game?";
                  info->mTitleIsRaw = true;
                  info->mDescription = "Your progress in this game is lost.";
                  info->mDescriptionIsRaw = true;
                  info->mOkText = "Leave";
                  info->mOkIsRaw = true;
                  info->mCancelText = "Stay";
                  info->mCancelIsRaw = true;
                  // Two buttons, matching the OK and cancel texts set above.
                  info->mButtonCount = 2;
                  info->mCloseMessageId = 0;
                  scenes->ShowViewByName(PaloGenericSmallPopup::kViewName, info);
              }),
              1000);

    EXPECT_GT(ShootPopup("content-5-update.png", PaloPopupForceUpdate::kViewName,
                         [&] { scenes->ShowViewByName(PaloPopupForceUpdate::kViewName, nullptr); }),
              1000);

    Goal goal;
    goal.mName = "Clear 100 rows";
    PrizeInstance prize;
    prize.mAmount = 250;
    goal.mPrizes.push_back(prize);
    GoalStatus progress;
    // The status points at the goal and the toast's record points at the status, so both locals
    // have to outlive the toast; it is closed below while they are still in scope.
    progress.mGoal = &goal;
    scenes->ShowViewByName(PaloPopupAchievementToast::kViewName, new AchievementToastInfo{false, AchievementToastInfo::kKindAchievement, &progress});
    Pump(30);
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(mDelegate->GetWindow(), &width, &height);
    // Counting starts at half the height, so with a drawable 960 pixels high it begins at row 480.
    // Rim pixels elsewhere do not count, and a banner that never came in fails.
    EXPECT_GT(Shoot("content-6-toast.png", 0, height / 2, width, height, kGoldRim), 1000) << "the banner has slid down into the top half";
    scenes->CloseTopView();
    Pump(5);

    // The burst mid-way over the falling shapes.
    auto* shapes = dynamic_cast<PaloLayerFallingShape*>(palo2d::CSLoader::createNode(PaloLayerFallingShape::kSceneFile));
    // The cast gives null both when nothing was loaded and when the node is of another class;
    // either way the calls below would dereference null, so the test stops.
    ASSERT_NE(shapes, nullptr);
    scenes->AddToRootScene(shapes, "Near");
    // These layers are not opened by name through the scene manager, so the test makes the
    // life-cycle calls itself, here and at the end.
    shapes->LoadMembers();
    shapes->AttachToScene();
    auto* burst = dynamic_cast<PaloLayerBurstAnim*>(palo2d::CSLoader::createNode(PaloLayerBurstAnim::kSceneFile));
    ASSERT_NE(burst, nullptr);
    burst->setPosition(palo2d::Vec2(320, 480));
    scenes->AddToRootScene(burst, "Near");
    burst->LoadMembers();
    // Frames follow the wall clock, which a sanitizer build slows: both layers are held at a
    // frame of their own for the picture.
    shapes->GetTimeline()->gotoFrameAndPause(40);
    // Pausing comes after Play, so that the burst is left standing at frame 9 whatever Play has
    // set running.
    burst->Play(PaloLayerBurstAnim::kModeOnce);
    burst->GetTimeline()->gotoFrameAndPause(9);
    Pump(2);
    // The rays have their own colour, so this count does not look for the rim; width and height
    // are still those read for the toast.
    EXPECT_GT(Shoot("content-7-burst.png", 0, 0, width, height, Colour{255, 214, 130}), 500) << "the burst's golden rays";
    // The unload calls come before removal from the parent, which may release the last reference
    // and leave the pointer dangling.
    shapes->OnViewHidden();
    shapes->OnViewUnload();
    shapes->removeFromParentAndCleanup(true);
    burst->OnViewUnload();
    burst->removeFromParentAndCleanup(true);
    // The listener holds the address of a local vector, so it is detached before the test returns.
    AssetMisses::SetListener(nullptr, nullptr);
    // The message is evaluated only when the check fails, that is when the list has an entry, so
    // front() is never called on an empty vector.
    EXPECT_TRUE(misses.empty()) << misses.front();
}

} // namespace
