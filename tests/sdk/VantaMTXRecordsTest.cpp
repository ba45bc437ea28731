// The store's records and the bridge's building blocks: transaction and catalogue-item archives,
// state names, the backend catalogue's answers, the game-side product and receipt records, the
// wrapper's SKU arithmetic and failure codes, value conversion, shared pointers, callbacks and
// notification listeners.
#include "support/VantaScope.h"

#include "platform/NotificationCenter.h"
#include "sdk/bridge/BaseBridge.h"
#include "sdk/bridge/BridgeConversions.h"
#include "sdk/bridge/MTXBridge.h"
#include "sdk/core/VantaNotificationInfo.h"
#include "sdk/core/VantaUtility.h"
#include "sdk/store/StoreProduct.h"
#include "sdk/store/StoreProductReceiptAndroid.h"
#include "sdk/store/VantaMTXCatalogVentrix.h"
#include "sdk/store/VantaMTXError.h"
#include "sdk/store/VantaMTXITunes.h"
#include "sdk/store/VantaMTXITunesTransaction.h"
#include "sdk/store/VantaStoreSandbox.h"
#include "sdk/wrapper/ZaziSPWrapper.h"

#include <gtest/gtest.h>

#include <limits>

#include <climits>
#include <memory>
#include <string>

namespace {

using namespace Zazi::Vanta;

// Fills a transaction, encodes it and decodes the result. The states, the nested error and the
// extra information must survive, while the live platform object must not.
TEST(StoreRecords, ATransactionArchivedAndReadBackKeepsEveryArchivedField) {
    VantaMTXITunesTransaction transaction;
    transaction.setTransactionId(VantaMTXITunesTransaction::generateTransactionId());
    transaction.setItemSku("com.zazi.mtx.5");
    transaction.setPrice(1.99);
    transaction.setTimestamp(1700000000.25);
    transaction.setReceipt("abc=");
    transaction.setTransactionState(VANTA_MTX_TRANSACTION_STATE_COMPLETE);
    transaction.setFailedState(VANTA_MTX_TRANSACTION_STATE_WAITING_FOR_PLATFORM_RESPONSE);
    transaction.setTransactionType(VANTA_MTX_TRANSACTION_TYPE_RESTORE);
    // The error carries a cause of its own, so the archive has to follow the chain and not just
    // save the outer error.
    transaction.setError(VantaMTXError::errorWithErrorCause(VantaError::errorWithErrorCode(7, "inner"), kVantaMTXErrorDeferred, "Transaction deferred"));
    transaction.additionalInfo()[kVantaMTXStoreKitTransactionIdKey] = "store-9";
    transaction.setSkTransaction(std::make_shared<VantaStoreTransaction>());

    const ::Json::Value archive = transaction.encode();
    EXPECT_EQ(archive["transactionState"], "7") << "integers are archived as decimal texts";
    VantaMTXTransactionPtr back = VantaMTXITunesTransaction::decode(archive);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->transactionId(), transaction.transactionId());
    EXPECT_EQ(back->transactionId().size(), 36u);
    EXPECT_EQ(back->itemSku(), "com.zazi.mtx.5");
    // The price is held as a float, so it is compared as one. The timestamp keeps double
    // precision: near 1,700,000,000 a float moves in steps of 128 and would lose the quarter
    // second.
    EXPECT_FLOAT_EQ(back->priceDecimal(), 1.99f);
    EXPECT_EQ(back->timestamp(), 1700000000.25);
    EXPECT_EQ(back->receipt(), "abc=");
    // The plain numbers pin the values that go into saved archives. Renumbering the states or
    // types would make older archives read back as something else.
    EXPECT_EQ(back->transactionState(), 7);
    EXPECT_EQ(back->failedState(), 3);
    EXPECT_EQ(back->transactionType(), 1);
    ASSERT_NE(back->error(), nullptr);
    EXPECT_EQ(back->error()->domain(), "VantaMTXError");
    EXPECT_EQ(back->error()->code(), kVantaMTXErrorDeferred);
    ASSERT_NE(back->error()->cause(), nullptr);
    EXPECT_EQ(back->error()->cause()->code(), 7);
    // Nothing sets this id directly; it is read from the additional information stored under the
    // store kit key above.
    EXPECT_EQ(back->storeKitTransactionId(), "store-9");
    EXPECT_EQ(back->skTransaction(), nullptr) << "the live platform transaction is never archived";
}

TEST(StoreRecords, ArchivedIntegersAndMissingFieldsReadBackAsTheRulesSay) {
    const struct {
        const char* mText;
        int32_t mValue;
    } rows[] = {{"5", 5}, {"  -3", -3}, {"12abc", 12}, {"abc", 0},
                // Past 32 bits: refused, never the nearest limit or the low bits.
                {"99999999999", 0}, {"-99999999999", 0}, {"4294967301", 0}};
    for (const auto& row : rows) {
        ::Json::Value archive(::Json::objectValue);
        // 4294967301 is 2^32 + 5. Keeping only its low 32 bits would give 5, a valid state, so the
        // expected 0 shows that the whole number is checked.
        archive["transactionState"] = row.mText;
        EXPECT_EQ(VantaMTXITunesTransaction::decode(archive)->transactionState(), row.mValue) << row.mText;
    }
    ::Json::Value odd(::Json::objectValue);
    // A field of the wrong kind is treated as missing instead of failing the whole record: the
    // state and price become 0 and the additional information an empty object.
    odd["transactionState"] = 5;  // not a text
    odd["price"] = "1.0";
    odd["additionalInfo"] = "x";
    VantaMTXTransactionPtr read = VantaMTXITunesTransaction::decode(odd);
    EXPECT_EQ(read->transactionState(), 0);
    EXPECT_FLOAT_EQ(read->priceDecimal(), 0.0f) << "no price reads as 0";
    EXPECT_TRUE(read->additionalInfo().isObject());
    // Only an archive that is no object at all gives null, so a caller has to check for that.
    EXPECT_EQ(VantaMTXITunesTransaction::decode(::Json::Value("x")), nullptr);
    // Values outside the named states, above or below, come back as decimal text.
    EXPECT_EQ(VantaMTXITunesTransaction::getStringforTransactionStateEnum(8), "8");
    EXPECT_EQ(VantaMTXITunesTransaction::getStringforTransactionStateEnum(-1), "-1");
    EXPECT_EQ(VantaMTXITunesTransaction::getStringforTransactionStateEnum(5), "VANTA_MTX_TRANSACTION_STATE_WAITING_FOR_GAME_TO_CONFIRM_ITEM_GRANT");
}

// A record counts only if its key equals the id inside it. The one filed under C says B and is
// dropped, not moved to B, and the number under D is no record.
TEST(StoreRecords, ListsReadBackOnlyRecordsFiledUnderTheirOwnIds) {
    VantaMTXITunesTransaction good;
    good.setTransactionId("A");
    VantaMTXITunesTransaction misfiled;
    misfiled.setTransactionId("B");
    ::Json::Value archive(::Json::objectValue);
    archive["A"] = good.encode();
    archive["C"] = misfiled.encode();
    archive["D"] = 5;
    const auto read = VantaMTXITunes::decodeTransactions(archive);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read.count("A"), 1u);
}

// The field itemDescription is archived under the key "description". The item type stays an
// integer, unlike the transaction's integers, which are archived as text.
TEST(StoreRecords, ACatalogueItemKeepsItsArchivedKinds) {
    VantaMTXCatalogVentrixItem item;
    item.sku = "com.zazi.mtx.42";
    item.itemDescription = "Forty-two coins";
    item.priceDecimal = 2.5f;
    item.itemType = kVantaMTXItemTypeConsumable;
    const ::Json::Value archive = item.encode();
    EXPECT_EQ(archive["description"], "Forty-two coins");
    EXPECT_TRUE(archive["itemType"].isInt());
    VantaMTXCatalogItemPtr back = VantaMTXCatalogVentrixItem::decode(archive);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->itemDescription, "Forty-two coins");
    EXPECT_FLOAT_EQ(back->priceDecimal, 2.5f);
    EXPECT_EQ(back->itemType, kVantaMTXItemTypeConsumable);
}

// A price that is negative, not finite or too large reads as 0, the same value as a real price of
// 0. The item itself is still decoded, so one bad price does not lose the product.
TEST(StoreRecords, ASavedPriceTheAmountRuleRefusesReadsAsNone) {
    struct Row {
        ::Json::Value mPrice;
        float mRead;
    };
    // These values are put into the archive directly, because standard JSON text has no way to
    // write NaN or infinity.
    const Row rows[] = {{::Json::Value(1.99), 1.99f},
                        {::Json::Value(0), 0.0f},
                        {::Json::Value(-4.99), 0.0f},
                        {::Json::Value(std::numeric_limits<double>::quiet_NaN()), 0.0f},
                        {::Json::Value(std::numeric_limits<double>::infinity()), 0.0f},
                        {::Json::Value(1e300), 0.0f}};
    for (const Row& row : rows) {
        ::Json::Value archive(::Json::objectValue);
        archive["sku"] = "com.zazi.mtx.1";
        archive["priceDecimal"] = row.mPrice;
        VantaMTXCatalogItemPtr back = VantaMTXCatalogVentrixItem::decode(archive);
        ASSERT_NE(back, nullptr);
        EXPECT_FLOAT_EQ(back->priceDecimal, row.mRead) << row.mPrice.asDouble();
    }
}

// Covers three answers: products, download addresses and categories. The first two report failure
// through the shared error variable; the categories have no error and simply leave out what does
// not fit.
TEST(StoreRecords, TheBackendCatalogueAnswerBecomesItems) {
    const ::Json::Value answer = VantaUtility::convertJSONStringToObject(
        R"({"productData":[{"sellId":42,"title":"Coins","desc":"Many","consumable":true,"binaryPack":"AQID"},
                           {"sellId":"7","title":"Unlock"},{"title":"no sell id"},{"sellId":true}]})");
    std::shared_ptr<const VantaError> error;
    // Four products go in and two come out. A sell id may be a number or a numeric text, so 42 and
    // "7" are both kept; a missing id and the boolean true are not. The SKU is the fixed prefix
    // followed by that id.
    const std::vector<VantaMTXCatalogItemPtr> items = VantaMTXCatalogVentrix::itemsFromAnswer(answer, error);
    EXPECT_EQ(error, nullptr);
    ASSERT_EQ(items.size(), 2u) << "products without a sell id are left out";
    EXPECT_EQ(items[0]->sku, "com.zazi.mtx.42");
    EXPECT_EQ(items[0]->itemType, kVantaMTXItemTypeConsumable);
    EXPECT_EQ(items[0]->additionalInfo()["binaryData"].asString(), "AQID");
    EXPECT_EQ(items[1]->sku, "com.zazi.mtx.7");
    EXPECT_EQ(items[1]->itemType, kVantaMTXItemTypeNonConsumable) << "consumable missing";

    // A missing list, an empty one, a value that is no list and an answer that is no object all
    // end in the same error, so a caller handles one case.
    for (const char* empty : {R"({})", R"({"productData":[]})", R"({"productData":"x"})", "[]"}) {
        EXPECT_TRUE(VantaMTXCatalogVentrix::itemsFromAnswer(VantaUtility::convertJSONStringToObject(empty), error).empty()) << empty;
        ASSERT_NE(error, nullptr) << empty;
        EXPECT_EQ(error->code(), kVantaMTXErrorCatalogEmpty) << empty;
    }
    // The address list must hold an entry and the entry must use https. A plain http address is
    // refused with the same code as an empty list.
    const struct {
        const char* mAnswer;
        bool mUrl;
    } urls[] = {{R"({"infoData":{"fileURL":["https://cdn.test/p"]}})", true},
                {R"({"infoData":{"fileURL":[]}})", false},
                {R"({"infoData":{"fileURL":["http://cdn.test/p"]}})", false},
                {R"({"infoData":{}})", false}};
    for (const auto& row : urls) {
        std::optional<std::string> url = VantaMTXCatalogVentrix::downloadUrlFromAnswer(VantaUtility::convertJSONStringToObject(row.mAnswer), error);
        EXPECT_EQ(url.has_value(), row.mUrl) << row.mAnswer;
        if (!row.mUrl) EXPECT_EQ(error->code(), kVantaErrorEmptyDownloadUrls) << row.mAnswer;
    }
    const auto categories = VantaMTXCatalogVentrix::categoriesFromAnswer(
        VantaUtility::convertJSONStringToObject(R"({"gameCategoryData":[{"categoryId":"4","title":"Coins","imageOff":"AQID"},5]})"));
    // The bare 5 is no category object and is skipped. The image text is Base64, and AQID decodes
    // to the bytes 1, 2 and 3.
    ASSERT_EQ(categories.size(), 1u);
    EXPECT_EQ(categories[0].categoryId, 4);
    EXPECT_EQ(categories[0].regularImageData, (std::vector<uint8_t>{1, 2, 3}));
    // An id written as text is read whole: past 32 bits (where its low bits would read as 1) it
    // is none, not another category's.
    for (const auto& [text, id] : {std::pair{"\"4294967297\"", 0}, {"\"-2147483649\"", 0}, {"\"  +12 \"", 12}, {"\"-3\"", -3},
                                   {"\"x\"", 0}, {"7", 7}}) {
        // 4294967297 is 2^32 + 1, and -2147483649 lies one below the smallest 32-bit integer.
        // Blanks on either side and a plus sign are accepted, so "  +12 " gives 12.
        const auto read = VantaMTXCatalogVentrix::categoriesFromAnswer(
            VantaUtility::convertJSONStringToObject(std::string(R"({"gameCategoryData":[{"categoryId":)") + text + R"(,"title":"T"}]})"));
        // A category whose id cannot be read is kept with id 0, unlike a product without a sell
        // id, which is left out.
        ASSERT_EQ(read.size(), 1u) << text;
        EXPECT_EQ(read[0].categoryId, id) << text;
    }
}

// A missing and an empty id both drop the product. Other gaps are filled: a product without the
// consumable flag counts as consumable, and the price of -5 is raised to 0.
TEST(StoreRecords, TheSandboxCatalogueKeepsOnlyWellFormedProducts) {
    const auto products = VantaStoreSandbox::readCatalogue(
        R"({"products":[{"id":"com.zazi.mtx.3","title":"Coins","price":0.99,"currency":"EUR"},
                        {"id":"com.zazi.mtx.7","price":-5,"consumable":false},{"title":"no id"},{"id":""}]})");
    ASSERT_EQ(products.size(), 2u);
    EXPECT_EQ(products[0].mProduct.mFormattedPrice, "€0.99") << "English's form, no language being set";
    EXPECT_TRUE(products[0].mConsumable);
    EXPECT_EQ(products[1].mProduct.mPrice, 0.0) << "prices are bounded";
    EXPECT_FALSE(products[1].mConsumable);
    // Text that cannot be parsed gives an empty catalogue, not an error.
    EXPECT_TRUE(VantaStoreSandbox::readCatalogue("not json").empty());
}

TEST(GameStoreRecords, ReceiptsAreEqualOnlyWithTheSameIndexAndTexts) {
    // An index followed by two texts, and all three take part in the comparison. The first text is
    // empty here, so the rows also show that an empty text is compared like any other.
    const Zazi::IPSP::StoreProductReceiptAndroid receipt(3, "", "abc");
    const struct {
        const char* mCase;
        Zazi::IPSP::StoreProductReceiptAndroid mOther;
        bool mEqual;
    } rows[] = {
        {"same", {3, "", "abc"}, true},
        {"first text differs", {3, "x", "abc"}, false},
        {"second text differs", {3, "", "abd"}, false},
        {"index differs", {4, "", "abc"}, false},
        {"a longer second text", {3, "", "abcd"}, false},
    };
    // The row with "abcd" guards against comparing only as many characters as the shorter text
    // has; "abc" would match its beginning.
    for (const auto& row : rows) EXPECT_EQ(receipt.Equals(row.mOther), row.mEqual) << row.mCase;
    const Zazi::IPSP::StoreProductReceiptAndroid copy(receipt);
    EXPECT_TRUE(copy.Equals(receipt));
    // Clone hands back an object the caller owns, so it goes straight into a unique_ptr.
    std::unique_ptr<Zazi::IPSP::StoreProductReceiptBase> clone(receipt.Clone());
    EXPECT_TRUE(clone->Equals(receipt));
    // The clone must keep its derived type. A copy made through the base would lose the index and
    // the texts.
    EXPECT_NE(dynamic_cast<Zazi::IPSP::StoreProductReceiptAndroid*>(clone.get()), nullptr);
}

// The title is read back as UTF-8, while the description, SKU and wide price are UTF-16. Letters
// such as "ü" and "ß" take two bytes in the first and one unit in the second, so widening byte by
// byte would break them.
TEST(GameStoreRecords, AProductKeepsNonAsciiTextInItsWideFields) {
    Zazi::IPSP::StoreProduct product(nullptr, "Münzen", 3, "Große Kiste €", "com.zazi.mtx.3", 0.99, "0,99 €", "0,99 €");
    EXPECT_EQ(product.GetTitle(), "Münzen");
    EXPECT_EQ(product.GetProductIndex(), 3);
    EXPECT_EQ(product.GetDescription(), kelvstl::string16(u"Große Kiste €"));
    EXPECT_EQ(product.GetSku(), kelvstl::string16(u"com.zazi.mtx.3"));
    EXPECT_EQ(product.GetFormattedPriceWide(), kelvstl::string16(u"0,99 €"));
    EXPECT_TRUE(product.GetReceipts().empty());
}

// -1 stands for no index: no point in the SKU, nothing after the last point, or a number out of
// range. A smaller signed number is read as it stands, so "a.b.c.-5" gives -5.
TEST(WrapperArithmetic, ProductIndexesComeFromTheTextAfterTheLastPoint) {
    const struct {
        const char* mSku;
        int32_t mIndex;
    } rows[] = {{"com.zazi.mtx.42", 42}, {"com.zazi.mtx.", -1}, {"nopoint", -1},
                // Past 32 bits names no product, never the nearest one or the one of its low bits.
                {"com.zazi.mtx.99999999999", -1}, {"com.zazi.mtx.-99999999999", -1}, {"com.zazi.mtx.4294967338", -1},
                {"com.zazi.mtx. 7x", 7}, {"a.b.c.-5", -5}};
    // 4294967338 is 2^32 + 42. Cut to its low bits it would name product 42, which is why the
    // expected result is -1.
    for (const auto& row : rows) EXPECT_EQ(Zazi::ZaziSP::ZaziSPWrapper::ProductIndexFromSku(row.mSku), row.mIndex) << row.mSku;
    // Several errors share one failure code: a cancelled purchase, a failed payment and the value
    // 0 all give 4, while an unavailable item and a refused receipt both give 10.
    const struct {
        int32_t mError;
        int32_t mFailure;
    } codes[] = {{kVantaMTXErrorItemAlreadyOwned, 11}, {kVantaMTXErrorUserCancelled, 4}, {kVantaMTXErrorPaymentFailed, 4},
                 {0, 4},  {kVantaMTXErrorDeferred, 9}, {kVantaMTXErrorItemNotAvailable, 10}, {kVantaMTXErrorReceiptRefused, 10}};
    for (const auto& row : codes) EXPECT_EQ(Zazi::ZaziSP::ZaziSPWrapper::FailureCodeFor(row.mError), row.mFailure) << row.mError;
    // This is the 32-bit FNV-1 hash. The empty text returns the start value unchanged.
    EXPECT_EQ(Zazi::ZaziSP::SkuHash()(kelvstl::string("")), 2166136261u);
    // The multiplication comes before the exclusive or, and it wraps modulo 2^32 because the
    // operands are unsigned. Swapping the two steps would give a different hash for the same SKU.
    EXPECT_EQ(Zazi::ZaziSP::SkuHash()(kelvstl::string("a")), (2166136261u * 16777619u) ^ 'a');
}

// Conversion goes down into objects and lists, so the boolean inside the list also becomes an
// integer.
TEST(BridgeConversions, ValuesKeepTheirKindsButBooleansBecomeIntegers) {
    ::Json::Value value(::Json::objectValue);
    value["yes"] = true;
    value["list"].append(false);
    // The shift binds tighter than the or, so this is 2^63 + 5, more than a signed 64-bit integer
    // can hold.
    value["big"] = ::Json::UInt64(1) << 63 | 5;
    // 1.5 is exact as a float, so comparing it later as a double needs no tolerance.
    value["real"] = 1.5f;
    const ::Json::Value converted = BridgeConversions::convert(value);
    EXPECT_TRUE(converted["yes"].isInt());
    EXPECT_EQ(converted["yes"].asInt(), 1);
    EXPECT_EQ(converted["list"][0].asInt(), 0);
    EXPECT_TRUE(converted["big"].isUInt64());
    EXPECT_FALSE(converted["big"].isInt64()) << "above 2^63 stays unsigned";
    EXPECT_DOUBLE_EQ(converted["real"].asDouble(), 1.5);
    // Bytes become Base64 text: three bytes give four characters, a single byte is padded to
    // "AQ==", and no bytes give an empty text.
    EXPECT_EQ(BridgeConversions::convert(std::vector<uint8_t>{}).asString(), "");
    EXPECT_EQ(BridgeConversions::convert(std::vector<uint8_t>{1, 2, 3}).asString().size(), 4u);
    EXPECT_EQ(BridgeConversions::convert(std::vector<uint8_t>{1}).asString(), "AQ==");
    const ::Json::Value error = BridgeConversions::convert(*VantaError::errorWithErrorCause(VantaError::errorWithErrorCode(2, nullptr), 5, "outer"));
    EXPECT_EQ(error["domain"], "VantaError");
    EXPECT_EQ(error["code"], 5);
    EXPECT_EQ(error["reason"], "outer");
    EXPECT_EQ(error["cause"]["code"], 2);
    // The inner error was made with a null reason. Its key is left out, so a reader can tell no
    // reason from an empty one.
    EXPECT_FALSE(error["cause"].isMember("reason"));
}

// The three methods add 1, 100 or 1,000 times their value, so the total alone shows which ones
// ran.
struct Counter {
    void Count(int value) { mTotal += value; }
    virtual void Virtual(int value) { mTotal += 100 * value; }
    virtual ~Counter() = default;
    int mTotal = 0;
};
struct DerivedCounter : Counter {
    void Virtual(int value) override { mTotal += 1000 * value; }
};

TEST(BridgeBase, SharedPointersCountAndCallbacksReachTheirTargets) {
    int deleted = 0;
    // A static can be used in the lambda without a capture, so the deleter stays convertible to a
    // plain function pointer. It is assigned separately because its initializer runs once, while
    // the local it points to is new on each run.
    static int* sDeleted = nullptr;
    sDeleted = &deleted;
    {
        // Both pointers share one object. Resetting the second only lowers the count; the deleter
        // runs once, when the first goes out of scope at the end of the block.
        SharedPointer<int> first(new int(4), [](int* object) {
            ++*sDeleted;
            delete object;
        });
        SharedPointer<int> second = first;
        EXPECT_EQ(first.useCount(), 2);
        second.reset();
        EXPECT_EQ(first.useCount(), 1);
        EXPECT_EQ(deleted, 0);
    }
    EXPECT_EQ(deleted, 1);
    DerivedCounter counter;
    BridgeCallback<int> plain(static_cast<Counter*>(&counter), &Counter::Count);
    // The member is named through the base class on purpose. The call adds 3 * 1000 to the earlier
    // 2; had it gone to the base version, the total would be 302.
    BridgeCallback<int> virtualOne(static_cast<Counter*>(&counter), &Counter::Virtual);
    plain(2);
    virtualOne(3);
    EXPECT_EQ(counter.mTotal, 3002) << "a virtual member calls the override";
    BridgeCallback<int> empty;
    EXPECT_TRUE(empty.empty());
    // Calling a callback without a target has to do nothing, so bridge code can call it without
    // checking.
    empty(1);
}

// Names and user infos are pushed together, so the same index in both lists belongs to one
// notification.
struct NotificationRecorder {
    void Heard(const std::string& name, const ::Json::Value& info, const Base::NotificationListener&) {
        mNames.push_back(name);
        mInfos.push_back(info);
    }
    std::vector<std::string> mNames;
    std::vector<::Json::Value> mInfos;
};

TEST(BridgeBase, ListenersHearNamesAndUserInfoUntilRemoved) {
    NotificationRecorder recorder;
    Base::NotificationListener listener(Base::NotificationListener::Callback(&recorder, &NotificationRecorder::Heard));
    Base::NotificationCenter::addListener("test.one", listener);
    Base::NotificationCenter::addListener("test.two", listener);
    Zazi::Brasq::NotificationCenter::Post("test.one");
    ::Json::Value info(::Json::objectValue);
    info["result"] = "1";
    VantaNotificationInfo::post("test.two", info);
    // An assertion that stops the test, since the lines below index into the recorded infos.
    ASSERT_EQ(recorder.mNames, (std::vector<std::string>{"test.one", "test.two"}));
    EXPECT_TRUE(recorder.mInfos[0].isObject() && recorder.mInfos[0].empty()) << "no user info arrives as an empty object";
    EXPECT_EQ(recorder.mInfos[1]["result"], "1");

    // The new listener has the same target and method, yet it is a different handle. Removal goes
    // by handle, so the first listener still hears the next post, which is the third entry.
    Base::NotificationListener fresh(Base::NotificationListener::Callback(&recorder, &NotificationRecorder::Heard));
    Base::NotificationCenter::removeListener(fresh);
    Zazi::Brasq::NotificationCenter::Post("test.one");
    EXPECT_EQ(recorder.mNames.size(), 3u) << "a handle made anew removes nothing";
    Base::NotificationCenter::removeListener(listener);
    Zazi::Brasq::NotificationCenter::Post("test.one");
    EXPECT_EQ(recorder.mNames.size(), 3u);
    // Removing a listener that is already gone must do no harm.
    Base::NotificationCenter::removeListener(listener);
}

TEST(BridgeBase, WithoutAStoreComponentTheBridgeRefusesAndCallsNothing) {
    TestSupport::VantaScope scope;
    scope.Launch();
    // A core that was never started reaches no component, the store included.
    VantaBaseCore::injectMock(nullptr);
    bool called = false;
    struct Caller {
        void Done(MTX::TransactionView) { *mCalled = true; }
        bool* mCalled;
    } caller{&called};
    const MTX::MTX store = MTX::MTX::getComponent();
    // The refusal is the returned error itself. The callback is not run for it, so a caller that
    // waits only for the callback would never learn of the failure.
    SharedPointer<Base::ErrorBridge> error = store.purchaseItem("com.zazi.mtx.1", {}, MTX::TransactionCallback(&caller, &Caller::Done));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), kVantaErrorComponentMissing);
    // With no component behind the bridge, the list is empty rather than an error.
    EXPECT_TRUE(store.getAvailableCatalogItems().empty());
    EXPECT_FALSE(called);
    MTX::MTXTransactionBridge view(std::make_shared<VantaMTXITunesTransaction>());
    EXPECT_EQ(view.getReceipt(), "") << "a missing receipt reads as the empty text";
    // A transaction without an error still gives an error object, so the caller asks isNoError
    // instead of testing for null.
    EXPECT_TRUE(view.getError()->isNoError());
}

} // namespace
