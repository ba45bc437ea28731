#pragma once
// A resource manager of its own over packed database files, current for the scope's life: what
// the game reads through the resource store (atlas descriptions, meshes) comes from exactly the
// packages added here.
#include "data/io/IStream.h"
#include "data/resources/CacheBasic.h"
#include "data/resources/DatabasePackedFile.h"
#include "data/resources/Manager.h"

#include <string>

namespace TestSupport {

// Opens a packed database file and adds it to the manager at that priority; false when the file
// cannot be opened or the manager refuses it.
inline bool AddPackageTo(Zazi::ResourceMan::Manager& manager, const std::string& path, int priority) {
    auto* database = Zazi::ResourceMan::DatabasePackedFile::Create();
    if (!database) return false;
    database->AddRef();
    database->Init();
    const std::u16string location(path.begin(), path.end());
    const bool ok = database->SetLocation(location.c_str()) &&
                    database->Open(Zazi::IO::AccessRead, Zazi::IO::DefaultDisposition, false) &&
                    manager.AddDatabase(true, database, priority);
    database->Release();
    return ok;
}

class PackedResourceScope {
public:
    PackedResourceScope() {
        mManager = new (0, nullptr, "ResourceMan/Manager", 0) Zazi::ResourceMan::Manager();
        mManager->Init();
        auto* cache = new (0, nullptr, "ResourceMan/CacheBasic", 0) Zazi::ResourceMan::CacheBasic();
        mReady = mManager->AddCache(true, cache, 0);
        mPrevious = Zazi::ResourceMan::SetManager(mManager);
    }
    ~PackedResourceScope() {
        Zazi::ResourceMan::SetManager(mPrevious);
        mManager->Shutdown();
        delete mManager;
    }
    PackedResourceScope(const PackedResourceScope&) = delete;
    PackedResourceScope& operator=(const PackedResourceScope&) = delete;

    // False when the package cannot be opened or the manager refuses it.
    bool AddPackage(const std::string& path) { return AddPackageTo(*mManager, path, ++mPackages) && mReady; }

private:
    Zazi::ResourceMan::Manager* mManager = nullptr;
    Zazi::ResourceMan::Manager* mPrevious = nullptr;
    bool mReady = false;
    int mPackages = 0;
};

} // namespace TestSupport
