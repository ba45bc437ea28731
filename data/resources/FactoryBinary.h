#pragma once
// Builds ResourceBinary resources: a record's bytes as one block.
#include "data/resources/Factory.h"

#include <cstdint>

namespace Zazi::ResourceMan {

class FactoryBinary : public Factory {
public:
    static constexpr uint32_t kFactoryType = 0x247A467Bu;
    static constexpr uint32_t kResourceType = 0x4A2A4645u;

    bool Init() override;
    bool Shutdown() override;
    uint32_t GetFactoryType() const override;
    // Without a record the resource comes out empty.
    bool CreateResource(Record* record, Resource** resource, intptr_t parameter, uint32_t type) override;
    // When the parameter points to a non-zero byte, the record starts with a 32-bit word that is
    // not part of the data; a word of 0xFFFFFFFF fails the read.
    bool ReadResource(Record* record, Resource* resource, intptr_t parameter, uint32_t type) override;
    // True only when every byte was written and the record committed them.
    bool WriteResource(Resource* resource, Record* record, intptr_t parameter, uint32_t type) override;
    uint32_t GetTypeList(uint32_t* types, uint32_t capacity) override;
};

} // namespace Zazi::ResourceMan
