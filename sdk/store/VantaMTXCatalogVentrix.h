#pragma once
// The backend catalogue client: which items the game sells, an item's download URL, the store's
// categories and the items' binary packs, asked of the backend's product service (the server
// URL kept under "ventrix.product"). It holds no state. Completions run on the main thread.
//
// The answers are outside data: the readers below take only what has the expected type, keep
// at most kMaxItems items and kMaxCategories categories, and refuse a download link that is not
// https.
#include "sdk/core/VantaError.h"
#include "sdk/core/VantaLog.h"
#include "sdk/store/VantaMTXCatalogVentrixItem.h"

#include <json/value.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Zazi::Vanta {

class VantaMTXCatalogVentrix final : public VantaLogSource {
public:
    static constexpr size_t kMaxItems = 1000;
    static constexpr size_t kMaxCategories = 200;
    static constexpr const char* kProductServerKey = "ventrix.product";

    using CatalogCallback = std::function<void(std::vector<VantaMTXCatalogItemPtr> items, std::shared_ptr<const VantaError> error)>;
    using UrlCallback = std::function<void(std::optional<std::string> url, std::shared_ptr<const VantaError> error)>;
    using CategoriesCallback = std::function<void(std::vector<VantaMTXItemCategory> categories, std::shared_ptr<const VantaError> error)>;
    using DoneCallback = std::function<void()>;

    const char* getLogSourceTitle() const override { return "MTX Ventrix"; }

    void getItemCatalog(CatalogCallback callback);
    void getDownloadUrlForItem(const VantaMTXCatalogVentrixItem& item, UrlCallback callback);
    void getCategories(CategoriesCallback callback);
    // Fetches the pack of every item that has a pack link and no "binaryData" yet; the callback
    // runs once, when the last download has ended (at once when none was started).
    void loadBinaryDataForItems(const std::vector<VantaMTXCatalogItemPtr>& items, DoneCallback callback);

    // An item from one backend product dictionary; null when it names no sell id.
    static VantaMTXCatalogItemPtr createItemWithDictionary(const ::Json::Value& product);
    // The readers of the three answers.
    static std::vector<VantaMTXCatalogItemPtr> itemsFromAnswer(const ::Json::Value& answer, std::shared_ptr<const VantaError>& error);
    static std::optional<std::string> downloadUrlFromAnswer(const ::Json::Value& answer, std::shared_ptr<const VantaError>& error);
    static std::vector<VantaMTXItemCategory> categoriesFromAnswer(const ::Json::Value& answer);
};

} // namespace Zazi::Vanta
