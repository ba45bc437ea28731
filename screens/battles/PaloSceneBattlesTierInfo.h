#pragma once
// The tier information screen ("BattlesTierInfo"): the battle tiers from the highest down to the
// player's lowest reachable one, one component per tier, with the player's tier, the trophies each
// tier needs, its mystery box and its top players. After a promotion or a sub-tier gain it scrolls
// to the player's tier and then lets the components animate the change (909). On opening it asks
// the game server for the top players of every tier.
//
// The entries are the screen's own and are rebuilt on every show; each show hands every component
// its new entry, or none, before the old entries go, and a hide takes the entries from the
// components before it frees them.
#include "palo/widgets/UIScrollViewExtended.h"
#include "screens/battles/PaloLayerBattlesTierInfoComponent.h"
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Zazi::RivoriApp {

class PaloSceneBattlesTierInfo : public PaloScreenWidget<PaloSceneBattlesTierInfo>, public palo2d::ui::MUIScrollViewObserver {
public:
    static constexpr const char* kViewName = "BattlesTierInfo";
    static constexpr const char* kSceneFile = "Scene_Battles/Scene_TierInfo.csb";
    static constexpr unsigned int kMsgTopPlayersAnswered = 821;
    static constexpr unsigned int kMsgTopPlayersFailed = 822;
    static constexpr unsigned int kMsgScrollEnded = 909;
    static constexpr unsigned int kMsgTopPlayersUpdated = 910;
    static constexpr int32_t kPromotionAdPlacement = 11;
    static constexpr float kScrollSeconds = 1.0f;

    static bool IsRegistered();

    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnViewShown() override;
    void OnViewHidden() override;
    bool HandleMessage(unsigned int id, void* data) override;

    palo2d::Node* createItem(palo2d::ui::UIScrollViewExtended* view, int index) override;
    void fillItem(palo2d::ui::UIScrollViewExtended* view, int index, palo2d::Node* node) override;

    void RequestTopPlayers();
    void BuildEntries();
    // The first listed tier's offset: the lowest tier is listed only for a player in it.
    int32_t GetFirstListedTier() const { return mFirstListed; }
    int32_t GetTierChange() const { return mTierChange; }
    const kelvstl::vector<std::unique_ptr<TierInfoEntry>>& GetEntries() const { return mEntries; }
    palo2d::ui::UIScrollViewExtended* GetList() const { return mTierList; }
    const palo2d::Vec2& GetScrollTarget() const { return mScrollTarget; }

private:
    void FreeEntries();
    void ForEachComponent(const std::function<void(PaloLayerBattlesTierInfoComponent&)>& step);
    void ForgetComponentEntries();

    palo2d::ui::UIScrollViewExtended* mTierList = nullptr;
    palo2d::Size mItemSize;
    int32_t mTierChange = 0;
    int32_t mFirstListed = 0;
    palo2d::Vec2 mScrollTarget;
    kelvstl::vector<std::unique_ptr<TierInfoEntry>> mEntries;
};

} // namespace Zazi::RivoriApp
