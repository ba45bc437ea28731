#pragma once
// The record of one store transaction: a purchase started here, a purchase the platform store
// delivered later, or a restored purchase. The store component keeps these records in its
// pending, recovered and purchased lists and archives them; the observer makes and fills them;
// the bridge reads them. One record is shared by the lists and the callbacks that hand it on.
//
// Archive: a JSON object with "additionalInfo" (object), "error" (the error's object form),
// "itemSku", "receipt", "transactionId" (texts), "price", "timestamp" (numbers) and
// "transactionState", "failedState", "transactionType" (decimal texts). A missing or mistyped
// key reads back as none (0 for the integers).
#include "sdk/core/VantaError.h"

#include <json/value.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Zazi::Vanta {

struct VantaStoreTransaction;

enum VantaMTXTransactionState : int32_t {
    VANTA_MTX_TRANSACTION_STATE_UNDEFINED = 0,
    VANTA_MTX_TRANSACTION_STATE_USER_INITIATED = 1,
    VANTA_MTX_TRANSACTION_STATE_WAITING_FOR_PREPURCHASE_INFO = 2,
    VANTA_MTX_TRANSACTION_STATE_WAITING_FOR_PLATFORM_RESPONSE = 3,
    VANTA_MTX_TRANSACTION_STATE_WAITING_FOR_GAME_TO_CONFIRM_ITEM_GRANT = 5,
    VANTA_MTX_TRANSACTION_STATE_WAITING_FOR_PLATFORM_CONSUMPTION = 6,
    VANTA_MTX_TRANSACTION_STATE_COMPLETE = 7,
};

enum VantaMTXTransactionType : int32_t {
    VANTA_MTX_TRANSACTION_TYPE_PURCHASE = 0,
    VANTA_MTX_TRANSACTION_TYPE_RESTORE = 1,
};

// Additional-info keys the store writes.
constexpr const char* kVantaMTXStoreKitTransactionIdKey = "storeKitTransactionId";
constexpr const char* kVantaMTXLocalCurrencyKey = "localCurrency";

class VantaMTXITunesTransaction {
public:
    VantaMTXITunesTransaction();

    // A new version-4 UUID text (36 characters with dashes).
    static std::string generateTransactionId();
    // The state's name; any other value its decimal text.
    static std::string getStringforTransactionStateEnum(int32_t state);

    ::Json::Value encode() const;
    // Null when the value is not an object.
    static std::shared_ptr<VantaMTXITunesTransaction> decode(const ::Json::Value& archive);

    const std::string& transactionId() const { return m_transactionId; }
    void setTransactionId(std::string id) { m_transactionId = std::move(id); }
    const std::string& itemSku() const { return m_itemSku; }
    void setItemSku(std::string sku) { m_itemSku = std::move(sku); }
    const std::optional<double>& price() const { return m_price; }
    void setPrice(std::optional<double> price) { m_price = price; }
    // The price as a float, 0 without one.
    float priceDecimal() const { return m_price ? static_cast<float>(*m_price) : 0.0f; }
    const std::optional<double>& timestamp() const { return m_timestamp; }
    void setTimestamp(std::optional<double> seconds) { m_timestamp = seconds; }
    const std::optional<std::string>& receipt() const { return m_receipt; }
    void setReceipt(std::optional<std::string> receipt) { m_receipt = std::move(receipt); }
    int32_t transactionState() const { return m_transactionState; }
    void setTransactionState(int32_t state) { m_transactionState = state; }
    int32_t failedState() const { return m_failedState; }
    void setFailedState(int32_t state) { m_failedState = state; }
    int32_t transactionType() const { return m_transactionType; }
    void setTransactionType(int32_t type) { m_transactionType = type; }
    const std::shared_ptr<const VantaError>& error() const { return m_error; }
    void setError(std::shared_ptr<const VantaError> error) { m_error = std::move(error); }
    ::Json::Value& additionalInfo() { return m_additionalInfo; }
    const ::Json::Value& additionalInfo() const { return m_additionalInfo; }
    // The live platform-store transaction; never archived, so absent after a relaunch.
    const std::shared_ptr<VantaStoreTransaction>& skTransaction() const { return m_skTransaction; }
    void setSkTransaction(std::shared_ptr<VantaStoreTransaction> transaction) { m_skTransaction = std::move(transaction); }
    // The platform store's id of the transaction, from additional info; empty when unknown.
    std::string storeKitTransactionId() const;

private:
    std::string m_transactionId;
    std::string m_itemSku;
    std::optional<double> m_price;
    std::optional<double> m_timestamp;
    std::optional<std::string> m_receipt;
    int32_t m_transactionState = VANTA_MTX_TRANSACTION_STATE_UNDEFINED;
    int32_t m_failedState = VANTA_MTX_TRANSACTION_STATE_UNDEFINED;
    int32_t m_transactionType = VANTA_MTX_TRANSACTION_TYPE_PURCHASE;
    std::shared_ptr<const VantaError> m_error;
    ::Json::Value m_additionalInfo;
    std::shared_ptr<VantaStoreTransaction> m_skTransaction;
};

using VantaMTXTransactionPtr = std::shared_ptr<VantaMTXITunesTransaction>;

} // namespace Zazi::Vanta
