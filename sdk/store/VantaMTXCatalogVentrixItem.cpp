#include "sdk/store/VantaMTXCatalogVentrixItem.h"

namespace Zazi::Vanta {

namespace {

std::string CatalogText(const ::Json::Value& value) { return value.isString() ? value.asString() : std::string(); }

} // namespace

::Json::Value VantaMTXCatalogVentrixItem::encode() const {
    ::Json::Value archive(::Json::objectValue);
    archive["itemType"] = itemType;
    archive["additionalInfo"] = m_additionalInfo;
    archive["description"] = itemDescription;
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
    item->itemType = archive["itemType"].isInt() ? archive["itemType"].asInt() : kVantaMTXItemTypeUnset;
    if (archive["additionalInfo"].isObject()) item->m_additionalInfo = archive["additionalInfo"];
    item->itemDescription = CatalogText(archive["description"]);
    item->priceDecimal = archive["priceDecimal"].isNumeric() && !archive["priceDecimal"].isBool() ? archive["priceDecimal"].asFloat() : 0.0f;
    item->priceWithCurrencyAndFormat = CatalogText(archive["priceWithCurrencyAndFormat"]);
    item->sku = archive["sku"].asString();
    item->title = CatalogText(archive["title"]);
    item->metaDataUrl = CatalogText(archive["metaDataUrl"]);
    return item;
}

} // namespace Zazi::Vanta
