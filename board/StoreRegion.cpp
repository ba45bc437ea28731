/*
 * Decides which store region the running package belongs to by comparing its bundle identifier
 * with two configurable ones. The region test and the product key are both derived from that
 * comparison. An identifier that is missing or matches neither is treated as North America.
 */
#include "board/StoreRegion.h"

#include "app/TextConversion.h"

#include <cstring>
#include <string>

namespace Zazi::RivoriApp::Layout {

namespace {

std::string gNorthAmericaId = kDefaultNorthAmericaBundleId;
std::string gRestOfWorldId = kDefaultRestOfWorldBundleId;

enum class Region { kNorthAmerica, kRestOfWorld, kOther };

// Read at every call: the identifier belongs to the running package, not to us.
Region RunningRegion() {
    const char* running = GetInfoPlistString(kBundleIdentifierKey);
    if (!running) return Region::kOther;
    // The whole string must match exactly, and North America wins if both identifiers are set to
    // the same text.
    if (gNorthAmericaId == running) return Region::kNorthAmerica;
    if (gRestOfWorldId == running) return Region::kRestOfWorld;
    return Region::kOther;
}

} // namespace

void SetStoreBundleIdentifiers(const char* northAmerica, const char* restOfWorld) {
    // A null argument restores the default for that region. Pointers handed out earlier by the two
    // getters must not be used after this call.
    gNorthAmericaId = northAmerica ? northAmerica : kDefaultNorthAmericaBundleId;
    gRestOfWorldId = restOfWorld ? restOfWorld : kDefaultRestOfWorldBundleId;
}

const char* GetNorthAmericaBundleId() { return gNorthAmericaId.c_str(); }

const char* GetRestOfWorldBundleId() { return gRestOfWorldId.c_str(); }

const char* GetRunningBundleId() {
    const char* running = GetInfoPlistString(kBundleIdentifierKey);
    return running ? running : "";
}

bool IsNorthAmericaBundle() { return RunningRegion() != Region::kRestOfWorld; }

kelvstl::string16 GetStoreProductIdKey() {
    return kelvstl::string16(RunningRegion() == Region::kRestOfWorld ? u"productId_iosROW" : u"productId_iosNA");
}

} // namespace Zazi::RivoriApp::Layout
