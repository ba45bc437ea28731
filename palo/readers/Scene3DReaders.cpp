/*
 * Turns the root, cameras and lights of a 3D scene from design XML into binary option tables,
 * checks such tables, and builds nodes from them. In each reader the XML side finishes strings and
 * nested tables first and then writes one options table, while createNodeFromOptions makes the
 * node and passes it to applyOptions. Root and cameras share the slot gSceneSkyBox: applying a
 * root clears it and may fill it, and a camera without a usable sky box of its own takes what it
 * finds there. The root therefore has to be applied before its cameras. Transforms and common
 * options of cameras and lights are delegated to Node3DReader on the same element or on the nested
 * table.
 */
#include "palo/readers/Scene3DReaders.h"

#include "palo/loader/ComExtensionData.h"
#include "palo/loader/SceneFileText.h"
#include "palo/loader/SceneFile_generated.h"
#include "palo/readers/Node3DReader.h"
#include "palo/readers/ReaderFamily.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/FileUtils.h"
#include "palo/scene/Camera.h"
#include "palo/scene/Node.h"
#include "palo/scene3d/Light.h"

#include <tinyxml2.h>

#include <array>
#include <cstring>
#include <new>
#include <string>

namespace palostudio {

using namespace scenefile;
using namespace scenetext;

namespace {

// Null, or a brush on which this slot holds one count. SetSceneSkyBox is the one function that
// writes it, which keeps each retain paired with a release.
palo2d::CameraBackgroundSkyBoxBrush* gSceneSkyBox = nullptr;

// Null empties the slot. Callers keep their own counts; this function touches only the slot's.
void SetSceneSkyBox(palo2d::CameraBackgroundSkyBoxBrush* brush) {
    // Retain comes before release so that setting the brush already held cannot drop its count to
    // zero in between.
    if (brush) brush->retain();
    if (gSceneSkyBox) gSceneSkyBox->release();
    gSceneSkyBox = brush;
}

// The face names of design elements and tables, in face order +X, -X, +Y, -Y, +Z, -Z.
constexpr const char* kFaceElements[6] = {"LeftImage", "RightImage", "UpImage", "DownImage", "ForwardImage", "BackImage"};

using Faces = std::array<const ResourceDataTable*, 6>;

// The six faces resolved inside the asset roots; false at the first one that is not there.
bool ResolveFaces(const Faces& faces, std::array<kelvstl::string, 6>* paths) {
    // Fills paths in kFaceElements order. On false the entries before the failing face are already
    // written, so the callers use paths only after true.
    palo2d::FileUtils* files = palo2d::FileUtils::getInstance();
    if (!files) return false;
    for (size_t i = 0; i < faces.size(); ++i) {
        // A missing table or a missing path is looked up as an empty name instead of being
        // dereferenced.
        const char* name = faces[i] && faces[i]->path() ? faces[i]->path()->c_str() : "";
        const kelvstl::string path = files->fullPathForDataFilename(name);
        // Both tests are needed to accept a face: the lookup must give a path, and a file must
        // exist at that path.
        if (path.empty() || !files->isFileExist(path)) return false;
        (*paths)[i] = path;
    }
    return true;
}

// Passes the faces in the order +X, -X, +Y, -Y, +Z, -Z, the same order in which Faces and
// kFaceElements are laid out. Changing one of them means changing all three.
palo2d::CameraBackgroundSkyBoxBrush* SkyBoxOf(const std::array<kelvstl::string, 6>& p) {
    return palo2d::CameraBackgroundSkyBoxBrush::create(p[0], p[1], p[2], p[3], p[4], p[5]);
}

// The six face elements of a design element; a repeated one reads into the same record.
std::array<DesignResource, 6> ReadFaces(const tinyxml2::XMLElement* element) {
    // Faces without an element keep empty texts and type 0, which BuildFaces takes as the sign of
    // a missing face. A null element gives six such records.
    std::array<DesignResource, 6> faces;
    for (const tinyxml2::XMLElement* child = element ? element->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement()) {
        for (size_t i = 0; i < 6; ++i) {
            // strcmp answers non-zero for different names, so this skips the face names that do
            // not match the child.
            if (std::strcmp(child->Name(), kFaceElements[i])) continue;
            // Asks for the type to be read and for a frame's plist to join the conversion's sheet
            // list.
            const DesignResource read = readDesignResource(child, true, true);
            // Copies only the attributes that the element really has, so a repeated element
            // overrides just what it states. With Path="a.png" on the first LeftImage and only
            // Plist="b.plist" on a second, the record ends with both a.png and b.plist.
            for (const tinyxml2::XMLAttribute* a = child->FirstAttribute(); a; a = a->Next()) {
                if (!std::strcmp(a->Name(), "Path")) faces[i].path = read.path;
                else if (!std::strcmp(a->Name(), "Plist")) faces[i].plist = read.plist;
                else if (!std::strcmp(a->Name(), "Type")) faces[i].type = read.type;
            }
        }
    }
    return faces;
}

// Returns raw offsets, in face order, for the caller to add to its own table. It has to run before
// that table is started, because FlatBuffers does not allow one table to be written inside another
// that is still open.
std::array<uint32_t, 6> BuildFaces(flatbuffers::FlatBufferBuilder* builder, const std::array<DesignResource, 6>& faces) {
    std::array<uint32_t, 6> offsets{};
    for (size_t i = 0; i < 6; ++i) {
        // The type counts too: a face with empty texts but type 1 goes through buildDesignResource
        // and keeps its type.
        if (faces[i].path.empty() && faces[i].plist.empty() && faces[i].type == 0) {
            // A missing face still gets a table, without a resource type.
            const auto empty = builder->CreateString("");
            // Both strings are finished before the table builder opens, for the same nesting rule.
            const auto emptyPlist = builder->CreateString("");
            ResourceDataTableBuilder table(*builder);
            table.add_path(empty);
            table.add_plistFile(emptyPlist);
            offsets[i] = table.Finish().o;
        } else {
            offsets[i] = buildDesignResource(builder, faces[i]);
        }
    }
    return offsets;
}

// A face is an optional field, so an absent one passes; a present one must check out.
bool VerifyResource(flatbuffers::Verifier& verifier, const ResourceDataTable* table) {
    return !table || table->Verify(verifier);
}

// Nested 3D options are optional as well. The cast is needed because the reader interface takes
// the generic table type, and Node3DReader casts it back to its own.
bool VerifyNode3D(flatbuffers::Verifier& verifier, const Node3DOptionsTable* options) {
    return !options ||
           Node3DReader::getInstance()->verifyOptions(verifier, reinterpret_cast<const flatbuffers::Table*>(options));
}

} // namespace

// ---- GameNode3DReader ----------------------------------------------------------------------

GameNode3DReader* GameNode3DReader::getInstance() {
    // The initialiser runs once, on the first call, and every later call gets the same pointer.
    // With nothrow a failed allocation gives null instead of an exception.
    static GameNode3DReader* const instance = new (std::nothrow) GameNode3DReader();
    return instance;
}

palo2d::Ref* GameNode3DReader::createInstance() { return getInstance(); }

// The pointer is borrowed: the count belongs to the slot, and the next root applied or a clear may
// release the brush. A user that keeps it longer needs a count of its own.
palo2d::CameraBackgroundSkyBoxBrush* GameNode3DReader::getSceneSkyBoxBrush() { return gSceneSkyBox; }

void GameNode3DReader::clearSceneSkyBoxBrush() { SetSceneSkyBox(nullptr); }

uint32_t GameNode3DReader::buildOptionsFromXml(const tinyxml2::XMLElement* element,
                                               flatbuffers::FlatBufferBuilder* builder) {
    std::string name, customProperty, frameEvent;
    // These starting values are what the table gets for attributes the element lacks, or for all
    // of them when the element is null.
    int skyBoxMask = 1;
    bool skyBoxEnabled = false, skyBoxValid = true, useDefaultLight = false;
    for (const tinyxml2::XMLAttribute* attribute = element ? element->FirstAttribute() : nullptr; attribute;
         attribute = attribute->Next()) {
        const char* key = attribute->Name();
        const char* value = attribute->Value();
        if (!std::strcmp(key, "Name")) name = value;
        else if (!std::strcmp(key, "UserData")) customProperty = value;
        else if (!std::strcmp(key, "FrameEvent")) frameEvent = value;
        else if (!std::strcmp(key, "skyBoxMask")) skyBoxMask = ToInt(value);
        else if (!std::strcmp(key, "SkyBoxEnabled")) skyBoxEnabled = IsTrue(value);
        else if (!std::strcmp(key, "SkyBoxValid")) skyBoxValid = IsTrue(value);
        else if (!std::strcmp(key, "UseDefaultLight")) useDefaultLight = IsTrue(value);
    }
    // Everything with an offset of its own, meaning the texts and the six face tables, is finished
    // here, before the options table is opened below.
    const std::array<DesignResource, 6> faces = ReadFaces(element);
    const auto nameText = builder->CreateString(name);
    const std::array<uint32_t, 6> faceTables = BuildFaces(builder, faces);
    const auto frameEventText = builder->CreateString(frameEvent);
    const auto customPropertyText = builder->CreateString(customProperty);
    GameNode3DOptionsTableBuilder table(*builder);
    // The order of the add calls does not decide which field a value lands in. The one-byte flags
    // come last, which keeps alignment padding small.
    table.add_customProperty(customPropertyText);
    table.add_frameEvent(frameEventText);
    // The indices follow kFaceElements: 0 left, 1 right, 2 up, 3 down, 4 forward, 5 back.
    table.add_backImage(flatbuffers::Offset<ResourceDataTable>(faceTables[5]));
    table.add_forwardImage(flatbuffers::Offset<ResourceDataTable>(faceTables[4]));
    table.add_downImage(flatbuffers::Offset<ResourceDataTable>(faceTables[3]));
    table.add_upImage(flatbuffers::Offset<ResourceDataTable>(faceTables[2]));
    table.add_rightImage(flatbuffers::Offset<ResourceDataTable>(faceTables[1]));
    table.add_leftImage(flatbuffers::Offset<ResourceDataTable>(faceTables[0]));
    table.add_skyBoxMask(skyBoxMask);
    table.add_name(nameText);
    table.add_useDefaultLight(useDefaultLight);
    // A sky box counts as enabled only when both flags hold. SkyBoxValid starts as true, so
    // SkyBoxEnabled alone is enough, while an enabled box marked invalid is stored as disabled and
    // its faces are not resolved on load.
    table.add_skyBoxEnabled(skyBoxEnabled && skyBoxValid);
    return table.Finish().o;
}

bool GameNode3DReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* table) const {
    const auto* options = reinterpret_cast<const GameNode3DOptionsTable*>(table);
    // The table's own check must come first, since the face accessors below follow offsets read
    // from the buffer. A null table fails here, although applyOptions accepts one.
    if (!options || !options->Verify(verifier)) return false;
    for (const ResourceDataTable* face : {options->leftImage(), options->rightImage(), options->upImage(),
                                          options->downImage(), options->forwardImage(), options->backImage()}) {
        if (!VerifyResource(verifier, face)) return false;
    }
    return true;
}

void GameNode3DReader::applyOptions(palo2d::Node* node, const flatbuffers::Table* table) {
    const auto* options = reinterpret_cast<const GameNode3DOptionsTable*>(table);
    // Every root clears what an earlier scene left, whatever its table holds.
    SetSceneSkyBox(nullptr);
    // The early return stands after the clearing above, so even a null node or table empties the
    // slot.
    if (!node || !options) return;
    node->setName(options->name() ? options->name()->c_str() : "");
    // The faces are all or nothing: with five files found and one missing, ResolveFaces fails and
    // the slot stays empty, so this scene's cameras get no shared sky box.
    if (options->skyBoxEnabled()) {
        const Faces faces = {options->leftImage(), options->rightImage(),   options->upImage(),
                             options->downImage(), options->forwardImage(), options->backImage()};
        std::array<kelvstl::string, 6> paths;
        if (ResolveFaces(faces, &paths)) SetSceneSkyBox(SkyBoxOf(paths));
    }
    // The component is attached even when the custom property is empty. If it cannot be made, the
    // node keeps whatever component it had.
    if (ComExtensionData* extension = ComExtensionData::create()) {
        extension->setCustomProperty(options->customProperty() ? options->customProperty()->c_str() : "");
        // An existing component of this name is taken off first, so applying options twice to one
        // node replaces the data instead of adding a second component under the same name.
        if (node->getComponent(ComExtensionData::componentName())) {
            node->removeComponentByName(ComExtensionData::componentName());
        }
        node->addComponent(extension);
    }
}

palo2d::Node* GameNode3DReader::createNodeFromOptions(const flatbuffers::Table* table) {
    palo2d::Node* node = palo2d::Node::create();
    // With a null table the node comes back unnamed and without extension data, but the call still
    // clears the scene's sky box.
    if (node) applyOptions(node, table);
    return node;
}

// ---- UserCameraReader ----------------------------------------------------------------------

UserCameraReader* UserCameraReader::getInstance() {
    static UserCameraReader* const instance = new (std::nothrow) UserCameraReader();
    return instance;
}

palo2d::Ref* UserCameraReader::createInstance() { return getInstance(); }

palo2d::Vec2 UserCameraReader::readVector2Attributes(const tinyxml2::XMLAttribute* attribute) {
    // A null attribute, as an element without attributes gives, yields (0, 0). Names other than
    // the two letters are passed over.
    palo2d::Vec2 vector(0.0f, 0.0f);
    for (; attribute; attribute = attribute->Next()) {
        if (!std::strcmp(attribute->Name(), "X")) vector.x = ToFloat(attribute->Value());
        else if (!std::strcmp(attribute->Name(), "Y")) vector.y = ToFloat(attribute->Value());
    }
    return vector;
}

namespace {

// The design texts of camera flags; 0 for any other text.
int CameraFlagFromText(const char* text) {
    // Each name stands for one bit, and the match is exact, including case: "USER2" gives 4,
    // "user2" gives 0.
    static const struct {
        const char* text;
        int flag;
    } kFlags[] = {{"DEFAULT", 1}, {"USER1", 2}, {"USER2", 4}, {"USER3", 8}, {"USER4", 16}};
    for (const auto& entry : kFlags) {
        if (!std::strcmp(text, entry.text)) return entry.flag;
    }
    return 0;
}

} // namespace

uint32_t UserCameraReader::buildOptionsFromXml(const tinyxml2::XMLElement* element,
                                               flatbuffers::FlatBufferBuilder* builder) {
    // Node3DReader reads the same element for the attributes it knows. Its table is written first
    // because it must be finished before the camera's table opens.
    const uint32_t node3D = Node3DReader::getInstance()->buildOptionsFromXml(element, builder);
    float fov = 60.0f, nearClip = 1.0f, farClip = 1000.0f;
    bool skyBoxEnabled = false, skyBoxValid = true;
    // Number and name are collected separately and weighed after the loop, so the result does not
    // depend on the order of the attributes.
    int dataFlag = 0, modeFlag = 0;
    for (const tinyxml2::XMLAttribute* attribute = element ? element->FirstAttribute() : nullptr; attribute;
         attribute = attribute->Next()) {
        const char* key = attribute->Name();
        const char* value = attribute->Value();
        if (!std::strcmp(key, "Fov")) fov = ToFloat(value);
        else if (!std::strcmp(key, "SkyBoxEnabled")) skyBoxEnabled = IsTrue(value);
        else if (!std::strcmp(key, "SkyBoxValid")) skyBoxValid = IsTrue(value);
        else if (!std::strcmp(key, "CameraFlagData")) dataFlag = ToInt(value);
        else if (!std::strcmp(key, "UserCameraFlagMode")) modeFlag = CameraFlagFromText(value);
    }
    // A non-zero flag number wins over the flag's name. With neither, the camera is of the default
    // camera's kind, so that it draws the nodes of the default mask rather than none at all.
    int flag = element && element->Attribute("UserCameraFlagMode") ? modeFlag : 1;
    // UserCameraFlagMode="USER1" alone gives 2, and with CameraFlagData="8" beside it the result
    // is 8. A mode text outside the list gives 0, not 1, unless a non-zero number replaces it.
    if (dataFlag != 0) flag = dataFlag;
    // X is the near and Y the far distance, and the last ClipPlane element wins. An element sets
    // both values at once, so a letter it omits becomes 0 and does not keep the default of 1 or
    // 1000.
    for (const tinyxml2::XMLElement* child = element ? element->FirstChildElement("ClipPlane") : nullptr; child;
         child = child->NextSiblingElement("ClipPlane")) {
        const palo2d::Vec2 clip = readVector2Attributes(child->FirstAttribute());
        nearClip = clip.x;
        farClip = clip.y;
    }
    const std::array<DesignResource, 6> faces = ReadFaces(element);
    const std::array<uint32_t, 6> faceTables = BuildFaces(builder, faces);
    UserCameraOptionsTableBuilder table(*builder);
    table.add_backImage(flatbuffers::Offset<ResourceDataTable>(faceTables[5]));
    table.add_forwardImage(flatbuffers::Offset<ResourceDataTable>(faceTables[4]));
    table.add_downImage(flatbuffers::Offset<ResourceDataTable>(faceTables[3]));
    table.add_upImage(flatbuffers::Offset<ResourceDataTable>(faceTables[2]));
    table.add_rightImage(flatbuffers::Offset<ResourceDataTable>(faceTables[1]));
    table.add_leftImage(flatbuffers::Offset<ResourceDataTable>(faceTables[0]));
    table.add_cameraFlag(flag);
    table.add_farClip(farClip);
    table.add_nearClip(nearClip);
    table.add_fov(fov);
    // A zero offset means there are no 3D options. The field is then left out and reads back as
    // null, which VerifyNode3D accepts.
    if (node3D) table.add_node3DOptions(flatbuffers::Offset<Node3DOptionsTable>(node3D));
    table.add_skyBoxEnabled(skyBoxEnabled && skyBoxValid);
    return table.Finish().o;
}

bool UserCameraReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* table) const {
    const auto* options = reinterpret_cast<const UserCameraOptionsTable*>(table);
    // The order of the tests matters: node3DOptions() is read only after the camera table itself
    // has passed.
    if (!options || !options->Verify(verifier) || !VerifyNode3D(verifier, options->node3DOptions())) return false;
    for (const ResourceDataTable* face : {options->leftImage(), options->rightImage(), options->upImage(),
                                          options->downImage(), options->forwardImage(), options->backImage()}) {
        if (!VerifyResource(verifier, face)) return false;
    }
    return true;
}

void UserCameraReader::applyOptions(palo2d::Node* node, const flatbuffers::Table* table) {
    // The cast gives null both for a null node and for a node that is not a camera, so the single
    // test below covers both.
    auto* camera = dynamic_cast<palo2d::Camera*>(node);
    const auto* options = reinterpret_cast<const UserCameraOptionsTable*>(table);
    if (!camera || !options) return;
    // The table holds the flag as an integer and the camera takes 16 bits; the named flags, 1 to
    // 16, all fit.
    camera->setCameraFlag(static_cast<uint16_t>(options->cameraFlag()));
    Node3DReader::getInstance()->applyOptions(camera, reinterpret_cast<const flatbuffers::Table*>(options->node3DOptions()));
    palo2d::CameraBackgroundSkyBoxBrush* sceneSkyBox = GameNode3DReader::getSceneSkyBoxBrush();
    // The camera's own six faces come first, then the brush left by the scene root. With neither,
    // no brush is set here and the camera keeps the one it has.
    if (options->skyBoxEnabled()) {
        const Faces faces = {options->leftImage(), options->rightImage(),   options->upImage(),
                             options->downImage(), options->forwardImage(), options->backImage()};
        std::array<kelvstl::string, 6> paths;
        if (ResolveFaces(faces, &paths)) {
            // Files that make no cube texture leave the camera clearing nothing.
            camera->setBackgroundBrush(SkyBoxOf(paths));
        } else if (sceneSkyBox) {
            camera->setBackgroundBrush(sceneSkyBox);
        }
    } else if (sceneSkyBox) {
        camera->setBackgroundBrush(sceneSkyBox);
    }
}

palo2d::Node* UserCameraReader::createNodeFromOptions(const flatbuffers::Table* table) {
    const auto* options = reinterpret_cast<const UserCameraOptionsTable*>(table);
    // A null table gives the same 60, 1 and 1000 that the XML side starts from. Such a camera then
    // skips applyOptions' work, because that returns at once without options.
    const float fov = options ? options->fov() : 60.0f;
    const float nearClip = options ? options->nearClip() : 1.0f;
    const float farClip = options ? options->farClip() : 1000.0f;
    // The aspect ratio comes from the window and not from the table: a 960 by 640 window gives
    // 1.5. It is computed once, when the camera is made.
    const palo2d::Size size = palo2d::Director::getInstance()->getWinSize();
    // A window without a height has no aspect ratio: square, rather than a division by zero.
    const float aspect = size.height > 0.0f ? size.width / size.height : 1.0f;
    // The field of view and the clip distances act only here; applyOptions does not set them on an
    // existing camera.
    palo2d::Camera* camera = palo2d::Camera::createPerspective(fov, aspect, nearClip, farClip);
    if (camera) applyOptions(camera, table);
    return camera;
}

// ---- Light3DReader -------------------------------------------------------------------------

Light3DReader* Light3DReader::getInstance() {
    static Light3DReader* const instance = new (std::nothrow) Light3DReader();
    return instance;
}

palo2d::Ref* Light3DReader::createInstance() { return getInstance(); }

namespace {

int LightTypeFromText(const char* text) {
    // The position in this list is the stored light type and has to match the cases of the switch
    // in createNodeFromOptions: "SPOT" is stored as 2 and makes the spot light.
    static const char* const kTypes[4] = {"DIRECTIONAL", "POINT", "SPOT", "AMBIENT"};
    for (int i = 0; i < 4; ++i) {
        if (!std::strcmp(text, kTypes[i])) return i;
    }
    return -1;
}

} // namespace

uint32_t Light3DReader::buildOptionsFromXml(const tinyxml2::XMLElement* element,
                                            flatbuffers::FlatBufferBuilder* builder) {
    const uint32_t node3D = Node3DReader::getInstance()->buildOptionsFromXml(element, builder);
    int lightType = 0, lightFlag = 0;
    bool enabled = true;
    float range = 5.0f, intensity = 1.0f, outerAngle = 30.0f;
    for (const tinyxml2::XMLAttribute* attribute = element ? element->FirstAttribute() : nullptr; attribute;
         attribute = attribute->Next()) {
        const char* key = attribute->Name();
        const char* value = attribute->Value();
        if (!std::strcmp(key, "Type")) {
            // An unknown text leaves the type as it is, which is 0, the directional light, unless
            // an earlier value set it.
            if (const int type = LightTypeFromText(value); type >= 0) lightType = type;
        } else if (!std::strcmp(key, "Flag")) {
            // Only a positive bit is taken, so a text that gives none leaves the flag at 0.
            if (const int bit = lightFlagBitFromText(value); bit > 0) lightFlag = bit;
        } else if (!std::strcmp(key, "Enable")) {
            enabled = IsTrue(value);
        } else if (!std::strcmp(key, "Range")) {
            range = ToFloat(value);
        } else if (!std::strcmp(key, "Intensity")) {
            intensity = ToFloat(value);
        } else if (!std::strcmp(key, "OuterAngle")) {
            outerAngle = ToFloat(value);
        }
    }
    Light3DOptionsTableBuilder table(*builder);
    table.add_outerAngle(outerAngle);
    table.add_range(range);
    table.add_intensity(intensity);
    table.add_lightFlag(lightFlag);
    table.add_lightType(lightType);
    if (node3D) table.add_node3DOptions(flatbuffers::Offset<Node3DOptionsTable>(node3D));
    table.add_enabled(enabled);
    return table.Finish().o;
}

bool Light3DReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* table) const {
    const auto* options = reinterpret_cast<const Light3DOptionsTable*>(table);
    // Null fails, and the nested options are looked at only after the light's own table has
    // passed.
    return options && options->Verify(verifier) && VerifyNode3D(verifier, options->node3DOptions());
}

void Light3DReader::applyOptions(palo2d::Node* node, const flatbuffers::Table* table) {
    const auto* options = reinterpret_cast<const Light3DOptionsTable*>(table);
    if (!node || !options) return;
    // Works on any node: createNodeFromOptions passes the holder, so the transform moves the
    // holder and the light follows as its child.
    Node3DReader::getInstance()->applyOptions(node, reinterpret_cast<const flatbuffers::Table*>(options->node3DOptions()));
}

palo2d::Node* Light3DReader::createNodeFromOptions(const flatbuffers::Table* table) {
    const auto* options = reinterpret_cast<const Light3DOptionsTable*>(table);
    palo2d::Node* holder = palo2d::Node::create();
    // A null table gives a bare holder; a holder that could not be made gives null.
    if (!holder || !options) return holder;
    // Colour, position and direction are fixed for each light made here. Its place and orientation
    // in the scene come from the holder's 3D options.
    const palo2d::Color3B white(255, 255, 255);
    const palo2d::Vec3 origin(0, 0, 0), forward(0, 0, 1);
    palo2d::BaseLight* light = nullptr;
    switch (options->lightType()) {
    case 0: light = palo2d::DirectionLight::create(forward, white); break;
    case 1: light = palo2d::PointLight::create(origin, white, options->range()); break;
    case 2:
        // The table keeps the full cone angle in degrees, while the call gets half of it in
        // radians: 30 becomes 15 degrees, about 0.262.
        light = palo2d::SpotLight::create(forward, origin, white, 0.0f, options->outerAngle() * 0.5f * 0.017453292f,
                                          options->range());
        break;
    case 3: light = palo2d::AmbientLight::create(white); break;
    default: break;
    }
    if (light) {
        light->setIntensity(options->intensity());
        light->setEnabled(options->enabled());
        light->setLightFlag(static_cast<uint32_t>(options->lightFlag()));
        holder->addChild(light);
    }
    // Runs even when no light was made, so an unknown kind still leaves a node with its transform
    // and common options in the tree.
    applyOptions(holder, table);
    return holder;
}

} // namespace palostudio
