#pragma once
// The reader of 3D sprites ("Sprite3D"): a model file with its animation, face culling and light
// mask. The 3D nodes are reached only through the object factory: the 3D node reader under
// "Node3DReader" for the 3D and common options, and the 3D sprite under "Sprite3D" through the
// small interface below, which the scene files' 3D sprite (createSceneSprite3D) offers. Without
// them registered, a table's common options still apply and the loader is told of the 3D sprite
// it could not make; the rest of the scene loads.
#include "palo/loader/NodeReaderProtocol.h"
#include "palo/runtime/Ref.h"
#include "runtime/kelvstl/containers.h"

namespace palostudio {

// What the reader needs of a 3D sprite. The 3D sprite class offers it and registers a creation
// function under "Sprite3D" with the object factory.
class Sprite3DProtocol {
public:
    virtual ~Sprite3DProtocol() = default;
    virtual palo2d::Node* asNode() = 0;
    // Loads the model file; the sprite stays empty when it cannot.
    virtual bool initWithFile(const kelvstl::string& path) = 0;
    // Plays the model file's animation for ever; false when the file has none.
    virtual bool runModelAnimationForever(const kelvstl::string& path) = 0;
    // For every mesh of the sprite.
    virtual void setCullFaceEnabled(bool enabled) = 0;
    virtual void setCullFace(uint32_t face) = 0;
    virtual void setLightMask(unsigned mask) = 0;
};

class Sprite3DReader : public palo2d::Ref, public NodeReaderProtocol {
public:
    // Made on first use and never destroyed; also what the factory answers for "Sprite3DReader".
    static Sprite3DReader* getInstance();
    static palo2d::Ref* createInstance();

    uint32_t buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(palo2d::Node* node, const flatbuffers::Table* options) override;
    // Null, with a miss told to the loader, while no 3D sprite class is registered.
    palo2d::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

private:
    Sprite3DReader() = default;
};

// A new 3D sprite offering Sprite3DProtocol, autoreleased: what the factory makes for "Sprite3D".
palo2d::Ref* createSceneSprite3D();

// Offsets of zero and scalars at their defaults are left out.
uint32_t createSprite3DOptions(flatbuffers::FlatBufferBuilder* builder, uint32_t node3DOptions, uint32_t fileData,
                               bool runAction, bool isFlipped, int lightFlag);

} // namespace palostudio
