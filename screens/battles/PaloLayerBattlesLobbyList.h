#pragma once
// What the lobby's scrolling lists of battle rows share: the extended scroll view that recycles
// one row widget per visible row, the row size from the scene's dummy node, and the rows as list
// items. The list owns its items (and through them their battles); the row widgets hold them
// weakly, so emptying the rows leaves no row widget able to reach a freed battle.
#include "palo/widgets/UIScrollViewExtended.h"
#include "screens/battles/BattlesLobbyItem.h"
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class PaloLayerBattlesListBase : public palo2d::ui::MUIScrollViewObserver {
public:
    // A row widget of the battle row's scene file, hidden, at the item size.
    palo2d::Node* createItem(palo2d::ui::UIScrollViewExtended* view, int index) override;
    // The row at the index into the row widget; other indices and nodes are left alone.
    void fillItem(palo2d::ui::UIScrollViewExtended* view, int index, palo2d::Node* node) override;

    int32_t GetRowCount() const { return static_cast<int32_t>(mRows.size()); }
    const kelvstl::vector<BattlesLobbyItemPtr>& GetRows() const { return mRows; }
    palo2d::ui::UIScrollViewExtended* GetScrollView() const { return mScrollView; }

protected:
    PaloLayerBattlesListBase(const char* sceneFile, const char* scrollName, const char* dummyName, int32_t listKind)
        : mSceneFile(sceneFile), mScrollName(scrollName), mDummyName(dummyName), mListKind(listKind) {}
    ~PaloLayerBattlesListBase() = default;

    // Binds the scroll view under the root, observes it vertically and sizes its rows.
    void BindList(palo2d::Node* root);
    void ForgetList() { mScrollView = nullptr; }
    void ClearRows() { mRows.clear(); }
    void Reload();

    kelvstl::vector<BattlesLobbyItemPtr> mRows;
    palo2d::ui::UIScrollViewExtended* mScrollView = nullptr;
    palo2d::Size mItemSize;

private:
    const char* mSceneFile;
    const char* mScrollName;
    const char* mDummyName;
    int32_t mListKind;
};

} // namespace Zazi::RivoriApp
