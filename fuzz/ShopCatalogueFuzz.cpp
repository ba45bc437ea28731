// The shop's data as downloads and the store bring it, in one input of four parts: the
// "ShopItems" container, the "helper" container, the "Goals" container (its "prizes" and a
// "bonusPrizes" list of bonus-board prize objects) and the store's products, one per line as
// "index|title|formatted price". The catalogue is read and walked, the products installed
// twice (a refresh), prices and ids asked for, every product's purchase and restore granted,
// the goal prizes read and the bonus prizes read and granted.
#include "fuzz/FuzzSupport.h"
#include "data/json/OutsideAmount.h"
#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "game/powerups/FervoHelperManager.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "profile/player/StoreProductReceiptBase.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "services/store/BonusBoardPrize.h"
#include "services/store/PrizeManager.h"
#include "services/store/ProductManager.h"
#include "services/store/RivoriServiceMessageListener.h"
#include "services/store/ShopItemManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Zazi::RivoriApp;

// Puts the first three input parts into the settings store as named containers, and only then
// loads the managers, which are reached as process-wide singletons. The products parsed from the
// fourth part are handed to the product manager as bare pointers, so the vector that owns them has
// to outlive every use of the catalogue. The shop is walked after each change of state: loaded,
// installed, installed again, container replaced. Grants are then judged by reading the player's
// balances before and after each one, and the singletons are destroyed at the end.
const char16_t* const kShopContainers[] = {u"ShopItems", u"helper", u"Goals"};
// Limits the products kept, not the lines read: a skipped line does not count towards it.
constexpr size_t kMaxProducts = 64;

void PutShopContainer(const std::string& part, const char16_t* name) {
    const std::u16string text = FuzzSupport::Latin1FromBytes(reinterpret_cast<const uint8_t*>(part.data()), part.size());
    JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(text.c_str(), name));
}

std::vector<std::unique_ptr<Zazi::IPSP::StoreProduct>> ReadProducts(const std::string& part) {
    std::vector<std::unique_ptr<Zazi::IPSP::StoreProduct>> products;
    std::istringstream lines(part);
    std::string line;
    while (products.size() < kMaxProducts && std::getline(lines, line)) {
        // For "3|Coins|$1.99" the bars are at 1 and 7, so the index is "3", the title is the 5
        // characters from 2, and the price is everything from 8, including any further bars. A
        // line with fewer than two bars is skipped.
        const size_t first = line.find('|');
        const size_t second = first == std::string::npos ? first : line.find('|', first + 1);
        if (second == std::string::npos) continue;
        // Text without leading digits gives 0, so "|a|b" becomes product 0. Repeated indexes are
        // kept as separate products.
        const int32_t index = static_cast<int32_t>(std::strtol(line.substr(0, first).c_str(), nullptr, 10));
        const std::string title = line.substr(first + 1, second - first - 1);
        const std::string price = line.substr(second + 1);
        products.push_back(std::make_unique<Zazi::IPSP::StoreProduct>(nullptr, title.c_str(), index, "", "sku", 0.0, price.c_str(), price.c_str()));
    }
    return products;
}

void WalkItems(const ShopItemManager* shop) {
    for (const auto& item : shop->GetAllItems()) {
        (void)item->GetPriceText();
        (void)item->GetProductIdText();
        // Runs from -1 up to and including the count, so the lookup is also asked for indexes just
        // outside a zero-based range.
        for (int32_t slot = -1; slot <= kShopPrizeSlotCount; ++slot) (void)item->GetPrizeSlot(slot);
        (void)item->FindPrizeByType(kShopPrizeNone);
    }
    for (int32_t category = -1; category <= kShopCategoryCount; ++category) {
        // The count is asked for out-of-range categories too. With a count of 0 the loop still
        // asks for items -1 and 0.
        for (int32_t i = -1; i <= shop->GetCategoryItemCount(category); ++i) (void)shop->GetCategoryItem(category, i);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    FuzzSupport::UseScratchHomeAndMessageServer();
    const std::vector<std::string> parts = FuzzSupport::SplitParts(data, size, 4);
    // The bound of 3 keeps the product part from indexing past the container names. An input with
    // two parts adds only "ShopItems" and "helper".
    for (size_t i = 0; i < parts.size() && i < 3; ++i) PutShopContainer(parts[i], kShopContainers[i]);
    NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile();
    player->EnsurePlayerData();
    FervoHelperManager::GetInstance()->Load();

    ShopItemManager* shop = ShopItemManager::GetInstance();
    shop->Load();
    WalkItems(shop);
    // A missing fourth part gives an empty string and so an empty product list; the installs and
    // walks still run.
    const auto products = ReadProducts(parts.size() > 3 ? parts[3] : std::string());
    Zazi::IPSP::StoreProductList list;
    for (const auto& product : products) list.push_back(product.get());
    // A refresh replaces the products the items found the first time.
    ProductManager::GetInstance()->InstallCatalogue(&list);
    WalkItems(shop);
    ProductManager::GetInstance()->InstallCatalogue(&list);
    WalkItems(shop);
    // The cast only satisfies the non-const payload parameter; a receiver must not write to the
    // literal.
    Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(ShopItemManager::kMsgContainerReplaced, const_cast<char*>("ShopItems"));
    WalkItems(shop);

    RivoriServiceMessageListener listener;
    listener.Register();
    struct Balances {
        int64_t mCoins, mSpins, mEnergy;
    };
    // Captures the player pointer, not the amounts, so each call reads the current balances. It
    // must not be called once the user profile is destroyed.
    auto balances = [player] { return Balances{player->CoinCount(), player->GetSpins(), player->GetPlayerDataEnergy()}; };
    using Kind = Zazi::Json::OutsideAmount::Kind;
    for (const auto& product : products) {
        // A purchase grants each of its prizes, each within its kind's ceiling; none takes away.
        const Balances before = balances();
        Zazi::IPSP::StoreProductReceiptBase receipt(product->GetProductIndex(), "", "receipt");
        Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(RivoriServiceMessageListener::kMsgPurchaseCompleted, &receipt);
        (void)listener.GrantPurchasedPrizes(product->GetProductIndex(), true);
        const Balances after = balances();
        // Both the message and the direct grant fall between the two readings, and a product can
        // carry several prizes, so one prize's ceiling would be too tight here.
        FuzzSupport::CheckGrant(before.mCoins, after.mCoins, INT64_MAX);
        FuzzSupport::CheckGrant(before.mSpins, after.mSpins, INT64_MAX);
        FuzzSupport::CheckGrant(before.mEnergy, after.mEnergy, INT64_MAX);
    }
    listener.Unregister();

    PrizeManager::GetInstance()->LoadGoalPrizes();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    Zazi::Json::JsonDomArray* bonus = store->GetArray(u"Goals.bonusPrizes", nullptr, true);
    const int32_t count = Zazi::GameFoundation::JsonUtil::GetArraySize(bonus);
    for (int32_t i = 0; i < count && i < 256; ++i) {
        // A new object for each element, so no field read from one prize carries over to the next.
        BonusBoardPrize prize;
        prize.Read(Zazi::GameFoundation::JsonUtil::GetArrayElement(bonus, i));
        const Balances before = balances();
        (void)prize.Grant();
        const Balances after = balances();
        // Exactly one prize lies between these readings, so the rise can be held to the ceiling
        // for its kind.
        FuzzSupport::CheckGrant(before.mCoins, after.mCoins, Zazi::Json::OutsideAmount::Ceiling(Kind::kCoins));
        FuzzSupport::CheckGrant(before.mSpins, after.mSpins, Zazi::Json::OutsideAmount::Ceiling(Kind::kSpins));
        FuzzSupport::CheckGrant(before.mEnergy, after.mEnergy, Zazi::Json::OutsideAmount::Ceiling(Kind::kEnergy));
    }

    // A fuzzing process runs many inputs in turn, so singleton state left here would leak into the
    // next one.
    PrizeManager::DestroyInstance();
    ShopItemManager::DestroyInstance();
    ProductManager::DestroyInstance();
    FervoHelperManager::DestroyInstance();
    PlayerWalletCounters::DestroyInstance();
    UserProfile::DestroyInstance();
    JsonSettingsStore::DestroyInstance();
    return 0;
}
