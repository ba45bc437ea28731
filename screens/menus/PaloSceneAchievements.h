#pragma once
// The achievements screen ("PaloSceneAchievements"): one row per achievement of the statistics
// manager's list, in a scroll view that keeps a fixed set of rows and refills them by index as
// the list scrolls. The list is the manager's; the screen holds it only while it is shown.
#include "palo/widgets/UIScrollViewExtended.h"
#include "screens/framework/PaloScreenWidget.h"
#include "screens/menus/PaloLayerAchievementItem.h"

namespace Zazi::RivoriApp {

class PaloSceneAchievements : public PaloScreenWidget<PaloSceneAchievements>, public palo2d::ui::MUIScrollViewObserver {
public:
    static constexpr const char* kViewName = "PaloSceneAchievements";
    static constexpr const char* kSceneFile = "Scene_CoverFlow/Scene_CoverFlow_MiniMenu_Achievements.csb";

    static bool IsRegistered();

    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    void OnViewUnload() override;
    bool HandleMessage(unsigned int id, void* data) override;

    palo2d::Node* createItem(palo2d::ui::UIScrollViewExtended* view, int index) override;
    void fillItem(palo2d::ui::UIScrollViewExtended* view, int index, palo2d::Node* node) override;

    palo2d::ui::UIScrollViewExtended* GetList() const { return mList; }

private:
    palo2d::ui::UIScrollViewExtended* mList = nullptr;
    palo2d::Size mItemSize;
    bool mShowingGroups = false;
};

} // namespace Zazi::RivoriApp
