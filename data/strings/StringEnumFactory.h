#pragma once
// The string-enum resource: which index each string id has in the string tables, read from
// the XML file "StringEnums.xml" of the packed string file by StringEnumFactory.
#include "data/resources/Factory.h"
#include "data/resources/Resource.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace Zazi::ResourceMan {
class Record;
}

namespace Zazi::StringPackager {

class StringEnumResource : public ResourceMan::Resource {
public:
    StringEnumResource() = default;
    ~StringEnumResource() override;

    // Id name (UTF-8, compared exactly) to its index in the tables.
    kelvstl::hash_map<kelvstl::string, int32_t> mEnums{
        kelvstl::allocator<std::pair<const kelvstl::string, int32_t>>("StringPackager/StringEnums")};
};

class StringEnumFactory : public ResourceMan::Factory {
public:
    static constexpr uint32_t kFactoryType = 0x247A4777u;
    static constexpr uint32_t kHandledType = 0x4A2A4777u;

    StringEnumFactory() = default;
    ~StringEnumFactory() override;

    bool Init() override;
    bool Shutdown() override;
    uint32_t GetFactoryType() const override;
    // A new StringEnumResource with one reference; without a record it stays empty. A file that
    // cannot be read gives false and no resource. The record is closed either way.
    bool CreateResource(ResourceMan::Record* record, ResourceMan::Resource** resource, intptr_t parameter,
                        uint32_t type) override;
    // Replaces the resource's map with the entries of the record's XML; the record is closed
    // either way. A document without "Project" or "Enum" gives an empty map; one the XML reader
    // rejects fails.
    bool ReadResource(ResourceMan::Record* record, ResourceMan::Resource* resource, intptr_t parameter,
                      uint32_t type) override;
    // The enum file is never written back.
    bool WriteResource(ResourceMan::Resource* resource, ResourceMan::Record* record, intptr_t parameter,
                       uint32_t type) override;
    uint32_t GetTypeList(uint32_t* types, uint32_t capacity) override;

    // The value text of an entry as C's atoi reads it (leading blanks and a sign, digits up to
    // the first other character, 0 without digits), held to the int32 range.
    static int32_t ParseIndex(const char* text);

private:
    bool ReadEnums(ResourceMan::Record* record, StringEnumResource* enums);
};

} // namespace Zazi::StringPackager
