/*
 * Makes, archives and reads back the record of one store transaction. Encoding writes the integers
 * as decimal text and leaves out optional fields that hold no value; decoding reads each field on
 * its own, so a damaged field costs that field and not the whole record. The live platform
 * transaction is not written, so the platform id in the additional info is what links a reloaded
 * record to the platform queue again.
 */
#include "sdk/store/VantaMTXITunesTransaction.h"
#include "data/json/OutsideAmount.h"

#include "sdk/core/VantaErrorArchive.h"

#include <openssl/rand.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace Zazi::Vanta {

namespace {

// The integer value of a decimal text as the archive keeps it (a state or a type): leading
// blanks and a sign allowed, reading stops at the first non-digit; one past 32 bits is refused
// and reads as 0, never as its low bits or the nearest limit.
int32_t ArchivedInteger(const ::Json::Value& value) {
    // Stays 0 when the value is not a text: a state stored as the JSON number 5 reads as 0, the
    // text "5" as 5.
    int32_t number = 0;
    if (value.isString()) Zazi::Json::OutsideAmount::TextField(value.asString(), INT32_MIN, INT32_MAX, number, "an archived transaction's state");
    return number;
}

// Keeps an empty text apart from a missing one: "" comes back as a present, empty value, a
// non-text as none.
std::optional<std::string> ArchivedText(const ::Json::Value& value) {
    if (!value.isString()) return std::nullopt;
    return value.asString();
}

// A price or a date in seconds: finite, never negative, within its kind.
std::optional<double> ArchivedNumber(const ::Json::Value& value, Zazi::Json::OutsideAmount::Kind kind) {
    double number = 0.0;
    if (!Zazi::Json::OutsideAmount::ValueFraction(value, kind, number, "an archived transaction's price or date")) return std::nullopt;
    return number;
}

} // namespace

// An object from the start, so a record without extra info archives as {} and not as null.
VantaMTXITunesTransaction::VantaMTXITunesTransaction() : m_additionalInfo(::Json::objectValue) {}

std::string VantaMTXITunesTransaction::generateTransactionId() {
    unsigned char bytes[16] = {};
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        // The ids only need to be unique among this player's transactions.
        for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(std::rand());
    }
    // Puts the UUID version into the high half of byte 6 and the variant into the top two bits of
    // byte 8, leaving the other bits random: 0xA7 becomes 0x47, 0x3C becomes 0xBC.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    std::string text;
    char hex[3];
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits, 36
        // characters in all.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
        text += hex;
    }
    return text;
}

std::string VantaMTXITunesTransaction::getStringforTransactionStateEnum(int32_t state) {
    switch (state) {
    case VANTA_MTX_TRANSACTION_STATE_UNDEFINED: return "VANTA_MTX_TRANSACTION_STATE_UNDEFINED";
    case VANTA_MTX_TRANSACTION_STATE_USER_INITIATED: return "VANTA_MTX_TRANSACTION_STATE_USER_INITIATED";
    case VANTA_MTX_TRANSACTION_STATE_WAITING_FOR_PREPURCHASE_INFO: return "VANTA_MTX_TRANSACTION_STATE_WAITING_FOR_PREPURCHASE_INFO";
    case VANTA_MTX_TRANSACTION_STATE_WAITING_FOR_PLATFORM_RESPONSE: return "VANTA_MTX_TRANSACTION_STATE_WAITING_FOR_PLATFORM_RESPONSE";
    case VANTA_MTX_TRANSACTION_STATE_WAITING_FOR_GAME_TO_CONFIRM_ITEM_GRANT:
        return "VANTA_MTX_TRANSACTION_STATE_WAITING_FOR_GAME_TO_CONFIRM_ITEM_GRANT";
    case VANTA_MTX_TRANSACTION_STATE_WAITING_FOR_PLATFORM_CONSUMPTION: return "VANTA_MTX_TRANSACTION_STATE_WAITING_FOR_PLATFORM_CONSUMPTION";
    case VANTA_MTX_TRANSACTION_STATE_COMPLETE: return "VANTA_MTX_TRANSACTION_STATE_COMPLETE";
    // Also reached by 4, a gap in the enum, which gives "4".
    default: return std::to_string(state);
    }
}

std::string VantaMTXITunesTransaction::storeKitTransactionId() const {
    // The const lookup yields a null value for a missing key instead of adding it, so the type
    // test covers a missing and a mistyped id alike.
    const ::Json::Value& id = m_additionalInfo[kVantaMTXStoreKitTransactionIdKey];
    return id.isString() ? id.asString() : std::string();
}

::Json::Value VantaMTXITunesTransaction::encode() const {
    ::Json::Value archive(::Json::objectValue);
    archive["additionalInfo"] = m_additionalInfo;
    if (m_error) archive["error"] = VantaErrorArchive::archive(*m_error);
    archive["itemSku"] = m_itemSku;
    if (m_price) archive["price"] = *m_price;
    if (m_receipt) archive["receipt"] = *m_receipt;
    if (m_timestamp) archive["timestamp"] = *m_timestamp;
    archive["transactionId"] = m_transactionId;
    archive["transactionState"] = std::to_string(m_transactionState);
    archive["failedState"] = std::to_string(m_failedState);
    archive["transactionType"] = std::to_string(m_transactionType);
    return archive;
}

std::shared_ptr<VantaMTXITunesTransaction> VantaMTXITunesTransaction::decode(const ::Json::Value& archive) {
    if (!archive.isObject()) return nullptr;
    auto transaction = std::make_shared<VantaMTXITunesTransaction>();
    // A missing or mistyped value leaves the constructor's empty object in place, so the
    // additional info can still be used as an object.
    if (archive["additionalInfo"].isObject()) transaction->m_additionalInfo = archive["additionalInfo"];
    transaction->m_error = VantaErrorArchive::unarchive(archive["error"]);
    transaction->m_itemSku = ArchivedText(archive["itemSku"]).value_or("");
    transaction->m_price = ArchivedNumber(archive["price"], Zazi::Json::OutsideAmount::Kind::kPrice);
    transaction->m_receipt = ArchivedText(archive["receipt"]);
    transaction->m_timestamp = ArchivedNumber(archive["timestamp"], Zazi::Json::OutsideAmount::Kind::kSeconds);
    transaction->m_transactionId = ArchivedText(archive["transactionId"]).value_or("");
    transaction->m_transactionState = ArchivedInteger(archive["transactionState"]);
    transaction->m_failedState = ArchivedInteger(archive["failedState"]);
    transaction->m_transactionType = ArchivedInteger(archive["transactionType"]);
    return transaction;
}

} // namespace Zazi::Vanta
