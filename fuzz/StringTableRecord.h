#pragma once
// A record that is nothing but its bytes, as a database hands one to the string factories.
#include "data/io/MemoryStream.h"
#include "data/resources/Record.h"
#include "data/strings/StringFactory.h"

#include <cstddef>
#include <cstdint>

namespace FuzzSupport {

class StringTableRecord : public Zazi::ResourceMan::Record {
public:
    // The bytes stay the caller's and must outlive the record.
    StringTableRecord(const uint8_t* data, size_t size) : mStream(data, static_cast<uint32_t>(size)) {}
    const Zazi::ResourceMan::ResourceKey& GetKey() const override { return mKey; }
    void SetKey(const Zazi::ResourceMan::ResourceKey& key) override { mKey = key; }
    Zazi::IO::IStream* GetStream() override { return mOpen ? &mStream : nullptr; }
    Zazi::ResourceMan::Database* GetDatabase() const override { return nullptr; }
    bool RecordClose() override {
        mOpen = false;
        return true;
    }
    uint32_t GetPendingOperations() const override { return 0; }
    void Detach() override { mOpen = false; }
    uint32_t GetRecordType() const override { return kTypeRead; }

private:
    Zazi::ResourceMan::ResourceKey mKey{1, Zazi::StringPackager::StringFactory::kHandledType, 0};
    Zazi::IO::MemoryStream mStream;
    bool mOpen = true;
};

} // namespace FuzzSupport
