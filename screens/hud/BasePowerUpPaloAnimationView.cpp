/*
 * Drives an effect layer over the board from a request message to the hand-back to its animator.
 * Init finds the engine, the helper definition and its params node, and attaches the layer hidden;
 * LoadParams then fills a slot for each registered name. HandleMessage takes a request whose kind
 * and type id match, starts the derived class's animation and registers for game time, after which
 * Update keeps the pause state in line with the engine's play mode. Finish undoes that start and
 * calls the animator last. Messages come from two servers but meet in one switch, so the ids in
 * both lists must stay distinct.
 */
#include "screens/hud/BasePowerUpPaloAnimationView.h"

#include "data/json/JsonDomNode.h"
#include "game/core/EngineMessages.h"
#include "game/core/FervoScore.h"
#include "game/core/RivoriCore.h"
#include "game/core/RivoriTimer.h"
#include "game/fervo/FervoEngine.h"
#include "game/powerups/FervoHelperManager.h"
#include "game/powerups/MatrixAnimatorBase.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/scene/Scene.h"
#include "palo/scene/SpriteFrameCache.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/IPaloViewLifeCycle.h"
#include "screens/framework/PaloSceneManager.h"

#include <cstring>

namespace Zazi::RivoriApp {

namespace {

Messaging::Server* EngineServer() { return RivoriCore::EngineMessaging::GetServer(); }
Messaging::Server* GameServer() { return GameFoundation::GameMessaging::GetServer(); }

constexpr uint32_t kEngineIds[] = {BasePowerUpPaloAnimationView::kMsgRequestView, BasePowerUpPaloAnimationView::kMsgReset,
                                   BasePowerUpPaloAnimationView::kMsgPauseButton, BasePowerUpPaloAnimationView::kMsgGameOver};
constexpr uint32_t kGameIds[] = {BasePowerUpPaloAnimationView::kGameMsgPauseRequest,
                                 BasePowerUpPaloAnimationView::kGameMsgGameQuit};

} // namespace

BasePowerUpPaloAnimationView::BasePowerUpPaloAnimationView() = default;

palo2d::Scene* BasePowerUpPaloAnimationView::OverBoardScene() {
    if (PaloSceneManager::HasInstance()) {
        if (palo2d::Scene* scene = PaloSceneManager::GetInstance()->GetRootScene()) return scene;
    }
    // Without the scene manager (tools, tests), the scene the director runs.
    palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::peekInstance();
    return director ? director->getRunningScene() : nullptr;
}

BasePowerUpPaloAnimationView::~BasePowerUpPaloAnimationView() {
    // Both servers were handed this object as a handler, so it must be taken off them before it
    // dies. Remove may have deleted the helper view already; it leaves null behind, which makes
    // the delete below harmless.
    SubscribeMessages(false);
    if (IsRegistered()) Unregister();
    delete mHelperView;
}

void BasePowerUpPaloAnimationView::SetSceneFiles(const kelvstl::string& sceneFile, const kelvstl::string& spriteSheet) {
    mSceneFileName = sceneFile;
    mSpriteSheetName = spriteSheet;
}

void BasePowerUpPaloAnimationView::SetHelperView(BaseHelperPaloView* helperView) {
    // Setting the view already held must change nothing: going on would delete it and then keep
    // the dead pointer.
    if (helperView == mHelperView) return;
    delete mHelperView;
    mHelperView = helperView;
}

void BasePowerUpPaloAnimationView::SetEngine(VududaDezor::FervoEngine* engine) {
    mEngine = engine;
    // Set even for a null engine, so an explicit null is kept and Init does not turn to the scene
    // manager.
    mEngineGiven = true;
}

// The steps depend on each other: the matrix comes from the engine, and the params node from the
// definition. LoadParams reads that params node, so running it before Init gives 0 for every
// registered name.
void BasePowerUpPaloAnimationView::Init() {
    if (mHelperView) {
        for (IPaloViewLifeCycle* node : mHelperView->mNodes) node->LoadMembers();
    }
    PaloSceneManager* scenes = PaloSceneManager::HasInstance() ? PaloSceneManager::GetInstance() : nullptr;
    if (!mEngineGiven && scenes) mEngine = scenes->GetGameEngine();
    mMatrix = mEngine ? mEngine->GetFervoMatrix() : nullptr;
    mHelperDefinition = FindHelperDefinition();
    mParamsNode = mHelperDefinition && JsonSettingsStore::GetInstance()
                      ? JsonSettingsStore::GetInstance()->FindNode(u"params", mHelperDefinition, true)
                      : nullptr;
    // A layer that already has a parent stays where it is, as a node can hang under one parent at
    // a time.
    if (palo2d::Scene* scene = OverBoardScene(); scene && !getParent()) scene->addChild(this);
    setVisible(false);
}

Json::JsonDomNode* BasePowerUpPaloAnimationView::FindHelperDefinition() const {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    if (!store) return nullptr;
    Json::JsonDomArray* helpers = store->GetArray(u"helper.helpers", nullptr, true);
    if (!helpers) return nullptr;
    FervoHelperManager* helperManager = FervoHelperManager::GetInstance();
    // The two getters are not const in the interface, hence the casts. They are virtual calls to
    // the derived class, so this lookup cannot serve a constructor of this base.
    const int32_t kind = const_cast<BasePowerUpPaloAnimationView*>(this)->GetHelperKind();
    const int32_t typeId = const_cast<BasePowerUpPaloAnimationView*>(this)->GetTypeId();
    for (Json::JsonDomNode* entry : helpers->mElements) {
        // Inactive helpers are passed over before their fields are read, so an active entry
        // further down with the same type and id can still be the match.
        if (!entry || (helperManager && !helperManager->IsHelperActive(entry))) continue;
        int32_t type = -1;
        int32_t id = -1;
        // An entry without a readable type and id is skipped rather than compared with the -1
        // defaults. The first full match wins: for kind 2 and id 3, the first active entry with
        // type 2 and typeId 3.
        if (!store->ReadField(u"type", INT32_MIN, INT32_MAX, type, entry) || !store->ReadGain(u"typeId", Zazi::Json::OutsideAmount::Kind::kId, id, entry)) continue;
        if (type == kind && id == typeId) return entry;
    }
    return nullptr;
}

void BasePowerUpPaloAnimationView::Show() {
    setVisible(true);
    if (mHelperView) {
        for (IPaloViewLifeCycle* node : mHelperView->mNodes) node->OnViewShown();
    }
}

void BasePowerUpPaloAnimationView::Hide() {
    setVisible(false);
    if (mHelperView) {
        for (IPaloViewLifeCycle* node : mHelperView->mNodes) node->OnViewHidden();
    }
}

void BasePowerUpPaloAnimationView::Remove() {
    if (mHelperView) {
        // The nodes hear of the unload while the list still exists. They are not owned, so
        // clearing the list drops the pointers without destroying the nodes.
        for (IPaloViewLifeCycle* node : mHelperView->mNodes) node->OnViewUnload();
        mHelperView->mNodes.clear();
        delete mHelperView;
        mHelperView = nullptr;
    }
    if (!mSpriteSheetName.empty()) {
        if (palo2d::SpriteFrameCache* frames = palo2d::SpriteFrameCache::getInstance())
            frames->removeSpriteFramesFromMultipartFile(mSpriteSheetName);
    }
    if (getParent()) removeFromParentAndCleanup(true);
    // Actions run off the scene hold the layer; they end with it.
    stopAllActions();
}

void BasePowerUpPaloAnimationView::Pause() {
    pauseRecursively();
    mSuspended = true;
}

void BasePowerUpPaloAnimationView::Resume() {
    resumeRecursively();
    mSuspended = false;
}

// Nothing in this class clears the flag, and it is private, so once set it holds for the rest of
// the layer's life.
void BasePowerUpPaloAnimationView::OnGameEnded() { mGameEnded = true; }

BasePowerUpPaloAnimationView::Snapshot BasePowerUpPaloAnimationView::TakeSnapshot() const {
    Snapshot snapshot;
    RivoriCore::RivoriScore* score = mEngine ? mEngine->GetScore() : nullptr;
    const auto* fervo = dynamic_cast<const RivoriCore::FervoScore*>(score);
    // A score that is not a FervoScore has no multiplier to read, so its level stands in; with no
    // engine or score the result is 0.
    snapshot.mMultiplier = fervo ? fervo->GetMultiplier() : (score ? score->GetLevel() : 0);
    snapshot.mScore = score ? score->GetPoints() : 0;
    // The game timer's running total is the time played, whichever way the game's clock counts.
    const RivoriCore::RivoriTimer* timer = mEngine ? mEngine->GetTimer() : nullptr;
    // Milliseconds are cut to whole seconds: 95400 gives 95.
    snapshot.mSecondsPlayed = timer ? timer->GetElapsedTotal() / 1000 : 0;
    return snapshot;
}

// True is returned just for a view request this layer accepts. The other messages change its state
// and return false, as does a request meant for another kind or type id.
bool BasePowerUpPaloAnimationView::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case kMsgRequestView: {
        auto* animator = static_cast<VududaDezor::MatrixAnimatorBase*>(data);
        if (!animator || animator->GetKind() != GetHelperKind() || animator->GetTypeId() != GetTypeId()) return false;
        // An effect still running is ended before the next one takes the layer, so that its
        // effect never waits for a view that has moved on.
        if (mStarted && mAnimator && mAnimator != animator) {
            Reset();
            Finish();
        }
        mAnimator = animator;
        mStarted = true;
        // Taken before StartAnimation, so the figures are those from before the effect does
        // anything.
        if (GetHelperKind() == kKindFinisher) mAtStart = TakeSnapshot();
        StartAnimation();
        // A repeated request finds the layer still registered, and the check keeps it from being
        // registered twice.
        if (!IsRegistered()) Register();
        return true;
    }
    case kMsgReset: Reset(); return false;
    // The payload is read as one byte, nonzero for suspended; a null payload counts as not
    // suspended.
    case kMsgPauseButton: mSuspended = data && *static_cast<const uint8_t*>(data) != 0; return false;
    case kGameMsgPauseRequest: mSuspended = true; return false;
    case kMsgGameOver:
        if (GetHelperKind() == kKindFinisher) mAtGameOver = TakeSnapshot();
        OnGameEnded();
        return false;
    case kGameMsgGameQuit: OnGameEnded(); return false;
    default: return false;
    }
}

// Pause and Resume set mSuspended themselves, so a steady play mode causes no further calls on
// later ticks. Without an engine the mode reads 0, which counts as running.
void BasePowerUpPaloAnimationView::Update(int64_t, int32_t) {
    const int32_t mode = mEngine ? mEngine->GetPlayMode() : 0;
    if (mode == kPlayModePaused && !mSuspended) Pause();
    else if (mode != kPlayModePaused && mSuspended) Resume();
}

// Does nothing unless an effect is running, so a second call cannot finish the animator twice.
void BasePowerUpPaloAnimationView::Finish() {
    if (!mAnimator || !mStarted) return;
    Hide();
    if (IsRegistered()) Unregister();
    // The layer is made idle before the animator is called. The local copy is needed because the
    // field is already null by then, and if the call leads back here with a new request, that
    // request finds a free layer and its state is not wiped afterwards.
    VududaDezor::MatrixAnimatorBase* animator = mAnimator;
    mStarted = false;
    mAnimator = nullptr;
    animator->Finish();
}

void BasePowerUpPaloAnimationView::visit(palo2d::Renderer* renderer, const palo2d::Mat4& parentTransform, uint32_t parentFlags) {
    // Skipping the base call leaves the children out as well, without touching the visible flag,
    // so drawing returns as it was when the suspension ends.
    if (mSuspended) return;
    palo2d::ui::Widget::visit(renderer, parentTransform, parentFlags);
}

// Records the type alone; the value appears at the next LoadParams. Registering a name again
// replaces its type.
void BasePowerUpPaloAnimationView::RegisterParam(const kelvstl::string& name, ParamType type) {
    if (name.empty()) return;
    mParamTypes[name] = type;
}

void BasePowerUpPaloAnimationView::LoadParams() {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    for (const auto& [name, type] : mParamTypes) {
        uint64_t slot = 0;
        // The name is widened character by character without decoding, so it has to be plain ASCII
        // to match its key.
        const kelvstl::string16 key = kelvstl::string16(name.begin(), name.end());
        if (store && mParamsNode) {
            switch (type) {
            case kParamBool: {
                bool value = false;
                if (store->TryGetBool(key.c_str(), value, mParamsNode) && value) slot = 1;
                break;
            }
            case kParamInt: {
                int32_t value = 0;
                // The cast through uint32_t keeps the upper half of the slot zero: -1 is stored as
                // 0x00000000FFFFFFFF, and GetIntParam turns the low 32 bits back into -1.
                if (store->ReadField(key.c_str(), INT32_MIN, INT32_MAX, value, mParamsNode)) slot = static_cast<uint32_t>(value);
                break;
            }
            default: {
                // A time or a fade of the replaceable definitions: one below zero, past any real
                // one or no finite number is refused, and reads as 0.
                constexpr double kMaxDecimalParam = 1.0e6;
                double value = 0.0;
                // The bits of the double are stored, not a converted number, so GetFloatParam must
                // be used to read them. A refused value leaves all bits zero, which is 0.0.
                if (store->ReadFactor(key.c_str(), kMaxDecimalParam, value, mParamsNode)) std::memcpy(&slot, &value, sizeof(slot));
                break;
            }
            }
        }
        // Written for every registered name, found or not, so loading again replaces an old value
        // with 0 when its key is gone.
        mParamValues[name] = slot;
    }
}

void BasePowerUpPaloAnimationView::GetParam(uint64_t& out, const kelvstl::string& name) const {
    const auto found = mParamValues.find(name);
    if (found != mParamValues.end()) out = found->second;
}

// For parameters registered as int or bool. A double's slot would give the low half of its bit
// pattern, not a rounded number.
int32_t BasePowerUpPaloAnimationView::GetIntParam(const kelvstl::string& name) const {
    uint64_t slot = 0;
    GetParam(slot, name);
    return static_cast<int32_t>(static_cast<uint32_t>(slot));
}

float BasePowerUpPaloAnimationView::GetFloatParam(const kelvstl::string& name) const {
    uint64_t slot = 0;
    GetParam(slot, name);
    double value = 0.0;
    std::memcpy(&value, &slot, sizeof(value));
    return static_cast<float>(value);
}

void BasePowerUpPaloAnimationView::SubscribeMessages(bool on) {
    // Repeated calls with the same value stop here, so a handler is not added twice for one id.
    if (on == mSubscribed) return;
    Messaging::Server* engine = EngineServer();
    Messaging::Server* game = GameServer();
    for (uint32_t id : kEngineIds) {
        if (!engine) break;
        if (on) engine->AddHandler(this, id, false, 0);
        else engine->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
    }
    for (uint32_t id : kGameIds) {
        if (!game) break;
        if (on) game->AddHandler(this, id, false, 0);
        else game->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
    }
    mSubscribed = on;
}

// A colour code without a case of its own, a negative one included, gets the red texture, so
// callers receive a file name for any input.
kelvstl::string BasePowerUpPaloAnimationView::GetSingleMinoTextureName(int32_t colour) {
    switch (colour) {
    case 0: return "MinoYellowSingle.tga";
    case 1: return "MinoLightBlueSingle.tga";
    case 2: return "MinoPurpleSingle.tga";
    case 3: return "MinoOrangeSingle.tga";
    case 4: return "MinoDarkBlueSingle.tga";
    case 5: return "MinoGreenSingle.tga";
    case 48: return "MinoPinkSingle.tga";
    default: return "MinoRedSingle.tga";
    }
}

palo2d::Node* BasePowerUpPaloAnimationView::FindNodeByName(palo2d::Node* root, const kelvstl::string& name) {
    if (!root) return nullptr;
    // A node is tested before its children, so where names repeat, a parent wins over its
    // descendants and an earlier branch over a later one.
    if (root->getName() == name) return root;
    for (palo2d::Node* child : root->getChildren()) {
        if (palo2d::Node* found = FindNodeByName(child, name)) return found;
    }
    return nullptr;
}

} // namespace Zazi::RivoriApp
