/*
 * Stores settings as text under lower-cased keys and converts them to numbers, addresses and truth
 * values. Each setter ends in SetString and each typed getter starts from GetString, so keys are
 * folded in one place, LowerKey. Text returned by GetString points into the map and lasts only
 * until that entry is replaced or dropped.
 */
#include "platform/Properties.h"

#include "runtime/Printf.h"
#include "runtime/Scanf.h"

#include <string_view>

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

// The key must not be null; callers test that first. Only the bytes A to Z change, so "Sys.OS" and
// "sys.os" meet in one entry whatever the locale.
kelvstl::string Properties::LowerKey(const char* key) const {
    kelvstl::string lowered(key, MakeAllocator(mMemoryAllocator));
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered;
}

void Properties::SetString(const char* key, const char* value) {
    if (!key) return;
    // The value is copied before the map changes, so it may be text that GetString returned from
    // this same bag.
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

void Properties::SetInt(const char* key, int32_t value) {
    // The longest value, -2147483648, takes 11 characters and the terminator.
    char text[16];
    StdC::Snprintf(text, sizeof(text), "%d", value);
    SetString(key, text);
}

void Properties::SetPointer(const char* key, const void* pointer) {
    char text[24];
    StdC::Snprintf(text, sizeof(text), "%I64d", static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer)));
    SetString(key, text);
}

int32_t Properties::GetInt(const char* key) const {
    const char* value = GetString(key);
    int32_t result = 0;
    if (!value || StdC::Sscanf(value, "%d", &result) != 1) return 0;
    return result;
}

int64_t Properties::GetInt64(const char* key) const {
    const char* value = GetString(key);
    int64_t result = 0;
    if (!value || StdC::Sscanf(value, "%I64d", &result) != 1) return 0;
    return result;
}

// " Yes " is trimmed and lowered, then matches a word. "false" has five letters, so it skips the
// word test and ends as 0 in GetInt, because no number can be read from it.
bool Properties::GetBool(const char* key) const {
    const char* value = GetString(key);
    if (!value) return false;
    std::string_view text(value);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (text.size() <= 4) {
        char lowered[5] = {};
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            lowered[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
        const std::string_view word(lowered, text.size());
        if (word == "true" || word == "on" || word == "yes") return true;
    }
    return GetInt(key) != 0;
}

void Properties::CopyFrom(const Properties& other) {
    if (&other == this) return;
    for (const auto& [key, value] : other.mProperties) {
        // Keys of the other bag are lower case already, so they can be looked up directly. With
        // x=1 here and x=2, y=3 there, the result is x=1, y=3.
        if (mProperties.find(key) == mProperties.end()) SetString(key.c_str(), value.c_str());
    }
}

void Properties::Clear() { mProperties.clear(); }

} // namespace Zazi::Brasq
