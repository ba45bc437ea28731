#include "engine3d/io/ResourceManArchive.h"

#include "data/resources/Manager.h"
#include "engine3d/io/MemoryReadFile.h"
#include "engine3d/io/ResourceManFactory.h"
#include "runtime/ICoreAllocator.h"

namespace Zazi::Engine3D {

CResourceManReader::CResourceManReader(ResourceMan::Manager* manager, IResourceManKeyEncoder* encoder)
    : mManager(manager), mEncoder(encoder) {}

CResourceManReader::~CResourceManReader() { delete mEncoder; }

bool CResourceManReader::MakeKey(const irr::io::path& filename, ResourceMan::ResourceKey& key) const {
    if (!mEncoder) return false;
    key = ResourceMan::ResourceKey(0, 0, 0);
    return mEncoder->GetTypeFromFileName(filename, key);
}

irr::io::IReadFile* CResourceManReader::createAndOpenFile(const irr::io::path& filename) {
    ResourceMan::ResourceKey key;
    if (!MakeKey(filename, key) || !mManager) return nullptr;
    ResourceMan::Resource* resource = nullptr;
    // Never through the caches: the bytes go to the file, so a cached resource would be left
    // pointing at memory the file frees.
    if (!mManager->GetResourceUncached(key, &resource) || !resource) return nullptr;
    auto* bytes = static_cast<CResourceManResource*>(resource->AsInterface(CResourceManResource::kIID));
    if (!bytes) {
        resource->Release();
        return nullptr;
    }
    // The memory file takes the bytes over, so they live exactly as long as the file.
    Allocator::ICoreAllocator* owner = bytes->OwnsData() ? Allocator::GetDefaultAllocator() : nullptr;
    bytes->ReleaseOwnership();
    irr::io::IReadFile* file = new MemoryReadFile(bytes->GetData(), static_cast<long>(bytes->GetSize()), filename, owner);
    resource->Release();
    return file;
}

irr::s32 CResourceManReader::findFile(const irr::io::path& filename, bool) const {
    ResourceMan::ResourceKey key;
    if (!MakeKey(filename, key) || !mManager) return -1;
    ResourceManUniqueKeyFilter filter(key);
    ResourceMan::ResourceKeyList keys;
    if (mManager->GetKeyList(&keys, &filter, false) == 0 || keys.empty()) return -1;
    // An instance of all ones would read as "missing".
    const irr::s32 answer = static_cast<irr::s32>(key.mInstance);
    return answer == -1 ? 0 : answer;
}

} // namespace Zazi::Engine3D
