#pragma once
// The level ladder's two widgets. Levels are grouped in cards of ten (card 0 holds levels 1 to
// 10). A card shows its skill stage's title and first level, a trophy crown and a completed,
// current or locked look; a step shows one level number, completed, current or locked.
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class ImageView;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

// The look a card or a step takes against the player's place on the ladder.
enum class LevelLadderState { kCompleted, kCurrent, kLocked };

class PaloLayerLevelCard : public PaloScreenWidget<PaloLayerLevelCard> {
public:
    static constexpr const char* kSceneFile = "Common/Layer_Level_Card.csb";

    static bool IsRegistered();
    // The card of the player's level: levels 1 to 10 are card 0.
    static int32_t CurrentCard(int32_t levelIndex) { return levelIndex < 0 ? 0 : levelIndex / 10; }
    static LevelLadderState StateOf(int32_t card, int32_t currentCard);
    // The crown's sprite frame, "Common/LevelProgressionTrophy<card + 1>_Complete.png" or "_Locked".
    static kelvstl::string CrownFrame(int32_t card, LevelLadderState state);

    void LoadMembers() override;
    void OnViewUnload() override;
    void Setup(int32_t card);

private:
    palo2d::ui::Text* mTitle = nullptr;
    palo2d::ui::Text* mLevelStart = nullptr;
    palo2d::ui::ImageView* mCrown = nullptr;
};

class PaloLayerLevelProgress : public PaloScreenWidget<PaloLayerLevelProgress> {
public:
    static constexpr const char* kSceneFile = "Common/Layer_LevelProgress.csb";

    static bool IsRegistered();
    // Level numbers count from 1; the index from 0.
    static LevelLadderState StateOf(int32_t level, int32_t levelIndex);

    void LoadMembers() override;
    void OnViewUnload() override;
    void SetLevel(int32_t level);
    int32_t GetLevel() const { return mLevelNumber; }

private:
    palo2d::ui::Text* mLevel = nullptr;
    int32_t mLevelNumber = 0;
};

} // namespace Zazi::RivoriApp
