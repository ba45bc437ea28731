#pragma once
// What a Collada scene can instance (a node hierarchy, a geometry, a camera, a light), kept
// while the document is read so that instances can make their scene nodes under any parent.
#include <IReferenceCounted.h>
#include <vector3d.h>
#include <SLight.h>
#include <irrString.h>
#include <matrix4.h>

#include <vector>

namespace irr::scene {
class IMesh;
class ISceneManager;
class ISceneNode;
} // namespace irr::scene

namespace Zazi::Engine3D {

class IColladaPrefab : public virtual irr::IReferenceCounted {
public:
    // The nodes made for the prefab under parent; null when nothing was made.
    virtual irr::scene::ISceneNode* instantiate(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* sceneManager) = 0;
    virtual const irr::core::stringc& getPrefabId() = 0;
    ~IColladaPrefab() override = default;
    virtual irr::core::stringc getTypeName() = 0;
};

class CPrefab : public IColladaPrefab {
public:
    explicit CPrefab(const irr::core::stringc& id) : Id(id) {}
    irr::scene::ISceneNode* instantiate(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* sceneManager) override;
    const irr::core::stringc& getPrefabId() override { return Id; }
    irr::core::stringc getTypeName() override { return "CPrefab"; }

    irr::core::stringc Id;
};

// A node and the prefabs under it; the children belong to the loader's prefab list.
class CScenePrefab : public CPrefab {
public:
    using CPrefab::CPrefab;
    irr::scene::ISceneNode* instantiate(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* sceneManager) override;
    irr::core::stringc getTypeName() override { return "CScenePrefab"; }

    std::vector<IColladaPrefab*> Children;
    irr::core::matrix4 Transform;
};

// The mesh is not counted: the mesh cache and the loader's result hold it.
class CGeometryPrefab : public CPrefab {
public:
    using CPrefab::CPrefab;
    irr::scene::ISceneNode* instantiate(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* sceneManager) override;
    irr::core::stringc getTypeName() override { return "CGeometryPrefab"; }

    irr::scene::IMesh* Mesh = nullptr;
};

class CCameraPrefab : public CPrefab {
public:
    using CPrefab::CPrefab;
    irr::scene::ISceneNode* instantiate(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* sceneManager) override;
    irr::core::stringc getTypeName() override { return "CCameraPrefab"; }

    float FieldOfViewY = 1.2566371f;
    float NearPlane = 1.0f;
    float FarPlane = 3000.0f;
};

class CLightPrefab : public CPrefab {
public:
    using CPrefab::CPrefab;
    irr::scene::ISceneNode* instantiate(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* sceneManager) override;
    irr::core::stringc getTypeName() override { return "CLightPrefab"; }

    irr::video::SLight Light;
};

} // namespace Zazi::Engine3D
