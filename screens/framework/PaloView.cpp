/*
 * Builds a view's node tree from its scene file and takes it through attach, show, hide and
 * unload. While the loader runs, OnNodeCreated collects the life-cycle widgets and particle
 * systems that later steps address. Load leads to LoadMembers, an overlay or popup show to
 * Activate, and a scene show reports to the manager instead. BeginHideAll asks the widgets to
 * hide, and the last NotifyInstanceDone starts the out-animation. Nested files registered as parts
 * stay placeholders until BuildPart. mWidgets and mWidgetDone run in parallel and must change
 * together.
 */
#include "screens/framework/PaloView.h"

#include "data/json/JsonUtil.h"
#include "palo/loader/CSLoader.h"
#include "palo/runtime/FileUtils.h"
#include "palo/scene/Node.h"
#include "palo/scene/ParticleSystemQuad.h"
#include "palo/scene/Scene.h"
#include "palo/timeline/ActionTimeline.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/CrashReporterWrapper.h"
#include "screens/framework/FTUEManager.h"
#include "screens/framework/IPaloViewLifeCycle.h"
#include "screens/framework/PaloCustomNodeAttributes.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace Zazi::RivoriApp {

namespace {

void NoteShownScene(const kelvstl::string& name) {
    if (CrashReporterWrapper::HasInstance()) CrashReporterWrapper::GetInstance()->SetCustomKey("sceneName", name.c_str());
}

// Holds bare pointers, so the registered texts must live as long as the program, as string
// literals do.
struct RegisteredPart {
    const char* mSceneFile;
    const char* mNodeName;
};

// Filled by the screens' units at start-up, read only afterwards.
kelvstl::vector<RegisteredPart>& RegisteredParts() {
    // Made on first use, so a registration running during static initialisation finds the list
    // whichever unit starts first; it is never destroyed.
    static kelvstl::vector<RegisteredPart>* const parts = new kelvstl::vector<RegisteredPart>();
    return *parts;
}

} // namespace

PaloPartBuiltWhenShown::PaloPartBuiltWhenShown(const char* sceneFile, const char* nodeName) {
    RegisteredParts().push_back(RegisteredPart{sceneFile, nodeName});
}

bool PaloPartBuiltWhenShown::IsRegistered(const kelvstl::string& sceneFile, const kelvstl::string& nodeName) {
    for (const RegisteredPart& part : RegisteredParts()) {
        // Both names must match: a node of the same name in another scene file is no part.
        if (sceneFile == part.mSceneFile && nodeName == part.mNodeName) return true;
    }
    return false;
}

bool PaloPartBuiltWhenShown::HasParts(const kelvstl::string& sceneFile) {
    for (const RegisteredPart& part : RegisteredParts()) {
        if (sceneFile == part.mSceneFile) return true;
    }
    return false;
}

PaloView::~PaloView() {
    // Gives back the retain BuildPart took for each part. No widget hook is called here; the hooks
    // belong to Unload, which leaves this destructor nothing to release.
    for (BuiltPart& part : mParts) part.mNode->release();
    mParts.clear();
    if (mTimeline) {
        mTimeline->stop();
        mTimeline->release();
    }
    if (mNode) {
        // A node built ahead of its state and never attached has no parent to clean it up on
        // removal: its nested files' timelines would go on running and keep the tree alive.
        if (!mNode->getParent()) mNode->cleanup();
        mNode->removeFromParentAndCleanup(true);
        mNode->release();
    }
}

// A preload builds the tree but, unless mCacheFully is set, leaves it unattached; a later Load
// finds mNode and only attaches it. The retain keeps such a parentless tree alive beyond the
// autorelease pool.
void PaloView::Load(bool preload) {
    if (mNode) {
        if (!mAttached) AttachNode();
        return;
    }
    mAttached = false;
    mNode = BuildSceneFile(mCsbFilename);
    if (!mNode) return;
    // Visibility doubles as the "already shown" state: PlayShow, Hide and the tutorial calls all
    // test it, so a fresh tree must start hidden.
    mNode->setVisible(false);
    mNode->retain();
    if (mCacheFully || !preload) AttachNode();
}

void PaloView::AttachNode() {
    // Set before OnAttached, so that a part built from inside a LoadMembers hook already finds the
    // view attached and gets its own hooks.
    mAttached = true;
    palo2d::Scene* root = mManager ? mManager->GetRootScene() : nullptr;
    if (root) root->addChildWithName(mNode, PaloSceneManager::GetZOrderFromDepth(mZDepth), mNode->getName());
    mTimeline = dynamic_cast<palostudio::timeline::ActionTimeline*>(palo2d::CSLoader::createTimeline(mCsbFilename));
    if (mTimeline) mTimeline->retain();
    OnAttached();
}

palo2d::Node* PaloView::BuildSceneFile(const kelvstl::string& fileName) {
    // The loader makes an empty node of a file it cannot find: a view built from one would show
    // nothing and, as a popup, could never be closed. It builds nothing instead, and the miss is
    // reported as the loader reports a missing nested file.
    palo2d::FileUtils* files = palo2d::FileUtils::getInstance();
    if (!fileName.empty() && !palo2d::FileUtils::isFileInArchive(fileName) && !(files && files->isFileExist(fileName))) {
        palo2d::CSLoader::reportMiss("missing scene file", fileName);
        return nullptr;
    }
    // Must come before the load, because OnNodeCreated looks each new node up in mCustomNodes
    // while the loader is still running. The map holds bare pointers into the settings, so it is
    // emptied again straight after the load.
    CollectCustomNodes();
    std::optional<palo2d::CSLoader::DeferNestedFiles> deferParts;
    if (PaloPartBuiltWhenShown::HasParts(fileName)) {
        deferParts.emplace([fileName](const palo2d::Node& placeholder, const kelvstl::string&) {
            return PaloPartBuiltWhenShown::IsRegistered(fileName, placeholder.getName());
        });
    }
    palo2d::Node* node = palo2d::CSLoader::createNodeWithCallback(fileName, [this](palo2d::Ref* created) { OnNodeCreated(created); });
    // The deferral covers this one load only and is ended here, before anything else is loaded.
    deferParts.reset();
    mCustomNodes.clear();
    return node;
}

// Returns the content to work with: the node itself when it is no placeholder, the content already
// built, or a newly built one. Null means the build failed, so callers can pass a plain node and a
// deferred one alike.
palo2d::Node* PaloView::BuildPart(palo2d::Node* node) {
    auto* deferred = dynamic_cast<palo2d::DeferredNestedFile*>(node);
    if (!deferred) return node;
    if (palo2d::Node* content = deferred->getContent()) {
        // Shown again before a release that was due: it stays.
        for (BuiltPart& part : mParts) {
            if (part.mNode == node) part.mReleaseDue = false;
        }
        return content;
    }
    // OnNodeCreated only appends, so what lies beyond these marks after the load belongs to this
    // part. With 5 widgets before and 7 after, the part owns those at index 5 and 6.
    const size_t widgetsBefore = mWidgets.size();
    const size_t particlesBefore = mParticleSystems.size();
    CollectCustomNodes();
    palo2d::Node* content = palo2d::CSLoader::buildDeferredNestedFile(deferred, [this](palo2d::Ref* created) { OnNodeCreated(created); });
    mCustomNodes.clear();
    BuiltPart part;
    part.mNode = node;
    part.mWidgets.assign(mWidgets.begin() + static_cast<std::ptrdiff_t>(widgetsBefore), mWidgets.end());
    part.mParticleSystems.assign(mParticleSystems.begin() + static_cast<std::ptrdiff_t>(particlesBefore), mParticleSystems.end());
    if (!content) {
        // Refused before any node of it was made: nothing joined the view.
        return nullptr;
    }
    // One retain for the entry in mParts, given back by ReleaseBuiltPart, Unload or the
    // destructor.
    node->retain();
    mParts.push_back(part);
    const bool shown = mNode && mNode->isVisible();
    // In a view already on screen the particles start at once; otherwise they wait for Activate,
    // which schedules every system in mParticleSystems.
    for (palo2d::ParticleSystemQuad* particles : part.mParticleSystems) {
        if (shown) particles->scheduleUpdateWithPriority(1);
        else particles->unscheduleUpdate();
    }
    // The hooks the view's own widgets had at its load and at its show.
    if (mAttached) {
        // Walks the local copy rather than the entry in mParts, because a hook may build another
        // part and make that list grow. All members are loaded before the first AttachToScene.
        for (IPaloViewLifeCycle* widget : part.mWidgets) widget->LoadMembers();
        if (shown) {
            for (IPaloViewLifeCycle* widget : part.mWidgets) widget->AttachToScene();
        }
    }
    return content;
}

void PaloView::ReleasePart(palo2d::Node* node) {
    for (size_t i = 0; i < mParts.size(); ++i) {
        if (mParts[i].mNode != node) continue;
        // ReleaseBuiltPart erases from mWidgets, so while mHookDepth is above zero the part is
        // only marked. ReleaseDuePart takes it later, unless BuildPart is called for it first and
        // clears the mark.
        if (mHookDepth > 0) {
            mParts[i].mReleaseDue = true;
            return;
        }
        // Copied and taken off the list before its hooks run, so an OnViewUnload that calls
        // ReleasePart for the same node finds no entry.
        BuiltPart part = mParts[i];
        mParts.erase(mParts.begin() + static_cast<std::ptrdiff_t>(i));
        ReleaseBuiltPart(part);
        return;
    }
}

void PaloView::ReleaseDuePart() {
    // The index moves on only past entries that stay. When entry 0 is erased, the former entry 1
    // slides to 0 and is tested next.
    for (size_t i = 0; i < mParts.size();) {
        if (!mParts[i].mReleaseDue) {
            ++i;
            continue;
        }
        BuiltPart part = mParts[i];
        mParts.erase(mParts.begin() + static_cast<std::ptrdiff_t>(i));
        ReleaseBuiltPart(part);
    }
}

// Everything that uses the part's widget and particle pointers comes before releaseContent, since
// they point into the tree it lets go.
void PaloView::ReleaseBuiltPart(BuiltPart& part) {
    if (mAttached) {
        for (IPaloViewLifeCycle* widget : part.mWidgets) widget->OnViewUnload();
    }
    for (IPaloViewLifeCycle* widget : part.mWidgets) {
        IPaloViewLifeCycle::UnsubscribeFromMessages(widget);
        for (size_t i = 0; i < mWidgets.size(); ++i) {
            if (mWidgets[i] != widget) continue;
            mWidgets.erase(mWidgets.begin() + static_cast<std::ptrdiff_t>(i));
            // Erased at the same index as the widget; otherwise the later flags would answer for
            // the wrong widgets.
            mWidgetDone.erase(mWidgetDone.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    for (palo2d::ParticleSystemQuad* particles : part.mParticleSystems) {
        particles->unscheduleUpdate();
        mParticleSystems.erase(std::remove(mParticleSystems.begin(), mParticleSystems.end(), particles), mParticleSystems.end());
    }
    if (auto* deferred = dynamic_cast<palo2d::DeferredNestedFile*>(part.mNode)) deferred->releaseContent();
    part.mNode->release();
}

// Maps node names to their settings entries for this view's tag, gathered from every list of
// "PaloViews.CustomNodes". It starts from an empty map, so a view without custom nodes leaves it
// empty.
void PaloView::CollectCustomNodes() {
    namespace JsonUtil = GameFoundation::JsonUtil;
    mCustomNodes.clear();
    if (!mHasCustomNodes) return;
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    auto* lists = reinterpret_cast<Json::JsonDomNode*>(store->GetArray("PaloViews.CustomNodes"));
    for (int32_t i = 0, count = JsonUtil::GetArraySize(lists); i < count; ++i) {
        auto* entries = reinterpret_cast<Json::JsonDomNode*>(JsonUtil::GetArrayMember(JsonUtil::GetArrayElement(lists, i), mCustomNodeTag.c_str()));
        for (int32_t j = 0, entryCount = JsonUtil::GetArraySize(entries); j < entryCount; ++j) {
            auto* entry = reinterpret_cast<Json::JsonDomNode*>(JsonUtil::GetArrayObject(entries, j));
            kelvstl::string name;
            // An entry without a nodeName is skipped. For a repeated name the last one wins: with
            // "Title" in lists 0 and 1, the entry of list 1 is applied.
            if (entry && JsonUtil::GetString(JsonUtil::GetMember(entry, "nodeName"), name)) mCustomNodes[name] = entry;
        }
    }
}

void PaloView::OnNodeCreated(palo2d::Ref* created) {
    if (auto* particles = dynamic_cast<palo2d::ParticleSystemQuad*>(created)) {
        mParticleSystems.push_back(particles);
    } else if (auto* widget = dynamic_cast<IPaloViewLifeCycle*>(created)) {
        widget->SetOwner(this);
        mWidgets.push_back(widget);
        // Each widget gets its flag in the same step, which keeps the two lists aligned.
        mWidgetDone.push_back(0);
    }
    auto* node = dynamic_cast<palo2d::Node*>(created);
    if (!node) return;
    // Comes before the early return, so it reaches the nodes of views without custom entries too;
    // a custom entry is applied on top of it.
    PaloSceneHelpers::ApplyUnderAgeSocialLock(node);
    if (mCustomNodes.empty()) return;
    const auto found = mCustomNodes.find(node->getName());
    if (found != mCustomNodes.end()) PaloSceneHelpers::ApplyCustomNode(node, found->second);
}

// The order matters: the user data is in place before Load runs widget hooks, and the tutorial is
// told before PlayShow makes the node visible, since TellTutorialShown passes over a visible view.
void PaloView::Show(int mode, void* userData) {
    mUserData = userData;
    Load(false);
    TellTutorialShown();
    PlayShow(mode);
    NoteShownScene(mName);
}

void PaloView::PlayShow(int mode) {
    // Covers a failed build and a view already on screen: the latter keeps its state and plays
    // nothing, though Show has replaced its user data.
    if (!mNode || mNode->isVisible()) return;
    mNode->setVisible(true);
    UpdateSharedBackground();
    if (mode == kShowScene) {
        // The scene steps capture the manager, not the view, so they do not depend on the view
        // still existing when the animation ends.
        PaloSceneManager* manager = mManager;
        PlayWithSteps(mAnimIn, [manager] { if (manager) manager->OnSceneShowStarted(); },
                      [manager] { if (manager) manager->OnSceneShowDone(); });
    } else {
        PlayWithSteps(mAnimIn, [this] { Activate(); }, [this] { ForEachWidget([](IPaloViewLifeCycle* w) { w->OnViewShown(); }); });
    }
}

void PaloView::UpdateSharedBackground() {
    PaloView* background = mManager ? mManager->FindView("BG") : nullptr;
    if (mHasBackground) {
        // Does nothing visible when the background is already on screen, as PlayShow returns early
        // for a visible view.
        if (background) background->Show(kShowOverlay, nullptr);
        if (!mBgTransitionIn.empty()) SendToBackground(kMsgBgTransition, const_cast<char*>(mBgTransitionIn.c_str()));
        // The flag travels as the pointer's value, 1 for true and null for false, so a handler
        // must compare it and not follow it.
        SendToBackground(kMsgBgHeaderShown, reinterpret_cast<void*>(static_cast<intptr_t>(mBgHasUnifiedHeader ? 1 : 0)));
        SendToBackground(kMsgBgBackShown, reinterpret_cast<void*>(static_cast<intptr_t>(mShowBack ? 1 : 0)));
    } else if (mStateId != "CommonState" && background && background != this) {
        // The overlay action makes the background hide itself at the end; the default scene action
        // would report to the manager instead. The test against this keeps the background from
        // dismissing itself during its own show.
        background->SetPendingAction(kPendingOverlayHide);
        background->BeginHideAll();
    }
}

void PaloView::BeginHideAll() {
    // A view without life-cycle widgets waits for nobody.
    if (mWidgets.empty()) {
        if (mCompletionHeld) {
            mCompletionDue = true;
            return;
        }
        // Taken out and reset before it is carried out, so an overlay hide does not colour the
        // next one: unless set again, that one is a scene hide.
        const uint8_t action = mPendingAction;
        mPendingAction = kPendingSceneHide;
        OnAllInstancesDone(action);
        return;
    }
    ForEachWidget([](IPaloViewLifeCycle* widget) { widget->BeginHide(); });
}

// Between this call and ReleaseHideCompletion a finished hide is only noted in mCompletionDue. The
// release then carries it out once, or does nothing if the widgets have not finished yet.
void PaloView::HoldHideCompletion() {
    mCompletionHeld = true;
    mCompletionDue = false;
}

void PaloView::ReleaseHideCompletion() {
    mCompletionHeld = false;
    if (!mCompletionDue) return;
    mCompletionDue = false;
    const uint8_t action = mPendingAction;
    mPendingAction = kPendingSceneHide;
    OnAllInstancesDone(action);
}

void PaloView::SendToBackground(unsigned int id, void* data) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(id, data);
}

// Plays the animation once on the view's node with a step at its start and at its end. Each play
// replaces both callbacks, so a ClosePopup during the in-animation drops the pending OnViewShown
// step.
void PaloView::PlayWithSteps(const kelvstl::string& animation, const std::function<void()>& started,
                             const std::function<void()>& finished) {
    if (mTimeline && mNode && mTimeline->hasAnyAnimationInfo() && mTimeline->hasAnimationInfo(animation)) {
        palostudio::timeline::ActionTimeline* timeline = mTimeline;
        palo2d::Node* node = mNode;
        mNode->stopAllActions();
        mNode->runAction(timeline);
        timeline->play(animation, 0);
        timeline->setAnimationStartedCallback([started](kelvstl::string) { if (started) started(); });
        timeline->setAnimationFinishedCallback([finished, timeline, node](kelvstl::string) {
            // The finish may unload the view from inside the timeline's own step: both stay
            // alive until the frame ends.
            timeline->retain();
            timeline->autorelease();
            node->retain();
            node->autorelease();
            if (finished) finished();
        });
        return;
    }
    // Without a timeline or that animation both steps run at once, so a show or hide still
    // completes. The finish may therefore have unloaded the view by the time this call returns.
    if (started) started();
    if (finished) finished();
}

// Marks one widget as finished and completes the hide when no flag is left at 0. With flags 1, 0,
// 1 the second widget's call makes them 1, 1, 1 and goes on; a widget that is not in the list
// changes nothing.
void PaloView::NotifyInstanceDone(IPaloViewLifeCycle* widget) {
    bool known = false;
    for (size_t i = 0; i < mWidgets.size(); ++i) {
        if (mWidgets[i] == widget) {
            mWidgetDone[i] = 1;
            known = true;
        }
    }
    if (!known) return;
    for (uint8_t done : mWidgetDone) {
        if (!done) return;
    }
    if (mCompletionHeld) {
        mCompletionDue = true;
        return;
    }
    const uint8_t action = mPendingAction;
    mPendingAction = kPendingSceneHide;
    OnAllInstancesDone(action);
}

void PaloView::OnAllInstancesDone(uint8_t action) {
    if (!mNode || !mNode->isVisible()) return;
    if (mHasBackground && !mBgTransitionOut.empty()) SendToBackground(kMsgBgTransition, const_cast<char*>(mBgTransitionOut.c_str()));
    PaloSceneManager* manager = mManager;
    // A scene hide only reports to the manager and leaves the node visible here; an overlay hides
    // itself, and unloads if mUnloadOnClose is set.
    if (action == kPendingSceneHide) {
        PlayWithSteps(mAnimOut, {}, [manager] { if (manager) manager->OnSceneHideDone(); });
    } else {
        PlayWithSteps(mAnimOut, {}, [this] { FinishOverlayHide(); });
    }
}

void PaloView::FinishOverlayHide() {
    if (mUnloadOnClose) {
        if (mNode) {
            // Hide comes first: it tells the tutorial of the close and makes the node invisible,
            // so Unload does not tell it a second time.
            Hide();
            Unload();
        }
    } else {
        Hide();
    }
}

void PaloView::ShowAsPopup(void* userData) {
    mUserData = userData;
    Load(false);
    TellTutorialShown();
    PlayShowPopup();
    NoteShownScene(mName);
}

// Unlike PlayShow, this leaves the shared background as it is and activates the widgets itself,
// whatever the manager is doing.
void PaloView::PlayShowPopup() {
    if (!mNode || mNode->isVisible()) return;
    mNode->setVisible(true);
    PlayWithSteps(mAnimIn, [this] { Activate(); }, [this] { ForEachWidget([](IPaloViewLifeCycle* w) { w->OnViewShown(); }); });
}

void PaloView::ClosePopup() {
    if (!mNode || !mNode->isVisible()) return;
    // Goes straight to the out-animation: the widgets get no BeginHide and nobody's
    // NotifyInstanceDone is awaited.
    PlayWithSteps(mAnimOut, {}, [this] { FinishPopupHide(); });
}

void PaloView::FinishPopupHide() {
    FinishOverlayHide();
    // Asked after the hide, when this popup no longer counts as visible.
    if (mManager) mManager->ShowFrontPopup();
}

void PaloView::Activate() {
    for (palo2d::ParticleSystemQuad* particles : mParticleSystems) particles->scheduleUpdateWithPriority(1);
    ForEachWidget([](IPaloViewLifeCycle* widget) { widget->AttachToScene(); });
    // Clears the answers of the previous hide, so the next one waits for every widget again.
    for (uint8_t& done : mWidgetDone) done = 0;
}

void PaloView::Hide() {
    if (!mNode || !mNode->isVisible()) return;
    for (palo2d::ParticleSystemQuad* particles : mParticleSystems) particles->unscheduleUpdate();
    // Set before the hooks, so a hook that calls Hide again returns at once, and before the sprite
    // sheet is offered for release at the end.
    mNode->setVisible(false);
    ForEachWidget([](IPaloViewLifeCycle* widget) { widget->OnViewHidden(); });
    Scripting::FTUEManager::Get().OnViewClosed(mName);
    if (mManager) mManager->ReleaseSheetIfUnshown(mSpriteSheetName);
}

void PaloView::TellTutorialShown() {
    // Only a view about to appear: one already on screen has had its steps.
    if (mNode && !mNode->isVisible()) Scripting::FTUEManager::Get().OnViewShown(mName);
}

void PaloView::OnAttached() {
    // The tree is attached but still hidden, so its particles rest until Activate schedules them.
    for (palo2d::ParticleSystemQuad* particles : mParticleSystems) particles->unscheduleUpdate();
    ForEachWidget([](IPaloViewLifeCycle* widget) { widget->LoadMembers(); });
}

void PaloView::Unload() {
    // A view unloaded while shown closes here; a hidden one closed as it was hidden.
    if (mNode && mNode->isVisible()) Scripting::FTUEManager::Get().OnViewClosed(mName);
    if (mAttached) {
        ForEachWidget([](IPaloViewLifeCycle* widget) { widget->OnViewUnload(); });
        // A second pass after all the unload hooks, so it also removes a subscription made during
        // one of them.
        ForEachWidget([](IPaloViewLifeCycle* widget) { IPaloViewLifeCycle::UnsubscribeFromMessages(widget); });
        if (mTimeline) {
            mTimeline->stop();
            mTimeline->release();
            mTimeline = nullptr;
        }
        mAttached = false;
    }
    // These lists hold bare pointers into the tree and are emptied before the tree is released.
    mParticleSystems.clear();
    mWidgets.clear();
    mWidgetDone.clear();
    // The parts' widgets have unloaded with the others': their trees go, and with them the
    // sheets only they held.
    const kelvstl::vector<BuiltPart> parts = std::move(mParts);
    mParts.clear();
    for (const BuiltPart& part : parts) {
        if (auto* deferred = dynamic_cast<palo2d::DeferredNestedFile*>(part.mNode)) deferred->releaseContent();
        part.mNode->release();
    }
    if (mNode) {
        // A node built ahead of its state and never attached has no parent to clean it up on
        // removal: its nested files' timelines would go on running and keep the tree alive.
        if (!mNode->getParent()) mNode->cleanup();
        mNode->removeFromParentAndCleanup(true);
        mNode->release();
        // The null lets a later Load build the view afresh and leaves the destructor nothing to
        // release.
        mNode = nullptr;
    }
}

} // namespace Zazi::RivoriApp
