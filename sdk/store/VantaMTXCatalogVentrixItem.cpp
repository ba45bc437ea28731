/*
 * Converts a catalogue item to and from its JSON archive and limits which prices it may hold.
 * encode and decode must use the same keys, since a renamed key would silently read back as a
 * default. Only the SKU is required on reading; the other fields fall back one by one.
 */
#include "sdk/store/VantaMTXCatalogVentrixItem.h"

#include "data/json/OutsideAmount.h"

namespace Zazi::Vanta {

namespace {

std::string CatalogText(const ::Json::Value& value) { return value.isString() ? value.asString() : std::string(); }

} // namespace

float VantaMTXCatalogVentrixItem::CheckedPrice(double price) {
    // A price is never negative, NaN or past any real one: the amount rule refuses it, and a
    // refused price counts as none.
    double checked = 0.0;
    if (!Zazi::Json::OutsideAmount::Fraction(price, Zazi::Json::OutsideAmount::Kind::kPrice, checked, "catalogue price")) return 0.0f;
    return static_cast<float>(checked);
}

namespace {

} // namespace

::Json::Value VantaMTXCatalogVentrixItem::encode() const {
    ::Json::Value archive(::Json::objectValue);
    archive["itemType"] = itemType;
    archive["additionalInfo"] = m_additionalInfo;
    archive["description"] = itemDescription;
    // The float widens to a double here: 0.99f is archived as about 0.9900000095 and narrows back
    // to the same float.
    archive["priceDecimal"] = priceDecimal;
    archive["priceWithCurrencyAndFormat"] = priceWithCurrencyAndFormat;
    archive["sku"] = sku;
    archive["title"] = title;
    archive["metaDataUrl"] = metaDataUrl;
    return archive;
}

std::shared_ptr<VantaMTXCatalogVentrixItem> VantaMTXCatalogVentrixItem::decode(const ::Json::Value& archive) {
    if (!archive.isObject() || !archive["sku"].isString()) return nullptr;
    auto item = std::make_shared<VantaMTXCatalogVentrixItem>();
    // The range asked for is that of int32_t, not the three values of VantaMTXItemType.
    if (!Zazi::Json::OutsideAmount::ValueField(archive["itemType"], INT32_MIN, INT32_MAX, item->itemType, "a catalogue item's type")) item->itemType = kVantaMTXItemTypeUnset;
    // Otherwise the empty object made by the constructor stays, so lookups by name still work.
    if (archive["additionalInfo"].isObject()) item->m_additionalInfo = archive["additionalInfo"];
    item->itemDescription = CatalogText(archive["description"]);
    double price = 0.0;
    item->priceDecimal = Zazi::Json::OutsideAmount::ValueFraction(archive["priceDecimal"], Zazi::Json::OutsideAmount::Kind::kPrice, price, "catalogue price") ? CheckedPrice(price) : 0.0f;
    item->priceWithCurrencyAndFormat = CatalogText(archive["priceWithCurrencyAndFormat"]);
    item->sku = archive["sku"].asString();
    item->title = CatalogText(archive["title"]);
    item->metaDataUrl = CatalogText(archive["metaDataUrl"]);
    return item;
}

} // namespace Zazi::Vanta
