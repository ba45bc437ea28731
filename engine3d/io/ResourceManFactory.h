#pragma once
// Reads engine resources (meshes, side files, textures) from packed-database records as plain
// byte blocks. One factory is registered per engine resource type.
#include "data/resources/Factory.h"
#include "data/resources/Resource.h"
#include "runtime/ZoneObject.h"

#include <cstdint>

namespace Zazi::Engine3D {

class CResourceManResource : public ResourceMan::Resource {
public:
    static constexpr uint32_t kIID = 0x0C102C1Eu;

    CResourceManResource() = default;
    ~CResourceManResource() override;

    void* AsInterface(uint32_t id) override;

    const void* GetData() const { return mData; }
    uint32_t GetSize() const { return mSize; }
    bool OwnsData() const { return mOwnsData; }
    // Bytes from the default allocator; with owns set they are freed with the resource.
    void SetData(void* data, uint32_t size, bool owns);
    // Hands the bytes over: the resource keeps pointing at them but no longer frees them.
    void ReleaseOwnership() { mOwnsData = false; }

private:
    void* mData = nullptr;
    uint32_t mSize = 0;
    bool mOwnsData = false;
};

class CResourceManFactory : public ResourceMan::Factory, public Allocator::ZoneObject {
public:
    static constexpr uint32_t kFactoryType = 0x0C102C1Du;

    explicit CResourceManFactory(uint32_t type) : mType(type) {}

    bool Init() override { return true; }
    bool Shutdown() override { return true; }
    uint32_t GetFactoryType() const override { return kFactoryType; }
    // The parameter, when not 0, points at a byte: non-zero means each record starts with a
    // 4-byte header word that is checked (0xFFFFFFFF refused) and dropped.
    bool CreateResource(ResourceMan::Record* record, ResourceMan::Resource** resource, intptr_t parameter,
                        uint32_t type) override;
    bool ReadResource(ResourceMan::Record* record, ResourceMan::Resource* resource, intptr_t parameter,
                      uint32_t type) override;
    bool WriteResource(ResourceMan::Resource*, ResourceMan::Record* record, intptr_t, uint32_t) override;
    uint32_t GetTypeList(uint32_t* types, uint32_t capacity) override;

    uint32_t GetType() const { return mType; }

private:
    uint32_t mType;
};

} // namespace Zazi::Engine3D
