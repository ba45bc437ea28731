#pragma once
// A catalogue item, where the backend's product data and the platform store's product data
// meet, and a catalogue category. The store's "itemCache" keeps items in their archive form: an
// object with "itemType" (integer), "additionalInfo" (object), "description", "sku", "title",
// "metaDataUrl", "priceWithCurrencyAndFormat" (texts) and "priceDecimal" (number).
#include <json/value.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Zazi::Vanta {

enum VantaMTXItemType : int32_t {
    kVantaMTXItemTypeUnset = 0,
    kVantaMTXItemTypeNonConsumable = 1,
    kVantaMTXItemTypeConsumable = 2,
};

// Every purchasable SKU begins with this; the rest is the backend's sell id of the item.
constexpr const char* kVantaMTXSkuPrefix = "com.zazi.mtx.";

class VantaMTXCatalogVentrixItem {
public:
    VantaMTXCatalogVentrixItem() : m_additionalInfo(::Json::objectValue) {}

    ::Json::Value encode() const;
    // Null when the value is not an object or has no text SKU.
    static std::shared_ptr<VantaMTXCatalogVentrixItem> decode(const ::Json::Value& archive);
    // A price from a store answer or a saved catalogue as the catalogue keeps it: 0 for one the
    // amount rule refuses (negative, not finite, beyond any real price).
    static float CheckedPrice(double price);

    std::string sku;
    std::string title;
    std::string itemDescription;
    float priceDecimal = 0;
    std::string priceWithCurrencyAndFormat;
    int32_t itemType = kVantaMTXItemTypeUnset;
    std::string metaDataUrl;

    ::Json::Value& additionalInfo() { return m_additionalInfo; }
    const ::Json::Value& additionalInfo() const { return m_additionalInfo; }

private:
    ::Json::Value m_additionalInfo;
};

using VantaMTXCatalogItemPtr = std::shared_ptr<VantaMTXCatalogVentrixItem>;

// A category of the game's store, as the backend describes it.
struct VantaMTXItemCategory {
    int32_t categoryId = 0;
    std::string title;
    std::vector<uint8_t> regularImageData;
    std::vector<uint8_t> selectedImageData;
};

} // namespace Zazi::Vanta
