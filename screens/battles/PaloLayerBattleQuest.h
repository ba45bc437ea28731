#pragma once
// The daily battle quest panel of the lobby: the instruction (or the completion text), three
// shields lit one per opponent beaten, with a one-shot flourish the first time each is shown lit,
// the time left, and the mystery chest of the player's tier, which becomes the claim button once
// the quest is complete. It draws the quest model; it changes nothing of it but the slot flags.
#include "runtime/GameTimeControlled.h"
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class Text;
}

namespace Zazi::RivoriApp {

class PaloLayerMysteryChest;

class PaloLayerBattleQuest : public PaloScreenWidget<PaloLayerBattleQuest>, public Zazi::GameFoundation::GameTimeControlled {
public:
    static constexpr const char* kSceneFile = "Scene_Battles/Layer_Battles_DBQ.csb";
    static constexpr const char* kShieldsSceneFile = "Scene_Battles/Layer_VS_Trophy.csb";
    // The quest changed (the claim granted its rewards).
    static constexpr unsigned int kMsgQuestChanged = 226;

    static bool IsReaderRegistered();

    ~PaloLayerBattleQuest() override;

    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    bool HandleMessage(unsigned int id, void* data) override;
    void Update(int64_t nowMs, int32_t tickMs) override;

    // Redraws the panel from the quest model.
    void Refresh();

    int32_t GetQuestStatus() const { return mQuestStatus; }
    bool IsQuestExpired() const { return mQuestExpired; }
    const kelvstl::string& GetLastPanelAnimation() const { return mLastPanelAnimation; }
    const kelvstl::string& GetLastShieldsAnimation() const { return mLastShieldsAnimation; }
    PaloLayerMysteryChest* GetChest() const { return mMysteryChest; }

private:
    void UpdateTimer();
    void PlayPanel(const char* name);
    void PlayShields(const kelvstl::string& name);

    int32_t mQuestStatus = -1;
    bool mQuestExpired = false;
    palo2d::Node* mShieldsNode = nullptr;
    palo2d::Node* mTimerNode = nullptr;
    palo2d::ui::Text* mTimerText = nullptr;
    PaloLayerMysteryChest* mMysteryChest = nullptr;
    palo2d::ui::Text* mTitleText = nullptr;
    palostudio::timeline::ActionTimeline* mShieldsTimeline = nullptr;
    bool mListening = false;
    kelvstl::string mLastPanelAnimation;
    kelvstl::string mLastShieldsAnimation;
};

} // namespace Zazi::RivoriApp
