/*
 * Drives a two-tab list of power-ups and finishers: loading builds one tile per eligible helper,
 * and a refresh then hands helpers to those tiles by index and shows the ones in use. Tab changes
 * from ShowTab, a touch or a message go through SetTab, which stores mTab and starts a scroll
 * animation. The end of that animation, judged against mTab, starts the next scroll, the reveal of
 * new tiles or the end of hiding. RefreshElements has to follow LoadMembers and come before a
 * scroll-in ends, because that end uses the content width and the lists of new tiles the refresh
 * fills.
 */
#include "screens/powerups/PaloPowerUpSelectionScrollView.h"

#include "game/fervo/FervoGameSession.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "game/stats/ProfileGameSession.h"
#include "palo/loader/CSLoader.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/ScrollView.h"
#include "palo/widgets/Text.h"
#include "profile/player/StatsManager.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloView.h"
#include "screens/menus/MenuScreenSupport.h"
#include "screens/powerups/PaloPowerUpSelectionFinisherElement.h"
#include "screens/powerups/PaloPowerUpSelectionPowerUpElement.h"
#include "screens/powerups/PowerUpSelectionMessages.h"
#include "screens/powerups/PowerUpSelectionParts.h"
#include "services/store/FinisherManager.h"
#include "services/store/SuggestedComboJsonHelper.h"

#include <algorithm>
#include <cmath>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloPowerUpSelectionScrollView);

namespace Msg = PowerUpSelectionMessages;
namespace Parts = PowerUpSelectionParts;
using VududaDezor::FervoHelper;

namespace {

// The distance rounded up to whole columns; a hair over a whole number of columns (the layout's
// float steps) counts as that number.
float WholeColumns(float distance, float pitch) { return std::ceil(distance / pitch - 0.001f) * pitch; }

// These names also steer the tab change: OnAnimationFinished compares the name of the ended
// animation with them to pick the next step. The lock feedback below is played without an end
// callback, so it takes no part in that chain.
constexpr const char* kPowerUpsIn = "animation_PU_Scroll_In";
constexpr const char* kPowerUpsOut = "animation_PU_Scroll_Out";
constexpr const char* kFinishersIn = "animation_Finisher_Scroll_In";
constexpr const char* kFinishersOut = "animation_Finisher_Scroll_Out";
constexpr const char* kFinisherLockFeedback = "animation_Finisher_Lock_Feedback";

// Works for both tile types, as each offers GetHelper. A missing element or an element without a
// helper gives 0.
template <typename Element>
int32_t HelperUIdOf(const Element* element) {
    return element && element->GetHelper() ? element->GetHelper()->GetUId() : 0;
}

bool IsSeen(const kelvstl::vector<int32_t>& seen, int32_t uId) { return std::find(seen.begin(), seen.end(), uId) != seen.end(); }

} // namespace

// A non-empty class name in the reader entry counts as registered.
bool PaloPowerUpSelectionScrollView::IsRegistered() { return !sPaloScreenReaderEntry_PaloPowerUpSelectionScrollView.className.empty(); }

// ---- Loading -------------------------------------------------------------------------------------

void PaloPowerUpSelectionScrollView::LoadMembers() {
    // A repeated load lets go of the timelines it holds before it takes new ones.
    Parts::ReleasePartTimeline(mScrollTimeline);
    Parts::ReleasePartTimeline(mArrowTimeline);
    mScrollTimeline = Parts::LoadPartTimeline(kSceneFile);
    mArrowTimeline = Parts::LoadPartTimeline(kArrowSceneFile);
    mSelectionArrow = Parts::FindPart<palo2d::Node>(this, "ProjectNode_SelectionArrow");
    mPowerUpScrollView = Parts::FindPart<palo2d::ui::ScrollView>(this, "ScrollView_PowerUps");
    mFinisherScrollView = Parts::FindPart<palo2d::ui::ScrollView>(this, "ScrollView_Finishers");
    mPowerUpTabButton = Parts::FindPart<palo2d::ui::Button>(this, "Button_PowerUps");
    mFinisherTabButton = Parts::FindPart<palo2d::ui::Button>(this, "Button_Finishers");
    mFinisherTabPanel = Parts::FindPart<palo2d::ui::Layout>(this, "Panel_FinisherTab");
    mLockIcon = Parts::FindPart<palo2d::ui::ImageView>(this, "Image_lock_icon");
    mFinisherTabText = Parts::FindPart<palo2d::ui::Text>(this, "Text_Finishers");
    // ShowFinisherLock narrows and moves this label, so its size and place from the scene are kept
    // here first. Each later call starts from these values, which keeps repeated narrowing from
    // adding up.
    if (mFinisherTabText) {
        mFinisherTabTextSize = mFinisherTabText->getContentSize();
        mFinisherTabTextPosition = mFinisherTabText->getPosition();
    }
    mNoPowerUpsText = Parts::FindPart<palo2d::ui::Text>(this, "Text_NoPowerups");
    mFinisherTemplate = Parts::FindPart<palo2d::Node>(this, "ProjectNode_DummyFinisherElement");
    mPowerUpTemplate = Parts::FindPart<palo2d::Node>(this, "ProjectNode_DummyPowerUpElement");
    // The list's own place and width are read before anything changes them. OnPowerUpsScrolledIn
    // centres and narrows a short list, and the next refresh goes back to these two values.
    if (mPowerUpScrollView) {
        mPowerUpViewX = mPowerUpScrollView->getPositionX();
        mPowerUpViewWidth = mPowerUpScrollView->getContentSize().width;
    }
    // Has to run before BuildFinisherElements, which creates its tiles from the list rebuilt here.
    FinisherManager::GetInstance()->RebuildFinisherList();
    BuildFinisherElements();
    BuildPowerUpElements();
    // Loading always enters no tab, whatever was shown before.
    if (mPowerUpTabButton) mPowerUpTabButton->setEnabled(false);
    if (mFinisherTabButton) mFinisherTabButton->setEnabled(false);
    // With no tab entered both tab buttons stay off, and the label gets its full width back.
    // SetTab switches the buttons on as soon as a tab is chosen.
    ShowFinisherLock(false);
    mTab = kTabNone;
    UpdateSelectionArrow();
}

// Creates one tile from its scene file and loads the members of the widgets inside it, with or
// without an owning view. Returns null after reporting the scene file if nothing could be built;
// both callers then stop adding tiles.
palo2d::Node* PaloPowerUpSelectionScrollView::BuildElement(const char* sceneFile, palo2d::Node* templateNode) {
    palo2d::Node* node = nullptr;
    if (PaloView* view = GetOwner()) {
        // The view's own load pass has already begun: the new widgets are loaded here.
        const size_t before = view->GetWidgets().size();
        node = view->BuildSceneFile(sceneFile);
        // A copy, because LoadMembers may build further scenes and so grow the view's own list, as
        // this class does. The loop visits just the widgets that BuildSceneFile appended, from the
        // old count onwards.
        const kelvstl::vector<IPaloViewLifeCycle*> widgets = view->GetWidgets();
        for (size_t i = before; node && i < widgets.size(); ++i) widgets[i]->LoadMembers();
    } else {
        // Without a view the callback collects the widgets as they are created. They are loaded
        // after the whole tree exists, so a widget can look up parts that were created after it.
        kelvstl::vector<IPaloViewLifeCycle*> widgets;
        node = palo2d::CSLoader::createNodeWithCallback(sceneFile, [&widgets](palo2d::Ref* created) {
            if (auto* widget = dynamic_cast<IPaloViewLifeCycle*>(created)) widgets.push_back(widget);
        });
        for (IPaloViewLifeCycle* widget : widgets) widget->LoadMembers();
    }
    if (!node) {
        Parts::ReportMissingPart(sceneFile);
        return nullptr;
    }
    // The placeholder in the list's scene sets the tile's size, which the column and row layouts
    // read back through getContentSize.
    if (templateNode) node->setContentSize(templateNode->getContentSize());
    return node;
}

// Lays the finishers in a single row from left to right. A tile's helper is stored only after the
// tile was added, so a failed build leaves no helper without a tile. The retro list is a subset in
// the same order and reuses the first tiles on a refresh.
void PaloPowerUpSelectionScrollView::BuildFinisherElements() {
    mFinisherHelpers.clear();
    mRetroFinisherHelpers.clear();
    if (!mFinisherScrollView) return;
    const float height = mFinisherScrollView->getContentSize().height;
    float x = 0.0f;
    for (FervoHelper* helper : FinisherManager::GetInstance()->GetFinisherList()) {
        if (!helper || !helper->IsFinisher()) continue;
        palo2d::Node* element = BuildElement(PaloPowerUpSelectionFinisherElement::kSceneFile, mFinisherTemplate);
        if (!element) break;
        const palo2d::Size size = element->getContentSize();
        element->setPosition(palo2d::Vec2(x, height - size.height));
        mFinisherScrollView->addChild(element);
        mFinisherHelpers.push_back(helper);
        if (helper->IsRetroEnabled()) mRetroFinisherHelpers.push_back(helper);
        // The running x is the next tile's position and, after the loop, the inner width: three
        // tiles of width 120 stand at 0, 120 and 240 and give 360.
        x += size.width;
    }
    mFinisherScrollView->setInnerContainerSize(palo2d::Size(x, height));
}

// Builds a tile for each active power-up that is not a promotion. Unlike the finishers, the tiles
// get their positions afterwards from LayOutPowerUpColumns, since the scale depends on how many
// there are.
void PaloPowerUpSelectionScrollView::BuildPowerUpElements() {
    mPowerUpHelpers.clear();
    mRetroPowerUpHelpers.clear();
    if (!mPowerUpScrollView) return;
    for (FervoHelper* helper : FervoHelperManager::GetInstance()->GetActiveHelpers()) {
        if (!helper || !helper->IsPowerUp() || helper->IsPromotion()) continue;
        palo2d::Node* element = BuildElement(PaloPowerUpSelectionPowerUpElement::kSceneFile, mPowerUpTemplate);
        if (!element) break;
        mPowerUpScrollView->addChild(element);
        mPowerUpHelpers.push_back(helper);
        if (helper->IsRetroEnabled()) mRetroPowerUpHelpers.push_back(helper);
    }
    LayOutPowerUpColumns(mPowerUpHelpers.size());
}

// Places the tiles column by column, each column from top to bottom. The count passed in decides
// the number of columns and the scale, yet the hidden tiles are placed and scaled too, so they are
// ready when a later refresh uses them. The first tile's unscaled content size stands for all of
// them.
void PaloPowerUpSelectionScrollView::LayOutPowerUpColumns(size_t shown) {
    if (!mPowerUpScrollView) return;
    const kelvstl::vector<palo2d::Node*> children = mPowerUpScrollView->getChildren();
    if (children.empty()) return;
    const palo2d::Size tile = children.front()->getContentSize();
    const float height = mPowerUpScrollView->getContentSize().height;
    if (tile.width <= 0.0f || tile.height <= 0.0f) return;
    // Columns fill from the top; an element never stands at 0 or below.
    const auto perColumn = static_cast<size_t>(std::max(1.0f, std::floor((height - 1.0f) / tile.height)));
    // Rounds up to full columns. With a height of 400 and tiles 130 high, floor(399 / 130) gives 3
    // per column, so 7 tiles need (7 + 2) / 3 = 3 columns. A count of 0 is treated as 1.
    const size_t columns = (std::max<size_t>(shown, 1) + perColumn - 1) / perColumn;
    // If the columns fit, the scale stays 1. Otherwise it is chosen so that the view's width
    // equals the whole columns plus the share kNextColumnShown of one more, which leaves part of
    // the next column in sight as a hint to scroll.
    const float wholeColumns = std::floor(mPowerUpViewWidth / tile.width);
    float scale = 1.0f;
    if (static_cast<float>(columns) > wholeColumns && wholeColumns >= 1.0f) scale = mPowerUpViewWidth / ((wholeColumns + kNextColumnShown) * tile.width);
    // A shrunk column stands in the middle of the list's height, as the full-size ones fill it.
    const float pitchX = tile.width * scale;
    // The pitch is the scaled tile size. The horizontal one is kept in a member because
    // RefreshPowerUpElements rounds the scroll range to whole columns with it.
    const float pitchY = tile.height * scale;
    mPowerUpColumnPitch = pitchX;
    const float top = scale < 1.0f ? height - (height - static_cast<float>(perColumn) * pitchY) / 2.0f : height;
    for (size_t i = 0; i < children.size(); ++i) {
        palo2d::Node* element = children[i];
        const size_t column = i / perColumn;
        const size_t row = i % perColumn;
        element->setScale(scale);
        // A node is positioned by its anchor point, so the anchor's share of the cell is added to
        // the cell's lower left corner. In column 1 with a pitch of 150 and an anchor of 0.5, x is
        // 150 + 75 = 225.
        const palo2d::Vec2 anchor = element->getAnchorPoint();
        element->setPosition(palo2d::Vec2(static_cast<float>(column) * pitchX + anchor.x * pitchX,
                                          top - static_cast<float>(row + 1) * pitchY + anchor.y * pitchY));
    }
}

// ---- Life cycle ----------------------------------------------------------------------------------

void PaloPowerUpSelectionScrollView::OnViewHidden() {
    // Undoes the listening that ShowTab began, so a hidden list does not change tabs on a message.
    // Both lists go back to their start for the next show.
    Parts::StopListening(this, Msg::kShowPowerUpTab);
    Parts::StopListening(this, Msg::kShowFinisherTab);
    if (mPowerUpScrollView) mPowerUpScrollView->jumpToLeft();
    if (mFinisherScrollView) mFinisherScrollView->jumpToLeft();
}

// The lists of new elements hold plain pointers to tiles of this tree, so they are emptied before
// the base class unloads.
void PaloPowerUpSelectionScrollView::OnViewUnload() {
    Parts::ReleasePartTimeline(mScrollTimeline);
    Parts::ReleasePartTimeline(mArrowTimeline);
    mNewPowerUpElements.clear();
    mNewFinisherElements.clear();
    PaloScreenWidget::OnViewUnload();
}

// Plays the scroll-out of the tab on show. The hide is complete when OnAnimationFinished, finding
// no tab, notifies the view. The animation has to be picked before SetTab clears mTab, and
// SetTab(kTabNone) starts no scroll of its own that would replace it.
void PaloPowerUpSelectionScrollView::BeginHide() {
    const char* animation = mTab == kTabFinishers ? kFinishersOut : kPowerUpsOut;
    const bool played = Parts::PlayPart(this, mScrollTimeline, animation, 0, [this](const kelvstl::string& name) { OnAnimationFinished(name); });
    SetTab(kTabNone);
    // Without its scroll-out the list has nothing to wait for.
    if (!played) PaloScreenWidget::BeginHide();
}

// ---- Tabs ----------------------------------------------------------------------------------------

void PaloPowerUpSelectionScrollView::ShowTab(int32_t tab) {
    // The entry into a tab when the list is shown. From here on, messages can switch the tab until
    // OnViewHidden stops the listening.
    SetTab(tab);
    Parts::Listen(this, Msg::kShowPowerUpTab);
    Parts::Listen(this, Msg::kShowFinisherTab);
}

// The one place that changes the tab after loading. From no tab the new list scrolls straight in;
// between the two lists the old one scrolls out first, and OnAnimationFinished starts the
// scroll-in. From finishers to power-ups, for example, kFinishersOut plays first and kPowerUpsIn
// follows. Asking for the current tab does nothing, so a repeated message does not restart a
// scroll.
void PaloPowerUpSelectionScrollView::SetTab(int32_t tab) {
    if (tab == mTab) return;
    if (mFinisherTabPanel) mFinisherTabPanel->setVisible(true);
    // The button of the tab on show is off and the other one is on. With the finishers locked,
    // their button stays on so that a tap can reach the lock feedback in OnTouch.
    if (mPowerUpTabButton) mPowerUpTabButton->setEnabled(tab == kTabFinishers);
    if (mFinisherTabButton) mFinisherTabButton->setEnabled(tab == kTabPowerUps || tab == kTabPowerUpsFinishersLocked);
    ShowFinisherLock(tab == kTabPowerUpsFinishersLocked);
    const char* animation = nullptr;
    if (tab == kTabPowerUps || tab == kTabPowerUpsFinishersLocked) {
        animation = mTab == kTabNone ? kPowerUpsIn : kFinishersOut;
    } else if (tab == kTabFinishers) {
        animation = mTab == kTabNone ? kFinishersIn : kPowerUpsOut;
    }
    // Has to be stored before PlayScroll: when the animation is missing, OnAnimationFinished runs
    // inside that call and would take the old value for the current tab.
    mTab = tab;
    if (animation) PlayScroll(animation, true);
    UpdateSelectionArrow();
}

// Starts an animation of the list from frame 0. Pass withEnd for scrolls that have a follow-up
// step and leave it off for pure feedback.
void PaloPowerUpSelectionScrollView::PlayScroll(const char* animation, bool withEnd) {
    const bool played = Parts::PlayPart(this, mScrollTimeline, animation, 0,
                                        withEnd ? Parts::AnimationEnd([this](const kelvstl::string& name) { OnAnimationFinished(name); })
                                                : Parts::AnimationEnd());
    // A scroll whose animation is missing still reaches its end, so that the tab's follow-up
    // (the next scroll-in, the reveal, the messages) is not lost.
    if (!played && withEnd) OnAnimationFinished(animation);
}

// Shows or hides the lock and fits the tab's name beside it. The name's left edge stays put and
// its right edge is pulled in front of the lock.
void PaloPowerUpSelectionScrollView::ShowFinisherLock(bool shown) {
    if (mLockIcon) mLockIcon->setVisible(shown);
    if (!mFinisherTabText || !mFinisherTabText->getParent()) return;
    palo2d::Size size = mFinisherTabTextSize;
    palo2d::Vec2 position = mFinisherTabTextPosition;
    if (shown && mLockIcon && mLockIcon->getParent() == mFinisherTabText->getParent()) {
        // Left of the lock as it stands, with a gap for the name's outline.
        constexpr float kGap = 4.0f;
        const palo2d::Size lock = mLockIcon->getContentSize();
        const float lockLeft = mLockIcon->getPositionX() - mLockIcon->getAnchorPoint().x * lock.width * mLockIcon->getScaleX();
        const palo2d::Vec2 anchor = mFinisherTabText->getAnchorPoint();
        const float left = position.x - anchor.x * size.width;
        // With the name from 100 to 300 and the lock's left edge at 260, right becomes min(300,
        // 256) = 256 and the width 156. An anchor of 0.5 then puts the position at 100 + 78 = 178.
        // If no room is left, the name keeps its full size.
        const float right = std::min(left + size.width, lockLeft - kGap);
        if (right > left) {
            size.width = right - left;
            position.x = left + anchor.x * size.width;
        }
    }
    mFinisherTabText->setContentSize(size);
    mFinisherTabText->setPosition(position);
}

// The arrow's animation ends its first half under the power-up tab and its second under the
// finisher tab.
void PaloPowerUpSelectionScrollView::UpdateSelectionArrow() {
    if (!MenuScreenSupport::HasAnimation(mArrowTimeline, kArrowAnimation)) return;
    // With an end frame of 60 the arrow rests at 30 for the power-ups, or for no tab, and at 60
    // for the finishers. Frames 0 to 30 bring it to the power-ups, 30 to 60 to the finishers.
    const int32_t end = mArrowTimeline->getAnimationInfo(kArrowAnimation).endIndex;
    const int32_t middle = end / 2;
    const int32_t target = mTab == kTabFinishers ? end : middle;
    // An arrow that already stands at its target frame is left alone, so entering the same side
    // again does not replay the move.
    if (mArrowTimeline->getCurrentFrame() == target || !mSelectionArrow) return;
    // The same timeline may still be running on the node from the last change; it is stopped
    // before it is run again.
    mSelectionArrow->stopAllActions();
    mSelectionArrow->runAction(mArrowTimeline);
    if (mTab == kTabFinishers) {
        mArrowTimeline->gotoFrameAndPlay(middle, end, false);
    } else {
        mArrowTimeline->gotoFrameAndPlay(0, middle, false);
    }
}

// Acts when a touch ends; other touch phases return at once and do not reach the base class
// either.
void PaloPowerUpSelectionScrollView::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (!sender || type != palo2d::ui::Widget::TouchEventType::ENDED) return;
    if (sender == mPowerUpTabButton && mTab == kTabFinishers) {
        // The tab is switched before the announcement. If the message comes back to this widget,
        // SetTab finds the tab already current and returns.
        SetTab(kTabPowerUps);
        Parts::Announce(this, Msg::kShowPowerUpTab, 0);
        Parts::Listen(this, Msg::kShowPowerUpTab);
    } else if (sender == mFinisherTabButton && mTab == kTabPowerUps) {
        SetTab(kTabFinishers);
        Parts::Announce(this, Msg::kShowFinisherTab, 0);
        Parts::Listen(this, Msg::kShowFinisherTab);
    } else if (sender == mFinisherTabButton && mTab == kTabPowerUpsFinishersLocked) {
        // The tab stays as it is. The feedback has no follow-up step, so it is played without an
        // end callback.
        Parts::PlaySound("SFX_UI_Locked");
        PlayScroll(kFinisherLockFeedback, false);
    }
    PaloScreenWidget::OnTouch(sender, type);
}

// Switches the tab on a message sent elsewhere, without announcing it again. Other ids change
// nothing, and the answer is true for them as well.
bool PaloPowerUpSelectionScrollView::HandleMessage(unsigned int id, void*) {
    if (id == Msg::kShowFinisherTab) {
        SetTab(kTabFinishers);
    } else if (id == Msg::kShowPowerUpTab) {
        SetTab(kTabPowerUps);
    }
    return true;
}

// ---- Scroll ends ---------------------------------------------------------------------------------

void PaloPowerUpSelectionScrollView::OnAnimationFinished(const kelvstl::string& name) {
    // With no tab the list is hiding, so the end of a scroll-out tells the view that this widget
    // is done. A scroll-in that ends in this state is ignored, which keeps the reveal and the tab
    // messages from running during the hide.
    if (mTab == kTabNone) {
        if ((name == kFinishersOut || name == kPowerUpsOut) && GetOwner()) GetOwner()->NotifyInstanceDone(this);
        return;
    }
    // A scroll-out leads to the other list's scroll-in, and a scroll-in leads to the tab's closing
    // work. The names decide this, so other animations pass through without effect.
    if (name == kFinishersOut) {
        PlayScroll(kPowerUpsIn, true);
    } else if (name == kPowerUpsOut) {
        PlayScroll(kFinishersIn, true);
    } else if (name == kPowerUpsIn) {
        OnPowerUpsScrolledIn();
    } else if (name == kFinishersIn) {
        OnFinishersScrolledIn();
    }
}

void PaloPowerUpSelectionScrollView::OnPowerUpsScrolledIn() {
    Parts::Send(Msg::kPowerUpTabScrolledIn);
    // A short list stands in the middle of the list area. The area's width is in the same design
    // points as the list's, whatever the display's pixels.
    const auto area = static_cast<int32_t>(getContentSize().width);
    if (mPowerUpScrollView && mPowerUpContentWidth < area) {
        // Both the width and the position change: in an area 900 wide, content of 600 gets a view
        // of 600 at x = 150. The next refresh restores the full view before it measures again.
        mPowerUpScrollView->setContentSize(palo2d::Size(static_cast<float>(mPowerUpContentWidth), mPowerUpScrollView->getContentSize().height));
        mPowerUpScrollView->setPositionX(static_cast<float>((area - mPowerUpContentWidth) / 2));
    }
    // Fits the tab's name once more, because the lock's position is read at the time of the call
    // and the scroll-in may have moved it.
    if (mTab == kTabPowerUpsFinishersLocked) ShowFinisherLock(true);
    // Until this unlock is reached, new tiles are neither scrolled to nor recorded as seen, so
    // they stay waiting for a later show.
    if (MenuScreenSupport::IsUnlocked(Parts::kUnlockPowerUpInfoSeen) && !mNewPowerUpElements.empty()) {
        RevealNew(mNewPowerUpElements, mPowerUpScrollView, 3.0f, 0.5f);
    }
}

void PaloPowerUpSelectionScrollView::OnFinishersScrolledIn() {
    // The same rule as for the power-ups, with its own unlock and shorter times. The message
    // follows once the reveal has begun, whereas the power-up tab sends its message first.
    if (MenuScreenSupport::IsUnlocked(SuggestedComboJsonHelper::kUnlockFinisherSelection) && !mNewFinisherElements.empty()) {
        RevealNew(mNewFinisherElements, mFinisherScrollView, 1.0f, 0.25f);
    }
    Parts::Send(Msg::kFinisherTabScrolledIn);
}

// Scrolls to the last new tile and records what the player has now been shown. If a scroll is
// needed, just that last tile is recorded and removed, and the others wait for a later scroll-in.
// If none is needed, all of them are recorded together.
template <typename Elements>
void PaloPowerUpSelectionScrollView::RevealNew(Elements& elements, palo2d::ui::ScrollView* view, float wideTime, float shortTime) {
    if (!view || elements.empty()) return;
    auto* last = elements.back();
    const float viewWidth = view->getContentSize().width;
    const float innerWidth = view->getInnerContainerSize().width;
    float share = 0.0f;
    if (innerWidth > viewWidth) {
        // The scroll stops with the newest at the view's right edge. The view is its whole columns
        // and a share of one wide, so that share of the column before the first whole one stays
        // at the left edge: as the part of the next column does when the list is at its start, it
        // tells that the grid goes on that way, where the tiles held and free lie.
        const float offset = last->getBoundingBox().getMaxX() - viewWidth;
        // The share is the part of the scroll range to travel. With a view of 500, an inner width
        // of 1000 and the tile's right edge at 800, it is 300 / 500 = 0.6, so the list scrolls to
        // 60 percent in 0.6 * wideTime. A tile that is within the first view gives 0 or less and
        // takes the branch without a scroll.
        share = std::min(1.0f, offset / (innerWidth - viewWidth));
    }
    kelvstl::vector<int32_t> ids;
    if (share > 0.0f) {
        ids.push_back(HelperUIdOf(last));
        elements.pop_back();
    } else {
        for (auto* element : elements) ids.push_back(HelperUIdOf(element));
        elements.clear();
        share = 0.0f;
    }
    // Recorded ids are read back by the next refresh, which then leaves these tiles out of the new
    // lists even if they still count as new.
    PaloSceneHelpers::AddNewHelpersSeen(ids);
    view->scrollToPercentHorizontal(share * 100.0f, share > 0.0f ? share * wideTime : shortTime, false);
}

// ---- Refresh -------------------------------------------------------------------------------------

void PaloPowerUpSelectionScrollView::RefreshElements() {
    // Read once and passed on, so that both lists are filtered by the same answer.
    const bool retro = StatsManager::GetInstance()->IsRetroEvent();
    RefreshPowerUpElements(retro);
    RefreshFinisherElements(retro);
}

// Hides every tile, then fills and shows as many as the current list has helpers. Tiles are slots:
// the first one may hold another helper after a switch between the normal and the retro list, so
// nothing may rely on a tile keeping its helper over a refresh.
void PaloPowerUpSelectionScrollView::RefreshPowerUpElements(bool retro) {
    if (!mPowerUpScrollView) return;
    for (palo2d::Node* child : mPowerUpScrollView->getChildren()) child->setVisible(false);
    // Each refresh starts from the list's own place and width: a centred short list does not
    // narrow the next one.
    mPowerUpScrollView->setPositionX(mPowerUpViewX);
    mPowerUpScrollView->setContentSize(palo2d::Size(mPowerUpViewWidth, mPowerUpScrollView->getContentSize().height));
    float width = mPowerUpViewWidth;
    const VududaDezor::FervoGameSession* session = ProfileGameSession::Attach();
    mNewPowerUpElements.clear();
    // Without a session the power-ups count as allowed. When they are forced off, the tiles stay
    // hidden, the notice is shown and the width stays that of the view, so nothing is centred or
    // scrolled.
    if (session && session->ArePowerUpsForcedOff()) {
        if (mNoPowerUpsText) mNoPowerUpsText->setVisible(true);
    } else {
        if (mNoPowerUpsText) mNoPowerUpsText->setVisible(false);
        const HelperList& list = retro ? mRetroPowerUpHelpers : mPowerUpHelpers;
        kelvstl::vector<int32_t> seen;
        PaloSceneHelpers::GetNewHelpersSeen(seen);
        const kelvstl::vector<palo2d::Node*> children = mPowerUpScrollView->getChildren();
        for (size_t i = 0; i < list.size() && i < children.size(); ++i) {
            auto* element = dynamic_cast<PaloPowerUpSelectionPowerUpElement*>(children[i]);
            if (!element) continue;
            element->SetHelper(list[i]);
            element->Refresh();
            element->setVisible(true);
            // Asked after SetHelper and Refresh, as the tile may have held a different helper
            // before. The list keeps the order of the tiles, so its last entry is the one furthest
            // along, which RevealNew scrolls to.
            if (element->IsNew() && !IsSeen(seen, list[i]->GetUId())) mNewPowerUpElements.push_back(element);
        }
        const size_t shown = std::min(list.size(), children.size());
        LayOutPowerUpColumns(shown);
        // Starts from 0 so that a list narrower than the view gives its real width, which the
        // centring needs. An empty list keeps the view's width.
        if (shown > 0) width = 0.0f;
        // The bounding box includes the scale just set by LayOutPowerUpColumns; the content size
        // would not.
        for (size_t i = 0; i < shown; ++i) width = std::max(width, children[i]->getBoundingBox().getMaxX());
    }
    // Stored before the rounding below, so centring works with the true right edge of the tiles.
    mPowerUpContentWidth = static_cast<int32_t>(width);
    // Scrolled to its end, the view starts on a whole column: the room that takes stays empty past
    // the last one, as the part of the next column does at the start.
    if (width > mPowerUpViewWidth && mPowerUpColumnPitch > 0.0f)
        width = mPowerUpViewWidth + WholeColumns(width - mPowerUpViewWidth, mPowerUpColumnPitch);
    // With a view of 500, tiles that reach 730 and a pitch of 100, the extra 230 is rounded up to
    // 300 and the inner width becomes 800.
    mPowerUpScrollView->setInnerContainerSize(palo2d::Size(width, mPowerUpScrollView->getContentSize().height));
}

// Works like the power-up refresh but without a new layout: the tiles keep the row positions they
// got at load. The retro list fills the first slots, so it leaves no gaps.
void PaloPowerUpSelectionScrollView::RefreshFinisherElements(bool retro) {
    if (!mFinisherScrollView) return;
    for (palo2d::Node* child : mFinisherScrollView->getChildren()) child->setVisible(false);
    float width = 0.0f;
    mNewFinisherElements.clear();
    const HelperList& list = retro ? mRetroFinisherHelpers : mFinisherHelpers;
    kelvstl::vector<int32_t> seen;
    PaloSceneHelpers::GetNewHelpersSeen(seen);
    const kelvstl::vector<palo2d::Node*> children = mFinisherScrollView->getChildren();
    for (size_t i = 0; i < list.size() && i < children.size(); ++i) {
        auto* element = dynamic_cast<PaloPowerUpSelectionFinisherElement*>(children[i]);
        if (!element) continue;
        element->SetHelper(list[i]);
        element->Refresh();
        element->setVisible(true);
        // The tiles stand in ascending x, so the last one shown leaves the row's right edge here.
        // With no finisher to show the inner width is 0.
        width = element->getPositionX() + element->getContentSize().width;
        if (element->IsNew() && !IsSeen(seen, list[i]->GetUId())) mNewFinisherElements.push_back(element);
    }
    mFinisherScrollView->setInnerContainerSize(palo2d::Size(width, mFinisherScrollView->getContentSize().height));
}

// ---- Look-ups for the tutorial -------------------------------------------------------------------

PaloPowerUpSelectionPowerUpElement* PaloPowerUpSelectionScrollView::FindPowerUpElement(int32_t powerUpId) const {
    if (!mPowerUpScrollView) return nullptr;
    const kelvstl::vector<palo2d::Node*> children = mPowerUpScrollView->getChildren();
    for (palo2d::Node* child : children) {
        auto* element = dynamic_cast<PaloPowerUpSelectionPowerUpElement*>(child);
        // A tile gets its helper from a refresh in this class, so one that has none yet is
        // skipped. Hidden tiles are searched too.
        if (element && element->GetHelper() && element->GetHelper()->GetPowerUpId() == powerUpId) return element;
    }
    return nullptr;
}

// The index counts power-up tiles in child order, hidden ones included. A child of another type
// does not advance the count, because the cast is tested before seen is raised. A negative index
// or one past the end gives null.
PaloPowerUpSelectionPowerUpElement* PaloPowerUpSelectionScrollView::GetPowerUpElementAt(int32_t index) const {
    if (!mPowerUpScrollView || index < 0) return nullptr;
    int32_t seen = 0;
    for (palo2d::Node* child : mPowerUpScrollView->getChildren()) {
        auto* element = dynamic_cast<PaloPowerUpSelectionPowerUpElement*>(child);
        if (element && seen++ == index) return element;
    }
    return nullptr;
}

// The finisher counterpart of FindPowerUpElement: it compares finisher ids and returns the first
// match, or null if the list is missing or no tile holds that finisher.
PaloPowerUpSelectionFinisherElement* PaloPowerUpSelectionScrollView::FindFinisherElement(int32_t finisherId) const {
    if (!mFinisherScrollView) return nullptr;
    const kelvstl::vector<palo2d::Node*> children = mFinisherScrollView->getChildren();
    for (palo2d::Node* child : children) {
        auto* element = dynamic_cast<PaloPowerUpSelectionFinisherElement*>(child);
        if (element && element->GetHelper() && element->GetHelper()->GetFinisherId() == finisherId) return element;
    }
    return nullptr;
}

} // namespace Zazi::RivoriApp
