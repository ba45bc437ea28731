#pragma once
// The tab control: a row or column of tab headers along one of its four sides and one content
// panel per tab, of which only the selected tab's is shown. A header is a check button with a
// title; tapping an unselected header selects its tab. The selected header stands above the
// others, enlarged by the zoom. Headers and panels are the control's protected children.
#include "palo/runtime/Colors.h"
#include "palo/widgets/CheckButton.h"

#include <functional>

namespace palo2d {

class Label;

namespace ui {

class Layout;
class TabControl;

class TabHeader : public AbstractCheckButton {
public:
    enum class EventType : int { SELECTED = 0, UNSELECTED = 1 };
    enum class FontType : int { SYSTEM = 0, TTF = 1, BMFONT = 2 };

    static TabHeader* create();

    kelvstl::string getDescription() const override;

    // The title is a key of the string table, shown in the current language.
    void setTitleText(const kelvstl::string& text);
    const kelvstl::string& getTitleText() const;
    void setTitleColor(const Color4B& color);
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return mTabLabelFontSize; }
    // A font file that exists is loaded (as a bitmap font when its name holds ".fnt" in any
    // case); any other name is a system font.
    void setTitleFontName(const kelvstl::string& name);
    FontType getFontType() const { return mFontType; }
    Label* getTitleRenderer() const { return mTabLabelRender; }
    // The index of this header in its control, or -1.
    int getIndexInTabControl() const;

protected:
    friend class TabControl;

    TabHeader() = default;

    void initRenderer() override;
    void onSizeChanged() override;
    void releaseUpEvent() override;
    void dispatchSelectChangedEvent(bool select) override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    // The custom size as the node's size, then the fitting a size change does.
    void refitToCustomSize();

    Label* mTabLabelRender = nullptr;
    float mTabLabelFontSize = 12.0f;
    // Not retained: the control holds the header.
    TabControl* mTabView = nullptr;
    std::function<void(int, EventType)> mTabSelectedEvent;
    FontType mFontType = FontType::SYSTEM;
};

class TabControl : public Widget {
public:
    enum class Dock : int { TOP = 0, LEFT = 1, BOTTOM = 2, RIGHT = 3 };
    enum class EventType : int { SELECT_CHANGED = 0 };

    // Told the selected tab's index (-1: none) after every selection request.
    using TabChangedCallback = std::function<void(int, EventType)>;

    static TabControl* create();

    ~TabControl() override;

    kelvstl::string getDescription() const override;

    // Index 0..count; a negative index or one above the count changes nothing. The first tab
    // inserted is selected at once.
    void insertTab(int index, TabHeader* header, Layout* container);
    // An index outside the tabs leaves no tab selected.
    void setSelectTab(int index);
    void setHeaderWidth(float width);
    float getHeaderWidth() const { return static_cast<float>(mHeaderWidth); }
    void setHeaderHeight(float height);
    float getHeaderHeight() const { return static_cast<float>(mHeaderHeight); }
    void setHeaderDockPlace(Dock dock);
    Dock getHeaderDockPlace() const { return mHeaderDockPlace; }
    void setHeaderSelectedZoom(float zoom);
    float getHeaderSelectedZoom() const { return mCurrentHeaderZoom; }
    void ignoreHeadersTextureSize(bool ignore);
    bool isIgnoreHeadersTextureSize() const { return mIgnoreHeaderTextureSize; }
    void dispatchSelectedTabChanged(int index, TabHeader::EventType eventType);
    void setTabChangedEventListener(const TabChangedCallback& callback) { mTabChangedCallback = callback; }

    int getTabCount() const { return static_cast<int>(mTabItems.size()); }
    int getSelectedTabIndex() const;
    TabHeader* getTabHeader(int index) const;
    Layout* getTabContainer(int index) const;
    int indexOfTabHeader(const TabHeader* header) const;

protected:
    TabControl();

    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    struct TabItem {
        TabHeader* header = nullptr;
        Layout* container = nullptr;
    };

    void deactiveTabItem(TabItem* item);
    void activeTabItem(TabItem* item);
    void initAfterInsert(int index);
    void initTabHeadersPos(int startIndex);
    void initContainers();
    Vec2 getHeaderAnchorWithDock() const;

    TabChangedCallback mTabChangedCallback;
    TabItem* mSelectedItem = nullptr;
    int mHeaderHeight = 20;
    int mHeaderWidth = 50;
    Dock mHeaderDockPlace = Dock::TOP;
    Vec2 mContainerPosition;
    Size mContainerSize;
    float mCurrentHeaderZoom = 0.1f;
    bool mIgnoreHeaderTextureSize = true;
    kelvstl::vector<TabItem*> mTabItems;
};

} // namespace ui
} // namespace palo2d
