/*
 * Each catalogue query gathers its parameters from the SDK's components, sends a GET through
 * SendProductRequest and passes the JSON body to a static reader, whose result goes to the
 * caller's callback. A request error skips the reader, and an answer without JSON is read as a
 * null value, which the readers treat as an empty answer. Pack downloads take another path: they
 * use the plain network component and write straight into the shared items. Callbacks are posted
 * to the main run loop by a zero-delay timer, except when a component is missing or nothing needs
 * fetching; then they run inside the call itself.
 */
#include "sdk/store/VantaMTXCatalogVentrix.h"

#include "sdk/core/VantaApplicationEnvironmentImpl.h"
#include "sdk/core/VantaBaseCore.h"
#include "sdk/core/VantaMainRunLoop.h"
#include "sdk/core/VantaNetworkImpl.h"
#include "sdk/core/VantaUtility.h"
#include "sdk/core/VantaVentrixEnvironmentImpl.h"
#include "sdk/core/VantaVentrixIdManagerImpl.h"
#include "sdk/core/VantaVentrixNetworkImpl.h"
#include "sdk/store/VantaMTXError.h"

#include "data/json/OutsideAmount.h"

#include <cstdlib>

namespace Zazi::Vanta {

namespace {

constexpr const char* kApiVersion = "1.0.0";

std::string ProductServerUrl() {
    std::shared_ptr<VantaVentrixEnvironmentImpl> environment = VantaVentrixEnvironmentImpl::getComponent();
    return environment ? environment->getServerUrlWithKey(VantaMTXCatalogVentrix::kProductServerKey).value_or("") : std::string();
}

std::string ApplicationVersion() {
    std::shared_ptr<VantaApplicationEnvironmentImpl> application = VantaApplicationEnvironmentImpl::getComponent();
    return application ? application->getApplicationVersion().value_or("") : std::string();
}

std::string LanguageCode() {
    std::shared_ptr<VantaApplicationEnvironmentImpl> application = VantaApplicationEnvironmentImpl::getComponent();
    return application ? application->getShortApplicationLanguageCode().value_or("") : std::string();
}

std::string SellId() {
    std::shared_ptr<VantaVentrixEnvironmentImpl> environment = VantaVentrixEnvironmentImpl::getComponent();
    return environment ? environment->getSellId().value_or("") : std::string();
}

std::string BackendUserId() {
    std::shared_ptr<VantaVentrixIdManagerImpl> ids = VantaVentrixIdManagerImpl::getComponent();
    const std::string id = ids ? ids->getVentrixId().value_or("") : std::string();
    // A user without a backend id is sent as "0", so the uid parameter is never empty.
    return id.empty() ? "0" : id;
}

// A member missing from the dictionary reads as a null value, so it gives an empty string just as
// a number or an object does.
std::string CatalogString(const ::Json::Value& value) { return value.isString() ? value.asString() : std::string(); }

// A GET of the product service whose JSON answer (or error) is handed on on the main thread.
void SendProductRequest(const char* api, VantaVentrixRequest::Parameters parameters,
                        std::function<void(std::optional<::Json::Value>, std::shared_ptr<const VantaError>)> done) {
    std::shared_ptr<VantaVentrixNetworkImpl> backend = VantaVentrixNetworkImpl::getComponent();
    if (!backend) {
        // Here done runs before this function returns, so a caller must be ready for its callback
        // during its own call.
        done(std::nullopt, VantaError::errorWithErrorCode(kVantaErrorBackendUnavailable, "The backend network is not available"));
        return;
    }
    // The server URL is looked up when this preparation step runs, while the parameters are a copy
    // taken when the query was made.
    auto request = std::make_shared<VantaVentrixRequest>(api, kVantaHttpGet, [parameters](VantaVentrixRequest& prepared) {
        prepared.setBaseUrl(ProductServerUrl());
        prepared.setUrlParameters(parameters);
        prepared.send();
    });
    backend->sendRequest(std::move(request), [done](VantaVentrixNetworkConnection& connection) {
        // Error and body are copied out of the connection here because the timer's closure runs
        // after this handler and cannot rely on the connection reference. With an error the body
        // is left out, so the two never arrive together.
        std::shared_ptr<const VantaError> error = connection.response().error();
        std::optional<::Json::Value> body = error ? std::nullopt : connection.response().jsonData();
        VantaMainRunLoop::scheduleTimer(0.0, false, [done, body, error] { done(body, error); });
    });
}

} // namespace

// Maps the backend's half of an item; the price fields are not touched and keep their defaults of
// 0 and empty text.
VantaMTXCatalogItemPtr VantaMTXCatalogVentrix::createItemWithDictionary(const ::Json::Value& product) {
    if (!product.isObject()) return nullptr;
    // The id may be an integer, a real with a whole value, or text: 4200, 4200.0 and "4200" all
    // end as the SKU "com.zazi.mtx.4200". The real needs its own branch because asString would
    // keep its decimal point. A product whose id fits none of these has no SKU and is dropped.
    const ::Json::Value& sellId = product["sellId"];
    std::string sellText;
    int64_t wholeId = 0;
    // A whole number as the library writes it, digit for digit at its full width.
    if (sellId.type() == ::Json::intValue || sellId.type() == ::Json::uintValue)
        sellText = sellId.asString();
    else if (sellId.isInt64() && Zazi::Json::OutsideAmount::ValueField(sellId, INT64_MIN, INT64_MAX, wholeId, "a catalogue sell id"))
        sellText = std::to_string(wholeId);
    else if (VantaUtility::validString(sellId))
        sellText = sellId.asString();
    else
        return nullptr;
    auto item = std::make_shared<VantaMTXCatalogVentrixItem>();
    item->sku = std::string(kVantaMTXSkuPrefix) + sellText;
    item->title = CatalogString(product["title"]);
    // Only a JSON true makes an item consumable. The isBool test matters because asBool would also
    // accept a number such as 1.
    item->itemType = product["consumable"].isBool() && product["consumable"].asBool() ? kVantaMTXItemTypeConsumable : kVantaMTXItemTypeNonConsumable;
    item->itemDescription = CatalogString(product["desc"]);
    item->metaDataUrl = CatalogString(product["packUrl"]);
    // The whole product is kept, including members that were already mapped to fields above.
    for (const std::string& key : product.getMemberNames()) item->additionalInfo()[key] = product[key];
    // A pack sent inline is decoded and encoded again, which leaves it in the same form that
    // loadBinaryDataForItems stores. Having "binaryData" also keeps that method from downloading
    // the pack.
    if (VantaUtility::validString(product["binaryPack"])) {
        const std::vector<uint8_t> bytes = VantaUtility::base64DataFromString(product["binaryPack"].asCString());
        item->additionalInfo()["binaryData"] = VantaUtility::base64StringFromData(bytes);
    }
    return item;
}

std::vector<VantaMTXCatalogItemPtr> VantaMTXCatalogVentrix::itemsFromAnswer(const ::Json::Value& answer,
                                                                            std::shared_ptr<const VantaError>& error) {
    std::vector<VantaMTXCatalogItemPtr> items;
    // JsonCpp allows lookup by name only on an object or null, so the type is tested first; the
    // null singleton then fails isArray and the list stays empty.
    const ::Json::Value& products = answer.isObject() ? answer["productData"] : ::Json::Value::nullSingleton();
    if (products.isArray()) {
        for (const ::Json::Value& product : products) {
            // The limit counts accepted items, not entries read: of 1200 products with 300
            // unusable ones, the other 900 are all kept.
            if (items.size() >= kMaxItems) break;
            if (VantaMTXCatalogItemPtr item = createItemWithDictionary(product)) items.push_back(std::move(item));
        }
    }
    // An empty result becomes an error whether the array was missing, empty or held nothing
    // usable, so the caller gets either items or an error.
    error = items.empty() ? VantaMTXError::errorWithErrorCode(kVantaMTXErrorCatalogEmpty, "No items retrieved from Ventrix") : nullptr;
    return items;
}

std::optional<std::string> VantaMTXCatalogVentrix::downloadUrlFromAnswer(const ::Json::Value& answer, std::shared_ptr<const VantaError>& error) {
    error = nullptr;
    const ::Json::Value& info = answer.isObject() ? answer["infoData"] : ::Json::Value::nullSingleton();
    const ::Json::Value& urls = info.isObject() ? info["fileURL"] : ::Json::Value::nullSingleton();
    if (!urls.isArray() || urls.empty()) {
        error = VantaError::errorWithErrorCode(kVantaErrorEmptyDownloadUrls, "Cannot get the download url because server reply empty url array");
        return std::nullopt;
    }
    // Only the first entry counts; when it is refused, later ones are not tried.
    const ::Json::Value& first = urls[0];
    if (!first.isString() || first.asString().rfind("https://", 0) != 0) {
        error = VantaError::errorWithErrorCode(kVantaErrorEmptyDownloadUrls, "The server's download url is not an https url");
        return std::nullopt;
    }
    return first.asString();
}

std::vector<VantaMTXItemCategory> VantaMTXCatalogVentrix::categoriesFromAnswer(const ::Json::Value& answer) {
    std::vector<VantaMTXItemCategory> categories;
    const ::Json::Value& list = answer.isObject() ? answer["gameCategoryData"] : ::Json::Value::nullSingleton();
    if (!list.isArray()) return categories;
    for (const ::Json::Value& element : list) {
        if (categories.size() >= kMaxCategories) break;
        if (!element.isObject()) continue;
        VantaMTXItemCategory category;
        // The category is kept whatever its id looks like; an id that is neither a number nor text
        // leaves the default 0.
        const ::Json::Value& id = element["categoryId"];
        if (id.isNumeric())
            Json::OutsideAmount::ValueField(id, INT32_MIN, INT32_MAX, category.categoryId, "a catalogue category's id");
        // An id written as text is read whole: one past 32 bits is none, never its low bits.
        else if (id.isString())
            Json::OutsideAmount::TextField(id.asString(), INT32_MIN, INT32_MAX, category.categoryId, "a catalogue category's id");
        category.title = CatalogString(element["title"]);
        // asCString may be called only on a string value, hence the type test. Without an image
        // text the vector stays empty.
        if (element["imageOff"].isString()) category.regularImageData = VantaUtility::base64DataFromString(element["imageOff"].asCString());
        if (element["imageOn"].isString()) category.selectedImageData = VantaUtility::base64DataFromString(element["imageOn"].asCString());
        categories.push_back(std::move(category));
    }
    return categories;
}

void VantaMTXCatalogVentrix::getItemCatalog(CatalogCallback callback) {
    VantaVentrixRequest::Parameters parameters = {{"masterSellId", SellId()}, {"typeSubstr", "1"},         {"apiVer", kApiVersion},
                                         {"ver", ApplicationVersion()}, {"uid", BackendUserId()}, {"sdkVer", kVantaVersion},
                                         {"langCode", LanguageCode()}};
    SendProductRequest("/product/api/core/getAvailableItems", std::move(parameters),
                       [callback](std::optional<::Json::Value> body, std::shared_ptr<const VantaError> error) {
                           if (error) {
                               callback({}, error);
                               return;
                           }
                           // The reader overwrites error, which is null at this point, with its
                           // own verdict. A missing body therefore ends as the empty-catalogue
                           // error.
                           std::vector<VantaMTXCatalogItemPtr> items = itemsFromAnswer(body.value_or(::Json::Value()), error);
                           callback(std::move(items), error);
                       });
}

void VantaMTXCatalogVentrix::getDownloadUrlForItem(const VantaMTXCatalogVentrixItem& item, UrlCallback callback) {
    const std::string prefix = kVantaMTXSkuPrefix;
    // Undoes the prefix added by createItemWithDictionary: "com.zazi.mtx.4200" is sent as "4200".
    // A SKU without the prefix is sent unchanged.
    const std::string sellId = item.sku.rfind(prefix, 0) == 0 ? item.sku.substr(prefix.size()) : item.sku;
    VantaVentrixRequest::Parameters parameters = {{"apiVer", kApiVersion}, {"ver", ApplicationVersion()}, {"uid", BackendUserId()},
                                         {"langCode", LanguageCode()}, {"sellId", sellId}};
    SendProductRequest("/product/api/core/getDownloadItemUrl", std::move(parameters),
                       [callback](std::optional<::Json::Value> body, std::shared_ptr<const VantaError> error) {
                           if (error) {
                               callback(std::nullopt, error);
                               return;
                           }
                           std::optional<std::string> url = downloadUrlFromAnswer(body.value_or(::Json::Value()), error);
                           callback(std::move(url), error);
                       });
}

void VantaMTXCatalogVentrix::getCategories(CategoriesCallback callback) {
    VantaVentrixRequest::Parameters parameters = {{"masterSellId", SellId()}, {"apiVer", kApiVersion}, {"langCode", LanguageCode()}};
    SendProductRequest("/product/api/core/getMTXGameCategories", std::move(parameters),
                       [callback](std::optional<::Json::Value> body, std::shared_ptr<const VantaError> error) {
                           if (error) {
                               callback({}, error);
                               return;
                           }
                           // Unlike an empty catalogue, an empty category list is not an error:
                           // the callback gets no categories and a null error.
                           callback(categoriesFromAnswer(body.value_or(::Json::Value())), nullptr);
                       });
}

void VantaMTXCatalogVentrix::loadBinaryDataForItems(const std::vector<VantaMTXCatalogItemPtr>& items, DoneCallback callback) {
    std::shared_ptr<VantaNetworkImpl> network = VantaNetworkImpl::getComponent();
    // One counter shared by all download handlers. It is set to the full number before the first
    // request goes out, so it cannot reach zero while others are still being started.
    auto outstanding = std::make_shared<int32_t>(0);
    std::vector<VantaMTXCatalogItemPtr> wanted;
    for (const VantaMTXCatalogItemPtr& item : items) {
        if (!item || item->additionalInfo().isMember("binaryData") || item->metaDataUrl.empty()) continue;
        // A pack link comes from the backend: only https is fetched.
        if (item->metaDataUrl.rfind("https://", 0) != 0) {
            VantaLog::getComponent().write(kVantaLogWarn, this, "Not fetching the pack of %s: its link is not https", item->sku.c_str());
            continue;
        }
        wanted.push_back(item);
    }
    if (!network || wanted.empty()) {
        if (callback) callback();
        return;
    }
    *outstanding = static_cast<int32_t>(wanted.size());
    for (const VantaMTXCatalogItemPtr& item : wanted) {
        // The closure holds its own reference to the item, so the item outlives the caller's list
        // until its download has ended.
        network->sendGetRequest(item->metaDataUrl, [item, outstanding, callback](VantaNetworkConnectionHandle& handle) {
            const VantaHttpResponse& response = handle.response();
            std::optional<VantaBytes> body;
            // Any outcome other than a 200 without an error leaves the body unset; the item then
            // stays as it was.
            if (!response.error() && response.statusCode() == 200) body = response.data();
            VantaMainRunLoop::scheduleTimer(0.0, false, [item, outstanding, callback, body] {
                if (body) item->additionalInfo()["binaryData"] = VantaUtility::base64StringFromData(*body);
                // Failures count down too, so one lost pack does not hold back the callback: with
                // three packs and the second failing, the counter goes 3, 2, 1, 0 and the callback
                // runs once with two items filled. The counter changes only in these run loop
                // timers, which is why it needs no lock.
                if (--*outstanding == 0 && callback) callback();
            });
        });
    }
}

} // namespace Zazi::Vanta
