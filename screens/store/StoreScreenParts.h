#pragma once
// What the store screens share: their game-server sends and subscriptions, the command layer's
// online flag, plain and string-id texts, the sale badge and the one checked way they reach into
// their scene files. A node or animation a screen needs and does not find is an asset miss
// ("<scene file>#<name>") and the screen goes on without it.
#include "palo/scene/Node.h"
#include "runtime/kelvstl/string.h"
#include "screens/framework/ScreenMessages.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

namespace Zazi::Messaging {
class IHandler;
}
namespace palo2d::ui {
class Text;
class ImageView;
} // namespace palo2d::ui
namespace palostudio::timeline {
class ActionTimeline;
}

namespace Zazi::RivoriApp {
class PaloView;
class ShopItemData;
} // namespace Zazi::RivoriApp

namespace Zazi::RivoriApp::StoreScreens {

// Store event codes of the telemetry's store actions.
enum StoreAction : int32_t {
    kEnterStore = 0,
    kExitStore = 2,
    kBuyFromStore = 3,
    kClickedBundleInfo = 4,
    kClosedBundleInfo = 5,
    kBuyFromInfo = 7,
    kNotEnoughCoins = 9,
    kNotEnoughEnergy = 10,
};

constexpr unsigned int kMsgBuyProduct = 518;
constexpr unsigned int kMsgRestoreAsked = 530;
constexpr unsigned int kMsgRestoreResultWanted = 532;
constexpr unsigned int kMsgRestoreFinishedWithItems = 533;
constexpr unsigned int kMsgRestoreFinishedEmpty = 534;
constexpr unsigned int kMsgProductGranted = 593;
constexpr unsigned int kMsgPricesLoaded = 622;
constexpr unsigned int kMsgCatalogFailed = 623;
constexpr unsigned int kMsgStoreSection = 960;
constexpr const char* kBundleInfoView = "Popup_StoreBundleInfo";
constexpr const char* kStoreView = "ShopView";

void ReportMiss(const char* sceneFile, const char* part);

// The first node of the root's subtree with the name, when it is of the type; else null, reported.
template <typename T>
T* Find(palo2d::Node* root, const char* name, const char* sceneFile) {
    T* found = root ? dynamic_cast<T*>(root->getChildByName(name)) : nullptr;
    if (!found) ReportMiss(sceneFile, name);
    return found;
}

// Plays the named animation once on the node; false (nothing played, nothing reported) when the
// timeline lacks it, as the layouts may leave out the looks they do not need.
bool PlayNamed(palo2d::Node* node, palostudio::timeline::ActionTimeline* timeline, const kelvstl::string& name);

// A text shown as it stands (a name, a number, a price); null: nothing.
void SetRawText(palo2d::ui::Text* text, const kelvstl::string& value);
// A string id the text widget shows in the current language; null: nothing.
void SetTextId(palo2d::ui::Text* text, const kelvstl::string& id);
// The sprite frame of that name into the image, when the frame is loaded; else a miss.
void ShowFrame(palo2d::ui::ImageView* image, const kelvstl::string& frame);
// The decimal digits with the current language's group separator every three digits.
kelvstl::string Grouped(int32_t value);
// "x<n>", the count grouped as Grouped writes it.
kelvstl::string Times(int32_t value);

// The look of a pack card for its sale (0 none, 1 price, 2 bonus) and its deal line: the
// animation "animation_<kind>[Normal|OnlyDeal|PriceSale|PriceSaleAndDeal|BonusSale|BonusSaleAndDeal]"
// and the badge's template id (FormatSaleBadge's; null: the badge is left alone).
struct PackLook {
    kelvstl::string mAnimation;
    const char* mBadgeWord = nullptr;
};
PackLook ChoosePackLook(int32_t onSale, bool dealt, const char* kind = "");

// The game server's messages, shared by the screens.
using ScreenMessages::Post;
using ScreenMessages::PlaySound;
using ScreenMessages::PostViewChange;
using ScreenMessages::Send;
using ScreenMessages::Subscribe;
using ScreenMessages::Unsubscribe;
using ScreenMessages::IsSubscribed;
bool IsOnline();
// The store can be reached: online, or selling through the local sandbox of this machine.
bool StoreReachable();
void LogStoreEvent(int32_t action, const kelvstl::string& detail);
// A node tree of the scene file owned by the view (its widgets loaded), sized; null, reported,
// when the file does not load.
palo2d::Node* BuildForView(const char* sceneFile, PaloView* view, const palo2d::Size& size);
// The cards of a holder panel in child order (other children skipped), every child held until
// the walk ends, as filling a card may reorder or drop the holder's children.
template <typename Card>
class HolderCards {
public:
    explicit HolderCards(palo2d::Node* holder) {
        if (!holder) return;
        for (palo2d::Node* child : holder->getChildren()) {
            child->retain();
            mChildren.push_back(child);
        }
    }
    ~HolderCards() {
        for (palo2d::Node* child : mChildren) child->release();
    }
    HolderCards(const HolderCards&) = delete;
    HolderCards& operator=(const HolderCards&) = delete;
    std::vector<Card*> Cards() const {
        std::vector<Card*> cards;
        for (palo2d::Node* child : mChildren)
            if (auto* card = dynamic_cast<Card*>(child)) cards.push_back(card);
        return cards;
    }

private:
    std::vector<palo2d::Node*> mChildren;
};

// Sends 518 for the item's product index.
void BuyProduct(const ShopItemData& item);

} // namespace Zazi::RivoriApp::StoreScreens
