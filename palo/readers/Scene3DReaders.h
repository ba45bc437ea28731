#pragma once
// The readers of a 3D scene's nodes: its root ("GameNode3D"), which names the scene and may leave
// a sky box for the cameras built after it, the cameras ("UserCamera") and the lights
// ("Light3D"). Cameras and lights take their transform, camera mask and common options through
// the 3D node reader. Face images and every other file name from a scene resolve only inside the
// asset roots.
#include "palo/loader/NodeReaderProtocol.h"
#include "palo/runtime/Ref.h"

namespace palo2d {
class CameraBackgroundSkyBoxBrush;
class Vec2;
} // namespace palo2d

namespace tinyxml2 {
class XMLAttribute;
}

namespace palostudio {

class GameNode3DReader : public palo2d::Ref, public NodeReaderProtocol {
public:
    // Made on first use and never destroyed; also what the factory answers for "GameNode3DReader".
    static GameNode3DReader* getInstance();
    static palo2d::Ref* createInstance();

    uint32_t buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    // Names the node, gives it the custom property and leaves the sky box (or none) for the
    // cameras of the same scene.
    void applyOptions(palo2d::Node* node, const flatbuffers::Table* options) override;
    palo2d::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

    // The sky box of the 3D scene root read last, or null. The slot holds a counted reference,
    // so a camera built later in the load never gets a brush already freed.
    static palo2d::CameraBackgroundSkyBoxBrush* getSceneSkyBoxBrush();
    // Lets the brush go (the next root clears it too).
    static void clearSceneSkyBoxBrush();

private:
    GameNode3DReader() = default;
};

class UserCameraReader : public palo2d::Ref, public NodeReaderProtocol {
public:
    // Made on first use and never destroyed; also what the factory answers for "UserCameraReader".
    static UserCameraReader* getInstance();
    static palo2d::Ref* createInstance();

    uint32_t buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    // For cameras only: the flag, the 3D options and the background brush.
    void applyOptions(palo2d::Node* node, const flatbuffers::Table* options) override;
    // A perspective camera at the window's aspect ratio.
    palo2d::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

    // "X" and "Y" of the attribute list from this one on; 0 for a missing letter.
    static palo2d::Vec2 readVector2Attributes(const tinyxml2::XMLAttribute* attribute);

private:
    UserCameraReader() = default;
};

class Light3DReader : public palo2d::Ref, public NodeReaderProtocol {
public:
    // Made on first use and never destroyed; also what the factory answers for "Light3DReader".
    static Light3DReader* getInstance();
    static palo2d::Ref* createInstance();

    uint32_t buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    // The 3D options only: the light's own fields act when it is made.
    void applyOptions(palo2d::Node* node, const flatbuffers::Table* options) override;
    // A holder node whose one child is the light; a kind outside the four gives the holder alone.
    palo2d::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

private:
    Light3DReader() = default;
};

} // namespace palostudio
