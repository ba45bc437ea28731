#pragma once
// The base of the UI-engine layers that play a power-up's or a finisher's effect over the board.
// Each layer serves one effect kind and type id: when an effect of that kind and id asks for its
// view (engine message 60015), the layer takes it, plays in step with game time and, at the end,
// hides and hands control back to the effect. It reads its tuning parameters from the helper
// definitions, keeps still while the engine is paused, and is torn down by the effect-scene host
// of the board animations, which makes it from a sprite sheet and a scene file.
#include "palo/widgets/Widget.h"
#include "runtime/GameTimeControlled.h"
#include "runtime/IHandler.h"
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <vector>

namespace palo2d {
class Scene;
}

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::VududaDezor {
class FervoEngine;
class FervoMatrix;
class MatrixAnimatorBase;
} // namespace Zazi::VududaDezor

namespace Zazi::RivoriApp {

class IPaloViewLifeCycle;

// The life-cycle nodes of a layer's scene file, in creation order (not owned).
class BaseHelperPaloView {
public:
    BaseHelperPaloView() = default;
    virtual ~BaseHelperPaloView() = default;
    std::vector<IPaloViewLifeCycle*> mNodes;
};

class BasePowerUpPaloAnimationView : public palo2d::ui::Widget,
                                     public Messaging::IHandler,
                                     public GameFoundation::GameTimeControlled {
public:
    enum ParamType : int32_t { kParamBool = 0, kParamInt = 1, kParamDouble = 2 };
    static constexpr int32_t kKindPowerUp = 0;
    static constexpr int32_t kKindFinisher = 2;
    static constexpr uint32_t kMsgRequestView = 60015;
    static constexpr uint32_t kMsgReset = 1034;
    static constexpr uint32_t kMsgPauseButton = 1073;
    static constexpr uint32_t kMsgGameOver = 1078;
    static constexpr uint32_t kGameMsgPauseRequest = 1074;
    static constexpr uint32_t kGameMsgGameQuit = 404;
    // The engine's play mode while it is paused.
    static constexpr int32_t kPlayModePaused = 2;

    ~BasePowerUpPaloAnimationView() override;

    virtual void Init();
    virtual void Subscribe() = 0;
    virtual void Show();
    virtual void Hide();
    virtual void Unsubscribe() = 0;
    virtual void Remove();
    virtual void Reset() = 0;
    virtual int32_t GetTypeId() = 0;
    virtual int32_t GetHelperKind() = 0;
    virtual void StartAnimation() = 0;
    virtual void Pause();
    virtual void Resume();
    virtual void OnGameEnded();
    bool HandleMessage(unsigned int id, void* data) override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    virtual void Finish();

    // Nothing of the layer is drawn while it is suspended.
    void visit(palo2d::Renderer* renderer, const palo2d::Mat4& parentTransform, uint32_t parentFlags) override;

    void RegisterParam(const kelvstl::string& name, ParamType type);
    void LoadParams();
    // Leaves the output alone for a name never registered.
    void GetParam(uint64_t& out, const kelvstl::string& name) const;
    int32_t GetIntParam(const kelvstl::string& name) const;
    float GetFloatParam(const kelvstl::string& name) const;
    void SubscribeMessages(bool on);
    static kelvstl::string GetSingleMinoTextureName(int32_t colour);

    // Set by the effect-scene host when it makes the layer; the helper view becomes the layer's.
    void SetSceneFiles(const kelvstl::string& sceneFile, const kelvstl::string& spriteSheet);
    void SetHelperView(BaseHelperPaloView* helperView);
    // The engine to play on; by default the one the scene manager holds for the running game.
    void SetEngine(VududaDezor::FervoEngine* engine);

    bool IsStarted() const { return mStarted; }
    bool IsSuspended() const { return mSuspended; }
    bool IsGameEnded() const { return mGameEnded; }
    VududaDezor::MatrixAnimatorBase* GetAnimator() const { return mAnimator; }
    VududaDezor::FervoEngine* GetEngine() const { return mEngine; }
    VududaDezor::FervoMatrix* GetMatrix() const { return mMatrix; }
    Json::JsonDomNode* GetHelperDefinition() const { return mHelperDefinition; }
    const kelvstl::string& GetSceneFileName() const { return mSceneFileName; }
    const kelvstl::string& GetSpriteSheetName() const { return mSpriteSheetName; }
    // A finisher's game as it stood when its run was asked for and when the game ended.
    struct Snapshot {
        int32_t mSecondsPlayed = 0;
        int32_t mScore = 0;
        int32_t mMultiplier = 0;
    };
    const Snapshot& GetSnapshotAtStart() const { return mAtStart; }
    const Snapshot& GetSnapshotAtGameOver() const { return mAtGameOver; }
    const char* GetName() const override { return ""; }

    // The UI-engine scene drawn over the board: the scene manager's, else the director's running one.
    static palo2d::Scene* OverBoardScene();
    // The first node of the name, depth first below the root (the root included).
    static palo2d::Node* FindNodeByName(palo2d::Node* root, const kelvstl::string& name);

protected:
    BasePowerUpPaloAnimationView();

private:
    Json::JsonDomNode* FindHelperDefinition() const;
    Snapshot TakeSnapshot() const;

    bool mGameEnded = false;
    kelvstl::string mSceneFileName;
    kelvstl::string mSpriteSheetName;
    bool mStarted = false;
    VududaDezor::FervoEngine* mEngine = nullptr;
    VududaDezor::FervoMatrix* mMatrix = nullptr;
    VududaDezor::MatrixAnimatorBase* mAnimator = nullptr;
    bool mSuspended = false;
    kelvstl::map<kelvstl::string, int32_t> mParamTypes;
    kelvstl::map<kelvstl::string, uint64_t> mParamValues;
    Json::JsonDomNode* mHelperDefinition = nullptr;
    Json::JsonDomNode* mParamsNode = nullptr;
    BaseHelperPaloView* mHelperView = nullptr;
    Snapshot mAtStart;
    Snapshot mAtGameOver;
    bool mSubscribed = false;
    bool mEngineGiven = false;
};

} // namespace Zazi::RivoriApp
