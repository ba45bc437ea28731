/*
 * Builds the store's catalogue from the parsed "ShopItems.products" elements and answers lookups
 * over it. Load empties the lists and hands each element to AddItem, which files the same shared
 * record in up to three lists: all items, offered items and its category. Lookups walk those lists
 * in catalogue order and hand out shared references. The constructor subscribes to the container
 * message, and HandleMessage turns a matching one into a full reload, so list positions hold only
 * until the next Load.
 */
#include "services/store/ShopItemManager.h"

#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "game/powerups/FervoHelper.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "runtime/StringFunctions.h"

#include <cstring>

namespace Zazi::RivoriApp {

namespace {

bool ShopNamesEqualIgnoringCase(const kelvstl::string& a, const kelvstl::string& b) {
    return a.size() == b.size() && StdC::Stricmp(a.c_str(), b.c_str()) == 0;
}

} // namespace

ShopItemManager::ShopItemManager() {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->AddHandler(this, kMsgContainerReplaced, false, 0);
}

// The handler goes first, so that no message can start a reload while the lists are being torn
// down.
ShopItemManager::~ShopItemManager() {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->RemoveHandler(this, kMsgContainerReplaced);
    Clear();
}

void ShopItemManager::Clear() {
    mAllItems.clear();
    mAvailableItems.clear();
    for (ItemList& list : mCategories) list.clear();
}

// Clearing comes before the store is asked, so a missing store or array leaves an empty catalogue,
// not the previous one.
void ShopItemManager::Load() {
    Clear();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    Json::JsonDomArray* products = store ? store->GetArray(u"ShopItems.products", nullptr, true) : nullptr;
    if (!products) return;
    for (Json::JsonDomNode* element : products->mElements) AddItem(element);
}

void ShopItemManager::AddItem(Json::JsonDomNode* element) {
    std::shared_ptr<ShopItemData> item = ShopItemData::Create(element, -1);
    // Filed before the availability test: a lookup with allItems set also finds records not
    // offered in this build.
    mAllItems.push_back(item);
    if (!item->IsAvailable()) return;
    mAvailableItems.push_back(item);
    const int32_t category = item->GetCategory();
    // An offered item whose category is outside 0..8 stays findable by name but appears in no
    // section.
    if (category >= 0 && category < kShopCategoryCount) mCategories[static_cast<size_t>(category)].push_back(item);
    if (item->GetOnSale() != 0) {
        // A second record is needed because the category is kept in the record. An offered item of
        // category 2 on sale adds two entries to mAllItems, the original first, and one each to
        // mAvailableItems, list 2 and list 8.
        std::shared_ptr<ShopItemData> copy = ShopItemData::Create(element, kShopCategorySale);
        mCategories[kShopCategorySale].push_back(copy);
        mAllItems.push_back(copy);
    }
}

int32_t ShopItemManager::GetCategoryItemCount(int32_t category) const {
    if (category < 0 || category >= kShopCategoryCount) return 0;
    return static_cast<int32_t>(mCategories[static_cast<size_t>(category)].size());
}

std::shared_ptr<ShopItemData> ShopItemManager::GetCategoryItem(int32_t category, int32_t index) const {
    // An invalid category counts 0 items, so this one test refuses it along with a bad index,
    // before either is cast to size_t.
    if (index < 0 || index >= GetCategoryItemCount(category)) return nullptr;
    return mCategories[static_cast<size_t>(category)][static_cast<size_t>(index)];
}

std::shared_ptr<ShopItemData> ShopItemManager::FindItemByName(const kelvstl::string& name, bool allItems) const {
    for (const std::shared_ptr<ShopItemData>& item : allItems ? mAllItems : mAvailableItems)
        if (ShopNamesEqualIgnoringCase(item->GetName(), name)) return item;
    return nullptr;
}

std::shared_ptr<ShopItemData> ShopItemManager::FindItemByHelperUid(int32_t uId, bool allItems) const {
    for (const std::shared_ptr<ShopItemData>& item : allItems ? mAllItems : mAvailableItems)
        if (item->GetHelper() && item->GetHelper()->GetUId() == uId) return item;
    return nullptr;
}

bool ShopItemManager::HandleMessage(unsigned int id, void* data) {
    if (id != kMsgContainerReplaced || !data) return false;
    if (std::strcmp(static_cast<const char*>(data), "ShopItems") != 0) return false;
    Load();
    return true;
}

} // namespace Zazi::RivoriApp
