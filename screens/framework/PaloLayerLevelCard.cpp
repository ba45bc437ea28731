/*
 * Fills the level ladder's cards and steps from the player's current level index. Setup and
 * SetLevel each work out a completed, current or locked state, play the scene animation for it and
 * then write the texts. Both read the index at the moment of the call, so a widget already filled
 * keeps its old look after a level-up until it is filled again. LoadMembers has to run first,
 * since a text or crown that was not found is skipped.
 */
#include "screens/framework/PaloLayerLevelCard.h"

#include "app/AssetMisses.h"
#include "app/TextFormatting.h"
#include "palo/scene/SpriteFrameCache.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Text.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/NetworkUserProfile.h"
#include "screens/framework/PaloSceneHelpers.h"

#include <string>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerLevelCard);
PALO_SCREEN_READER(PaloLayerLevelProgress);

namespace {

// Without a player profile the index is 0, which makes card 0 and level 1 the current ones.
int32_t LadderLevelIndex() {
    NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile();
    return player ? player->GetLevelIndex() : 0;
}

const char* CardAnimation(LevelLadderState state) {
    switch (state) {
    case LevelLadderState::kCompleted: return "animation_CompletedState";
    case LevelLadderState::kCurrent: return "animation_CurrentState";
    case LevelLadderState::kLocked: break;
    }
    // The locked look is also the fallback for a value outside the enum, so the caller gets a
    // valid name in every case.
    return "animation_LockedState";
}

const char* StepAnimation(LevelLadderState state) {
    switch (state) {
    case LevelLadderState::kCompleted: return "animation_Completed";
    case LevelLadderState::kCurrent: return "animation_Current";
    case LevelLadderState::kLocked: break;
    }
    return "animation_Locked";
}

} // namespace

bool PaloLayerLevelCard::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerLevelCard.className.empty(); }
bool PaloLayerLevelProgress::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerLevelProgress.className.empty(); }

// With level index 14 the current card is 14 / 10 = 1: card 0 is completed, card 1 current and
// card 2 locked.
LevelLadderState PaloLayerLevelCard::StateOf(int32_t card, int32_t currentCard) {
    if (card < currentCard) return LevelLadderState::kCompleted;
    return card == currentCard ? LevelLadderState::kCurrent : LevelLadderState::kLocked;
}

kelvstl::string PaloLayerLevelCard::CrownFrame(int32_t card, LevelLadderState state) {
    // A current card wears the locked crown too; the crown changes only once the whole card is
    // behind the player.
    const char* look = state == LevelLadderState::kCompleted ? "_Complete.png" : "_Locked.png";
    // Cards count from 0 and the image names from 1: card 2, completed, gives
    // "Common/LevelProgressionTrophy3_Complete.png".
    return kelvstl::string("Common/LevelProgressionTrophy") + std::to_string(card + 1).c_str() + look;
}

void PaloLayerLevelCard::LoadMembers() {
    mTitle = FindMember<palo2d::ui::Text>("Text_Title");
    mLevelStart = FindMember<palo2d::ui::Text>("Text_LevelStart");
    mCrown = FindMember<palo2d::ui::ImageView>("ImageCrown");
    LoadTimeline(kSceneFile);
}

void PaloLayerLevelCard::OnViewUnload() {
    mTitle = mLevelStart = nullptr;
    mCrown = nullptr;
    PaloScreenWidget::OnViewUnload();
}

void PaloLayerLevelCard::Setup(int32_t card) {
    const LevelLadderState state = StateOf(card, CurrentCard(LadderLevelIndex()));
    PlayAnimation(CardAnimation(state), 0);
    if (mCrown) {
        // A card past the drawn crowns would keep an empty frame without a word: it is reported.
        const kelvstl::string crown = CrownFrame(card, state);
        if (palo2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(crown)) {
            mCrown->loadTexture(crown, palo2d::ui::Widget::TextureResType::PLIST);
        } else {
            AssetMisses::Report(AssetMisses::Kind::kScenePart, crown.c_str(), -1);
        }
    }
    Profile::LevelingManager* leveling = Profile::LevelingManager::GetInstance();
    if (mTitle) mTitle->setString(leveling->GetSkillStageName(card), false);
    // The header is translated data: its one conversion takes the stage's first level.
    if (mLevelStart) {
        // The text is already formatted here, so it is set as raw, unlike the stage name above.
        mLevelStart->setString(FormatCheckedTemplate("STRID_CORE_OPENGRAPH_LEVEL_UP_HEADER", "Level %d", {leveling->GetSkillStageMinLevel(card)}),
                               true);
    }
}

// The index counts from 0, so it equals the number of levels done: with index 14, levels 1 to 14
// are completed, 15 is current and 16 is locked.
LevelLadderState PaloLayerLevelProgress::StateOf(int32_t level, int32_t levelIndex) {
    if (level <= levelIndex) return LevelLadderState::kCompleted;
    return level == levelIndex + 1 ? LevelLadderState::kCurrent : LevelLadderState::kLocked;
}

void PaloLayerLevelProgress::LoadMembers() {
    mLevel = FindMember<palo2d::ui::Text>("Text_Level");
    LoadTimeline(kSceneFile);
}

void PaloLayerLevelProgress::OnViewUnload() {
    mLevel = nullptr;
    PaloScreenWidget::OnViewUnload();
}

void PaloLayerLevelProgress::SetLevel(int32_t level) {
    // Kept before any widget is touched, so GetLevel answers even when the scene has no text.
    mLevelNumber = level;
    PlayAnimation(StepAnimation(StateOf(level, LadderLevelIndex())), 0);
    if (mLevel) mLevel->setString(PaloSceneHelpers::FormatNumberWithSeparator(level, 1), true);
}

} // namespace Zazi::RivoriApp
