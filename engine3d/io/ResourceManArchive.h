#pragma once
// The packed resource databases as an engine archive. A file name becomes a resource key
// (through a key encoder, type from the extension), the resource manager loads the resource
// and its bytes come back as an engine memory file that owns them. The archive lists nothing:
// it only answers by name.
#include "data/resources/KeyFilter.h"
#include "data/resources/ResourceKey.h"

#include <IFileArchive.h>
#include <IFileList.h>

#include <cstdint>

namespace Zazi::ResourceMan {
class Manager;
}

namespace Zazi::Engine3D {

// "DBPF", first character in the lowest byte.
constexpr uint32_t kArchiveTypeDBPF = 0x46504244u;

class IResourceManKeyEncoder {
public:
    virtual ~IResourceManKeyEncoder() = default;
    // False when the name cannot become a key.
    virtual bool GetTypeFromFileName(const irr::io::path& fileName, ResourceMan::ResourceKey& key) = 0;
};

// Accepts exactly one key.
class ResourceManUniqueKeyFilter : public ResourceMan::KeyFilter {
public:
    explicit ResourceManUniqueKeyFilter(const ResourceMan::ResourceKey& key) : mKey(key) {}
    bool Accept(const ResourceMan::ResourceKey& key) override { return key == mKey; }

private:
    ResourceMan::ResourceKey mKey;
};

class CResourceManReader : public irr::io::IFileList, public irr::io::IFileArchive {
public:
    // The manager is not owned; the encoder is (destroyed with the reader).
    CResourceManReader(ResourceMan::Manager* manager, IResourceManKeyEncoder* encoder);
    ~CResourceManReader() override;

    // IFileList: no entries.
    irr::u32 getFileCount() const override { return 0; }
    const irr::io::path& getFileName(irr::u32) const override { return mEmpty; }
    const irr::io::path& getFullFileName(irr::u32) const override { return mEmpty; }
    irr::u32 getFileSize(irr::u32) const override { return 0; }
    irr::u32 getFileOffset(irr::u32) const override { return 0; }
    irr::u32 getID(irr::u32) const override { return 0; }
    bool isDirectory(irr::u32) const override { return false; }
    // -1 when no database holds the name's key; otherwise something else (callers only
    // compare with -1).
    irr::s32 findFile(const irr::io::path& filename, bool isFolder) const override;
    const irr::io::path& getPath() const override { return mEmpty; }
    irr::u32 addItem(const irr::io::path&, irr::u32, irr::u32, bool, irr::u32) override { return 0; }
    void sort() override {}

    // IFileArchive
    irr::io::IReadFile* createAndOpenFile(const irr::io::path& filename) override;
    irr::io::IReadFile* createAndOpenFile(irr::u32) override { return nullptr; }
    const irr::io::IFileList* getFileList() const override { return this; }
    irr::io::E_FILE_ARCHIVE_TYPE getType() const override {
        return static_cast<irr::io::E_FILE_ARCHIVE_TYPE>(kArchiveTypeDBPF);
    }

private:
    bool MakeKey(const irr::io::path& filename, ResourceMan::ResourceKey& key) const;

    ResourceMan::Manager* mManager;
    IResourceManKeyEncoder* mEncoder;
    irr::io::path mEmpty;
};

} // namespace Zazi::Engine3D
