#pragma once
// String tables: one per language, line i holding the UTF-8 text of the string id with index i.
// StringFactory builds a StringTableResource from a record of the packed string file.
#include "data/resources/Factory.h"
#include "data/resources/Resource.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace Zazi::ResourceMan {
class Record;
}

namespace Zazi::StringPackager {

class StringTableResource : public ResourceMan::Resource {
public:
    StringTableResource() = default;
    ~StringTableResource() override;

    // The texts in index order, line breaks already applied.
    kelvstl::vector<kelvstl::string> mStrings{kelvstl::allocator<kelvstl::string>("StringPackager/StringTable")};
};

class StringFactory : public ResourceMan::Factory {
public:
    static constexpr uint32_t kFactoryType = 0x247A4777u;
    static constexpr uint32_t kHandledType = 0x4A2A4777u;

    StringFactory() = default;
    ~StringFactory() override;

    // Fills the replacements: the two characters '\' 'n' stand for a line feed.
    bool Init() override;
    bool Shutdown() override;
    uint32_t GetFactoryType() const override;
    // A new StringTableResource with one reference; without a record it stays empty. A table
    // that cannot be read gives false and no resource. The record is closed either way.
    bool CreateResource(ResourceMan::Record* record, ResourceMan::Resource** resource, intptr_t parameter,
                        uint32_t type) override;
    // Replaces the resource's texts with the record's lines; the record is closed either way.
    bool ReadResource(ResourceMan::Record* record, ResourceMan::Resource* resource, intptr_t parameter,
                      uint32_t type) override;
    // Tables are never written back.
    bool WriteResource(ResourceMan::Resource* resource, ResourceMan::Record* record, intptr_t parameter,
                       uint32_t type) override;
    uint32_t GetTypeList(uint32_t* types, uint32_t capacity) override;

    // Applies every replacement, in key order, to one line.
    void PostProcess(kelvstl::string& line) const;

private:
    bool ReadTable(ResourceMan::Record* record, StringTableResource* table);

    kelvstl::map<kelvstl::string, kelvstl::string> mReplacements{
        kelvstl::allocator<std::pair<const kelvstl::string, kelvstl::string>>("StringPackager/StringFactory")};
};

// A record's whole content with a zero byte after it, in a block of the default allocator.
class RecordText {
public:
    RecordText() = default;
    ~RecordText();
    RecordText(const RecordText&) = delete;
    RecordText& operator=(const RecordText&) = delete;

    // False, with a log line naming what was being read, when the record has no stream, its
    // size is unknown, the block cannot be had or fewer bytes arrive than the size promised.
    bool Read(ResourceMan::Record* record, const char* what);

    char* GetData() { return mData; }
    uint32_t GetSize() const { return mSize; }

private:
    char* mData = nullptr;
    uint32_t mSize = 0;
};

} // namespace Zazi::StringPackager
