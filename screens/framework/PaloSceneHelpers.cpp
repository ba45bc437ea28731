/*
 * Turns plain values into the texts, nodes and actions that screens need, and holds a few hooks
 * for the framework around them. The functions mostly stand alone and read shared services such as
 * the string manager, the sprite frame cache and the settings store at the time of the call. The
 * number texts all pass through FormatNumberWithSeparator, and the action builders bind an action
 * to a target so that another node can run it. The under-age lock is the longest path: it reads
 * the settings, then the button's custom property, and finally changes the button. The purchase
 * starter is the one value kept here between calls.
 */
#include "screens/framework/PaloSceneHelpers.h"

#include "app/AppUtilities.h"
#include "data/strings/StringManager.h"
#include "palo/loader/CSLoader.h"
#include "palo/loader/ComExtensionData.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/EventDispatcher.h"
#include "palo/runtime/EventListener.h"
#include "palo/runtime/Touch.h"
#include "palo/scene/Camera.h"
#include "palo/scene/Animation.h"
#include "palo/scene/CompositeActions.h"
#include "palo/scene/PropertyActions.h"
#include "palo/scene/Sprite.h"
#include "palo/scene/SpriteFrame.h"
#include "palo/scene/SpriteFrameCache.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/LayoutComponent.h"
#include "palo/widgets/Text.h"
#include "profile/store/JsonSettingsStore.h"
#include "profile/player/StatsLinks.h"
#include "profile/player/TimeManager.h"
#include "profile/player/WebLinks.h"
#include "data/json/JsonUtil.h"
#include "runtime/Trace.h"
#include "screens/framework/FervoPopUpManager.h"
#include "screens/framework/LoadingTips.h"
#include "screens/framework/PaloView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Zazi::RivoriApp::PaloSceneHelpers {

namespace {

// Falls back to the id when there is no string manager; for the separator that would put the id's
// own text between the digit groups.
kelvstl::string LocalText(const char* id) {
    const StringPackager::StringManager* strings = StringPackager::StringManager::GetInstance();
    return strings ? strings->GetString(id) : kelvstl::string(id);
}

// The device clock as the tips count it: its low 32 bits, signed.
int32_t TipClock() { return static_cast<int32_t>(static_cast<uint32_t>(TimeManager::GetDeviceTimeSeconds())); }

// The tip of the list the clock's second picks; none for seconds whose low 32 bits read negative.
template <size_t Count>
kelvstl::string TipOf(const char* const (&tips)[Count]) {
    // The remainder takes the sign of the clock. With 5 tips, 12 picks index 2, while -7 gives -2
    // and so an empty text; without the test below that would read in front of the array. A
    // negative multiple such as -10 gives 0 and the first tip.
    const int32_t index = TipClock() % static_cast<int32_t>(Count);
    return index < 0 ? kelvstl::string() : kelvstl::string(tips[index]);
}

// The tip ids end in 1 to this number, so raising it needs a string for each new number.
constexpr int32_t kWrapTipCount = 5;

constexpr float kDegreesPerRadian = 57.29578f;

// The step through int cuts the fraction and makes values outside a byte wrap instead of being
// undefined: 127.9 gives 127, but 300 gives 44. Callers pass 0 to 255, not 0 to 1.
uint8_t OpacityByte(float opacity) { return static_cast<uint8_t>(static_cast<int>(opacity)); }

} // namespace

void LoadPlayerPicture(palo2d::ui::ImageView* image, const kelvstl::string& picture) {
    if (!image) return;
    // The empty test comes first because picture[0] is read next. A full path is settled without a
    // frame look-up, and an empty name goes down the sheet route.
    const bool file = !picture.empty() && (picture[0] == '/' || !HasSpriteFrame(picture, ""));
    image->loadTexture(picture, file ? palo2d::ui::Widget::TextureResType::LOCAL : palo2d::ui::Widget::TextureResType::PLIST);
}

// ---- Texts and numbers ------------------------------------------------------------------------

kelvstl::string FormatNumberWithSeparator(int32_t value, int useSeparator) {
    if (useSeparator != 1) {
        kelvstl::string text;
        text.sprintf("%d", value);
        return text;
    }
    // The outer function is named with its namespace because the one being defined hides it. With
    // a comma as separator, 1234567 becomes "1,234,567".
    return RivoriApp::FormatNumberWithSeparator(value, LocalText("STRID_CORE_GENERIC_SEPARATOR"));
}

// The plus is added without a look at the sign, so this is for amounts of zero and above.
kelvstl::string FormatSignedAmount(int32_t value) { return "+" + FormatNumberWithSeparator(value, 1); }

kelvstl::string FormatMultiplier(int32_t value) { return "X" + FormatNumberWithSeparator(value, 1); }

// ---- Tips -------------------------------------------------------------------------------------

kelvstl::string GetLoadingTip() { return TipOf(LoadingTips::kGameTips); }

kelvstl::string GetBattleLoadingTip() { return TipOf(LoadingTips::kBattleTips); }

kelvstl::string GetDailyChallengeWrapTip() {
    // Gives a string id, not the text: a random number of 12 leaves 2, and the id ends in 3. The
    // number has one digit, so the separator never enters the id.
    return kelvstl::string("STRID_CORE_DAILYCHALLENGE_WRAPSCREEN_TIP") + FormatNumberWithSeparator(std::rand() % kWrapTipCount + 1, 1);
}

kelvstl::string GetDownloadFunMessage() { return TipOf(LoadingTips::kDownloadFunMessages); }

// ---- Scene-graph utilities --------------------------------------------------------------------

void RefreshNodeLayout(palo2d::Node* node) {
    if (palo2d::ui::LayoutComponent* layout = node ? palo2d::ui::LayoutComponent::bindToNode(node) : nullptr) layout->refreshLayout();
}

// The size is set after the file is built, and no layout refresh is run here; RefreshNodeLayout is
// a separate step. The node comes back without a parent being set here.
palo2d::Node* CreateNodeForView(const kelvstl::string& fileName, PaloView* view, const palo2d::Size& size) {
    if (!view) return nullptr;
    palo2d::Node* node = view->BuildSceneFile(fileName);
    if (node) node->setContentSize(size);
    return node;
}

palo2d::Size GetVisibleSize() {
    palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::peekInstance();
    return director ? director->getVisibleSize() : palo2d::Size();
}

palo2d::Vec2 GetNodeScreenPosition(palo2d::Node* node) {
    if (!node) return palo2d::Vec2();
    palo2d::Node* parent = node->getParent();
    // A node's position is counted in its parent's space, so the parent converts it. Under an
    // unscaled, unrotated parent with its origin at (100, 50), a child at (10, 20) gives (110,
    // 70). A root's position is returned as it is.
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

palo2d::Node* CreateEmptyChild(palo2d::Node* parent) {
    palo2d::Node* node = palo2d::Node::create();
    if (!node) return nullptr;
    node->setPosition(palo2d::Vec2(0.0f, 0.0f));
    if (parent) parent->addChild(node);
    return node;
}

palo2d::ui::ImageView* CreateImageView(palo2d::Node* parent, const kelvstl::string& frameName, const palo2d::Vec2& anchor,
                                       const palo2d::Vec2& position, float opacity) {
    palo2d::ui::ImageView* image = palo2d::ui::ImageView::create();
    if (!image) return nullptr;
    // The picture must be a frame of a loaded sheet; a loose file is not looked for here.
    image->loadTexture(frameName, palo2d::ui::Widget::TextureResType::PLIST);
    image->setAnchorPoint(anchor);
    image->setPosition(position);
    image->setOpacity(OpacityByte(opacity));
    if (parent) parent->addChild(image);
    return image;
}

palo2d::Action* CreateFrameAnimation(palo2d::Node* parent, const kelvstl::string& pattern, int32_t frameCount, float frameDelay,
                                     const palo2d::Vec2& anchor, const palo2d::Vec2&, float rotation, float opacity) {
    palo2d::SpriteFrameCache* cache = palo2d::SpriteFrameCache::getInstance();
    kelvstl::vector<palo2d::SpriteFrame*> frames;
    // The first frame is looked up even when frameCount is zero or negative. Together with the
    // early return this ensures that the list is not empty when its front is taken below.
    for (int32_t number = 1; number == 1 || number <= frameCount; ++number) {
        kelvstl::string name;
        // The pattern serves as the format itself, so it must hold exactly one integer
        // placeholder: "a_%d.png" with a count of 3 asks for a_1.png, a_2.png and a_3.png.
        name.sprintf(pattern.c_str(), number);
        palo2d::SpriteFrame* frame = cache->getSpriteFrameByName(name);
        if (number == 1 && !frame) return nullptr;
        // A missing later frame is left out: the animation cannot show a frame that is not there.
        if (frame) frames.push_back(frame);
    }
    palo2d::Sprite* sprite = palo2d::Sprite::createWithSpriteFrame(frames.front());
    if (!sprite) return nullptr;
    sprite->setVisible(true);
    sprite->setAnchorPoint(anchor);
    sprite->setOpacity(OpacityByte(opacity));
    // The second point argument has no name and no effect: the sprite stands at its parent's
    // origin, so it is placed by placing the parent, for instance a node from CreateEmptyChild.
    sprite->setPosition(palo2d::Vec2(0.0f, 0.0f));
    sprite->setBlendFunc(palo2d::BlendFunc{0x302, 1});
    sprite->setRotation(rotation);
    if (parent) parent->addChild(sprite);
    // A left-out frame shortens the animation instead of leaving a pause: 5 numbers with one
    // missing at a delay of 0.1 play 4 frames in 0.4 seconds.
    palo2d::Animation* animation = palo2d::Animation::createWithSpriteFrames(frames, frameDelay, 1);
    palo2d::Animate* animate = animation ? palo2d::Animate::create(animation) : nullptr;
    return animate ? palo2d::TargetedAction::create(sprite, animate) : nullptr;
}

// The wrapper makes the move act on target whichever node runs it, so steps for different nodes
// can go into one sequence. The fade and scale builders below work the same way, and all of them
// hand target on unchecked.
palo2d::FiniteTimeAction* MoveToAction(palo2d::Node* target, float duration, const palo2d::Vec2& point) {
    return palo2d::TargetedAction::create(target, palo2d::MoveTo::create(duration, point));
}

palo2d::FiniteTimeAction* FadeInAction(palo2d::Node* target, float duration) {
    return palo2d::TargetedAction::create(target, palo2d::FadeIn::create(duration));
}

palo2d::FiniteTimeAction* FadeOutAction(palo2d::Node* target, float duration) {
    return palo2d::TargetedAction::create(target, palo2d::FadeOut::create(duration));
}

palo2d::FiniteTimeAction* FadeToAction(palo2d::Node* target, float duration, uint8_t opacity) {
    return palo2d::TargetedAction::create(target, palo2d::FadeTo::create(duration, opacity));
}

palo2d::FiniteTimeAction* ScaleToAction(palo2d::Node* target, float duration, float scaleX, float scaleY) {
    return palo2d::TargetedAction::create(target, palo2d::ScaleTo::create(duration, scaleX, scaleY));
}

// A direction straight to the right gives no rotation, so the node's picture has to point right
// when unrotated.
void RotateTowards(palo2d::Node* node, const palo2d::Vec2& from, const palo2d::Vec2& to) {
    if (node) node->setRotation(AngleBetween(from, to));
}

float AngleBetween(const palo2d::Vec2& from, const palo2d::Vec2& to) {
    // atan2 counts counter-clockwise and the engine clockwise, hence the minus. From (0, 0)
    // straight up to (0, 10) gives -90, and down-right to (10, -10) gives 45. Equal points give
    // zero.
    return -(std::atan2(to.y - from.y, to.x - from.x) * kDegreesPerRadian);
}

kelvstl::string GetTournamentIconPath(const kelvstl::string& iconName, int holiday) {
    const kelvstl::string path = (holiday == 1 ? kelvstl::string("HolidayTournament_Menu/") : kelvstl::string("Common/")) + iconName;
    // The icon is used only if its frame is loaded at this moment. Otherwise the common check icon
    // is returned for both kinds of tournament, without a test that its own frame is loaded.
    if (palo2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(path)) return path;
    return kelvstl::string("Common/") + "Tournament_IconCheck.png";
}

bool HasSpriteFrame(const kelvstl::string& name, const kelvstl::string& folder) {
    // The folder is joined as it stands, so it must bring its own slash, as in "Common/"; with an
    // empty folder the name has to be the full frame name.
    return palo2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(folder + name) != nullptr;
}

// ---- Framework hooks --------------------------------------------------------------------------

namespace {

// A locked button takes no touches, and a press on a button that answers nothing reads as a
// fault: a press on it (the button shown, in a scene shown) says why it is locked instead.
void SayWhyWhenPressed(palo2d::ui::Button* button) {
    palo2d::EventDispatcher* dispatcher = button->getEventDispatcher();
    auto* listener = dispatcher ? palo2d::EventListenerTouchOneByOne::create() : nullptr;
    if (!listener) return;
    // A touch claimed by onTouchBegan goes no further, so a press on the locked button does not
    // also reach what lies behind it.
    listener->setSwallowTouches(true);
    const auto pressed = [button](palo2d::Touch* touch) {
        // isVisible tells only a node's own flag, so the whole chain of parents is checked;
        // otherwise a button inside a hidden panel would still answer.
        for (palo2d::Node* node = button; node; node = node->getParent()) {
            if (!node->isVisible()) return false;
        }
        return touch && button->hitTest(touch->getLocation(), palo2d::Camera::getVisitingCamera(), nullptr);
    };
    listener->onTouchBegan = [pressed](palo2d::Touch* touch, palo2d::Event*) { return pressed(touch); };
    // The place is tested again on release, so a finger that slides off the button before lifting
    // opens no message.
    listener->onTouchEnded = [pressed](palo2d::Touch* touch, palo2d::Event*) {
        if (pressed(touch)) FervoPopUpManager::ShowGenericError("STRID_CORE_LOGIN_SOCIAL", "STRID_CORE_FACEBOOK_UNDER13");
    };
    // The callbacks hold the button as a raw pointer, so the listener must not outlive it.
    // Registering it by the button's place in the scene graph ties it to that node.
    dispatcher->addEventListenerWithSceneGraphPriority(listener, button);
}

} // namespace

void ApplyUnderAgeSocialLock(palo2d::Node* node) {
    // Every node of every scene file passes here: the cheap test of the node's class comes
    // before the look-ups in the data store.
    auto* button = dynamic_cast<palo2d::ui::Button*>(node);
    if (!button) return;
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    // True is the value that stands if the look-up writes none. The lock needs both settings to be
    // true, so either one alone can turn it off.
    bool killSwitch = true;
    store->TryGetBool(u"Killswitches.LockFbForUnderAgeUsers", killSwitch);
    if (!killSwitch || !store->GetBool(u"DeviceSettings.LockFbForUnderageUsers")) return;
    auto* extension = dynamic_cast<palostudio::ComExtensionData*>(button->getComponent(palostudio::ComExtensionData::componentName()));
    if (!extension) return;
    const kelvstl::string property = extension->getCustomProperty();
    if (property == "social") {
        if (palo2d::Node* lock = palo2d::CSLoader::createNode("Common/Layer_FBLock.csb")) {
            button->addChild(lock);
            const palo2d::Size buttonSize = button->getContentSize();
            const float lockHeight = lock->getContentSize().height;
            // Scales the lock to the button's height, keeping its proportions: a lock 40 high on a
            // button 80 high is doubled. A lock without height keeps its scale, which avoids a
            // division by zero.
            if (lockHeight > 0.0f) lock->setScale(buttonSize.height / lockHeight);
            // The lock stands at the button's right end and the caption keeps the room left of
            // it, shrunk where it would not fit: a lock over the middle hid the caption.
            const float lockWidth = lock->getContentSize().width * lock->getScaleX();
            // For a button 300 wide and a doubled lock of width 40, lockWidth is 80 and lockLeft
            // 220. A lock wider than the button starts at the left edge.
            const float lockLeft = std::max(0.0f, buttonSize.width - lockWidth);
            // A position places the anchor point, so the anchor's share of the width is added to
            // bring the lock's left edge to lockLeft.
            lock->setPosition(palo2d::Vec2(lockLeft + lock->getAnchorPoint().x * lockWidth, 0.0f));
            constexpr float kGap = 4.0f;
            // Leaves a gap on both sides of the caption: a lockLeft of 220 gives a room of 212.
            const float room = lockLeft - 2.0f * kGap;
            for (palo2d::Node* child : button->getChildren()) {
                auto* caption = dynamic_cast<palo2d::ui::Text*>(child);
                if (!caption || room <= 0.0f) continue;
                const float width = caption->getContentSize().width * caption->getScaleX();
                // In a room of 212 a caption 265 wide at scale 1 is set to 0.8. Captions that fit
                // are not enlarged.
                if (width > room && width > 0.0f) caption->setScale(caption->getScaleX() * room / width);
                const float shown = caption->getContentSize().width * caption->getScaleX();
                // Centres the caption in the room, measured after the scaling. With a room of 212
                // and an anchor in the middle, captions 212 and 100 wide both stand at 110.
                caption->setPositionX(kGap + (room - shown) * 0.5f + caption->getAnchorPoint().x * shown);
            }
        }
        // These steps lie outside the lock picture's test, so the button is locked even when the
        // picture cannot be built. The listener added last is separate from the button's own touch
        // handling, which is switched off here.
        button->setEnabled(false);
        button->setTouchEnabled(false);
        button->setLocked(true);
        SayWhyWhenPressed(button);
    } else if (property == "socialNotVisible") {
        button->setVisible(false);
        button->setMayShow(false);
    }
}

kelvstl::string HttpsHostOf(const kelvstl::string& address) { return WebLinks::HttpsHostOf(address); }

kelvstl::vector<kelvstl::string> GetAllowedLinkHosts() { return WebLinks::GetAllowedLinkHosts(); }

bool OpenWebAddress(const kelvstl::string& address) { return WebLinks::OpenAllowedWebAddress(address); }

namespace {
void (*sPurchaseInterfaceStarter)() = nullptr;
} // namespace

// A new starter replaces the earlier one, and null removes it.
void SetPurchaseInterfaceStarter(void (*start)()) { sPurchaseInterfaceStarter = start; }

void StartPurchaseInterface() {
    // The starter runs on every call, so one that must run only once has to see to that itself.
    if (sPurchaseInterfaceStarter) sPurchaseInterfaceStarter();
}

} // namespace Zazi::RivoriApp::PaloSceneHelpers
