#pragma once
// One reward of a bundle as the store and the next-level popup list it: its picture and count.
#include "profile/leveling/LevelingManager.h"
#include "screens/framework/PaloScreenWidget.h"

namespace Zazi::RivoriApp {

// Stand-in until the store screens land: the element shows a level reward's picture (the
// power-up's or finisher's icon, the spins, the gold-rush game or the coins) and "x<count>",
// with no animation of its kind.
class PaloLayerStoreBundleElement : public PaloScreenWidget<PaloLayerStoreBundleElement> {
public:
    static bool IsRegistered();
    // A copy: the level table may be read again while the element shows.
    void SetReward(const Profile::LevelReward& reward) { mReward = reward; }
    const Profile::LevelReward& GetReward() const { return mReward; }
    void Refresh();

private:
    Profile::LevelReward mReward;
};

} // namespace Zazi::RivoriApp
