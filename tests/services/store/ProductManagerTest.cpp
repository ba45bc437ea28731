// The store's products: their price texts, the money list's price order, the lookups, and the
// catalogue replaced as a whole, with the shop items that cached a product of the replaced one.
#include "app/AppUtilities.h"
#include "app/TextFormatting.h"
#include "sdk/store/StoreProduct.h"
#include "services/store/BaseProductManager.h"
#include "services/store/ProductManager.h"
#include "services/store/RivoriProduct.h"
#include "services/store/ShopItemData.h"
#include "support/HelperStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Zazi::RivoriApp::MoneyProductManager;
using Zazi::RivoriApp::ProductManager;
using Zazi::RivoriApp::RivoriProduct;
using Zazi::RivoriApp::ShopItemData;
using Zazi::RivoriApp::ZCoinProduct;

// Both hooks set here are static, so they outlive a single test. The destructor clears them along
// with the manager, so each test starts with no catalogue, which the lookup test's first check
// relies on.
class ProductManagerTest : public ::testing::Test {
protected:
    ProductManagerTest() {
        MoneyProductManager::SetPriceReader(&Zazi::RivoriApp::ParsePriceText);
        RivoriProduct::SetCoinPriceWriter([](int32_t coins) { return FormatShortNumber(coins, ShortNumberForm::kExact); });
    }
    ~ProductManagerTest() override {
        // The body of a destructor runs before the members go, so the manager is destroyed while
        // the records in mStoreProducts still exist.
        ProductManager::DestroyInstance();
        MoneyProductManager::SetPriceReader(nullptr);
        RivoriProduct::SetCoinPriceWriter(nullptr);
    }
    // A store product list of (index, formatted price); the records live as long as the test.
    Zazi::IPSP::StoreProductList Catalogue(const std::vector<std::pair<int32_t, std::string>>& products) {
        Zazi::IPSP::StoreProductList list;
        for (const auto& [index, price] : products) {
            // The numeric 0.0 is the same for every product, so a price order can only come from
            // the formatted text.
            mStoreProducts.push_back(
                std::make_unique<Zazi::IPSP::StoreProduct>(nullptr, ("Title " + std::to_string(index)).c_str(), index, "About", "sku", 0.0, price.c_str(), ""));
            list.push_back(mStoreProducts.back().get());
        }
        return list;
    }
    // The ids in the order the manager holds them, unsorted here, so a comparison checks the
    // manager's own ordering.
    static std::vector<int32_t> Order() {
        std::vector<int32_t> ids;
        for (const RivoriProduct* product : ProductManager::GetInstance()->GetProductManager()->GetProducts()) ids.push_back(product->GetId());
        return ids;
    }

    // Owned through pointers so that a growing vector moves only the pointers. The raw addresses
    // in a list from an earlier Catalogue call stay valid after a later one.
    std::vector<std::unique_ptr<Zazi::IPSP::StoreProduct>> mStoreProducts;
};

TEST_F(ProductManagerTest, MoneyProductsAreKeptInPriceOrder) {
    // The second row puts a text without digits before 0,49. The third mixes both grouping styles:
    // 12, then 1299.98, then 1299.99. Reading "1.299,99" as 1.299 would wrongly put product 1
    // first.
    const struct {
        std::vector<std::pair<int32_t, std::string>> mProducts;
        std::vector<int32_t> mOrder;
    } cases[] = {
        {{{1, "$4.99"}, {2, "$0.99"}, {3, "$1.99"}}, {2, 3, 1}},
        {{{1, "EUR 1,99"}, {2, "free"}, {3, "0,49 EUR"}}, {2, 3, 1}},
        {{{1, "1.299,99 kr"}, {2, "$1,299.98"}, {3, "12"}}, {3, 2, 1}},
    };
    // The manager is kept between cases, so each install must also replace the same three ids left
    // by the previous one.
    for (const auto& c : cases) {
        Zazi::IPSP::StoreProductList list = Catalogue(c.mProducts);
        ASSERT_TRUE(ProductManager::GetInstance()->InstallCatalogue(&list));
        EXPECT_EQ(Order(), c.mOrder);
    }
}

TEST_F(ProductManagerTest, AProductIsFoundByItsIndexOnlyInTheCurrentCatalogue) {
    EXPECT_EQ(ProductManager::GetInstance()->GetProduct(3), nullptr) << "before any catalogue";
    Zazi::IPSP::StoreProductList list = Catalogue({{3, "$0.99"}, {7, "$4.99"}});
    ASSERT_TRUE(ProductManager::GetInstance()->InstallCatalogue(&list));
    // This pointer belongs to the installed catalogue and must not be read once a later install
    // has succeeded.
    const ZCoinProduct* product = ProductManager::GetInstance()->GetProduct(7);
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->GetProductIndex(), 7);
    EXPECT_EQ(std::string(product->GetTitle().c_str()), "Title 7");
    EXPECT_EQ(std::string(product->GetPriceText().c_str()), "$4.99");
    EXPECT_EQ(ProductManager::GetInstance()->GetProduct(8), nullptr) << "an index the store did not send";

    // A refresh that brings nothing keeps the products; one that brings products replaces them.
    Zazi::IPSP::StoreProductList empty;
    EXPECT_FALSE(ProductManager::GetInstance()->InstallCatalogue(&empty));
    EXPECT_FALSE(ProductManager::GetInstance()->InstallCatalogue(nullptr));
    EXPECT_NE(ProductManager::GetInstance()->GetProduct(7), nullptr);
    Zazi::IPSP::StoreProductList next = Catalogue({{3, "$1.09"}});
    ASSERT_TRUE(ProductManager::GetInstance()->InstallCatalogue(&next));
    // Index 3 is in both catalogues but 7 only in the old one, so finding 7 here would mean the
    // lists were merged.
    EXPECT_EQ(ProductManager::GetInstance()->GetProduct(7), nullptr);
}

TEST_F(ProductManagerTest, ACoinProductShowsItsCoinPriceOrItsSalePrice) {
    // Adds and overrides nothing, so the texts checked are those of RivoriProduct itself.
    struct CoinProduct : RivoriProduct {};
    CoinProduct product;
    product.SetCoinPrices(500, 300);
    EXPECT_EQ(std::string(product.GetPriceText().c_str()), "500");
    product.SetOnSale(true);
    EXPECT_EQ(std::string(product.GetPriceText().c_str()), "300");
    // Written as every other coin price is: grouped below ten thousand, short from there, by the
    // table's marks (no table is loaded here).
    product.SetCoinPrices(1500, 12500);
    product.SetOnSale(false);
    // With no table loaded the mark's string id stands in its place: 1, the separator's id, then
    // 500.
    EXPECT_EQ(std::string(product.GetPriceText().c_str()), "1STRID_CORE_GENERIC_SEPARATOR500");
    product.SetOnSale(true);
    // 12500 is 12.5 thousand, so the text is 12, the decimal mark's id, then 5K.
    EXPECT_EQ(std::string(product.GetPriceText().c_str()), "12STRID_CORE_GENERIC_DECIMAL5K");
}

// Under the sanitizers: an item that found its product in one catalogue never reads it after
// the catalogue was replaced; it finds the new catalogue's product (or none).
TEST_F(ProductManagerTest, ARefreshLeavesNoShopItemHoldingAFreedProduct) {
    TestSupport::HelperStoreScope store;
    TestSupport::HelperStoreScope::SetContainer(u"ShopPrices", R"({"item": {"name": "Pack", "productId_iosNA": 3}})");
    auto item = ShopItemData::Create(JsonSettingsStore::GetInstance()->FindNode(u"ShopPrices.item", nullptr, true), -1);
    // This miss must not be remembered, since the same item has to find product 3 after the first
    // install.
    EXPECT_EQ(item->GetProduct(), nullptr);
    EXPECT_TRUE(item->GetPriceText().empty()) << "no price before the store's catalogue";
    EXPECT_EQ(std::string(item->GetProductIdText().c_str()), "Pack") << "without a product the id text is the name";

    Zazi::IPSP::StoreProductList first = Catalogue({{3, "$0.99"}});
    ASSERT_TRUE(ProductManager::GetInstance()->InstallCatalogue(&first));
    // The item now has a product from the first catalogue to hold on to. The test never
    // dereferences this pointer after the second install, because its product may be gone by then.
    const ZCoinProduct* before = item->GetProduct();
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(std::string(item->GetPriceText().c_str()), "$0.99");
    EXPECT_EQ(std::string(item->GetProductIdText().c_str()), "3");

    Zazi::IPSP::StoreProductList second = Catalogue({{3, "$1.49"}, {4, "$2.49"}});
    ASSERT_TRUE(ProductManager::GetInstance()->InstallCatalogue(&second));
    const ZCoinProduct* after = item->GetProduct();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(std::string(after->GetPriceText().c_str()), "$1.49");
    // The item's text and its product's text now differ on purpose: the product says $1.49, while
    // the item still shows the first price it read.
    EXPECT_EQ(std::string(item->GetPriceText().c_str()), "$0.99") << "the price once known is kept";

    Zazi::IPSP::StoreProductList third = Catalogue({{4, "$2.49"}});
    ASSERT_TRUE(ProductManager::GetInstance()->InstallCatalogue(&third));
    EXPECT_EQ(item->GetProduct(), nullptr);
    // The id text follows the current product, unlike the price, so it falls back to the name once
    // index 3 is gone.
    EXPECT_EQ(std::string(item->GetProductIdText().c_str()), "Pack");
}

} // namespace
