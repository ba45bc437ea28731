#include "screens/menus/PaloSceneLanguageSelection.h"

#include "app/LanguageConfig.h"
#include "data/strings/StringManager.h"
#include "palo/widgets/Button.h"
#include "profile/player/UserProfile.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/menus/MenuScreenSupport.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloSceneLanguageSelection);

bool PaloSceneLanguageSelection::IsRegistered() { return !sPaloScreenReaderEntry_PaloSceneLanguageSelection.className.empty(); }

void PaloSceneLanguageSelection::LoadMembers() {
    // Only the languages whose texts ship are offered: the others' buttons are hidden, and the
    // offered ones take the first places of the grid in the scene's order, each with its plate.
    std::array<palo2d::Vec2, kButtons.size()> places{};
    std::array<palo2d::Node*, kButtons.size()> plates{};
    for (size_t i = 0; i < kButtons.size(); ++i) {
        mButtons[i] = FindMember<palo2d::ui::Button>(kButtons[i].mName);
        plates[i] = FindMember<palo2d::Node>((kelvstl::string(kButtons[i].mName) + "_Plate").c_str());
        if (mButtons[i]) places[i] = mButtons[i]->getPosition();
    }
    size_t next = 0;
    for (size_t i = 0; i < kButtons.size(); ++i) {
        if (!mButtons[i]) continue;
        const bool offered = IsLanguageOffered(static_cast<int32_t>(kButtons[i].mLanguage));
        mButtons[i]->setVisible(offered);
        if (plates[i]) plates[i]->setVisible(offered);
        if (!offered) {
            mButtons[i] = nullptr;
            continue;
        }
        mButtons[i]->setPosition(places[next]);
        if (plates[i]) plates[i]->setPosition(places[next]);
        ++next;
    }
}

void PaloSceneLanguageSelection::OnViewUnload() {
    mButtons.fill(nullptr);
    PaloScreenWidget::OnViewUnload();
}

void PaloSceneLanguageSelection::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    const StringPackager::StringManager* strings = StringPackager::StringManager::GetInstance();
    const uint32_t current = strings ? strings->GetLanguage() : StringPackager::kNoLanguage;
    uint32_t chosen = current;
    if (type == palo2d::ui::Widget::TouchEventType::ENDED && sender) {
        for (size_t i = 0; i < kButtons.size(); ++i) {
            if (mButtons[i] && sender == mButtons[i]) chosen = kButtons[i].mLanguage;
        }
    }
    if (chosen != current) {
        SetGameLanguage(static_cast<int32_t>(chosen));
        // The choice is the language of the next start too.
        UserProfile::GetInstance()->SaveSettings();
        // Every loaded screen shows its texts in the new language.
        MenuScreenSupport::Send(PaloSceneManager::kMsgRefreshFonts);
    }
    // The tap sound after the change.
    PaloScreenWidget::OnTouch(sender, type);
}

} // namespace Zazi::RivoriApp
