/*
 * Keeps a strip of tab headers along one side of a control, pairs each with a container that
 * shares the remaining area, and shows the container of the selected tab. A released touch goes
 * from the header's releaseUpEvent through mTabSelectedEvent into dispatchSelectedTabChanged,
 * which turns the old tab off, turns the new one on and reports the resulting index; setSelectTab
 * enters at that last step. The selection is held as a pointer to the tab's record, and indices
 * are looked up when needed. Header positions, header anchors and the container area all follow
 * from the dock side, the header size and the content size, so they must change together.
 */
#include "palo/widgets/TabControl.h"

#include "palo/renderer/TTFConfig.h"
#include "palo/runtime/FileUtils.h"
#include "palo/scene/Label.h"
#include "palo/scene/Sprite.h"
#include "palo/widgets/Layout.h"

#include <algorithm>
#include <cctype>
#include <new>

namespace palo2d {
namespace ui {

namespace {

// Both sides must lie within about 0.0000001 of zero: 0 by 0 counts as zero, 200 by 0 does not.
// initAfterInsert reads a zero size as a sign that the container area has yet to be worked out.
bool IsZeroContainerSize(const Size& size) {
    constexpr float kEpsilon = 1.1920929e-7f;
    return size.width > -kEpsilon && size.width < kEpsilon && size.height > -kEpsilon && size.height < kEpsilon;
}

// Ignores case and matches anywhere in the name, so "Title.FNT" and "a.fnt.bak" both count as
// bitmap fonts.
bool NamesBitmapFont(const kelvstl::string& name) {
    kelvstl::string lower = name;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 give where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return lower.find(".fnt") != kelvstl::string::npos;
}

} // namespace

// ---- Tab header ------------------------------------------------------------------------------------

TabHeader* TabHeader::create() {
    auto* header = new (std::nothrow) TabHeader();
    if (header && header->init()) {
        header->getRendererFrontCross()->setVisible(false);
        header->setAnchorPoint(Vec2(0.5f, 0.0f));
        header->autorelease();
        return header;
    }
    // Reached when the allocation or init fails; deleting a null pointer does nothing, so one path
    // serves both.
    delete header;
    return nullptr;
}

kelvstl::string TabHeader::getDescription() const { return "TabHeader"; }

void TabHeader::initRenderer() {
    AbstractCheckButton::initRenderer();
    // The images stand below the title.
    for (Node* image : {static_cast<Node*>(getRendererBackground()), static_cast<Node*>(getRendererBackgroundSelected()),
                        static_cast<Node*>(getRendererFrontCross()), static_cast<Node*>(getRendererBackgroundDisabled()),
                        static_cast<Node*>(getRendererFrontCrossDisabled())}) {
        reorderProtectedChild(image, -2);
    }
    // The title sits at -1, over the images at -2. If no label can be made, the header goes on
    // without one: getTitleText gives an empty string and the other title methods test for null.
    mTabLabelRender = Label::create();
    if (mTabLabelRender) addProtectedChildWithTag(mTabLabelRender, -1, -1);
}

// Returns a reference, so the empty fallback has to be a static that outlives the call.
const kelvstl::string& TabHeader::getTitleText() const {
    static const kelvstl::string kNoTitle;
    return mTabLabelRender ? mTabLabelRender->getString() : kNoTitle;
}

// Puts the header back to its custom size after a change of text or font. It names Node's
// setContentSize to bypass any override, so onSizeChanged has to be called by hand to centre the
// title again.
void TabHeader::refitToCustomSize() {
    Node::setContentSize(mCustomSize);
    onSizeChanged();
}

void TabHeader::setTitleText(const kelvstl::string& text) {
    if (!mTabLabelRender || text == getTitleText()) return;
    mTabLabelRender->setString(text, false);
    refitToCustomSize();
}

void TabHeader::setTitleColor(const Color4B& color) {
    if (mTabLabelRender) mTabLabelRender->setTextColor(color);
}

// The size is stored even when there is no label or a bitmap font is in use, so a later
// setTitleFontName to a TTF or system font picks it up.
void TabHeader::setTitleFontSize(float size) {
    mTabLabelFontSize = size;
    if (!mTabLabelRender || mFontType == FontType::BMFONT) return;
    if (mFontType == FontType::TTF) {
        // The configuration is read, changed in one field and set back, which keeps the font file
        // and the other settings.
        TTFConfig config = mTabLabelRender->getTTFConfig();
        config.fontSize = size;
        mTabLabelRender->setTTFConfig(config);
    } else {
        mTabLabelRender->setSystemFontSize(size);
    }
    refitToCustomSize();
}

// A name that exists as a file is loaded as a bitmap or TTF font; anything else is taken as a
// system font name. mFontType records the outcome and decides which route setTitleFontSize takes
// later.
void TabHeader::setTitleFontName(const kelvstl::string& name) {
    if (!mTabLabelRender) return;
    FileUtils* files = FileUtils::getInstance();
    if (files && files->isFileExist(name)) {
        if (NamesBitmapFont(name)) {
            mTabLabelRender->setBMFontFilePath(name, Vec2::ZERO, 0.0f);
            mFontType = FontType::BMFONT;
        } else {
            TTFConfig config = mTabLabelRender->getTTFConfig();
            config.fontFilePath = name;
            config.fontSize = mTabLabelFontSize;
            mTabLabelRender->setTTFConfig(config);
            mFontType = FontType::TTF;
        }
    } else {
        mTabLabelRender->setSystemFontName(name);
        // mFontType still holds the previous kind here, so this test must come before the
        // assignment below.
        if (mFontType == FontType::TTF) mTabLabelRender->requestSystemFontRefresh();
        mTabLabelRender->setSystemFontSize(mTabLabelFontSize);
        mFontType = FontType::SYSTEM;
    }
    refitToCustomSize();
}

void TabHeader::onSizeChanged() {
    AbstractCheckButton::onSizeChanged();
    if (mTabLabelRender) mTabLabelRender->setPosition(Vec2(mContentSize.width * 0.5f, mContentSize.height * 0.5f));
}

// Releasing on a header that is already selected changes nothing and reports nothing, so a touch
// here cannot switch a tab off.
void TabHeader::releaseUpEvent() {
    Widget::releaseUpEvent();
    if (isSelected()) return;
    setSelected(true);
    dispatchSelectChangedEvent(true);
}

int TabHeader::getIndexInTabControl() const { return mTabView ? mTabView->indexOfTabHeader(this) : -1; }

// The control hears first and mStudioEventCallback second, so the latter finds the tab already
// switched. A header that belongs to no control reports to neither.
void TabHeader::dispatchSelectChangedEvent(bool select) {
    if (!mTabView) return;
    const EventType type = select ? EventType::SELECTED : EventType::UNSELECTED;
    // The control's callbacks may drop the last other reference to this header.
    retain();
    const int index = mTabView->indexOfTabHeader(this);
    if (mTabSelectedEvent && index >= 0) mTabSelectedEvent(index, type);
    if (mStudioEventCallback) mStudioEventCallback(this, static_cast<int>(type));
    release();
}

Widget* TabHeader::createCloneInstance() { return TabHeader::create(); }

// mTabView is not copied here; insertTab sets it and at the same time replaces the copied
// mTabSelectedEvent with one bound to the new control.
void TabHeader::copySpecialProperties(Widget* model) {
    auto* source = dynamic_cast<TabHeader*>(model);
    if (!source) return;
    AbstractCheckButton::copySpecialProperties(model);
    mFontType = source->mFontType;
    mTabLabelFontSize = source->mTabLabelFontSize;
    mTabSelectedEvent = source->mTabSelectedEvent;
}

// ---- Tab control -----------------------------------------------------------------------------------

TabControl::TabControl() { setContentSize(Size(200.0f, 200.0f)); }

// The control deletes its TabItem records but not the headers and containers, which are its
// protected children. This body runs before the base destructors.
TabControl::~TabControl() {
    // A header kept elsewhere must not reach a control that is gone.
    for (TabItem* item : mTabItems) {
        item->header->mTabView = nullptr;
        item->header->mTabSelectedEvent = nullptr;
        delete item;
    }
}

TabControl* TabControl::create() {
    auto* control = new (std::nothrow) TabControl();
    if (control && control->init()) {
        control->autorelease();
        return control;
    }
    delete control;
    return nullptr;
}

kelvstl::string TabControl::getDescription() const { return "TabControl"; }

// An index equal to the count appends: with two tabs, 2 is accepted and 3 is ignored without
// notice. Inserting before the selected tab keeps it selected, and its reported index grows by
// one.
void TabControl::insertTab(int index, TabHeader* header, Layout* container) {
    // The reader counts from 0; a negative index has no place in the row.
    if (index < 0 || index > getTabCount() || !header || !container) return;
    // Containers at -3 lie below the headers at -2; activeTabItem lifts the selected header to -1.
    addProtectedChildWithTag(container, -3, -1);
    addProtectedChildWithTag(header, -2, -1);
    auto* item = new TabItem{header, container};
    mTabItems.insert(mTabItems.begin() + index, item);
    header->mTabView = this;
    // The callback holds a plain pointer to the control, which is why the destructor has to clear
    // it.
    header->mTabSelectedEvent = [this](int tab, TabHeader::EventType type) { dispatchSelectedTabChanged(tab, type); };
    initAfterInsert(index);
}

// The record must already be in mTabItems. The first tab is selected at once, so
// mTabChangedCallback can run with index 0 before the header below has its size and position;
// later tabs start hidden.
void TabControl::initAfterInsert(int index) {
    TabItem* item = mTabItems[static_cast<size_t>(index)];
    if (getTabCount() == 1) {
        dispatchSelectedTabChanged(0, TabHeader::EventType::SELECTED);
    } else {
        deactiveTabItem(item);
    }
    TabHeader* header = item->header;
    const Size headerSize(static_cast<float>(mHeaderWidth), static_cast<float>(mHeaderHeight));
    header->setContentSize(headerSize);
    header->setAnchorPoint(getHeaderAnchorWithDock());
    // The header's flag must be the opposite of the control's, so equal values mean that it has to
    // be flipped.
    if (header->isIgnoreContentAdaptWithSize() == mIgnoreHeaderTextureSize) {
        header->ignoreContentAdaptWithSize(!mIgnoreHeaderTextureSize);
        if (mIgnoreHeaderTextureSize) header->setContentSize(headerSize);
        header->fitImagesNow();
    }
    // Headers before the index keep their places; those from it onward move along by one.
    initTabHeadersPos(index);
    // The first layout works out the area for all containers; after that, a new container takes
    // the stored one.
    if (IsZeroContainerSize(mContainerSize)) {
        initContainers();
    } else {
        item->container->setPosition(mContainerPosition);
        item->container->setContentSize(mContainerSize);
    }
}

// The anchor is the middle of the header side that faces the containers. A selected header
// therefore zooms outward and to both sides, without growing over the container area.
Vec2 TabControl::getHeaderAnchorWithDock() const {
    switch (mHeaderDockPlace) {
    case Dock::TOP: return Vec2(0.5f, 0.0f);
    case Dock::LEFT: return Vec2(1.0f, 0.5f);
    case Dock::BOTTOM: return Vec2(0.5f, 1.0f);
    case Dock::RIGHT: return Vec2(0.0f, 0.5f);
    }
    return Vec2(0.5f, 0.0f);
}

// Positions are anchor points and match getHeaderAnchorWithDock. For a 200 by 200 control with 50
// by 20 headers docked at the top, tab 2 goes to (125, 180) and covers x 100 to 150 and y 180 to
// 200. Docked left, tab 1 goes to (50, 170), since columns run downward from the top.
void TabControl::initTabHeadersPos(int startIndex) {
    const float width = mContentSize.width;
    const float height = mContentSize.height;
    const auto hw = static_cast<float>(mHeaderWidth);
    const auto hh = static_cast<float>(mHeaderHeight);
    for (int i = std::max(startIndex, 0); i < getTabCount(); ++i) {
        const auto n = static_cast<float>(i);
        Vec2 position(hw * 0.5f, height - hh);
        switch (mHeaderDockPlace) {
        case Dock::TOP: position = Vec2(hw * 0.5f + hw * n, height - hh); break;
        case Dock::LEFT: position = Vec2(hw, height - hh * 0.5f - hh * n); break;
        case Dock::BOTTOM: position = Vec2(hw * 0.5f + hw * n, hh); break;
        case Dock::RIGHT: position = Vec2(width - hw, height - hh * 0.5f - hh * n); break;
        }
        mTabItems[static_cast<size_t>(i)]->header->setPosition(position);
    }
}

// Gives the containers what the header strip leaves. With the same numbers, a top dock yields 200
// by 180 at (0, 0) and a left dock 150 by 200 at (50, 0). The result is stored for tabs inserted
// later.
void TabControl::initContainers() {
    const float width = mContentSize.width;
    const float height = mContentSize.height;
    const auto hw = static_cast<float>(mHeaderWidth);
    const auto hh = static_cast<float>(mHeaderHeight);
    switch (mHeaderDockPlace) {
    case Dock::TOP:
        mContainerPosition = Vec2(0.0f, 0.0f);
        mContainerSize = Size(width, height - hh);
        break;
    case Dock::LEFT:
        mContainerPosition = Vec2(hw, 0.0f);
        mContainerSize = Size(width - hw, height);
        break;
    case Dock::BOTTOM:
        mContainerPosition = Vec2(0.0f, hh);
        mContainerSize = Size(width, height - hh);
        break;
    case Dock::RIGHT:
        mContainerPosition = Vec2(0.0f, 0.0f);
        mContainerSize = Size(width - hw, height);
        break;
    }
    for (TabItem* item : mTabItems) {
        item->container->setPosition(mContainerPosition);
        item->container->setContentSize(mContainerSize);
    }
}

void TabControl::deactiveTabItem(TabItem* item) {
    item->header->setLocalZOrder(-2);
    item->header->setScale(1.0f);
    item->header->setSelected(false);
    item->container->setVisible(false);
    // The draw order of a child has changed, so the protected children are marked for sorting
    // again.
    mReorderProtectedChildPending = true;
}

// A zoom of 0.1 gives a scale of 1.1. The higher order lets the enlarged header overlap its
// neighbours instead of being covered by them.
void TabControl::activeTabItem(TabItem* item) {
    item->header->setLocalZOrder(-1);
    item->header->setScale(1.0f + mCurrentHeaderZoom);
    item->header->setSelected(true);
    item->container->setVisible(true);
    mReorderProtectedChildPending = true;
}

// The old tab is turned off before the new one is turned on, so selecting the current tab again
// leaves it on. An UNSELECTED event for another tab changes nothing. The callback runs in all
// these cases, with the index after the change, or -1 when no tab is selected.
void TabControl::dispatchSelectedTabChanged(int index, TabHeader::EventType eventType) {
    const bool inRange = index >= 0 && index < getTabCount();
    if (eventType == TabHeader::EventType::SELECTED) {
        if (mSelectedItem) deactiveTabItem(mSelectedItem);
        mSelectedItem = nullptr;
        if (inRange) {
            mSelectedItem = mTabItems[static_cast<size_t>(index)];
            activeTabItem(mSelectedItem);
        }
    } else if (inRange && mTabItems[static_cast<size_t>(index)] == mSelectedItem) {
        deactiveTabItem(mSelectedItem);
        mSelectedItem = nullptr;
    }
    if (mTabChangedCallback) {
        // The callback may drop the last other reference to this control.
        retain();
        mTabChangedCallback(getSelectedTabIndex(), EventType::SELECT_CHANGED);
        release();
    }
}

// An index out of range, such as -1, clears the selection and hides the container that was
// showing.
void TabControl::setSelectTab(int index) { dispatchSelectedTabChanged(index, TabHeader::EventType::SELECTED); }

int TabControl::getSelectedTabIndex() const {
    return mSelectedItem ? indexOfTabHeader(mSelectedItem->header) : -1;
}

int TabControl::indexOfTabHeader(const TabHeader* header) const {
    for (size_t i = 0; i < mTabItems.size(); ++i) {
        if (mTabItems[i]->header == header) return static_cast<int>(i);
    }
    return -1;
}

TabHeader* TabControl::getTabHeader(int index) const {
    return index >= 0 && index < getTabCount() ? mTabItems[static_cast<size_t>(index)]->header : nullptr;
}

Layout* TabControl::getTabContainer(int index) const {
    return index >= 0 && index < getTabCount() ? mTabItems[static_cast<size_t>(index)]->container : nullptr;
}

void TabControl::setHeaderWidth(float width) {
    // The fraction is dropped: 50.9 is stored as 50.
    mHeaderWidth = static_cast<int>(width);
    if (mHeaderDockPlace == Dock::TOP || mHeaderDockPlace == Dock::BOTTOM) {
        initTabHeadersPos(0);
    } else {
        initContainers();
    }
}

void TabControl::setHeaderHeight(float height) {
    mHeaderHeight = static_cast<int>(height);
    if (mHeaderDockPlace == Dock::LEFT || mHeaderDockPlace == Dock::RIGHT) {
        initTabHeadersPos(0);
    } else {
        initContainers();
    }
}

// Positions and anchors depend on the same side, so both are renewed; a new position with the old
// anchor would shift the header off its strip.
void TabControl::setHeaderDockPlace(Dock dock) {
    if (dock == mHeaderDockPlace) return;
    mHeaderDockPlace = dock;
    initTabHeadersPos(0);
    initContainers();
    const Vec2 anchor = getHeaderAnchorWithDock();
    for (TabItem* item : mTabItems) item->header->setAnchorPoint(anchor);
}

// Just the selected header is rescaled now; the others stay at 1 and take the new zoom when
// activeTabItem selects them.
void TabControl::setHeaderSelectedZoom(float zoom) {
    if (zoom == mCurrentHeaderZoom) return;
    mCurrentHeaderZoom = zoom;
    if (mSelectedItem) mSelectedItem->header->setScale(1.0f + zoom);
}

void TabControl::ignoreHeadersTextureSize(bool ignore) {
    if (ignore == mIgnoreHeaderTextureSize) return;
    mIgnoreHeaderTextureSize = ignore;
    const Size headerSize(static_cast<float>(mHeaderWidth), static_cast<float>(mHeaderHeight));
    for (TabItem* item : mTabItems) {
        item->header->ignoreContentAdaptWithSize(!ignore);
        if (ignore) item->header->setContentSize(headerSize);
        item->header->fitImagesNow();
    }
}

void TabControl::onSizeChanged() {
    initTabHeadersPos(0);
    initContainers();
}

Widget* TabControl::createCloneInstance() { return TabControl::create(); }

// Copies settings and the callback by direct assignment, so these lines trigger no layout. Tabs
// and the selection are not copied here.
void TabControl::copySpecialProperties(Widget* model) {
    auto* source = dynamic_cast<TabControl*>(model);
    if (!source) return;
    Widget::copySpecialProperties(model);
    mHeaderWidth = source->mHeaderWidth;
    mHeaderHeight = source->mHeaderHeight;
    mHeaderDockPlace = source->mHeaderDockPlace;
    mCurrentHeaderZoom = source->mCurrentHeaderZoom;
    mTabChangedCallback = source->mTabChangedCallback;
}

} // namespace ui
} // namespace palo2d
