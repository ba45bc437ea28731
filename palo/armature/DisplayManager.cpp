/*
 * Builds the things a bone can show and switches between them. DisplayManager keeps a list of
 * entries made from the bone's display data, and DisplayFactory fills each with a node and, for
 * sprites with contours, a collider. Choosing an index makes one entry current and its node the
 * render node; updateDisplay then moves that node and its collider with the bone. The manager
 * holds its own reference to the render node, so the node can outlast the list it came from. init
 * has to run first, because it stores the bone the other steps use.
 */
#include "palo/armature/DisplayManager.h"

#include "palo/armature/Armature.h"
#include "palo/armature/ArmatureData.h"
#include "palo/armature/ArmatureDataManager.h"
#include "palo/armature/Bone.h"
#include "palo/armature/ColliderDetector.h"
#include "palo/armature/Skin.h"
#include "palo/armature/TransformHelper.h"
#include "palo/runtime/AffineTransform.h"
#include "palo/scene/ParticleSystemQuad.h"
#include "palo/scene/UtilMath.h"

#include <new>

namespace palostudio {

// Gives null when allocation or init fails. The result is autoreleased, so a caller that keeps it
// must retain it.
DecorativeDisplay* DecorativeDisplay::create() {
    DecorativeDisplay* display = new (std::nothrow) DecorativeDisplay();
    if (display == nullptr) return nullptr;
    if (!display->init()) {
        delete display;
        return nullptr;
    }
    display->autorelease();
    return display;
}

DecorativeDisplay::~DecorativeDisplay() {
    if (mDisplay != nullptr) mDisplay->release();
    if (mDisplayData != nullptr) mDisplayData->release();
    if (mColliderDetector != nullptr) mColliderDetector->release();
}

namespace {
template <typename T>
void exchangeRetained(T*& slot, T* value) {
    if (slot == value) return;
    if (value != nullptr) value->retain();
    if (slot != nullptr) slot->release();
    slot = value;
}
} // namespace

void DecorativeDisplay::setDisplay(palo2d::Node* display) { exchangeRetained(mDisplay, display); }
void DecorativeDisplay::setDisplayData(DisplayData* data) { exchangeRetained(mDisplayData, data); }
void DecorativeDisplay::setColliderDetector(ColliderDetector* detector) {
    exchangeRetained(mColliderDetector, detector);
}

DisplayManager::~DisplayManager() {
    // Releasing the entries first is fine for the render node, which is held by a separate
    // reference.
    clearList();
    if (mDisplayRenderNode != nullptr) {
        mDisplayRenderNode->removeFromParentAndCleanup(true);
        mDisplayRenderNode->release();
        mDisplayRenderNode = nullptr;
    }
}

bool DisplayManager::init(Bone* bone) {
    // The bone is stored without a retain and must not be null, since the next line calls it.
    mBone = bone;
    initDisplayList(bone->getBoneData());
    return true;
}

void DisplayManager::clearList() {
    for (DecorativeDisplay* display : mDecoDisplayList) display->release();
    mDecoDisplayList.clear();
}

void DisplayManager::initDisplayList(BoneData* boneData) {
    // The shown entry goes with the list it belongs to; its node stays shown until the next switch.
    if (mCurrentDecoDisplay != nullptr) {
        // This has to happen before clearList, which can free the entry and its detector.
        if (mCurrentDecoDisplay->getColliderDetector() != nullptr) mCurrentDecoDisplay->getColliderDetector()->setActive(false);
        mCurrentDecoDisplay = nullptr;
    }
    clearList();
    if (boneData == nullptr) return;
    for (DisplayData* data : boneData->getDisplays()) {
        DecorativeDisplay* display = DecorativeDisplay::create();
        if (display == nullptr) continue;
        // Set before createDisplay, which reads the display type from this data without a null
        // check.
        display->setDisplayData(data);
        DisplayFactory::createDisplay(mBone, display);
        // The list's own reference; clearList gives it back.
        display->retain();
        mDecoDisplayList.push_back(display);
    }
}

DecorativeDisplay* DisplayManager::getDecorativeDisplayByIndex(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= mDecoDisplayList.size()) return nullptr;
    return mDecoDisplayList[static_cast<size_t>(index)];
}

void DisplayManager::changeDisplayWithIndex(int32_t index, bool force) {
    // Recorded even when the index turns out unchanged and the method returns early.
    mForceChangeDisplay = force;
    // An index past the end means nothing is shown: with two displays, 5 becomes -1.
    if (index >= 0 && static_cast<size_t>(index) >= mDecoDisplayList.size()) index = -1;
    if (index == mDisplayIndex) return;
    mDisplayIndex = index;
    if (index >= 0) {
        setCurrentDecorativeDisplay(mDecoDisplayList[static_cast<size_t>(index)]);
    } else if (mDisplayRenderNode != nullptr) {
        mDisplayRenderNode->removeFromParentAndCleanup(true);
        setCurrentDecorativeDisplay(nullptr);
    }
}

// Swaps the shown entry: the old collider goes off before the new one goes on, and the old node is
// dropped before the new one is taken. Null leaves the bone with no node.
void DisplayManager::setCurrentDecorativeDisplay(DecorativeDisplay* display) {
    if (mCurrentDecoDisplay != nullptr && mCurrentDecoDisplay->getColliderDetector() != nullptr) {
        mCurrentDecoDisplay->getColliderDetector()->setActive(false);
    }
    mCurrentDecoDisplay = display;
    if (display != nullptr && display->getColliderDetector() != nullptr) display->getColliderDetector()->setActive(true);
    palo2d::Node* node = display != nullptr ? display->getDisplay() : nullptr;

    if (mDisplayRenderNode != nullptr) {
        // Cleared before the new node is examined, so a nested armature taking over below sets the
        // link last.
        if (dynamic_cast<Armature*>(mDisplayRenderNode) != nullptr) mBone->setChildArmature(nullptr);
        mDisplayRenderNode->removeFromParentAndCleanup(true);
        // Gives back the reference taken when the node was shown. If the same node is shown again,
        // its entry still holds it until the retain below.
        mDisplayRenderNode->release();
    }
    mDisplayRenderNode = node;
    if (node == nullptr) {
        mDisplayType = kNoDisplay;
        return;
    }
    if (auto* armature = dynamic_cast<Armature*>(node)) {
        mBone->setChildArmature(armature);
        armature->setParentBone(mBone);
    } else if (auto* particles = dynamic_cast<palo2d::ParticleSystemQuad*>(node)) {
        // A particle display starts afresh each time it is shown.
        particles->resetSystem();
    }
    // The bone's colour and opacity may have changed while this node was not shown, so it takes
    // the current values now.
    node->setColor(mBone->getDisplayedColor());
    node->setOpacity(mBone->getDisplayedOpacity());
    node->retain();
    node->setVisible(mVisible);
    // updateDisplay picks its static_cast by this type, so it must match the node's real class.
    mDisplayType = display->getDisplayData() != nullptr ? display->getDisplayData()->displayType : kNoDisplay;
}

void DisplayManager::setVisible(bool visible) {
    // Kept also while nothing is shown, so the next shown node takes it.
    mVisible = visible;
    if (mDisplayRenderNode != nullptr) mDisplayRenderNode->setVisible(visible);
}

palo2d::Rect DisplayManager::getBoundingBox() const {
    if (mDisplayRenderNode == nullptr) return palo2d::Rect();
    return mDisplayRenderNode->getBoundingBox();
}

// Only sprite displays can be hit; nested armatures and particles give false, as does a hidden
// bone.
bool DisplayManager::containPoint(const palo2d::Vec2& point) {
    if (!mVisible || mDisplayIndex < 0 || mCurrentDecoDisplay == nullptr) return false;
    if (mCurrentDecoDisplay->getDisplayData() == nullptr ||
        mCurrentDecoDisplay->getDisplayData()->displayType != DisplayData::kSprite) {
        return false;
    }
    palo2d::Node* node = mCurrentDecoDisplay->getDisplay();
    if (node == nullptr) return false;
    // A child with tag 0 is tested in place of the node when there is one.
    palo2d::Node* sprite = node->getChildByTag(0);
    if (sprite == nullptr) sprite = node;
    palo2d::Vec2 inside;
    return isSpriteContainPoint(sprite, point, inside);
}

namespace DisplayFactory {

namespace {
kelvstl::string withoutExtension(const kelvstl::string& name) {
    // Cuts at the last dot only: "arm.left.png" becomes "arm.left", and a name without a dot is
    // returned whole.
    const size_t dot = name.rfind('.');
    if (dot == kelvstl::string::npos) return name;
    return kelvstl::string(name.data(), dot);
}

void initSpriteDisplay(Bone* bone, DecorativeDisplay* display, const kelvstl::string& displayName, Skin* skin) {
    TextureData* texture = ArmatureDataManager::getInstance()->getTextureData(withoutExtension(displayName));
    // Without texture data the skin keeps its anchor and gets no collider.
    if (texture == nullptr) return;
    skin->setAnchorPoint(palo2d::Vec2(texture->pivotX, texture->pivotY));
    if (texture->getContours().empty()) return;
    ColliderDetector* detector = ColliderDetector::create(bone);
    if (detector == nullptr) return;
    detector->addContourDataList(texture->getContours());
    display->setColliderDetector(detector);
}
} // namespace

void createSpriteDisplay(Bone* bone, DecorativeDisplay* display) {
    auto* data = dynamic_cast<SpriteDisplayData*>(display->getDisplayData());
    if (data == nullptr) return;
    const kelvstl::string name = withoutExtension(data->displayName);
    // The extension is stripped and ".png" put on, so "hand" and "hand.psd" both look up the frame
    // "hand.png". An empty name makes a skin with no frame.
    Skin* skin = name.empty() ? Skin::create() : Skin::createWithSpriteFrameName(name + ".png");
    display->setDisplay(skin);
    if (skin == nullptr) return;
    skin->setBone(bone);
    initSpriteDisplay(bone, display, data->displayName, skin);
    Armature* armature = bone->getArmature();
    if (armature != nullptr) {
        // From data version 0.3 on, the sprite's own skin data places it; older data, such as 0.2,
        // uses the bone's data instead.
        if (armature->getArmatureData() != nullptr && armature->getArmatureData()->dataVersion >= 0.3f) {
            skin->setSkinData(data->skinData);
        } else {
            skin->setSkinData(*bone->getBoneData());
        }
    }
}

void createDisplay(Bone* bone, DecorativeDisplay* display) {
    DisplayData* data = display->getDisplayData();
    switch (data->displayType) {
    case DisplayData::kSprite:
        createSpriteDisplay(bone, display);
        break;
    case DisplayData::kArmature:
        display->setDisplay(Armature::create(data->displayName, bone));
        break;
    case DisplayData::kParticle: {
        palo2d::ParticleSystemQuad* particles = palo2d::ParticleSystemQuad::create(data->displayName);
        if (particles == nullptr) break;
        particles->removeFromParentAndCleanup(true);
        particles->cleanup();
        // The armature becomes the parent through setParent, without the particles being added to
        // its children.
        if (bone->getArmature() != nullptr) particles->setParent(bone->getArmature());
        display->setDisplay(particles);
        break;
    }
    default:
        break;
    }
}

void updateDisplay(Bone* bone, float dt, bool changed) {
    DisplayManager* manager = bone->getDisplayManager();
    palo2d::Node* node = manager->getDisplayRenderNode();
    if (node == nullptr) return;
    switch (manager->getDisplayRenderNodeType()) {
    case DisplayData::kSprite:
        // A skin is recomputed only when the bone changed, while nested armatures and particles
        // are updated on each call because they also advance with dt.
        if (changed) static_cast<Skin*>(node)->updateArmatureTransform();
        break;
    case DisplayData::kArmature: {
        auto* armature = static_cast<Armature*>(node);
        armature->sortAllChildren();
        armature->update(dt);
        break;
    }
    case DisplayData::kParticle: {
        BaseData pose;
        // The bone's matrix is split into parts, and only position and scale are passed on;
        // rotation and skew are not applied to the particles.
        TransformHelper::matrixToNode(bone->getNodeToArmatureTransform(), pose);
        node->setPositionXY(pose.x, pose.y);
        node->setScaleX(pose.scaleX);
        node->setScaleY(pose.scaleY);
        node->update(dt);
        break;
    }
    default:
        node->setAdditionalTransform(bone->getNodeToArmatureTransform());
        break;
    }
    DecorativeDisplay* shown = manager->getCurrentDecorativeDisplay();
    if (changed && shown != nullptr && shown->getColliderDetector() != nullptr) {
        palo2d::Mat4 t = node->getNodeToParentTransform();
        // The collider is placed at the node's anchor point, not its corner, so the matrix's
        // translation is replaced. With no rotation or scale, a translation of (90, 45) and an
        // anchor at (10, 5) give (100, 50).
        const palo2d::Vec2 anchor = palo2d::PointApplyTransform(node->getAnchorPointInPoints(), t);
        t.m[12] = anchor.x;
        t.m[13] = anchor.y;
        Armature* armature = bone->getArmature();
        const palo2d::Mat4 armatureTransform = armature != nullptr ? armature->getNodeToParentTransform() : palo2d::Mat4();
        shown->getColliderDetector()->updateTransform(palo2d::TransformConcat(armatureTransform, t));
    }
}

} // namespace DisplayFactory

} // namespace palostudio
