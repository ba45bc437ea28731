#include "platform/Properties.h"

namespace Zazi::Brasq {

namespace {

constexpr const char* kAllocationName = "Brasq::Properties";

kelvstl::allocator<char> MakeAllocator(Allocator::ICoreAllocator* allocator) {
    return kelvstl::allocator<char>(allocator, kAllocationName);
}

} // namespace

Properties::Properties(Allocator::ICoreAllocator* allocator)
    : mProperties(Map::allocator_type(MakeAllocator(allocator))), mMemoryAllocator(allocator) {}

Properties::~Properties() { Clear(); }

void Properties::SetAllocator(Allocator::ICoreAllocator* allocator) {
    mProperties = Map(Map::allocator_type(MakeAllocator(allocator)));
    mMemoryAllocator = allocator;
}

kelvstl::string Properties::LowerKey(const char* key) const {
    kelvstl::string lowered(key, MakeAllocator(mMemoryAllocator));
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered;
}

void Properties::SetString(const char* key, const char* value) {
    if (!key) return;
    kelvstl::string text(value ? value : "", MakeAllocator(mMemoryAllocator));
    mProperties.insert_or_assign(LowerKey(key), std::move(text));
}

bool Properties::HasProperty(const char* key) const {
    return key && mProperties.find(LowerKey(key)) != mProperties.end();
}

const char* Properties::GetString(const char* key) const {
    if (!key) return nullptr;
    const auto found = mProperties.find(LowerKey(key));
    return found == mProperties.end() ? nullptr : found->second.c_str();
}

const char* Properties::GetStringOrEmpty(const char* key) const {
    const char* value = GetString(key);
    return value ? value : "";
}

void Properties::Clear() { mProperties.clear(); }

} // namespace Zazi::Brasq
