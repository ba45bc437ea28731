#pragma once
// A bag of named text properties. Keys are case-insensitive (kept lower case, ASCII only);
// values are kept exactly as given.
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::Brasq {

class Properties {
public:
    using Map = kelvstl::map<kelvstl::string, kelvstl::string>;

    // A null allocator means the container library's default one.
    explicit Properties(Allocator::ICoreAllocator* allocator = nullptr);
    virtual ~Properties();
    Properties(const Properties&) = delete;
    Properties& operator=(const Properties&) = delete;

    // Meant for an empty bag: entries already held are dropped, since they live on the old
    // allocator.
    virtual void SetAllocator(Allocator::ICoreAllocator* allocator);

    // Replaces any earlier value of the key. A null key is ignored; a null value stores "".
    void SetString(const char* key, const char* value);
    // Decimal text.
    void SetInt(const char* key, int32_t value);
    // The address as unsigned 64-bit decimal text, read back with GetInt64.
    void SetPointer(const char* key, const void* pointer);
    bool HasProperty(const char* key) const;
    // Null when the key is absent.
    const char* GetString(const char* key) const;
    const char* GetStringOrEmpty(const char* key) const;
    // The leading decimal number of the value; 0 when absent or when none can be read.
    int32_t GetInt(const char* key) const;
    int64_t GetInt64(const char* key) const;
    // "true", "on" and "yes" in any case and with blanks around are true; otherwise the value's
    // leading number, non-zero being true. Absent is false.
    bool GetBool(const char* key) const;
    // Adds every entry of the other bag; keys already here keep their values.
    void CopyFrom(const Properties& other);
    void Clear();

    uint32_t GetCount() const { return static_cast<uint32_t>(mProperties.size()); }
    // In key order, keys lower case.
    const Map& GetEntries() const { return mProperties; }

private:
    kelvstl::string LowerKey(const char* key) const;

    Map mProperties;
    Allocator::ICoreAllocator* mMemoryAllocator;
};

} // namespace Zazi::Brasq
