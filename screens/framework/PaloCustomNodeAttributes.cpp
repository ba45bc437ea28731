/*
 * Applies JSON entries from data to scene nodes. ApplyEntry first sets an entry's attributes,
 * which may replace the node by one built from a scene file, then applies the entries of named
 * children, then creates new children; the last two steps call it again one level deeper.
 * Attribute values travel as text, number or flag according to their kind, and ApplyAttribute
 * passes them to the node, size, texture or text applier. Texts are parsed by AttributeTextReader,
 * and a component it cannot read leaves the default its applier had put in place.
 */
#include "screens/framework/PaloCustomNodeAttributes.h"

#include "data/json/JsonDomDocument.h"
#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "palo/loader/CSLoader.h"
#include "palo/runtime/FileUtils.h"
#include "palo/runtime/FontDefinition.h"
#include "palo/scene/Sprite.h"
#include "palo/scene/SpriteFrame.h"
#include "palo/scene/SpriteFrameCache.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/LayoutComponent.h"
#include "palo/widgets/Text.h"
#include "palo/widgets/Widget.h"
#include "palo/widgets/WidgetHelper.h"

#include <charconv>
#include <cmath>
#include <utility>

namespace Zazi::RivoriApp::PaloSceneHelpers {

namespace {

namespace JsonUtil = GameFoundation::JsonUtil;

// Entries nest to any depth in the data; deeper ones than this are not applied, so that data
// cannot run the applier out of stack.
constexpr int kMaxEntryDepth = 32;

// The same six characters as isspace in the C locale, but independent of the current locale and
// defined for negative chars, which UTF-8 bytes may be.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

} // namespace

// ---- Value texts --------------------------------------------------------------------------------

void AttributeTextReader::SkipBlanks() {
    while (mAt < mText.size() && IsBlank(mText[mAt])) ++mAt;
}

// A word runs up to the next blank, so punctuation stays in it: "PER 0.5" gives "PER", while "PER,
// 0.5" gives "PER,", which matches no mode. The result is a view and not a copy, so the text must
// outlive it.
bool AttributeTextReader::Word(std::string_view& out) {
    if (mFailed) return false;
    SkipBlanks();
    const size_t start = mAt;
    while (mAt < mText.size() && !IsBlank(mText[mAt])) ++mAt;
    if (mAt == start) return Fail();
    out = mText.substr(start, mAt - start);
    return true;
}

// from_chars takes a minus sign but no plus, hence the skip by hand. Reading stops at the first
// character that is no part of the number, and "inf" and "nan", which from_chars accepts, are
// refused by the finite check. On failure out is left as it was.
bool AttributeTextReader::Float(float& out) {
    if (mFailed) return false;
    SkipBlanks();
    size_t at = mAt;
    if (at < mText.size() && mText[at] == '+') ++at;
    float value = 0.0f;
    const char* begin = mText.data() + at;
    const char* end = mText.data() + mText.size();
    const auto [next, error] = std::from_chars(begin, end, value, std::chars_format::general);
    if (error != std::errc() || !std::isfinite(value)) return Fail();
    mAt = static_cast<size_t>(next - mText.data());
    out = value;
    return true;
}

// A fraction is not rounded: "2.5" reads as 2 and leaves ".5", so a list stops there for want of a
// comma. A number beyond 32 bits fails instead of wrapping.
bool AttributeTextReader::Int(int32_t& out) {
    if (mFailed) return false;
    SkipBlanks();
    size_t at = mAt;
    if (at < mText.size() && mText[at] == '+') ++at;
    int32_t value = 0;
    const auto [next, error] = std::from_chars(mText.data() + at, mText.data() + mText.size(), value, 10);
    if (error != std::errc()) return Fail();
    mAt = static_cast<size_t>(next - mText.data());
    out = value;
    return true;
}

// from_chars knows no "0x" prefix in base 16 and would read "0x80" as 0, stopping at the x; the
// caller takes the prefix off first.
bool AttributeTextReader::Hex(uint32_t& out) {
    if (mFailed) return false;
    SkipBlanks();
    uint32_t value = 0;
    const auto [next, error] = std::from_chars(mText.data() + mAt, mText.data() + mText.size(), value, 16);
    if (error != std::errc()) return Fail();
    mAt = static_cast<size_t>(next - mText.data());
    out = value;
    return true;
}

// Unlike the number readers this skips no blanks, so "1, 2" reads as two numbers but "1 , 2" stops
// after the first.
bool AttributeTextReader::Literal(char c) {
    if (mFailed) return false;
    if (mAt >= mText.size() || mText[mAt] != c) return Fail();
    ++mAt;
    return true;
}

// Returns how many numbers were read in a row; the elements after them keep what the caller put
// there, except that nothing is skipped over: "1, , 3" yields 1 and stops.
int AttributeTextReader::Floats(float* out, int count) {
    int read = 0;
    while (read < count && (read == 0 || Literal(',')) && Float(out[read])) ++read;
    return read;
}

int AttributeTextReader::Ints(int32_t* out, int count) {
    int read = 0;
    while (read < count && (read == 0 || Literal(',')) && Int(out[read])) ++read;
    return read;
}

namespace {

// "<mode> <x>, <y>": the mode word and up to two numbers, defaults 0.
struct ModeAndPair {
    // Points into the text given to ReadModeAndPair, so it is valid just as long as that text;
    // empty when the text holds no word.
    std::string_view mode;
    float x = 0.0f;
    float y = 0.0f;
};

// A missing number stays 0, which the appliers set like any other value; it takes a negative one
// to keep the current value. "ABS 10" thus means 10 and 0, and "ABS 10, -1" means 10 and the
// present second component.
ModeAndPair ReadModeAndPair(const kelvstl::string& text) {
    ModeAndPair result;
    AttributeTextReader reader(text);
    if (!reader.Word(result.mode)) return result;
    float pair[2] = {0.0f, 0.0f};
    reader.Floats(pair, 2);
    result.x = pair[0];
    result.y = pair[1];
    return result;
}

// "<x>, <y>" with the given defaults.
std::pair<float, float> ReadPair(const kelvstl::string& text, float fallback) {
    // The fallback settles what a missing component means: with -1 the caller keeps the current
    // value, with 0 it sets zero.
    float pair[2] = {fallback, fallback};
    AttributeTextReader(text).Floats(pair, 2);
    return {pair[0], pair[1]};
}

// A negative component keeps the current value.
float OrCurrent(float value, float current) { return value < 0.0f ? current : value; }
// The cast keeps the low eight bits, so 300 becomes 44.
uint8_t ByteOrCurrent(int32_t value, uint8_t current) { return value < 0 ? current : static_cast<uint8_t>(value); }

// File and frame names from data stay inside the asset folders.
bool IsUsableName(const kelvstl::string& name) { return palo2d::FileUtils::isConfinedName(name); }

void RefreshChildren(palo2d::Node* node) { palo2d::ui::WidgetHelper::refreshChildLayouts(node); }

// A negative coordinate means "keep", so "ABS -20, 40" changes y alone and no node can be put at a
// negative position this way. An unknown mode moves nothing, yet the children are still laid out
// again.
void ApplyPosition(palo2d::Node* node, const kelvstl::string& text) {
    palo2d::ui::LayoutComponent* layout = palo2d::ui::LayoutComponent::bindToNode(node);
    const ModeAndPair value = ReadModeAndPair(text);
    if (layout && value.mode == "PER") {
        layout->setPositionPercentXEnabled(true);
        layout->setPositionPercentYEnabled(true);
        layout->setPositionPercentX(OrCurrent(value.x, layout->getPositionPercentX()));
        layout->setPositionPercentY(OrCurrent(value.y, layout->getPositionPercentY()));
    } else if (layout && value.mode == "ABS") {
        // Copied before the percent flags go off, so that a kept component is the one the node had
        // on entry.
        const palo2d::Vec2 current = node->getPosition();
        layout->setPositionPercentXEnabled(false);
        layout->setPositionPercentYEnabled(false);
        layout->setPosition(palo2d::Vec2(OrCurrent(value.x, current.x), OrCurrent(value.y, current.y)));
    }
    RefreshChildren(node);
}

// Reached for nodes that are not widgets; ApplySizeAttribute sizes the widgets itself. The mode
// and keep rules are those of ApplyPosition.
void ApplyNodeContentSize(palo2d::Node* node, const kelvstl::string& text) {
    palo2d::ui::LayoutComponent* layout = palo2d::ui::LayoutComponent::bindToNode(node);
    const ModeAndPair value = ReadModeAndPair(text);
    if (layout && value.mode == "PER") {
        const palo2d::Vec2 current = layout->getPercentContentSize();
        layout->setPercentWidthEnabled(true);
        layout->setPercentHeightEnabled(true);
        layout->setPercentContentSize(palo2d::Vec2(OrCurrent(value.x, current.x), OrCurrent(value.y, current.y)));
    } else if (layout && value.mode == "ABS") {
        const palo2d::Size current = node->getContentSize();
        layout->setPercentWidthEnabled(false);
        layout->setPercentHeightEnabled(false);
        layout->setSize(palo2d::Size(OrCurrent(value.x, current.width), OrCurrent(value.y, current.height)));
    }
    RefreshChildren(node);
}

void ApplyNodeAttribute(palo2d::Node* node, NodeAttributeKind kind, const NodeAttributeValue& value) {
    switch (kind) {
    case NodeAttributeKind::Position: ApplyPosition(node, value.text); break;
    case NodeAttributeKind::Scale: {
        // A component that does not read keeps the node's scale, as zero and negative ones do.
        const auto [sx, sy] = ReadPair(value.text, -1.0f);
        // The axes are independent: "2" reads as 2 and -1, so x is scaled and y stays.
        if (sx > 0.0f) node->setScaleX(sx);
        if (sy > 0.0f) node->setScaleY(sy);
        break;
    }
    case NodeAttributeKind::Rotation: node->setRotation(static_cast<float>(value.number)); break;
    case NodeAttributeKind::Anchor: {
        // The fallback here is 0, so a missing component sets 0 and an explicit negative keeps:
        // "-1, 0.5" changes y alone.
        const auto [x, y] = ReadPair(value.text, 0.0f);
        const palo2d::Vec2 current = node->getAnchorPoint();
        node->setAnchorPoint(palo2d::Vec2(OrCurrent(x, current.x), OrCurrent(y, current.y)));
        break;
    }
    case NodeAttributeKind::ContentSize: ApplyNodeContentSize(node, value.text); break;
    case NodeAttributeKind::Visibility: node->setVisible(value.flag); break;
    case NodeAttributeKind::RealColour: {
        // Components that do not read count as 255, negative ones keep the node's own: "10, 20"
        // gives 10, 20, 255.
        int32_t rgb[3] = {255, 255, 255};
        AttributeTextReader(value.text).Ints(rgb, 3);
        const palo2d::Color3B current = node->getColor();
        node->setColor(palo2d::Color3B(ByteOrCurrent(rgb[0], current.r), ByteOrCurrent(rgb[1], current.g), ByteOrCurrent(rgb[2], current.b)));
        break;
    }
    case NodeAttributeKind::Opacity: {
        // The text must begin with "0x", without a leading blank; anything else leaves 255. "0x80"
        // gives 128, a plain "128" gives 255, and of a longer value the mask keeps the low byte.
        uint32_t opacity = 255;
        AttributeTextReader reader(value.text);
        if (reader.Literal('0') && reader.Literal('x')) reader.Hex(opacity);
        node->setOpacity(static_cast<uint8_t>(opacity & 0xFFu));
        break;
    }
    default: break;
    }
}

// Widgets carry their own size type and percent, so they are sized through these; other nodes go
// through the layout component.
void ApplySizeAttribute(palo2d::Node* node, const NodeAttributeValue& value) {
    auto* widget = dynamic_cast<palo2d::ui::Widget*>(node);
    if (!widget) {
        ApplyNodeAttribute(node, NodeAttributeKind::ContentSize, value);
        return;
    }
    // These three are set before the mode is looked at, so even a text with an unknown mode
    // changes them, though it sets no size.
    widget->setUnifySizeEnabled(false);
    widget->ignoreContentAdaptWithSize(false);
    widget->setLayoutComponentEnabled(true);
    const ModeAndPair size = ReadModeAndPair(value.text);
    if (size.mode == "PER") {
        const palo2d::Vec2 current = widget->getSizePercent();
        widget->setSizeType(palo2d::ui::Widget::SizeType::PERCENT);
        widget->setSizePercent(palo2d::Vec2(OrCurrent(size.x, current.x), OrCurrent(size.y, current.y)));
    } else if (size.mode == "ABS") {
        // Taken before the size type changes, so that a negative component keeps the size the
        // widget had.
        const palo2d::Size current = widget->getContentSize();
        widget->setSizeType(palo2d::ui::Widget::SizeType::ABSOLUTE);
        widget->setContentSize(palo2d::Size(OrCurrent(size.x, current.width), OrCurrent(size.y, current.height)));
    }
}

// The name is checked before any lookup or load, and a name that fails leaves the node untouched.
// Nodes that are neither sprite, image view nor layout ignore the attribute.
void ApplyTextureAttribute(palo2d::Node* node, const kelvstl::string& frameName) {
    if (!IsUsableName(frameName)) return;
    if (auto* sprite = dynamic_cast<palo2d::Sprite*>(node)) {
        palo2d::SpriteFrame* frame = palo2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
        // Without the frame the sprite keeps its picture; a frame of no area would make the
        // scale that keeps the former size infinite.
        if (!frame) return;
        // Must be read before the new frame is set, since the scale is worked out from it: a
        // sprite of 100 by 50 given a frame of 200 by 200 gets the scales 0.5 and 0.25. That
        // replaces whatever scale the sprite had.
        const palo2d::Size former = sprite->getContentSize();
        sprite->setSpriteFrame(frame);
        const palo2d::Rect& rect = sprite->getTextureRect();
        if (rect.size.width > 0.0f && rect.size.height > 0.0f) {
            sprite->setScaleXY(former.width / rect.size.width, former.height / rect.size.height);
        }
    } else if (auto* image = dynamic_cast<palo2d::ui::ImageView*>(node)) {
        image->loadTexture(frameName, palo2d::ui::Widget::TextureResType::PLIST);
    } else if (auto* layout = dynamic_cast<palo2d::ui::Layout*>(node)) {
        layout->setBackGroundImage(frameName, palo2d::ui::Widget::TextureResType::PLIST);
    }
}

// Any other word centres, including the empty one left when the text ends after "HALIGN".
palo2d::TextHAlignment HorizontalAlignment(std::string_view word) {
    if (word == "LEFT") return palo2d::TextHAlignment::LEFT;
    if (word == "RIGHT") return palo2d::TextHAlignment::RIGHT;
    return palo2d::TextHAlignment::CENTER;
}

palo2d::TextVAlignment VerticalAlignment(std::string_view word) {
    if (word == "TOP") return palo2d::TextVAlignment::TOP;
    if (word == "BOTTOM") return palo2d::TextVAlignment::BOTTOM;
    return palo2d::TextVAlignment::CENTER;
}

// Nodes other than ui::Text ignore all the kinds handled here.
void ApplyTextAttribute(palo2d::Node* node, NodeAttributeKind kind, const NodeAttributeValue& value) {
    auto* text = dynamic_cast<palo2d::ui::Text*>(node);
    if (!text) return;
    switch (kind) {
    case NodeAttributeKind::FontResource:
        // A font file must stay inside the asset folders; a system font's name is confined too.
        if (!value.text.empty() && IsUsableName(value.text)) text->setFontName(value.text);
        break;
    case NodeAttributeKind::FontSize: text->setFontSize(static_cast<float>(value.number)); break;
    case NodeAttributeKind::Text: text->setString(value.text, false); break;
    case NodeAttributeKind::FontColour: {
        // The alpha defaults to 255, so "255, 0, 0" is opaque red; a fourth component of -1 keeps
        // the present alpha.
        int32_t rgba[4] = {255, 255, 255, 255};
        AttributeTextReader(value.text).Ints(rgba, 4);
        const palo2d::Color4B current = text->getTextColor();
        text->setTextColor(palo2d::Color4B(ByteOrCurrent(rgba[0], current.r), ByteOrCurrent(rgba[1], current.g),
                                           ByteOrCurrent(rgba[2], current.b), ByteOrCurrent(rgba[3], current.a)));
        break;
    }
    case NodeAttributeKind::FontAlign: {
        // The words are matched by place: "HALIGN LEFT VALIGN TOP" sets both, "HALIGN LEFT" the
        // horizontal alone, since the unread words stay empty. "VALIGN TOP" by itself sets
        // nothing, as VALIGN is looked for in third place.
        std::string_view words[4];
        AttributeTextReader reader(value.text);
        for (std::string_view& word : words) {
            if (!reader.Word(word)) break;
        }
        if (words[0] == "HALIGN") text->setTextHorizontalAlignment(HorizontalAlignment(words[1]));
        if (words[2] == "VALIGN") text->setTextVerticalAlignment(VerticalAlignment(words[3]));
        break;
    }
    case NodeAttributeKind::TextArea: {
        // A missing height becomes 0, while a negative one keeps the present height: "300" gives
        // 300 by 0, "300, -1" changes the width alone.
        const auto [w, h] = ReadPair(value.text, 0.0f);
        const palo2d::Size current = text->getTextAreaSize();
        text->setTextAreaSize(palo2d::Size(OrCurrent(w, current.width), OrCurrent(h, current.height)));
        break;
    }
    default: break;
    }
}

// The attribute keys with a kind, in the order they are applied.
struct AttributeKey {
    const char* name;
    NodeAttributeKind kind;
};
// This order holds whatever the order of the keys in the JSON, and it matters: Texture comes after
// Scale, so on a sprite the scale that fits the new frame to the former size wins over a Scale in
// the same entry. A kind without a row here cannot be set from an entry.
constexpr AttributeKey kAttributeKeys[] = {
    {"Visibility", NodeAttributeKind::Visibility}, {"RealColour", NodeAttributeKind::RealColour},
    {"Opacity", NodeAttributeKind::Opacity},       {"Anchor", NodeAttributeKind::Anchor},
    {"Position", NodeAttributeKind::Position},     {"Rotation", NodeAttributeKind::Rotation},
    {"ContentSize", NodeAttributeKind::ContentSize}, {"Scale", NodeAttributeKind::Scale},
    {"Texture", NodeAttributeKind::Texture},       {"FontResource", NodeAttributeKind::FontResource},
    {"FontSize", NodeAttributeKind::FontSize},     {"Text", NodeAttributeKind::Text},
    {"FontColour", NodeAttributeKind::FontColour}, {"FontAlign", NodeAttributeKind::FontAlign},
    {"TextArea", NodeAttributeKind::TextArea},
};

// A key of another JSON type than its kind takes reads as the empty text, 0 or false.
NodeAttributeValue ReadValue(Json::JsonDomNode* member, NodeAttributeKind kind) {
    // The caller has found the key present, so the default is applied and not skipped: a Rotation
    // given as a string turns the node to 0.
    NodeAttributeValue value;
    if (kind == NodeAttributeKind::Rotation || kind == NodeAttributeKind::FontSize) {
        if (!Zazi::Json::OutsideAmount::ReadField(member, INT32_MIN, INT32_MAX, value.number, "PaloCustomNodeAttributes")) value.number = 0;
    } else if (kind == NodeAttributeKind::Visibility) {
        if (!JsonUtil::GetBool(member, value.flag)) value.flag = false;
    } else if (!JsonUtil::GetString(member, value.text)) {
        value.text.clear();
    }
    return value;
}

// Builds the node of a scene file named by data; null for a name that leaves the asset folders.
palo2d::Node* BuildFileNode(Json::JsonDomNode* attributes) {
    kelvstl::string fileName;
    if (!JsonUtil::GetString(JsonUtil::GetMember(attributes, "FileNodeResource"), fileName) || !IsUsableName(fileName)) return nullptr;
    palo2d::Node* built = palo2d::CSLoader::createNode(fileName);
    kelvstl::string animation;
    // The animation is optional: without a readable AnimName the node is returned as built, and a
    // name the timeline does not know starts nothing.
    if (!built || !JsonUtil::GetString(JsonUtil::GetMember(attributes, "AnimName"), animation)) return built;
    // The node's action manager keeps the timeline while it runs; nothing else has to.
    auto* timeline = dynamic_cast<palostudio::timeline::ActionTimeline*>(palo2d::CSLoader::createTimeline(fileName));
    if (timeline && timeline->hasAnyAnimationInfo() && timeline->hasAnimationInfo(animation)) {
        // Clears the actions the node already has, so that the timeline does not run beside them.
        built->stopAllActions();
        built->runAction(timeline);
        timeline->play(animation, 0);
    }
    return built;
}

// Declared ahead because ApplyEntry and the two child steps below call each other.
palo2d::Node* ApplyEntry(palo2d::Node* node, Json::JsonDomNode* entry, int depth);

// With a FileNodeResource the node passed in is left as it is and the attributes go to the newly
// built one, so callers must go on with the returned node. It is null when the build fails, or
// when there was no node to begin with.
palo2d::Node* ApplyAttributesOf(palo2d::Node* node, Json::JsonDomNode* entry) {
    Json::JsonDomNode* attributes = JsonUtil::GetMember(entry, "attributes");
    if (!JsonUtil::AsObject(attributes)) return node;
    // Comes before the key loop, since the other attributes belong on the new node.
    if (JsonUtil::HasMember(attributes, "FileNodeResource")) node = BuildFileNode(attributes);
    if (!node) return nullptr;
    for (const AttributeKey& key : kAttributeKeys) {
        // An absent key leaves that property of the node alone.
        if (!JsonUtil::HasMember(attributes, key.name)) continue;
        ApplyAttribute(node, static_cast<int32_t>(key.kind), ReadValue(JsonUtil::GetMember(attributes, key.name), key.kind));
    }
    return node;
}

// An element without a name, or whose name finds no child, is skipped and the rest still apply.
void ApplyChildEntriesOf(palo2d::Node* node, Json::JsonDomNode* entry, int depth) {
    Json::JsonDomNode* children = reinterpret_cast<Json::JsonDomNode*>(JsonUtil::GetArrayMember(entry, "CustomNodeAttributes"));
    // The node may be null here, when the scene file of its entry could not be built; the loop
    // then does nothing.
    for (int32_t i = 0, count = JsonUtil::GetArraySize(children); node && i < count; ++i) {
        Json::JsonDomNode* element = JsonUtil::GetArrayElement(children, i);
        kelvstl::string name;
        if (!JsonUtil::GetString(JsonUtil::GetMember(element, "nodeName"), name) || name.empty()) continue;
        if (palo2d::Node* descendant = node->getChildByName(name)) ApplyEntry(descendant, element, depth + 1);
    }
}

// Null for another class is no dead end: ApplyEntry takes the null node, and a FileNodeResource in
// the element's attributes then supplies one. Without it the result stays null and no child is
// added.
palo2d::Node* CreateOfClass(const kelvstl::string& classType) {
    if (classType == "Text") return palo2d::ui::Text::create();
    if (classType == "Layout") return palo2d::ui::Layout::create();
    if (classType == "ImageView") return palo2d::ui::ImageView::create();
    return nullptr;
}

// Each child is finished, with its attributes and its own subtree, before it joins the parent. An
// element must have a string ClassType even when its node comes from a scene file.
void CreateDynamicChildrenOf(palo2d::Node* node, Json::JsonDomNode* entry, int depth) {
    Json::JsonDomNode* children = reinterpret_cast<Json::JsonDomNode*>(JsonUtil::GetArrayMember(entry, "DynamicChildren"));
    for (int32_t i = 0, count = JsonUtil::GetArraySize(children); node && i < count; ++i) {
        Json::JsonDomNode* element = JsonUtil::GetArrayElement(children, i);
        kelvstl::string classType;
        if (!JsonUtil::GetString(JsonUtil::GetMember(element, "ClassType"), classType)) continue;
        palo2d::Node* child = ApplyEntry(CreateOfClass(classType), element, depth + 1);
        if (child) node->addChild(child);
    }
}

// The top entry has depth 0, so entries down to depth 32 are applied and one at 33 returns its
// node unchanged; a dynamic child created at that depth is still added, but bare. Named children
// come before dynamic ones, so an entry's CustomNodeAttributes act on the children that were there
// before its own DynamicChildren are made.
palo2d::Node* ApplyEntry(palo2d::Node* node, Json::JsonDomNode* entry, int depth) {
    if (!JsonUtil::AsObject(entry) || depth > kMaxEntryDepth) return node;
    node = ApplyAttributesOf(node, entry);
    ApplyChildEntriesOf(node, entry, depth);
    CreateDynamicChildrenOf(node, entry, depth);
    return node;
}

} // namespace

// The result can be another node than the one given, or null, and attaching a replacement is left
// to the caller.
palo2d::Node* ApplyCustomNode(palo2d::Node* node, Json::JsonDomNode* entry) { return ApplyEntry(node, entry, 0); }

// Sets the entry's own attributes and leaves both kinds of child entries unapplied. As in
// ApplyCustomNode, a FileNodeResource makes the result a different node.
palo2d::Node* ApplyNodeAttributes(palo2d::Node* node, Json::JsonDomNode* entry) {
    return JsonUtil::AsObject(entry) ? ApplyAttributesOf(node, entry) : node;
}

// The entry itself counts as depth 0, so its elements start at 1 and the nesting limit falls at
// the same place as through ApplyCustomNode.
void ApplyChildEntries(palo2d::Node* node, Json::JsonDomNode* entry) { ApplyChildEntriesOf(node, entry, 0); }

void CreateDynamicChildren(palo2d::Node* node, Json::JsonDomNode* entry) { CreateDynamicChildrenOf(node, entry, 0); }

// The kind comes as a plain number and is checked before the cast; one outside the range does
// nothing. TextArea is the upper bound, so a kind numbered after it would be refused until this
// check is changed.
void ApplyAttribute(palo2d::Node* node, int32_t kind, const NodeAttributeValue& value) {
    if (!node || kind < 0 || kind > static_cast<int32_t>(NodeAttributeKind::TextArea)) return;
    // Done ahead of the switch, so the layout component is active by the time a position or size
    // is written through it.
    if (palo2d::ui::LayoutComponent* layout = palo2d::ui::LayoutComponent::bindToNode(node)) layout->setActiveEnabled(true);
    const auto attribute = static_cast<NodeAttributeKind>(kind);
    switch (attribute) {
    case NodeAttributeKind::ContentSize: ApplySizeAttribute(node, value); break;
    case NodeAttributeKind::Texture: ApplyTextureAttribute(node, value.text); break;
    case NodeAttributeKind::FontResource:
    case NodeAttributeKind::FontSize:
    case NodeAttributeKind::Text:
    case NodeAttributeKind::FontColour:
    case NodeAttributeKind::FontAlign:
    case NodeAttributeKind::TextArea: ApplyTextAttribute(node, attribute, value); break;
    default: ApplyNodeAttribute(node, attribute, value); break;
    }
}

} // namespace Zazi::RivoriApp::PaloSceneHelpers
