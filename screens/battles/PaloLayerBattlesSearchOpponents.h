#pragma once
// The opponent search of the lobby: three battle rows that show a search and then reveal up to
// three offered opponents one after another (past 100, 200 and 300 ms of game time). The layer
// keeps its own copies of the offered battles and its rows hold them weakly: when the next offer
// replaces them, a row still showing an earlier opponent can no longer act on it.
#include "runtime/GameTimeControlled.h"
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>
#include <memory>

namespace Zazi::RivoriApp {

struct Battle;
class PaloLayerBattlesElement;

class PaloLayerBattlesSearchOpponents : public PaloScreenWidget<PaloLayerBattlesSearchOpponents>,
                                        public Zazi::GameFoundation::GameTimeControlled {
public:
    static constexpr const char* kSceneFile = "Scene_Battles/Layer_Battles_SearchOpponents.csb";
    static constexpr int32_t kSlotCount = 3;
    static constexpr const char* kFindSound = "SFX_UI_BATTLES_Find";
    static constexpr const char* kFoundSound = "SFX_UI_BATTLES_Found";
    // How long a search waits for the server's offer, in game time, before it is a failure: the
    // lobby's failure of the search, without a code.
    static constexpr int32_t kOfferWaitMs = 15000;

    static bool IsReaderRegistered();

    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    void Update(int64_t nowMs, int32_t tickMs) override;

    void StartSearch();
    // The offered battles, in reply order; the layer keeps copies of them.
    void SetOpponents(const kelvstl::vector<Battle*>& opponents);
    // Plays a name of the layer's timeline; the found and not-found names reveal or hide a slot.
    void PlayAnimation(const kelvstl::string& name);

    bool IsSearching() const { return mSearching; }
    bool IsShown(int32_t slot) const { return slot >= 0 && slot < kSlotCount && mOpponentShown[slot]; }
    PaloLayerBattlesElement* GetSlot(int32_t slot) const { return slot >= 0 && slot < kSlotCount ? mSlots[slot] : nullptr; }
    int32_t GetOfferCount() const { return static_cast<int32_t>(mOpponents.size()); }

private:
    void ResetReveal();
    void RevealSlot(int32_t slot);
    void HideSlot(int32_t slot);

    kelvstl::vector<std::shared_ptr<Battle>> mOpponents;
    bool mSearching = false;
    int32_t mElapsedMs = 0;
    bool mAwaitingOffer = false;
    int32_t mWaitedMs = 0;
    bool mOpponentShown[kSlotCount] = {false, false, false};
    PaloLayerBattlesElement* mSlots[kSlotCount] = {nullptr, nullptr, nullptr};
};

} // namespace Zazi::RivoriApp
