#pragma once
// The run-time record of one registered view: its settings from the view registry, the node
// tree built from its scene file, the timeline of that file, its particle systems and the
// life-cycle widgets of its scene. It performs the visible part of every navigation step:
// building and attaching the node, showing and hiding it with its "in" and "out" animations,
// waiting for every widget before a scene leaves, driving the shared background, unloading.
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <functional>

namespace palo2d {
class Node;
class Ref;
class ParticleSystemQuad;
} // namespace palo2d

namespace palostudio::timeline {
class ActionTimeline;
}

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp {

class IPaloViewLifeCycle;
class PaloSceneManager;

// A nested scene part of a view's scene file that its screen builds only when it first shows it
// (PaloView::BuildPart) and lets go once it is gone (PaloView::ReleasePart, or the view's
// unload): until then the part's file is not built and the sprite sheets only it uses are not
// loaded. The screen's unit registers its parts with a static of this type, as it registers its
// reader; the view's build then leaves each one as an empty node with the part's own options
// (name, place, size, visibility).
struct PaloPartBuiltWhenShown {
    PaloPartBuiltWhenShown(const char* sceneFile, const char* nodeName);
    static bool IsRegistered(const kelvstl::string& sceneFile, const kelvstl::string& nodeName);
    // Whether the scene file has any such part.
    static bool HasParts(const kelvstl::string& sceneFile);
};

class PaloView {
public:
    static constexpr int kShowScene = 0;
    static constexpr int kShowOverlay = 1;
    static constexpr uint8_t kPendingSceneHide = 0;
    static constexpr uint8_t kPendingOverlayHide = 1;
    static constexpr unsigned int kMsgBgTransition = 922;
    static constexpr unsigned int kMsgBgHeaderShown = 924;
    static constexpr unsigned int kMsgBgBackShown = 931;

    explicit PaloView(PaloSceneManager* manager = nullptr) : mManager(manager) {}
    virtual ~PaloView();
    PaloView(const PaloView&) = delete;
    PaloView& operator=(const PaloView&) = delete;

    // Builds the node (when missing) and attaches it to the root scene, unless a preload builds a
    // view that is not cached fully.
    void Load(bool preload);
    // Scene mode (kShowScene) reports to the scene manager, overlay mode (kShowOverlay) does not.
    void Show(int mode, void* userData);
    void ShowAsPopup(void* userData);
    void ClosePopup();
    // A widget has finished its hide work; a widget reporting twice counts once.
    void NotifyInstanceDone(IPaloViewLifeCycle* widget);
    // Per node built from the scene file, the root included.
    void OnNodeCreated(palo2d::Ref* node);
    // The scene file's node tree, each node passed through OnNodeCreated; null when the file
    // builds nothing.
    palo2d::Node* BuildSceneFile(const kelvstl::string& fileName);

    virtual void Activate();
    virtual void Hide();
    virtual void OnAttached();
    virtual void Unload();

    // Runs a hook on every widget, in creation order. A part released by a hook goes once the
    // last hook has run, so that no widget of it is called after it is gone.
    template <typename Hook>
    void ForEachWidget(Hook hook) {
        const kelvstl::vector<IPaloViewLifeCycle*> widgets = mWidgets;
        ++mHookDepth;
        for (IPaloViewLifeCycle* widget : widgets) hook(widget);
        if (--mHookDepth == 0) ReleaseDuePart();
    }

    // The part's tree when the node stands for a part built when shown: built now if it is not
    // (its widgets join the view's, with LoadMembers once the view is attached and AttachToScene
    // while it is shown; its particle systems run while it is shown). Any other node is its own
    // part and is answered as it is; null stays null.
    palo2d::Node* BuildPart(palo2d::Node* node);
    // Lets a built part go: its widgets unload and leave the view, its tree goes, and each of its
    // sheets that nothing else holds is removed with its texture. Nothing for another node.
    void ReleasePart(palo2d::Node* node);

    palo2d::Node* GetNode() const { return mNode; }
    palostudio::timeline::ActionTimeline* GetTimeline() const { return mTimeline; }
    const kelvstl::vector<IPaloViewLifeCycle*>& GetWidgets() const { return mWidgets; }
    bool IsAttached() const { return mAttached; }
    void SetPendingAction(uint8_t action) { mPendingAction = action; }
    // Asks every widget to begin its hide; the view's pending action follows when all have
    // reported.
    void BeginHideAll();
    // While held, a hide whose widgets have all reported waits for the release, so that the
    // steps after BeginHide still meet the view as it was.
    void HoldHideCompletion();
    void ReleaseHideCompletion();

    // The registry's settings (see the view registry).
    kelvstl::string mName;
    kelvstl::map<int32_t, kelvstl::string> mViewsReqForFlow;
    kelvstl::string mAnimIn;
    kelvstl::string mAnimOut;
    kelvstl::string mCsbFilename;
    kelvstl::string mStateId;
    kelvstl::string mZDepth = "Default";
    bool mHasBackground = false;
    kelvstl::string mBgTransitionIn;
    kelvstl::string mBgTransitionOut;
    bool mShowBack = true;
    bool mIsPopup = false;
    bool mLoadOnDemand = false;
    bool mCacheFully = false;
    bool mUnloadOnClose = false;
    bool mHasCustomNodes = false;
    // The key under which "PaloViews.CustomNodes" holds this view's entries.
    kelvstl::string mCustomNodeTag;
    bool mHasMultipleInstances = false;
    void* mUserData = nullptr;
    kelvstl::string mSpriteSheetName;
    bool mBgHasUnifiedHeader = true;

private:
    void AttachNode();
    // The tutorial manager hears of the view's show before it is played.
    void TellTutorialShown();
    void PlayShow(int mode);
    void PlayShowPopup();
    void UpdateSharedBackground();
    void OnAllInstancesDone(uint8_t action);
    void FinishOverlayHide();
    void FinishPopupHide();
    // Plays the named animation once with the two steps as its start and finish; without the
    // animation both run at once. False when the node is gone.
    void PlayWithSteps(const kelvstl::string& animation, const std::function<void()>& started,
                       const std::function<void()>& finished);
    void SendToBackground(unsigned int id, void* data);
    struct BuiltPart {
        palo2d::Node* mNode = nullptr;  // the part's stand-in, retained while its tree stands
        kelvstl::vector<IPaloViewLifeCycle*> mWidgets;
        kelvstl::vector<palo2d::ParticleSystemQuad*> mParticleSystems;
        bool mReleaseDue = false;
    };
    void ReleaseBuiltPart(BuiltPart& part);
    void ReleaseDuePart();

    // The entries of the view's tag by node name, read afresh for each build: the registry's
    // container may be replaced between builds, and with it every entry.
    void CollectCustomNodes();

    PaloSceneManager* mManager;
    palo2d::Node* mNode = nullptr;
    palostudio::timeline::ActionTimeline* mTimeline = nullptr;
    kelvstl::vector<palo2d::ParticleSystemQuad*> mParticleSystems;
    kelvstl::vector<IPaloViewLifeCycle*> mWidgets;
    kelvstl::vector<uint8_t> mWidgetDone;
    uint8_t mPendingAction = kPendingSceneHide;
    bool mAttached = false;
    bool mCompletionHeld = false;
    bool mCompletionDue = false;
    // Only while a build runs.
    kelvstl::map<kelvstl::string, Json::JsonDomNode*> mCustomNodes;
    kelvstl::vector<BuiltPart> mParts;
    int mHookDepth = 0;
};

// A registry entry with "isPopup"; it behaves as any view.
class PaloPopupView : public PaloView {
public:
    using PaloView::PaloView;
    ~PaloPopupView() override = default;
};

} // namespace Zazi::RivoriApp
