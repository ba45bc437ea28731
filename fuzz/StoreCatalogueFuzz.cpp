// The store's catalogues from outside: the backend product service's answers (items, download
// URL, categories) and the sandbox's catalogue file. Counts stay within their bounds, every item
// carries the store's prefix, and a download link is https.
#include "fuzz/FuzzSupport.h"

#include "sdk/core/VantaLog.h"
#include "sdk/core/VantaUtility.h"
#include "sdk/store/VantaMTXCatalogVentrix.h"
#include "sdk/store/VantaStoreSandbox.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Zazi::Vanta;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ::Json::Value answer = VantaUtility::convertJSONStringToObject(text);
    std::shared_ptr<const VantaError> error;
    const auto items = VantaMTXCatalogVentrix::itemsFromAnswer(answer, error);
    if (items.size() > VantaMTXCatalogVentrix::kMaxItems || items.empty() != (error != nullptr)) std::abort();
    for (const auto& item : items) {
        if (item->sku.rfind(kVantaMTXSkuPrefix, 0) != 0) std::abort();
        (void)item->encode();
    }
    if (std::optional<std::string> url = VantaMTXCatalogVentrix::downloadUrlFromAnswer(answer, error); url && url->rfind("https://", 0) != 0)
        std::abort();
    if (VantaMTXCatalogVentrix::categoriesFromAnswer(answer).size() > VantaMTXCatalogVentrix::kMaxCategories) std::abort();
    if (VantaStoreSandbox::readCatalogue(text).size() > VantaStoreSandbox::kMaxProducts) std::abort();
    return 0;
}
