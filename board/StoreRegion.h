#pragma once
// Which of the two store builds is running: the North America build or the rest-of-world
// build, told apart only by their bundle identifiers. The shop picks its product-id field by
// it; ads, sales and rewards pick their NA or ROW settings.
#include "runtime/kelvstl/string.h"

namespace Zazi::RivoriApp::Layout {

// The configured identifiers of the two builds.
inline constexpr const char* kDefaultNorthAmericaBundleId = "org.vududa.game";
inline constexpr const char* kDefaultRestOfWorldBundleId = "org.vududa.game.row";

// Null restores the default of that build.
void SetStoreBundleIdentifiers(const char* northAmerica, const char* restOfWorld);
// The configured identifiers, for whoever else tells the two builds apart.
const char* GetNorthAmericaBundleId();
const char* GetRestOfWorldBundleId();
// The running package's identifier; empty when it has none.
const char* GetRunningBundleId();

// False only for the rest-of-world build; any other identifier, a development build's
// included, counts as North America.
bool IsNorthAmericaBundle();
// "productId_iosROW" for the rest-of-world build, "productId_iosNA" otherwise.
kelvstl::string16 GetStoreProductIdKey();

} // namespace Zazi::RivoriApp::Layout
