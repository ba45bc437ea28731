/*
 * Turns a plain node's XML description into a flatbuffer options table, and such a table into
 * settings on a live node. buildNodeOptions gathers attributes and child elements into locals that
 * start at defaults, then writes them out; verifyNodeOptions checks a table's bounds and required
 * fields; applyOptions sets the values on a node and attaches its extension and layout components.
 * A table from outside has to pass verification before applyOptions reads it, since reading
 * follows offsets stored in the bytes. The methods keep nothing between calls, so one shared
 * reader serves for many nodes.
 */
#include "palo/loader/NodeReader.h"

#include "palo/loader/ComExtensionData.h"
#include "palo/loader/SceneFileText.h"
#include "palo/loader/SceneFile_generated.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/GLView.h"
#include "palo/scene/Node.h"
#include "palo/widgets/LayoutComponent.h"

#include <tinyxml2.h>

#include <cstring>

namespace palostudio {

using namespace scenefile;

// Made at the first call and never deleted, so a pointer to it stays good until the process ends.
NodeReader* NodeReader::getInstance() {
    static NodeReader* const instance = new NodeReader();
    return instance;
}

// Gives the shared reader rather than a new object, so a caller must not delete it or expect one
// of its own.
palo2d::Ref* NodeReader::createInstance() { return getInstance(); }

// Passes false for the callbacks: CallBackType and CallBackName attributes are then ignored and
// neither string is written, which verifyOptions matches by not asking for them.
uint32_t NodeReader::buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) {
    return buildNodeOptions(element, builder, false);
}

// Returns the offset of a finished options table. The builder must not be null and must have no
// table open. A null element is allowed: both loops are skipped and a table of defaults is
// written, with scale 1, anchor (0, 0), visible and opaque white.
uint32_t NodeReader::buildNodeOptions(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder,
                                      bool withCallBack) {
    using namespace scenetext;
    // Everything is collected in locals first, because XML may give the values in any order while
    // a flatbuffer needs its strings complete before the table that refers to them is started.
    std::string name, frameEvent, customProperty, callBackType, callBackName, horizontalEdge, verticalEdge;
    int32_t actionTag = 0, zOrder = 0, tag = 0;
    float skewX = 0, skewY = 0, x = 0, y = 0, scaleX = 1, scaleY = 1, anchorX = 0, anchorY = 0, width = 0, height = 0;
    bool visible = true, flipX = false, flipY = false, touchEnabled = false;
    uint8_t alpha = 255, a = 255, r = 255, g = 255, b = 255;
    bool positionXPercentEnabled = false, positionYPercentEnabled = false, sizeXPercentEnabled = false,
         sizeYPercentEnabled = false, stretchHorizontal = false, stretchVertical = false;
    float positionXPercent = 0, positionYPercent = 0, sizeXPercent = 0, sizeYPercent = 0;
    float leftMargin = 0, rightMargin = 0, topMargin = 0, bottomMargin = 0;

    for (const tinyxml2::XMLAttribute* attribute = element ? element->FirstAttribute() : nullptr; attribute;
         attribute = attribute->Next()) {
        const char* key = attribute->Name();
        const char* value = attribute->Value();
        // Some attribute names differ from the field they fill: UserData becomes the custom
        // property and VisibleForFrame the visible flag. Names not listed are skipped without an
        // error.
        if (!std::strcmp(key, "Name")) name = value;
        else if (!std::strcmp(key, "ActionTag")) actionTag = ToLong(value);
        else if (!std::strcmp(key, "Tag")) tag = ToInt(value);
        else if (!std::strcmp(key, "RotationSkewX")) skewX = ToFloat(value);
        else if (!std::strcmp(key, "RotationSkewY")) skewY = ToFloat(value);
        else if (!std::strcmp(key, "FlipX")) flipX = IsTrue(value);
        else if (!std::strcmp(key, "FlipY")) flipY = IsTrue(value);
        else if (!std::strcmp(key, "ZOrder")) zOrder = ToInt(value);
        else if (!std::strcmp(key, "VisibleForFrame")) visible = IsTrue(value);
        else if (!std::strcmp(key, "Alpha")) alpha = ToByte(value);
        else if (!std::strcmp(key, "TouchEnable")) touchEnabled = IsTrue(value);
        else if (!std::strcmp(key, "UserData")) customProperty = value;
        else if (!std::strcmp(key, "FrameEvent")) frameEvent = value;
        else if (!std::strcmp(key, "PositionPercentXEnabled")) positionXPercentEnabled = IsTrue(value);
        else if (!std::strcmp(key, "PositionPercentYEnabled")) positionYPercentEnabled = IsTrue(value);
        else if (!std::strcmp(key, "PercentWidthEnabled")) sizeXPercentEnabled = IsTrue(value);
        else if (!std::strcmp(key, "PercentHeightEnabled")) sizeYPercentEnabled = IsTrue(value);
        else if (!std::strcmp(key, "StretchWidthEnable")) stretchHorizontal = IsTrue(value);
        else if (!std::strcmp(key, "StretchHeightEnable")) stretchVertical = IsTrue(value);
        else if (!std::strcmp(key, "HorizontalEdge")) horizontalEdge = value;
        else if (!std::strcmp(key, "VerticalEdge")) verticalEdge = value;
        else if (!std::strcmp(key, "LeftMargin")) leftMargin = ToFloat(value);
        else if (!std::strcmp(key, "RightMargin")) rightMargin = ToFloat(value);
        else if (!std::strcmp(key, "TopMargin")) topMargin = ToFloat(value);
        else if (!std::strcmp(key, "BottomMargin")) bottomMargin = ToFloat(value);
        else if (withCallBack && !std::strcmp(key, "CallBackType")) callBackType = value;
        else if (withCallBack && !std::strcmp(key, "CallBackName")) callBackName = value;
    }

    // A part that a child element does not give keeps its default, and a later element of the same
    // kind overwrites an earlier one. Only direct children are looked at, and those of other kinds
    // change nothing.
    for (const tinyxml2::XMLElement* child = element ? element->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement()) {
        const char* kind = child->Name();
        for (const tinyxml2::XMLAttribute* attribute = child->FirstAttribute(); attribute; attribute = attribute->Next()) {
            const char* key = attribute->Name();
            const char* value = attribute->Value();
            const bool isX = !std::strcmp(key, "X");
            const bool isY = !std::strcmp(key, "Y");
            const bool isScaleX = !std::strcmp(key, "ScaleX");
            const bool isScaleY = !std::strcmp(key, "ScaleY");
            if (!std::strcmp(kind, "Position")) {
                if (isX) x = ToFloat(value);
                else if (isY) y = ToFloat(value);
            } else if (!std::strcmp(kind, "Scale")) {
                if (isScaleX) scaleX = ToFloat(value);
                else if (isScaleY) scaleY = ToFloat(value);
            } else if (!std::strcmp(kind, "AnchorPoint")) {
                // Scale and AnchorPoint call their parts ScaleX and ScaleY, where the other pairs
                // use X and Y. An AnchorPoint with ScaleX 0.5 and ScaleY 1 gives the anchor (0.5,
                // 1); written with X and Y it would stay (0, 0).
                if (isScaleX) anchorX = ToFloat(value);
                else if (isScaleY) anchorY = ToFloat(value);
            } else if (!std::strcmp(kind, "CColor")) {
                if (!std::strcmp(key, "A")) a = ToByte(value);
                else if (!std::strcmp(key, "R")) r = ToByte(value);
                else if (!std::strcmp(key, "G")) g = ToByte(value);
                else if (!std::strcmp(key, "B")) b = ToByte(value);
            } else if (!std::strcmp(kind, "Size")) {
                if (isX) width = ToFloat(value);
                else if (isY) height = ToFloat(value);
            } else if (!std::strcmp(kind, "PrePosition")) {
                if (isX) positionXPercent = ToFloat(value);
                else if (isY) positionYPercent = ToFloat(value);
            } else if (!std::strcmp(kind, "PreSize")) {
                if (isX) sizeXPercent = ToFloat(value);
                else if (isY) sizeYPercent = ToFloat(value);
            }
        }
    }

    flatbuffers::FlatBufferBuilder& fbb = *builder;
    // No string or second table may be created while a table is open, so the edge strings come
    // before the layout builder, and the layout table is finished before the options builder
    // starts.
    const auto horizontalEdgeText = fbb.CreateString(horizontalEdge);
    const auto verticalEdgeText = fbb.CreateString(verticalEdge);
    LayoutComponentTableBuilder layout(fbb);
    layout.add_positionXPercentEnabled(positionXPercentEnabled);
    layout.add_positionYPercentEnabled(positionYPercentEnabled);
    layout.add_positionXPercent(positionXPercent);
    layout.add_positionYPercent(positionYPercent);
    layout.add_sizeXPercentEnabled(sizeXPercentEnabled);
    layout.add_sizeYPercentEnabled(sizeYPercentEnabled);
    layout.add_sizeXPercent(sizeXPercent);
    layout.add_sizeYPercent(sizeYPercent);
    layout.add_stretchHorizontalEnabled(stretchHorizontal);
    layout.add_stretchVerticalEnabled(stretchVertical);
    layout.add_horizontalEdge(horizontalEdgeText);
    layout.add_verticalEdge(verticalEdgeText);
    layout.add_leftMargin(leftMargin);
    layout.add_rightMargin(rightMargin);
    layout.add_topMargin(topMargin);
    layout.add_bottomMargin(bottomMargin);
    const auto layoutTable = layout.Finish();

    const auto nameText = fbb.CreateString(name);
    const auto frameEventText = fbb.CreateString(frameEvent);
    const auto customPropertyText = fbb.CreateString(customProperty);
    // Without callbacks these stay zero offsets and are never added, so the two fields read back
    // as null.
    flatbuffers::Offset<flatbuffers::String> callBackTypeText, callBackNameText;
    if (withCallBack) {
        callBackTypeText = fbb.CreateString(callBackType);
        callBackNameText = fbb.CreateString(callBackName);
    }
    // Fixed-size structs are copied into the table by their add call, so pointers to locals are
    // enough. All five are written even when they hold defaults, because verifyNodeOptions refuses
    // a table that lacks one.
    const FlatVec2 rotationSkew(skewX, skewY), position(x, y), scale(scaleX, scaleY), anchor(anchorX, anchorY);
    const FlatColor color(a, r, g, b);
    const FlatSize size(width, height);
    NodeOptionsTableBuilder options(fbb);
    options.add_name(nameText);
    options.add_actionTag(actionTag);
    options.add_rotationSkew(&rotationSkew);
    options.add_zOrder(zOrder);
    options.add_visible(visible);
    options.add_alpha(alpha);
    options.add_tag(tag);
    options.add_position(&position);
    options.add_scale(&scale);
    options.add_anchorPoint(&anchor);
    options.add_color(&color);
    options.add_size(&size);
    options.add_flipX(flipX);
    options.add_flipY(flipY);
    options.add_ignoreSize(false);
    options.add_touchEnabled(touchEnabled);
    options.add_frameEvent(frameEventText);
    options.add_customProperty(customPropertyText);
    if (withCallBack) {
        options.add_callBackType(callBackTypeText);
        options.add_callBackName(callBackNameText);
    }
    options.add_layoutComponent(layoutTable);
    // The bare offset within the buffer, not a pointer; the caller has to wrap it in a typed
    // offset to refer to the table.
    return options.Finish().o;
}

// Bounds come first: the accessors may be used only once Verify has found the table within the
// buffer. The checks after it are for fields that a well-formed buffer can still leave out, which
// read as null. An empty name passes, a missing one does not.
bool NodeReader::verifyNodeOptions(flatbuffers::Verifier& verifier, const NodeOptionsTable* options, bool withCallBack) {
    if (!options || !options->Verify(verifier)) return false;
    if (!options->name() || !options->customProperty()) return false;
    if (!options->rotationSkew() || !options->position() || !options->scale() || !options->anchorPoint() ||
        !options->color() || !options->size()) {
        return false;
    }
    return !withCallBack || (options->callBackType() && options->callBackName());
}

bool NodeReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const {
    // The cast checks nothing, and a flatbuffer table does not record its own type, so the caller
    // has to pass options that were written as a NodeOptionsTable.
    return verifyNodeOptions(verifier, reinterpret_cast<const NodeOptionsTable*>(options), false);
}

void NodeReader::applyOptions(palo2d::Node* node, const flatbuffers::Table* table) {
    const auto* options = reinterpret_cast<const NodeOptionsTable*>(table);
    if (!node || !options) return;
    const kelvstl::string name = options->name() ? options->name()->c_str() : "";
    node->setName(name);

    // There may be no director yet, so each use tests for it: a stored size is then taken at scale
    // 1, and a screen's root gets a default Size.
    palo2d::DisplayLinkDirector* director = palo2d::Director::peekInstance();
    palo2d::Size size;
    // Any name that begins with Scene counts, in that case: Scene and SceneShop match, MyScene and
    // scene1 do not. For a shorter name such as Scen, compare sees only four letters and reports a
    // difference.
    if (name.compare(0, 5, "Scene") == 0 && name.size() >= 5) {
        // A screen's root fills the design area whatever size it was drawn at.
        if (director && director->getOpenGLView()) size = director->getOpenGLView()->getDesignResolutionSize();
    } else if (const FlatSize* stored = options->size()) {
        // With a scene scale of 2, a stored 100 by 50 becomes 200 by 100. Only the size is scaled
        // here; the position goes to the node as stored.
        const float scale = director ? director->getSceneScale() : 1.0f;
        size = palo2d::Size(stored->width() * scale, stored->height() * scale);
    }

    if (const FlatVec2* position = options->position()) node->setPosition(palo2d::Vec2(position->x(), position->y()));
    if (const FlatVec2* scale = options->scale()) {
        // A stored 1 is not written, so the node keeps the scale it has. The same holds for skew
        // 0, z order 0, visible true and alpha 255: applied to a node that is already hidden, a
        // table with visible true does not show it again.
        if (scale->x() != 1.0f) node->setScaleX(scale->x());
        if (scale->y() != 1.0f) node->setScaleY(scale->y());
    }
    if (const FlatVec2* skew = options->rotationSkew()) {
        if (skew->x() != 0.0f) node->setRotationSkewX(skew->x());
        if (skew->y() != 0.0f) node->setRotationSkewY(skew->y());
    }
    if (const FlatVec2* anchor = options->anchorPoint()) {
        // One differing coordinate sends both, so (0.5, 0) is set as a whole; a stored (0.5, 0.5)
        // leaves the node's anchor as it is.
        if (anchor->x() != 0.5f || anchor->y() != 0.5f) node->setAnchorPoint(palo2d::Vec2(anchor->x(), anchor->y()));
    }
    if (options->zOrder() != 0) node->setLocalZOrder(options->zOrder());
    if (!options->visible()) node->setVisible(false);
    node->setContentSize(size);
    if (options->alpha() != 255) node->setOpacity(options->alpha());
    // The colour's own alpha is not used here; opacity comes from the separate alpha field.
    if (const FlatColor* color = options->color()) node->setColor(palo2d::Color3B(color->r(), color->g(), color->b()));
    node->setTag(options->tag());

    // When the component cannot be made, the node keeps the extension it had, if any, and the
    // remaining settings are still applied.
    if (ComExtensionData* extension = ComExtensionData::create()) {
        extension->setCustomProperty(options->customProperty() ? options->customProperty()->c_str() : "");
        extension->setActionTag(options->actionTag());
        // The old component goes first, because components are looked up by name and both carry
        // the same one.
        if (node->getComponent(ComExtensionData::componentName())) {
            node->removeComponentByName(ComExtensionData::componentName());
        }
        node->addComponent(extension);
    }
    // Lets the node's colour and opacity carry down to its children, so that fading a parent fades
    // what stands in it.
    node->setCascadeColorEnabled(true);
    node->setCascadeOpacityEnabled(true);
    applyLayoutComponentOptions(node, table);
}

namespace {

// Missing and unknown texts both give None, so a misspelt edge raises no error. Case counts:
// leftEdge gives None, LeftEdge gives Left.
palo2d::ui::LayoutComponent::HorizontalEdge NodeReaderHorizontalEdge(const flatbuffers::String* text) {
    using Edge = palo2d::ui::LayoutComponent::HorizontalEdge;
    if (!text) return Edge::None;
    if (!std::strcmp(text->c_str(), "LeftEdge")) return Edge::Left;
    if (!std::strcmp(text->c_str(), "RightEdge")) return Edge::Right;
    if (!std::strcmp(text->c_str(), "BothEdge")) return Edge::Center;
    return Edge::None;
}

// BothEdge is the one text shared with the horizontal edges; LeftEdge or RightEdge stored here
// gives None.
palo2d::ui::LayoutComponent::VerticalEdge NodeReaderVerticalEdge(const flatbuffers::String* text) {
    using Edge = palo2d::ui::LayoutComponent::VerticalEdge;
    if (!text) return Edge::None;
    if (!std::strcmp(text->c_str(), "BottomEdge")) return Edge::Bottom;
    if (!std::strcmp(text->c_str(), "TopEdge")) return Edge::Top;
    if (!std::strcmp(text->c_str(), "BothEdge")) return Edge::Center;
    return Edge::None;
}

} // namespace

// Returns before binding anything when the options hold no layout table, which verifyNodeOptions
// lets through.
void NodeReader::applyLayoutComponentOptions(palo2d::Node* node, const flatbuffers::Table* table) {
    const auto* options = reinterpret_cast<const NodeOptionsTable*>(table);
    const LayoutComponentTable* layout = options ? options->layoutComponent() : nullptr;
    if (!node || !layout) return;
    palo2d::ui::LayoutComponent* component = palo2d::ui::LayoutComponent::bindToNode(node);
    if (!component) return;
    // Flags and amounts are stored apart, and an amount is handed over even when its flag is off.
    component->setPositionPercentXEnabled(layout->positionXPercentEnabled());
    component->setPositionPercentYEnabled(layout->positionYPercentEnabled());
    component->setPositionPercentX(layout->positionXPercent());
    component->setPositionPercentY(layout->positionYPercent());
    component->setPercentWidthEnabled(layout->sizeXPercentEnabled());
    component->setPercentHeightEnabled(layout->sizeYPercentEnabled());
    component->setPercentWidth(layout->sizeXPercent());
    component->setPercentHeight(layout->sizeYPercent());
    component->setStretchWidthEnabled(layout->stretchHorizontalEnabled());
    component->setStretchHeightEnabled(layout->stretchVerticalEnabled());
    component->setHorizontalEdge(NodeReaderHorizontalEdge(layout->horizontalEdge()));
    component->setVerticalEdge(NodeReaderVerticalEdge(layout->verticalEdge()));
    // Margins are passed on as stored, without the scene scale that applyOptions puts on the size.
    component->setTopMargin(layout->topMargin());
    component->setBottomMargin(layout->bottomMargin());
    component->setLeftMargin(layout->leftMargin());
    component->setRightMargin(layout->rightMargin());
}

// Null options still give a plain node, since applyOptions then returns at once; the result is
// null only when the node itself could not be created.
palo2d::Node* NodeReader::createNodeFromOptions(const flatbuffers::Table* options) {
    palo2d::Node* node = palo2d::Node::create();
    if (node) applyOptions(node, options);
    return node;
}

} // namespace palostudio
