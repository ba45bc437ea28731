#pragma once
// The header bar of the menu screens, nested in the shared background: the back (or menu)
// button, the coin purse and the level purse. It keeps the purses up to date and shows the back
// button as each view asks.
#include "screens/framework/PaloScreenWidget.h"

namespace palo2d {
class Node;
}

namespace Zazi::RivoriApp {

class IPaloHeaderBackButton;
class IPaloHeaderPurse;

class PaloLayerUnifiedHeader : public PaloScreenWidget<PaloLayerUnifiedHeader> {
public:
    // The view's "showBack", carried in the payload pointer.
    static constexpr unsigned int kMsgBackShown = 931;
    // The player's profile or tournament standings changed: the purses are refreshed.
    static constexpr unsigned int kMsgProfileRefreshed = 793;
    static constexpr unsigned int kMsgStandingsRefreshed = 891;
    // The record from the server refused and the one held kept.
    static constexpr unsigned int kMsgRecordKept = 804;

    static bool IsRegistered();

    void LoadMembers() override;
    void AttachToScene() override;
    bool HandleMessage(unsigned int id, void* data) override;

    void RefreshPurses();
    // Locks or unlocks the buttons of the back button and of both purses.
    void SetButtonsEnabled(bool enabled);

    palo2d::Node* GetBackButtonNode() const { return mBackButtonNode; }
    IPaloHeaderBackButton* GetBackButton() const { return mBackButton; }
    IPaloHeaderPurse* GetCoinPurse() const { return mCoinPurse; }
    IPaloHeaderPurse* GetLevelPurse() const { return mLevelPurse; }

private:
    palo2d::Node* mBackButtonNode = nullptr;
    IPaloHeaderBackButton* mBackButton = nullptr;
    IPaloHeaderPurse* mCoinPurse = nullptr;
    IPaloHeaderPurse* mLevelPurse = nullptr;
};

} // namespace Zazi::RivoriApp
