#include "services/ads/AdProviders.h"

// The no-fill answers are made beside the network each one answers for (GoogleMobileAds.cpp,
// GoogleIMAiOS.cpp): the providers know the networks' classes by name only, and no network's
// file is included here.
NoFillAdProvider& NoFillAdProvider::Shared() {
    static NoFillAdProvider provider;
    return provider;
}
