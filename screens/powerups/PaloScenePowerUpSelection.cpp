#include "screens/powerups/PaloScenePowerUpSelection.h"

#include "app/AssetMisses.h"
#include "game/core/GameTypes.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "game/stats/ProfileGameSession.h"
#include "palo/scene/SpriteFrameCache.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "screens/menus/MenuScreenSupport.h"
#include "screens/powerups/PaloPowerUpSelectionPlayConsole.h"
#include "screens/powerups/PowerUpSelectionMessages.h"
#include "services/store/FinisherManager.h"
#include "services/store/SuggestedComboJsonHelper.h"

#include <cstdio>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloScenePowerUpSelection);

namespace Msg = PowerUpSelectionMessages;
using VududaDezor::FervoHelper;

namespace {

template <typename T>
T* SelectionPart(const palo2d::Node* parent, const char* name) {
    T* node = dynamic_cast<T*>(parent->getChildByName(name));
    if (!node) AssetMisses::Report(AssetMisses::Kind::kScenePart, name, -1);
    return node;
}

void ShowListedIcon(palo2d::ui::ImageView* image, const FervoHelper* helper) {
    if (!image) return;
    image->setVisible(helper != nullptr);
    if (!helper) return;
    const kelvstl::string icon = helper->GetIconPath();
    if (palo2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(icon)) {
        image->loadTexture(icon, palo2d::ui::Widget::TextureResType::PLIST);
    } else {
        AssetMisses::Report(AssetMisses::Kind::kImage, icon.c_str(), -1);
    }
}

// Whether the helper is in the selection: a power-up in any slot, or the finisher.
bool IsChosen(const FervoHelper* helper) {
    VududaDezor::FervoGameSession* session = ProfileGameSession::Attach();
    if (!session || !helper) return false;
    return helper->IsFinisher() ? session->GetSelectedFinisher() == helper : session->IsPowerUpSelected(helper);
}

} // namespace

bool PaloScenePowerUpSelection::IsRegistered() { return !sPaloScreenReaderEntry_PaloScenePowerUpSelection.className.empty(); }

void PaloScenePowerUpSelection::LoadMembers() {
    mPlayConsole = SelectionPart<PaloPowerUpSelectionPlayConsole>(this, "ProjectNode_PlayConsole");
    char name[40];
    for (int32_t i = 0; i < kListedPowerUps; ++i) {
        std::snprintf(name, sizeof name, "Button_Helper%d", i + 1);
        mPowerUpButtons[i] = SelectionPart<palo2d::ui::Button>(this, name);
        std::snprintf(name, sizeof name, "Image_Helper%d", i + 1);
        mPowerUpImages[i] = SelectionPart<palo2d::ui::ImageView>(this, name);
    }
    for (int32_t i = 0; i < kListedFinishers; ++i) {
        std::snprintf(name, sizeof name, "Button_FinisherChoice%d", i + 1);
        mFinisherButtons[i] = SelectionPart<palo2d::ui::Button>(this, name);
        std::snprintf(name, sizeof name, "Image_FinisherChoice%d", i + 1);
        mFinisherImages[i] = SelectionPart<palo2d::ui::ImageView>(this, name);
    }
}

void PaloScenePowerUpSelection::AttachToScene() {
    int32_t powerUps = 0;
    int32_t finishers = 0;
    for (FervoHelper*& helper : mPowerUps) helper = nullptr;
    for (FervoHelper*& helper : mFinishers) helper = nullptr;
    for (FervoHelper* helper : FervoHelperManager::GetInstance()->GetActiveHelpers()) {
        if (!helper) continue;
        // The golden mino comes with gold-rush games, not from the list.
        if (helper->IsPowerUp() && helper->GetTypeId() != RivoriCore::kGoldenMinoType && powerUps < kListedPowerUps) {
            mPowerUps[powerUps++] = helper;
        } else if (helper->IsFinisher() && finishers < kListedFinishers) {
            mFinishers[finishers++] = helper;
        }
    }
    for (int32_t i = 0; i < kListedPowerUps; ++i) ShowListedIcon(mPowerUpImages[i], mPowerUps[i]);
    for (int32_t i = 0; i < kListedFinishers; ++i) ShowListedIcon(mFinisherImages[i], mFinishers[i]);
    MenuScreenSupport::Subscribe(this, {Msg::kBackToPowerUps});
}

void PaloScenePowerUpSelection::OnViewShown() {
    if (!mPlayConsole) return;
    mPlayConsole->PrepareSelection();
    mPlayConsole->SetModeAndRefresh(ChooseOpeningMode());
}

int32_t PaloScenePowerUpSelection::ChooseOpeningMode() const {
    const bool open = FinisherManager::GetInstance()->IsFinisherSelectionUnlocked() &&
                      MenuScreenSupport::IsUnlocked(SuggestedComboJsonHelper::kUnlockFinisherSelection);
    if (!open) return PaloPowerUpSelectionPlayConsole::kModeFinisherLocked;
    VududaDezor::FervoGameSession* session = ProfileGameSession::Attach();
    return session && session->ArePowerUpsForcedOff() ? PaloPowerUpSelectionPlayConsole::kModeFinisherSelection
                                                      : PaloPowerUpSelectionPlayConsole::kModePowerUpSelection;
}

void PaloScenePowerUpSelection::OnViewHidden() { MenuScreenSupport::Unsubscribe(this, Msg::kBackToPowerUps); }

void PaloScenePowerUpSelection::OnViewUnload() {
    mPlayConsole = nullptr;
    for (auto*& button : mPowerUpButtons) button = nullptr;
    for (auto*& image : mPowerUpImages) image = nullptr;
    for (auto*& button : mFinisherButtons) button = nullptr;
    for (auto*& image : mFinisherImages) image = nullptr;
    PaloScreenWidget::OnViewUnload();
}

void PaloScenePowerUpSelection::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (!sender || type != palo2d::ui::Widget::TouchEventType::ENDED) return;
    const FervoHelper* helper = nullptr;
    for (int32_t i = 0; i < kListedPowerUps; ++i) {
        if (sender == mPowerUpButtons[i]) helper = mPowerUps[i];
    }
    for (int32_t i = 0; i < kListedFinishers; ++i) {
        if (sender == mFinisherButtons[i]) helper = mFinishers[i];
    }
    if (helper) {
        const bool chosen = IsChosen(helper);
        const unsigned int id = helper->IsFinisher() ? (chosen ? Msg::kFinisherRemoved : Msg::kFinisherChosen)
                                                     : (chosen ? Msg::kPowerUpRemoved : Msg::kPowerUpAdded);
        MenuScreenSupport::Send(id, reinterpret_cast<void*>(static_cast<intptr_t>(helper->GetUId())));
    }
    PaloScreenWidget::OnTouch(sender, type);
}

bool PaloScenePowerUpSelection::HandleMessage(unsigned int id, void*) {
    if (id == Msg::kBackToPowerUps && mPlayConsole && mPlayConsole->GetMode() == PaloPowerUpSelectionPlayConsole::kModeFinisherSelection) {
        mPlayConsole->SetModeAndRefresh(PaloPowerUpSelectionPlayConsole::kModePowerUpSelection);
    }
    return true;
}

palo2d::ui::Button* PaloScenePowerUpSelection::GetPowerUpButton(int32_t index) const {
    return index >= 0 && index < kListedPowerUps ? mPowerUpButtons[index] : nullptr;
}

palo2d::ui::Button* PaloScenePowerUpSelection::GetFinisherButton(int32_t index) const {
    return index >= 0 && index < kListedFinishers ? mFinisherButtons[index] : nullptr;
}

const FervoHelper* PaloScenePowerUpSelection::GetListedPowerUp(int32_t index) const {
    return index >= 0 && index < kListedPowerUps ? mPowerUps[index] : nullptr;
}

} // namespace Zazi::RivoriApp
