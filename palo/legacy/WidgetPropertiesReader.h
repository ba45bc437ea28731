#pragma once
// What the two format readers of JSON UI files share: the folder that completes the file's
// resource names, the operations each format fills in, and the helpers that turn a class name
// read from the file into a widget and a widget reader.
#include "palo/runtime/Ref.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace Zazi::Json {
class JsonDomNode;
}

namespace palo2d::ui {
class Widget;
}

namespace palostudio {

class BinaryJsonLoader;
struct BinaryJsonNode;
class WidgetReaderProtocol;

class WidgetPropertiesReader : public palo2d::Ref {
public:
    // Deeper widget trees are a damaged or crafted file: the deeper part is left out, so that the
    // recursive build stays within the stack.
    static constexpr int kMaxTreeDepth = 64;
    // The editor version both formats' animation tracks are read as.
    static constexpr int32_t kAnimationStudioVersion = 1600;

    ~WidgetPropertiesReader() override = default;

    // The document is null when the file did not read as JSON.
    virtual palo2d::ui::Widget* createWidgetFromJson(const Zazi::Json::JsonDomNode* document, const kelvstl::string& directory,
                                                     const kelvstl::string& fileName) = 0;
    virtual palo2d::ui::Widget* widgetFromJsonObject(const Zazi::Json::JsonDomNode& object) = 0;
    virtual void applyAllJsonProperties(WidgetReaderProtocol* reader, palo2d::ui::Widget* widget,
                                        const Zazi::Json::JsonDomNode& options) = 0;
    // The custom document is null when the custom property text is not JSON.
    virtual void applyCustomJsonProperties(const kelvstl::string& className, palo2d::ui::Widget* widget,
                                           const Zazi::Json::JsonDomNode* customDocument) = 0;
    virtual palo2d::ui::Widget* createWidgetFromBinary(const BinaryJsonLoader* loader, const BinaryJsonNode* root,
                                                       const kelvstl::string& fileName) = 0;
    virtual palo2d::ui::Widget* widgetFromBinaryNode(const BinaryJsonLoader* loader, const BinaryJsonNode* node) = 0;
    virtual void applyAllBinaryProperties(WidgetReaderProtocol* reader, palo2d::ui::Widget* widget, const BinaryJsonLoader* loader,
                                          const BinaryJsonNode* options) = 0;

    // The older editor's class names given their widget classes' names, followed by "Reader".
    static kelvstl::string getReaderNameForClass(const kelvstl::string& className);
    // A new widget of the (mapped) class from the object factory; null for a name that makes no
    // widget.
    static palo2d::ui::Widget* createWidgetByClassName(const kelvstl::string& className);
    // Sets the anchor from whichever of "anchorPointX" and "anchorPointY" is there, keeping the
    // other coordinate; a present null coordinate is 0.
    static void applyAnchorPoint(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& options);

    const kelvstl::string& getFilePath() const { return mFilePath; }

protected:
    WidgetPropertiesReader() = default;

    // What an absent document reads as: a null value, so every member read gives its default.
    static const Zazi::Json::JsonDomNode& emptyJson();
    // A sprite-sheet list of the file added to the frame cache, under the folder given. Names
    // that would leave the asset roots are refused, with a log line.
    static void addSpriteSheet(const kelvstl::string& folder, const char* name);
    // Places a built child under its parent as the newer format does: pages of a page view,
    // items of a list view, plain children of other layouts, and children of other widgets
    // placed from the parent's anchor point.
    static void attachChild(palo2d::ui::Widget* parent, palo2d::ui::Widget* child);

    // The folder of the file being read, with its final slash, or empty.
    kelvstl::string mFilePath;
    // How deep the widget being built lies.
    int mDepth = 0;
};

} // namespace palostudio
