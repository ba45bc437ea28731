/*
 * Builds a widget tree from the older JSON UI format. createWidgetFromJson stores the folder,
 * loads the sprite sheets, builds the tree and then hands the root to the action manager for its
 * animations. widgetFromJsonObject finds the class name in a table, creates the widget, applies
 * its options and recurses into the children, with mDepth bounding the recursion. The apply
 * methods share one shape: common placement first, then the kind's own values behind a
 * dynamic_cast, then colour, anchor and flips. Image names pass through imageName, which depends
 * on mFilePath being set beforehand.
 */
#include "palo/legacy/WidgetPropertiesReader0250.h"

#include "palo/legacy/ActionManagerEx.h"
#include "palo/runtime/Configuration.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/FileUtils.h"
#include "palo/scene/JsonValueHelper.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/CheckButton.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/LoadingBar.h"
#include "palo/widgets/ScrollView.h"
#include "palo/widgets/Slider.h"
#include "palo/widgets/Text.h"
#include "palo/widgets/TextAtlas.h"
#include "palo/widgets/TextField.h"

#include <cmath>
#include <cstring>

namespace palostudio {

namespace {

using Zazi::Json::JsonDomNode;
using palo2d::ui::Widget;

const JsonValueHelper& Json() { return *JsonValueHelper::getInstance(); }
bool Has(const JsonDomNode& options, const char* key) { return Json().hasMember(options, key); }
int32_t Int(const JsonDomNode& options, const char* key, int32_t def) { return Json().getIntValue(options, key, def); }
float Float(const JsonDomNode& options, const char* key, float def) { return Json().getFloatValue(options, key, def); }
bool Bool(const JsonDomNode& options, const char* key, bool def) { return Json().getBoolValue(options, key, def); }
// A missing key and a null string both read as empty, so callers that must tell absence apart ask
// Has first.
kelvstl::string Text(const JsonDomNode& options, const char* key) {
    const char* text = Json().getStringValue(options, key, nullptr);
    return text ? kelvstl::string(text) : kelvstl::string();
}
// Colour and opacity values keep their low byte, as the older editor wrote them.
uint8_t Byte(int32_t value) { return static_cast<uint8_t>(value); }

palo2d::Rect CapInsets(const JsonDomNode& options) {
    return palo2d::Rect(Float(options, "capInsetsX", 0.0f), Float(options, "capInsetsY", 0.0f), Float(options, "capInsetsWidth", 0.0f),
                        Float(options, "capInsetsHeight", 0.0f));
}

// Must agree with imageName, which reads the same key: a merged texture is named by its frame in a
// sprite sheet, a local one by its path.
Widget::TextureResType ResourceType(const JsonDomNode& options) {
    return Bool(options, "useMergedTexture", false) ? Widget::TextureResType::PLIST : Widget::TextureResType::LOCAL;
}

// Enumerations read from the file are taken only when they name a value the widget knows.
template <typename Enum>
bool InRange(int32_t value, int32_t last, Enum* out) {
    // The last value is inclusive: with last = 2, the values 0, 1 and 2 pass while -1 and 3 are
    // refused. On refusal the output is not written, so callers use it only after true.
    if (value < 0 || value > last) return false;
    *out = static_cast<Enum>(value);
    return true;
}

} // namespace

// Empty stands for a missing name and for a refused one alike. The folder is never returned on its
// own, so callers can test for empty to know whether there is a file to load.
kelvstl::string WidgetPropertiesReader0250::fileName(const JsonDomNode& options, const char* key) const {
    const kelvstl::string name = Text(options, key);
    if (name.empty()) return {};
    if (!palo2d::FileUtils::isConfinedName(name)) {
        palo2d::log("JSON UI file: refused image name %s", name.c_str());
        return {};
    }
    return mFilePath + name;
}

// A merged name is a key into the frames that addSpriteSheet loaded, so it gets no folder in
// front. The result belongs with ResourceType of the same options.
kelvstl::string WidgetPropertiesReader0250::imageName(const JsonDomNode& options, const char* key) const {
    if (Bool(options, "useMergedTexture", false)) return Text(options, key);
    return fileName(options, key);
}

// The parameter is called file because fileName is a method of this class. A null document reads
// as an empty one: no sheets, no class name, and so a null root.
palo2d::ui::Widget* WidgetPropertiesReader0250::createWidgetFromJson(const JsonDomNode* document, const kelvstl::string& directory,
                                                                     const kelvstl::string& file) {
    // Set before anything else, since the sheets and every image path in the tree are completed
    // from it.
    mFilePath = directory;
    const JsonDomNode& root = document ? *document : emptyJson();
    // The sheets go into the frame cache before the tree is built, because widgets with merged
    // textures name frames from them while their options are applied.
    const int32_t sheets = Json().getArrayCount(root, "textures", 0);
    for (int32_t i = 0; i < sheets; ++i) addSpriteSheet(mFilePath, Json().getStringFromArray(root, "textures", i, nullptr));
    const float designWidth = Float(root, "designWidth", 0.0f);
    const float designHeight = Float(root, "designHeight", 0.0f);
    Widget* widget = widgetFromJsonObject(Json().getSubDictionary(root, "widgetTree"));
    if (auto* layout = dynamic_cast<palo2d::ui::Layout*>(widget)) {
        const palo2d::Size size = layout->getContentSize();
        // Only a root layout with both sides practically zero takes the design size. With a design
        // of 960x640, a 0x0 root becomes 960x640, while a 0x200 root keeps its own size.
        if (std::fabs(size.width) <= 1.1920929e-7f && std::fabs(size.height) <= 1.1920929e-7f) {
            layout->setContentSize(palo2d::Size(designWidth, designHeight));
        }
    }
    // Comes last because the actions are bound to the finished tree under the root. They are filed
    // under the file's name.
    ActionManagerEx::getInstance()->loadActionsFromJson(file, Json().getSubDictionary(root, "animation"), widget,
                                                        kAnimationStudioVersion);
    return widget;
}

// The root is built at depth 0 and the deepest widgets at depth 63; an object at depth 64 gives
// null and its parent goes without it. The null is returned before the counter changes, so the
// increments and decrements stay paired and mDepth is back at its old value after each call.
palo2d::ui::Widget* WidgetPropertiesReader0250::widgetFromJsonObject(const JsonDomNode& object) {
    if (mDepth >= kMaxTreeDepth) return nullptr;
    using Apply = void (WidgetPropertiesReader0250::*)(Widget*, const JsonDomNode&);
    // Ties a class name in the file to a maker and to the method that applies its options. The
    // maker and the method must agree on the widget type, since a method's dynamic_cast skips the
    // kind's own values on a mismatch without a word.
    struct Kind {
        const char* className;
        Widget* (*create)();
        Apply apply;
    };
    using R = WidgetPropertiesReader0250;
    // Several names share a widget: TextButton is a Button, TextArea a Text and DragPanel a
    // ScrollView. A new kind needs a row here and an apply method with the same signature. The
    // table holds no state, so one static copy serves every call.
    static const Kind kKinds[] = {
        {"Button", [] { return static_cast<Widget*>(palo2d::ui::Button::create()); }, &R::applyButtonProperties},
        {"TextButton", [] { return static_cast<Widget*>(palo2d::ui::Button::create()); }, &R::applyButtonProperties},
        {"CheckBox", [] { return static_cast<Widget*>(palo2d::ui::CheckBox::create()); }, &R::applyCheckBoxProperties},
        {"ImageView", [] { return static_cast<Widget*>(palo2d::ui::ImageView::create()); }, &R::applyImageViewProperties},
        {"Label", [] { return static_cast<Widget*>(palo2d::ui::Text::create()); }, &R::applyLabelProperties},
        {"TextArea", [] { return static_cast<Widget*>(palo2d::ui::Text::create()); }, &R::applyLabelProperties},
        {"LabelAtlas", [] { return static_cast<Widget*>(palo2d::ui::TextAtlas::create()); }, &R::applyLabelAtlasProperties},
        {"LabelBMFont", [] { return static_cast<Widget*>(palo2d::ui::TextBMFont::create()); }, &R::applyLabelBMFontProperties},
        {"LoadingBar", [] { return static_cast<Widget*>(palo2d::ui::LoadingBar::create()); }, &R::applyLoadingBarProperties},
        {"Slider", [] { return static_cast<Widget*>(palo2d::ui::Slider::create()); }, &R::applySliderProperties},
        {"TextField", [] { return static_cast<Widget*>(palo2d::ui::TextField::create()); }, &R::applyTextFieldProperties},
        {"Panel", [] { return static_cast<Widget*>(palo2d::ui::Layout::create()); }, &R::applyLayoutProperties},
        {"ScrollView", [] { return static_cast<Widget*>(palo2d::ui::ScrollView::create()); }, &R::applyScrollViewProperties},
        {"DragPanel", [] { return static_cast<Widget*>(palo2d::ui::ScrollView::create()); }, &R::applyScrollViewProperties},
    };
    const kelvstl::string className = Text(object, "classname");
    const JsonDomNode& options = Json().getSubDictionary(object, "options");
    Widget* widget = nullptr;
    // Names are compared exactly, case included. A name not in the table leaves the widget null,
    // and null is what the caller gets for that object.
    for (const Kind& kind : kKinds) {
        if (className != kind.className) continue;
        widget = kind.create();
        if (widget) (this->*kind.apply)(widget, options);
        break;
    }
    // Raised only around the children, so siblings share one depth. The widget's own options are
    // already applied when its children are added.
    ++mDepth;
    const int32_t children = Json().getArrayCount(object, "children", 0);
    for (int32_t i = 0; i < children; ++i) {
        Widget* child = widgetFromJsonObject(Json().getObjectFromArray(object, "children", i));
        // Children are added as they stand, without the anchor offset or the page and list
        // handling that attachChild gives. Positions in this format are therefore used unchanged.
        if (child && widget) widget->addChild(child);
    }
    --mDepth;
    return widget;
}

// Expects a non-null widget. Size, position, tags, touch and Z order are always written, so a
// missing key resets them to zero or off. Scale, rotation, visibility and ignoreSize are written
// only when present.
void WidgetPropertiesReader0250::applyCommonProperties(Widget* widget, const JsonDomNode& options) {
    if (Has(options, "ignoreSize")) widget->ignoreContentAdaptWithSize(Bool(options, "ignoreSize", false));
    widget->setContentSize(palo2d::Size(Float(options, "width", 0.0f), Float(options, "height", 0.0f)));
    widget->setTag(Int(options, "tag", 0));
    widget->setActionTag(Int(options, "actiontag", 0));
    widget->setTouchEnabled(Bool(options, "touchAble", false));
    // A missing key gives the default name, and the test on the next line does the same when the
    // value read is null.
    const char* name = Json().getStringValue(options, "name", "default");
    widget->setName(name ? name : "default");
    widget->setPosition(palo2d::Vec2(Float(options, "x", 0.0f), Float(options, "y", 0.0f)));
    // The test for the key matters because the fallback is 0: without it, a file that leaves out
    // the scale would shrink the widget to nothing, and one that leaves out "visible" would hide
    // it.
    if (Has(options, "scaleX")) widget->setScaleX(Float(options, "scaleX", 0.0f));
    if (Has(options, "scaleY")) widget->setScaleY(Float(options, "scaleY", 0.0f));
    if (Has(options, "rotation")) widget->setRotation(Float(options, "rotation", 0.0f));
    if (Has(options, "visible")) widget->setVisible(Bool(options, "visible", false));
    widget->setLocalZOrder(Int(options, "ZOrder", 0));
}

// Called at the end of each apply method, once the kind's own textures and sizes are in place. A
// missing opacity keeps the widget's own, whereas flips are always written and default to off.
void WidgetPropertiesReader0250::applyColorProperties(Widget* widget, const JsonDomNode& options) {
    if (Has(options, "opacity")) widget->setOpacity(Byte(Int(options, "opacity", 0)));
    // A missing channel is 255, so a file without colours tints the widget white and leaves its
    // image unchanged. Only the low byte counts: 300 becomes 44 and -1 becomes 255.
    const auto channel = [&](const char* key) { return Byte(Has(options, key) ? Int(options, key, 0) : 255); };
    widget->setColor(palo2d::Color3B(channel("colorR"), channel("colorG"), channel("colorB")));
    applyAnchorPoint(widget, options);
    widget->setFlippedX(Bool(options, "flipX", false));
    widget->setFlippedY(Bool(options, "flipY", false));
}

void WidgetPropertiesReader0250::applyButtonProperties(Widget* widget, const JsonDomNode& options) {
    applyCommonProperties(widget, options);
    auto* button = dynamic_cast<palo2d::ui::Button*>(widget);
    if (button) {
        const bool scale9 = Bool(options, "scale9Enable", false);
        button->setScale9Enabled(scale9);
        // The three names are normal, pressed and disabled, in that order, and share one resource
        // type, so a button cannot mix merged frames with loose files. A missing name is passed on
        // as an empty string.
        button->loadTextures(imageName(options, "normal"), imageName(options, "pressed"), imageName(options, "disabled"),
                             ResourceType(options));
        if (scale9) {
            button->setCapInsets(CapInsets(options));
            // Replaces the width and height applyCommonProperties set, but only for a stretched
            // button with both keys there; one key alone is ignored. It follows loadTextures, so
            // the size from the file is the last one written.
            if (Has(options, "scale9Width") && Has(options, "scale9Height")) {
                button->setContentSize(palo2d::Size(Float(options, "scale9Width", 0.0f), Float(options, "scale9Height", 0.0f)));
            }
        }
        // A missing text leaves the title unset, while the title colour is written regardless and
        // defaults to white.
        if (const char* text = Json().getStringValue(options, "text", nullptr)) button->setTitleText(text);
        button->setTitleColor(palo2d::Color3B(Byte(Int(options, "textColorR", 255)), Byte(Int(options, "textColorG", 255)),
                                              Byte(Int(options, "textColorB", 255))));
        if (Has(options, "fontSize")) button->setTitleFontSize(static_cast<float>(Int(options, "fontSize", 0)));
        if (Has(options, "fontName")) button->setTitleFontName(Text(options, "fontName"));
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applyCheckBoxProperties(Widget* widget, const JsonDomNode& options) {
    applyCommonProperties(widget, options);
    if (auto* box = dynamic_cast<palo2d::ui::CheckBox*>(widget)) {
        // The order is positional: box, selected box, cross, disabled box, disabled cross. The
        // names are all strings, so a swapped pair would compile and show the wrong image.
        box->loadTextures(imageName(options, "backGroundBox"), imageName(options, "backGroundBoxSelected"),
                          imageName(options, "frontCross"), imageName(options, "backGroundBoxDisabled"),
                          imageName(options, "frontCrossDisabled"), ResourceType(options));
        box->setSelected(Bool(options, "selectedState", false));
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applyImageViewProperties(Widget* widget, const JsonDomNode& options) {
    applyCommonProperties(widget, options);
    if (auto* view = dynamic_cast<palo2d::ui::ImageView*>(widget)) {
        const kelvstl::string image = imageName(options, "fileName");
        const bool scale9 = Has(options, "scale9Enable") && Bool(options, "scale9Enable", false);
        view->setScale9Enabled(scale9);
        // An absent or refused image name skips the load, and the view stays without a texture
        // while its size, colour and other options still apply.
        if (!image.empty()) view->loadTexture(image, ResourceType(options));
        if (scale9) {
            // The stretched size replaces the common width and height, and needs both keys. It is
            // set after the texture is loaded, so loading cannot override it.
            if (Has(options, "scale9Width") && Has(options, "scale9Height")) {
                view->setContentSize(palo2d::Size(Float(options, "scale9Width", 0.0f), Float(options, "scale9Height", 0.0f)));
            }
            view->setCapInsets(CapInsets(options));
        }
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applyLabelProperties(Widget* widget, const JsonDomNode& options) {
    applyCommonProperties(widget, options);
    if (auto* label = dynamic_cast<palo2d::ui::Text*>(widget)) {
        label->setTouchScaleChangeEnabled(Bool(options, "touchScaleEnable", false));
        label->setString(Text(options, "text"), false);
        if (Has(options, "fontSize")) label->setFontSize(static_cast<float>(Int(options, "fontSize", 0)));
        if (Has(options, "fontName")) label->setFontName(Text(options, "fontName"));
        // The text area needs both sides; with one missing the label keeps its own area, not a
        // zero side.
        if (Has(options, "areaWidth") && Has(options, "areaHeight")) {
            label->setTextAreaSize(palo2d::Size(Float(options, "areaWidth", 0.0f), Float(options, "areaHeight", 0.0f)));
        }
        palo2d::TextHAlignment horizontal;
        // An absent alignment or one outside 0 to 2 keeps the label's own. The variable has no
        // starting value and is read only when InRange has filled it.
        if (Has(options, "hAlignment") && InRange(Int(options, "hAlignment", 0), 2, &horizontal)) {
            label->setTextHorizontalAlignment(horizontal);
        }
        palo2d::TextVAlignment vertical;
        if (Has(options, "vAlignment") && InRange(Int(options, "vAlignment", 0), 2, &vertical)) label->setTextVerticalAlignment(vertical);
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applyLabelAtlasProperties(Widget* widget, const JsonDomNode& options) {
    applyCommonProperties(widget, options);
    auto* atlas = dynamic_cast<palo2d::ui::TextAtlas*>(widget);
    // The five keys go together: the widget takes them in one call, so if one is missing none is
    // applied and only the common and colour values remain.
    const bool complete = Has(options, "stringValue") && Has(options, "charMapFile") && Has(options, "itemWidth") &&
                          Has(options, "itemHeight") && Has(options, "startCharMap");
    // Uses fileName and not imageName, so the map is a loose file under the folder even when
    // useMergedTexture is set. A refused name comes back empty and skips the setup below.
    const kelvstl::string charMap = complete ? fileName(options, "charMapFile") : kelvstl::string();
    if (atlas && !charMap.empty()) {
        const palo2d::DisplayLinkDirector* director = palo2d::Director::peekInstance();
        // Without a director, or with a factor that is not positive, the scale is 1, which also
        // keeps the division below from dividing by zero.
        const float scale = director && director->getContentScaleFactor() > 0.0f ? director->getContentScaleFactor() : 1.0f;
        // Item sizes are in pixels of the sheet; the widget takes them in points.
        const auto points = [&](const char* key) {
            // The fraction is cut, not rounded: an itemWidth of 25 at a scale of 2 is 12.5 and
            // becomes 12.
            const double value = static_cast<double>(Int(options, key, 0)) / scale;
            return static_cast<int>(std::trunc(value));
        };
        atlas->setProperty(Text(options, "stringValue"), charMap, points("itemWidth"), points("itemHeight"), Text(options, "startCharMap"));
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applyLabelBMFontProperties(Widget* widget, const JsonDomNode& options) {
    applyCommonProperties(widget, options);
    if (auto* label = dynamic_cast<palo2d::ui::TextBMFont*>(widget)) {
        const kelvstl::string font = Text(options, "fileName");
        if (font.empty() || palo2d::FileUtils::isConfinedName(font)) label->setFntFile(mFilePath + font);
        else palo2d::log("JSON UI file: refused font name %s", font.c_str());
        // Set whether or not the font was accepted, so a refused font name costs the label its
        // font but not its text.
        label->setString(Text(options, "text"));
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applyLoadingBarProperties(Widget* widget, const JsonDomNode& options) {
    applyCommonProperties(widget, options);
    if (auto* bar = dynamic_cast<palo2d::ui::LoadingBar*>(widget)) {
        bar->loadTexture(imageName(options, "texture"), ResourceType(options));
        palo2d::ui::LoadingBar::Direction direction;
        // The direction takes 0 or 1 and a missing key reads as 0. Another value, such as 2,
        // leaves the bar's direction alone and the percent is still applied.
        if (InRange(Int(options, "direction", 0), 1, &direction)) bar->setDirection(direction);
        bar->setPercent(static_cast<float>(Int(options, "percent", 0)));
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applySliderProperties(Widget* widget, const JsonDomNode& options) {
    applyCommonProperties(widget, options);
    if (auto* slider = dynamic_cast<palo2d::ui::Slider*>(widget)) {
        const bool scale9 = Bool(options, "barTextureScale9Enable", false);
        slider->setScale9Enabled(scale9);
        const float length = Float(options, "length", 0.0f);
        if (Has(options, "barFileName")) {
            slider->loadBarTexture(imageName(options, "barFileName"), ResourceType(options));
            // Only the width comes from the file's length; the height is read back after the bar
            // texture is loaded, so whatever it is by then is kept. A length of 300 on a bar 20
            // high gives 300x20. Without scale9 the length is not used.
            if (scale9) slider->setContentSize(palo2d::Size(length, slider->getContentSize().height));
        }
        // Unlike the bar, the ball and progress images are loaded without asking for their keys,
        // so missing ones are passed as empty names.
        slider->loadSlidBallTextures(imageName(options, "ballNormal"), imageName(options, "ballPressed"),
                                     imageName(options, "ballDisabled"), ResourceType(options));
        slider->setPercent(Int(options, "percent", 0));
        slider->loadProgressBarTexture(imageName(options, "progressBarFileName"), ResourceType(options));
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applyTextFieldProperties(Widget* widget, const JsonDomNode& options) {
    applyCommonProperties(widget, options);
    if (auto* field = dynamic_cast<palo2d::ui::TextField*>(widget)) {
        // A missing placeholder keeps the field's own, while a missing text empties the field.
        if (Has(options, "placeHolder")) field->setPlaceHolder(Text(options, "placeHolder"));
        field->setString(Text(options, "text"));
        if (Has(options, "fontSize")) field->setFontSize(Int(options, "fontSize", 0));
        if (Has(options, "fontName")) field->setFontName(Text(options, "fontName"));
        if (Has(options, "touchSizeWidth") && Has(options, "touchSizeHeight")) {
            field->setTouchSize(palo2d::Size(Float(options, "touchSizeWidth", 0.0f), Float(options, "touchSizeHeight", 0.0f)));
        }
        const bool maxLength = Bool(options, "maxLengthEnable", false);
        field->setMaxLengthEnabled(maxLength);
        // The limit is read only when it is switched on, so a maxLength in a file with the switch
        // off has no effect. The password text below follows the same rule.
        if (maxLength) field->setMaxLength(Int(options, "maxLength", 0));
        const bool password = Bool(options, "passwordEnable", false);
        field->setPasswordEnabled(password);
        if (password) field->setPasswordStyleText(Text(options, "passwordStyleText").c_str());
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applyLayoutProperties(Widget* widget, const JsonDomNode& options) {
    applyCommonProperties(widget, options);
    if (auto* layout = dynamic_cast<palo2d::ui::Layout*>(widget)) {
        // A scroll view also comes through here, and its clipping is left alone: the key's default
        // is false, so a file without "clipAble" would otherwise switch that clipping off.
        if (!dynamic_cast<palo2d::ui::ScrollView*>(widget)) layout->setClippingEnabled(Bool(options, "clipAble", false));
        const bool scale9 = Bool(options, "backGroundScale9Enable", false);
        layout->setBackGroundImageScale9Enabled(scale9);
        const auto colour = [&](const char* r, const char* g, const char* b) {
            return palo2d::Color3B(Byte(Int(options, r, 0)), Byte(Int(options, g, 0)), Byte(Int(options, b, 0)));
        };
        layout->setBackGroundColorVector(palo2d::Vec2(Float(options, "vectorX", 0.0f), Float(options, "vectorY", 0.0f)));
        palo2d::ui::Layout::BackGroundColorType colorType;
        // The type selects among background modes, while the gradient pair and the single colour
        // are both stored below whatever it is. A value outside 0 to 2 keeps the layout's own
        // type.
        if (InRange(Int(options, "colorType", 0), 2, &colorType)) layout->setBackGroundColorType(colorType);
        layout->setBackGroundColor(colour("bgStartColorR", "bgStartColorG", "bgStartColorB"),
                                   colour("bgEndColorR", "bgEndColorG", "bgEndColorB"));
        // The one-colour overload, distinct from the start and end pair above. Missing channels
        // here are 0, so the background defaults to black, and with the opacity also defaulting to
        // 0 it is fully transparent.
        layout->setBackGroundColor(colour("bgColorR", "bgColorG", "bgColorB"));
        layout->setBackGroundColorOpacity(Byte(Int(options, "bgColorOpacity", 0)));
        const kelvstl::string image = imageName(options, "backGroundImage");
        // An empty name skips the load. The cap insets come after the image and are set only when
        // scale9 is on.
        if (!image.empty()) layout->setBackGroundImage(image, ResourceType(options));
        if (scale9) layout->setBackGroundImageCapInsets(CapInsets(options));
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applyScrollViewProperties(Widget* widget, const JsonDomNode& options) {
    // The layout step brings the common values and the background, so the view has its own size
    // before the inner container gets one.
    applyLayoutProperties(widget, options);
    if (auto* view = dynamic_cast<palo2d::ui::ScrollView*>(widget)) {
        view->setInnerContainerSize(palo2d::Size(Float(options, "innerWidth", 0.0f), Float(options, "innerHeight", 0.0f)));
        const float direction = Float(options, "direction", 0.0f);
        palo2d::ui::ScrollView::Direction value;
        // The direction is stored as a float, and converting an out-of-range float to an integer
        // is undefined, so it is clamped to -1 to 4 first. Both ends lie outside 0 to 3, so
        // oversized values are still refused: 1e10 clamps to 4 and fails, 2.9 is cut to 2 and
        // passes. NaN and infinity are turned away before the clamp.
        if (std::isfinite(direction) && InRange(static_cast<int32_t>(std::trunc(std::fmax(-1.0f, std::fmin(direction, 4.0f)))), 3, &value)) {
            view->setDirection(value);
        }
        view->setBounceEnabled(Bool(options, "bounceEnable", false));
    }
    applyColorProperties(widget, options);
}

} // namespace palostudio
