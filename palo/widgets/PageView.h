#pragma once
// A list view that shows one page at a time: every page is made exactly as large as the view,
// the pages lie side by side, and a release either settles on the page nearest the centre or,
// after a swipe faster than 500 points per second, turns to the neighbouring page. It draws no
// page indicator and raises no event of its own.
#include "palo/widgets/ListView.h"

namespace palo2d {
namespace ui {

class PageView : public ListView {
public:
    static PageView* create();

    kelvstl::string getDescription() const override { return "PageView"; }
    bool init() override;

    void addPage(Widget* page) { pushBackCustomItem(page); }
    // The page nearest the view's centre since the last move.
    ssize_t getCurrentPageIndex() const { return mCurrentPageIndex; }

protected:
    PageView() = default;

    Widget* createCloneInstance() override;
    void moveInnerContainer(const Vec2& delta, bool canStartBounceBack) override;
    void handleReleaseLogic(Touch* touch) override;
    float getAutoScrollStopEpsilon() const override { return mAutoScrollStopEpsilon; }
    void remedyLayoutParameter(Widget* item) override;

    ssize_t mCurrentPageIndex = -1;
    float mAutoScrollStopEpsilon = 0.001f;
};

} // namespace ui
} // namespace palo2d
