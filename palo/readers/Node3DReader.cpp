/*
 * Writes a 3D node's design XML into a binary table and applies such a table to a node. The table
 * has two layers: buildCommonOptionsFromXml writes the plain node options, and createNode3DOptions
 * wraps them together with the 3D position, rotation, scale and camera mask. On the way back
 * applyOptions sets the 3D values first and then hands the inner table to NodeReader.
 * lightFlagBitFromText is a separate helper that turns a light's name into a flag bit.
 */
#include "palo/readers/Node3DReader.h"

#include "palo/loader/NodeReader.h"
#include "palo/loader/SceneFileText.h"
#include "palo/loader/SceneFile_generated.h"
#include "palo/scene/Node.h"

#include <tinyxml2.h>

#include <cstring>
#include <new>
#include <string>

namespace palostudio {

using namespace scenefile;
using namespace scenetext;

// Accepts "LIGHT" followed by a number from 0 to 12 and returns the bit at that position: "LIGHT0"
// gives 1, "LIGHT3" gives 8 and "LIGHT12" gives 4096. Null, "LIGHT", "LIGHT05" and "LIGHT13" give
// -1. Test for -1 before combining results, because as a mask it has all bits set.
int lightFlagBitFromText(const char* text) {
    if (!text || std::strncmp(text, "LIGHT", 5) != 0) return -1;
    const char* digits = text + 5;
    const size_t length = std::strlen(digits);
    // At most two digits are let through, so the number below cannot pass 99 or overflow. The
    // leading zero is refused only with a second digit, which keeps "LIGHT0" valid.
    if (length == 0 || length > 2 || (length == 2 && digits[0] == '0')) return -1;
    int number = 0;
    for (size_t i = 0; i < length; ++i) {
        if (digits[i] < '0' || digits[i] > '9') return -1;
        number = number * 10 + (digits[i] - '0');
    }
    return number <= 12 ? 1 << number : -1;
}

Node3DReader* Node3DReader::getInstance() {
    // The static is set once, so a failed allocation leaves null for all later calls.
    static Node3DReader* const instance = new (std::nothrow) Node3DReader();
    return instance;
}

palo2d::Ref* Node3DReader::createInstance() { return getInstance(); }

// Takes the first attribute of an element and walks the rest from there. An axis that is not named
// stays 0: X="5" and Z="2" give (5, 0, 2), and a null attribute gives the zero vector.
palo2d::Vec3 Node3DReader::readVector3Attributes(const tinyxml2::XMLAttribute* attribute) {
    palo2d::Vec3 vector(0.0f, 0.0f, 0.0f);
    for (; attribute; attribute = attribute->Next()) {
        const char* key = attribute->Name();
        if (!std::strcmp(key, "X")) vector.x = ToFloat(attribute->Value());
        else if (!std::strcmp(key, "Y")) vector.y = ToFloat(attribute->Value());
        else if (!std::strcmp(key, "Z")) vector.z = ToFloat(attribute->Value());
    }
    return vector;
}

uint32_t Node3DReader::buildCommonOptionsFromXml(const tinyxml2::XMLElement* element,
                                                 flatbuffers::FlatBufferBuilder* builder) {
    std::string name, frameEvent, customProperty;
    int32_t actionTag = 0, tag = 0;
    // Without attributes or a CColor child the node is visible, opaque and white.
    uint8_t alpha = 255, r = 255, g = 255, b = 255, a = 255;
    bool visible = true;
    float x = 0, y = 0, scaleX = 1, scaleY = 1;
    for (const tinyxml2::XMLAttribute* attribute = element ? element->FirstAttribute() : nullptr; attribute;
         attribute = attribute->Next()) {
        const char* key = attribute->Name();
        const char* value = attribute->Value();
        if (!std::strcmp(key, "Name")) name = value;
        else if (!std::strcmp(key, "ActionTag")) actionTag = ToLong(value);
        else if (!std::strcmp(key, "Tag")) tag = ToInt(value);
        else if (!std::strcmp(key, "Alpha")) alpha = ToByte(value);
        else if (!std::strcmp(key, "VisibleForFrame")) visible = IsTrue(value);
        else if (!std::strcmp(key, "FrameEvent")) frameEvent = value;
        else if (!std::strcmp(key, "UserData")) customProperty = value;
    }
    for (const tinyxml2::XMLElement* child = element ? element->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement()) {
        const char* kind = child->Name();
        for (const tinyxml2::XMLAttribute* attribute = child->FirstAttribute(); attribute; attribute = attribute->Next()) {
            const char* key = attribute->Name();
            const char* value = attribute->Value();
            // Only X and Y are kept, as the plain options hold a two-dimensional position and
            // scale. A Position3D of 5, 7, 2 puts (5, 7) here, while buildOptionsFromXml reads the
            // same child again and stores all three numbers.
            if (!std::strcmp(kind, "Position3D")) {
                if (!std::strcmp(key, "X")) x = ToFloat(value);
                else if (!std::strcmp(key, "Y")) y = ToFloat(value);
            } else if (!std::strcmp(kind, "Scale3D")) {
                if (!std::strcmp(key, "X")) scaleX = ToFloat(value);
                else if (!std::strcmp(key, "Y")) scaleY = ToFloat(value);
            } else if (!std::strcmp(kind, "CColor")) {
                if (!std::strcmp(key, "A")) a = ToByte(value);
                else if (!std::strcmp(key, "R")) r = ToByte(value);
                else if (!std::strcmp(key, "G")) g = ToByte(value);
                else if (!std::strcmp(key, "B")) b = ToByte(value);
            }
        }
    }
    flatbuffers::FlatBufferBuilder& fbb = *builder;
    // The strings and the layout table have to be finished before the options builder starts,
    // since FlatBuffers does not allow one object to be written inside another that is open.
    const auto nameText = fbb.CreateString(name);
    const auto frameEventText = fbb.CreateString(frameEvent);
    const auto customPropertyText = fbb.CreateString(customProperty);
    // The edges are written as empty strings and not left out, so a reader of the layout table
    // finds a string and not null.
    const auto horizontalEdge = fbb.CreateString("");
    const auto verticalEdge = fbb.CreateString("");
    LayoutComponentTableBuilder layout(fbb);
    layout.add_horizontalEdge(horizontalEdge);
    layout.add_verticalEdge(verticalEdge);
    const auto layoutTable = layout.Finish();
    // Rotation, anchor and size are fixed at zero in the plain options; the rotation of a 3D node
    // is stored in the outer table.
    const FlatVec2 rotationSkew(0, 0), position(x, y), scale(scaleX, scaleY), anchor(0, 0);
    // The colour takes alpha first, then red, green and blue.
    const FlatColor color(a, r, g, b);
    const FlatSize size(0, 0);
    NodeOptionsTableBuilder options(fbb);
    options.add_name(nameText);
    options.add_actionTag(actionTag);
    options.add_rotationSkew(&rotationSkew);
    options.add_visible(visible);
    options.add_alpha(alpha);
    options.add_tag(tag);
    options.add_position(&position);
    options.add_scale(&scale);
    options.add_anchorPoint(&anchor);
    options.add_color(&color);
    options.add_size(&size);
    options.add_frameEvent(frameEventText);
    options.add_customProperty(customPropertyText);
    options.add_layoutComponent(layoutTable);
    return options.Finish().o;
}

uint32_t createNode3DOptions(flatbuffers::FlatBufferBuilder* builder, uint32_t commonOptions,
                             const palo2d::Vec3& position, const palo2d::Vec3& rotation, const palo2d::Vec3& scale,
                             int cameraMask) {
    // The table stores these structs inline, so the locals are copied by the add calls and need
    // not outlive the function.
    const Vector3Struct positionStruct(position.x, position.y, position.z);
    const Vector3Struct rotationStruct(rotation.x, rotation.y, rotation.z);
    const Vector3Struct scaleStruct(scale.x, scale.y, scale.z);
    Node3DOptionsTableBuilder table(*builder);
    table.add_cameraMask(cameraMask);
    table.add_scale3D(&scaleStruct);
    table.add_rotation3D(&rotationStruct);
    table.add_position3D(&positionStruct);
    if (commonOptions) table.add_commonOptions(flatbuffers::Offset<NodeOptionsTable>(commonOptions));
    return table.Finish().o;
}

uint32_t Node3DReader::buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) {
    // This must come before createNode3DOptions, which can only refer to a table that is already
    // finished.
    const uint32_t common = buildCommonOptionsFromXml(element, builder);
    // Without the attribute the node is for the default camera.
    int cameraMask = 1;
    if (const char* mode = element ? element->Attribute("CameraFlagMode") : nullptr) cameraMask = ToInt(mode);
    palo2d::Vec3 position(0, 0, 0), rotation(0, 0, 0);
    // A missing scale is the node's natural size, not a collapse to a point.
    palo2d::Vec3 scale(1, 1, 1);
    for (const tinyxml2::XMLElement* child = element ? element->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement()) {
        const char* kind = child->Name();
        // A child that is present replaces the whole vector, defaults included, and if a name
        // occurs twice the last child counts.
        if (!std::strcmp(kind, "Position3D")) position = readVector3Attributes(child->FirstAttribute());
        else if (!std::strcmp(kind, "Rotation3D")) rotation = readVector3Attributes(child->FirstAttribute());
        else if (!std::strcmp(kind, "Scale3D")) scale = readVector3Attributes(child->FirstAttribute());
    }
    return createNode3DOptions(builder, common, position, rotation, scale, cameraMask);
}

bool Node3DReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* table) const {
    const auto* options = reinterpret_cast<const Node3DOptionsTable*>(table);
    if (!options || !options->Verify(verifier)) return false;
    // The common options may be absent, in which case the table passes. They are looked at only
    // after the outer table has been verified, because the getter follows an offset stored in it.
    return !options->commonOptions() || NodeReader::verifyNodeOptions(verifier, options->commonOptions(), false);
}

void Node3DReader::applyOptions(palo2d::Node* node, const flatbuffers::Table* table) {
    const auto* options = reinterpret_cast<const Node3DOptionsTable*>(table);
    if (!node || !options) return;
    // A struct missing from the table comes back as null, and the node then keeps the value it
    // has. The same holds for rotation and scale.
    if (const Vector3Struct* p = options->position3D()) node->setPosition3D(palo2d::Vec3(p->x(), p->y(), p->z()));
    if (const Vector3Struct* r = options->rotation3D()) node->setRotation3D(palo2d::Vec3(r->x(), r->y(), r->z()));
    if (const Vector3Struct* s = options->scale3D()) {
        node->setScaleX(s->x());
        node->setScaleY(s->y());
        node->setScaleZ(s->z());
    }
    // The mask is cut to its low 16 bits, so a stored 65537 would arrive as 1.
    node->setCameraMask(static_cast<uint16_t>(options->cameraMask()), true);
    // Applied after the 3D values, so where the plain options set the same property, theirs is the
    // one that remains.
    if (const NodeOptionsTable* common = options->commonOptions()) {
        NodeReader::getInstance()->applyOptions(node, reinterpret_cast<const flatbuffers::Table*>(common));
    }
}

palo2d::Node* Node3DReader::createNodeFromOptions(const flatbuffers::Table* table) {
    palo2d::Node* node = palo2d::Node::create();
    // With a null table applyOptions does nothing, and the node is returned as create() made it.
    // Null is returned when the node itself could not be made.
    if (node) applyOptions(node, table);
    return node;
}

} // namespace palostudio
