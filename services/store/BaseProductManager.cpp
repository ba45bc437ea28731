/*
 * Deletes the products it holds and finds them by linear scan. The money list turns price texts
 * into numbers through one reader shared by every money list, and sorts again on each add. Prices
 * are read only during that sort, so a reader installed later leaves the existing order alone
 * until the next add.
 */
#include "services/store/BaseProductManager.h"

#include "data/json/OutsideAmount.h"
#include "services/store/RivoriProduct.h"

#include <algorithm>

namespace Zazi::RivoriApp {

namespace {

MoneyProductManager::PriceReader sPriceReader = nullptr;

// The sort needs one strict order: a price the amount rule refuses (NaN among them, which no
// order can hold) counts as 0.
double ProductPrice(const RivoriProduct* product) {
    double price = 0.0;
    if (!sPriceReader || !Json::OutsideAmount::Fraction(sPriceReader(product->GetPriceText().c_str()), Json::OutsideAmount::Kind::kPrice, price, "product price"))
        return 0.0;
    return price;
}

} // namespace

BaseProductManager::~BaseProductManager() {
    for (RivoriProduct* product : mProducts) delete product;
    mProducts.clear();
}

void BaseProductManager::AddProduct(RivoriProduct* product) {
    if (product) mProducts.push_back(product);
}

RivoriProduct* BaseProductManager::FindProduct(int id) const {
    for (RivoriProduct* product : mProducts)
        if (product->GetId() == id) return product;
    return nullptr;
}

void MoneyProductManager::SetPriceReader(PriceReader reader) { sPriceReader = reader; }

void MoneyProductManager::AddProduct(RivoriProduct* product) {
    BaseProductManager::AddProduct(product);
    // Prices are read afresh for each comparison, so the reader must give the same number for the
    // same text throughout a sort. Prices 4.99, 0.99 and a refused one end as refused, 0.99, 4.99.
    std::sort(mProducts.begin(), mProducts.end(),
              [](const RivoriProduct* a, const RivoriProduct* b) { return ProductPrice(a) < ProductPrice(b); });
}

MoneyProduct* MoneyProductManager::FindProductByIndex(int index) const {
    for (RivoriProduct* product : mProducts) {
        auto* money = dynamic_cast<MoneyProduct*>(product);
        if (money && money->GetProductIndex() == index) return money;
    }
    return nullptr;
}

} // namespace Zazi::RivoriApp
