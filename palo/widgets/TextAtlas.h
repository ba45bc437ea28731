#pragma once
// Two small text widgets that draw through one label each and fit it to their size the same
// way: the text atlas, whose characters are fixed-size cells of a character-map image in
// character order from a start character, and the bitmap-font text, in a font described by a
// ".fnt" file.
//
// A character map draws only its own cells, so a text atlas shows its string as it is. The
// bitmap-font text looks a word up in the string table, but a string without letters (a score,
// a time, a count) is shown as it is, and a caller may ask for any string to be shown raw.
#include "palo/widgets/Widget.h"

namespace palo2d {

class Label;

namespace ui {

class TextAtlas : public Widget {
public:
    static TextAtlas* create();

    kelvstl::string getDescription() const override;
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;

    // The first character of the start string is the character of the image's first cell
    // (character 0 when the string is empty).
    void setProperty(const kelvstl::string& stringValue, const kelvstl::string& charMapFile, int itemWidth,
                     int itemHeight, const kelvstl::string& startCharMap);
    const kelvstl::string& getString() const { return mStringValue; }
    const kelvstl::string& getCharMapFileName() const { return mCharMapFileName; }
    Label* getLabelRenderer() const { return mLabelAtlasRenderer; }

protected:
    TextAtlas() = default;

    void initRenderer() override;
    void onSizeChanged() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    Label* mLabelAtlasRenderer = nullptr;
    kelvstl::string mStringValue;
    kelvstl::string mCharMapFileName;
    int mItemWidth = 0;
    int mItemHeight = 0;
    kelvstl::string mStartCharMap;
    bool mLabelAtlasRendererNeedsFit = true;
};

class TextBMFont : public Widget {
public:
    static TextBMFont* create();

    kelvstl::string getDescription() const override;
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;

    // An empty name changes nothing; the string is not handed to the label again.
    void setFntFile(const kelvstl::string& fileName);
    // Nothing when the label shows this text already.
    void setString(const kelvstl::string& value, bool raw = false);
    const kelvstl::string& getString() const;
    const kelvstl::string& getFntFileName() const { return mFntFileName; }
    Label* getLabelRenderer() const { return mLabelBMFontRenderer; }

protected:
    TextBMFont() = default;

    void initRenderer() override;
    void onSizeChanged() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    Label* mLabelBMFontRenderer = nullptr;
    kelvstl::string mFntFileName;
    kelvstl::string mStringValue;
    bool mStringRaw = false;
    bool mLabelBMFontRendererNeedsFit = true;
};

} // namespace ui
} // namespace palo2d
