#include "services/store/BaseProductManager.h"

#include "services/store/RivoriProduct.h"

#include <algorithm>

namespace Zazi::RivoriApp {

namespace {

MoneyProductManager::PriceReader sPriceReader = nullptr;

double ProductPrice(const RivoriProduct* product) {
    return sPriceReader ? sPriceReader(product->GetPriceText().c_str()) : 0.0;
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
