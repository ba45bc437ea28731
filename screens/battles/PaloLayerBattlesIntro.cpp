/*
 * Binds the two sides of the versus panel, fills them from the active battle's two records and
 * runs the intro timeline. LoadMembers has to run first: the other steps work on what it bound,
 * and it clears the owner scene, so the scene must be set after it. PlayIntro hooks the timeline's
 * end to OnIntroFinished, which places the panels and then asks the owner scene whether the game
 * may start.
 */
#include "screens/battles/PaloLayerBattlesIntro.h"

#include "screens/framework/PaloSceneHelpers.h"
#include "board/Layout.h"
#include "game/core/GameSession.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "profile/player/UserProfile.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/battles/Battle.h"
#include "screens/battles/BattleSceneParts.h"
#include "screens/battles/PaloLayerBattlesElement.h"
#include "screens/hud/PaloSceneGame.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerBattlesIntro);

namespace {

// A missing session counts as not being in battles mode.
bool IntroInBattleMode() {
    RivoriCore::GameSession* session = UserProfile::GetInstance()->GetGameSession();
    return session && session->GetGameMode() == PaloLayerBattlesIntro::kGameModeBattles;
}

// The image of a profile-picture item nested in the layer.
palo2d::ui::ImageView* IntroPicture(palo2d::Node* root, const char* itemName) {
    auto* item = FindBattlePart<palo2d::Node>(root, itemName, PaloLayerBattlesIntro::kSceneFile);
    return item ? FindBattlePart<palo2d::ui::ImageView>(item, "Image_ProfilePic", PaloLayerBattlesIntro::kSceneFile) : nullptr;
}

void IntroFillSide(palo2d::ui::ImageView* picture, palo2d::ui::Text* name, const BattleRecord& record) {
    PaloSceneHelpers::LoadPlayerPicture(picture, GetBattleRecordPicturePath(record));
    if (name) name->setString(record.GetDisplayName(), true);
}

} // namespace

PaloLayerBattlesIntro::~PaloLayerBattlesIntro() { ReleaseBattleTimeline(mTimeline); }

bool PaloLayerBattlesIntro::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerBattlesIntro.className.empty(); }

void PaloLayerBattlesIntro::LoadMembers() {
    mOwnerScene = nullptr;
    if (!IntroInBattleMode()) return;
    mYouPanel = FindBattlePart<palo2d::ui::Layout>(this, "Panel_You", kSceneFile);
    mYouPicture = IntroPicture(this, "FileNode_You");
    mYouName = FindBattlePart<palo2d::ui::Text>(this, "Text_PlayerName_You", kSceneFile);
    mOpponentPanel = FindBattlePart<palo2d::ui::Layout>(this, "Panel_Opponent", kSceneFile);
    mOpponentPicture = IntroPicture(this, "FileNode_Opponent");
    mOpponentName = FindBattlePart<palo2d::ui::Text>(this, "Text_PlayerName_Opponent", kSceneFile);
    // Lets go of the timeline from an earlier load before the pointer is overwritten.
    ReleaseBattleTimeline(mTimeline);
    mTimeline = LoadBattleTimeline(kSceneFile);
}

void PaloLayerBattlesIntro::OnViewUnload() {
    ReleaseBattleTimeline(mTimeline);
    PaloScreenWidget::OnViewUnload();
    mYouPanel = mOpponentPanel = nullptr;
    mYouPicture = mOpponentPicture = nullptr;
    mYouName = mOpponentName = nullptr;
    mOwnerScene = nullptr;
}

void PaloLayerBattlesIntro::AttachToScene() {
    // Without an active battle both sides keep what the scene file put there.
    if (!IntroInBattleMode() || !ActiveBattle) return;
    IntroFillSide(mYouPicture, mYouName, ActiveBattle->mMyBattleRecord);
    IntroFillSide(mOpponentPicture, mOpponentName, ActiveBattle->mOppBattleRecord);
}

void PaloLayerBattlesIntro::OnViewShown() {
    if (IntroInBattleMode()) PlayBattleSound(kStartSound);
}

bool PaloLayerBattlesIntro::PlayIntro() {
    // Outside the battles mode nothing was bound: there is no intro to play.
    if (!mTimeline) return false;
    // On false no finish callback is set, so this call will not lead to the start message.
    if (!PlayBattleAnimation(mTimeline, this, kAnimIntro, false, kSceneFile)) return false;
    mTimeline->setAnimationStartedCallback([](kelvstl::string) {});
    mTimeline->setAnimationFinishedCallback([this](kelvstl::string name) { OnIntroFinished(name); });
    return true;
}

void PaloLayerBattlesIntro::OnIntroFinished(const kelvstl::string& name) {
    // The callback is handed the name of whichever animation ended; only the intro's end may move
    // the panels.
    if (name != kAnimIntro) return;
    const float width = static_cast<float>(Layout::GetPortraitWidth());
    const float height = static_cast<float>(Layout::GetPortraitHeight());
    // Turns a distance measured from the top into a y counted from the bottom. With a height of
    // 1000, a matrix edge at 700 and a scaled margin of 13, y is 1000 - 700 - 13 = 287.
    const float y = height - static_cast<float>(Layout::GetBelowMatrixY()) - Layout::ApplyContentScale(kPanelMargin);
    if (mYouPanel) mYouPanel->setPosition(palo2d::Vec2(0.0f, y));
    if (mOpponentPanel) mOpponentPanel->setPosition(palo2d::Vec2(width, y));
    // The panels move even without an owner scene, but then no start message goes out. When the
    // scene answers false, the message is not sent from here either.
    if (mOwnerScene && mOwnerScene->ReleaseBattleIntroEnd()) {
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(kMsgStartBattleGame);
    }
}

} // namespace Zazi::RivoriApp
