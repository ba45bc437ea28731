#pragma once
// The developer popup that shows one battle field by field ("PaloSceneBattleDebugMenu"): its id,
// kind and flags, then for the player's own side ("My...") and the opponent's ("Opp...") the
// identity, picture, numbers and flags. Each value goes into the label named after its field, so
// the scene file decides which fields appear; a label the file lacks is skipped (and reported as
// the scene's miss). The popup is
// opened with the battle as its user data (the cheat menu's battle button opens it with the
// battle being played or just played); a released touch on any of its widgets closes it.
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace Zazi::RivoriApp {

struct Battle;
struct BattleRecord;

class PaloSceneBattleDebugMenu : public PaloScreenWidget<PaloSceneBattleDebugMenu> {
public:
    static constexpr const char* kViewName = "PaloSceneBattleDebugMenu";
    static constexpr const char* kSceneFile = "Developer/Scene_BattleDebugMenu.csb";
    static bool IsRegistered();
    // "QUICK INITIATE", "FACEBOOK INITIATE", "IN PROGRESS", "HISTORY" for the battle's source
    // 0 to 3; "INVALID" for any other value.
    static const char* BattleRecordTypeToText(int32_t type);

    // Keeps the view's user data as the battle to show, and shows it.
    void OnViewShown() override;
    // Forgets the battle: it belongs to the battle screens and may go away while hidden.
    void OnViewHidden() override { mBattle = nullptr; }
    // A released touch closes the popup on top, then plays the tap sound for a button.
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    // Writes every label of the battle held; with none, nothing.
    void ShowBattle();
    void SetBattle(const Battle* battle) { mBattle = battle; }
    const Battle* GetBattle() const { return mBattle; }

private:
    void SetLabel(const char* name, const kelvstl::string& text);
    void ShowSide(const char* prefix, const BattleRecord& side);

    const Battle* mBattle = nullptr;
};

} // namespace Zazi::RivoriApp
