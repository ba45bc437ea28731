#pragma once
// The UI engine's director: the application calls its main-loop step once per frame, between
// its own update and the present. The step runs the scheduler, clears the frame, calls the
// in-game delegate (which updates the application's states and draws the board) and draws the
// director's own scenes over it.
// A stand-in until the UI engine's scheduler and scene graph land: it has neither, so its step
// clears and calls the delegate, and the scenes pushed are only counted. It keeps the three
// matrix stacks the programs read their projection and model-view matrices from.
#include "palo/runtime/Mat4.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace palo2d {

class EventDispatcher;
class GLViewImpl;
class MIngameDelegate;
class Scene;

// Stand-in until the director and frame loop are built: the host's set-up, one frame and the matrix stacks.
class DisplayLinkDirector {
public:
    // The matrix stacks by kind.
    enum class MATRIX_STACK_TYPE : int {
        MATRIX_STACK_MODELVIEW = 0,
        MATRIX_STACK_PROJECTION = 1,
        MATRIX_STACK_TEXTURE = 2,
    };

    // The colour of an empty frame (red, green, blue, alpha).
    static constexpr float kClearColour[4] = {0.125f, 0.25f, 0.5f, 1.0f};

    static DisplayLinkDirector* getInstance();
    // Null before the first getInstance and after purgeDirector.
    static DisplayLinkDirector* peekInstance();
    // Ends the director and frees it with its view.
    static void purgeDirector();

    void setOpenGLView(GLViewImpl* view);
    GLViewImpl* getOpenGLView() const { return mView; }
    void setReferenceSize(float width, float height) {
        mReferenceWidth = width;
        mReferenceHeight = height;
    }
    void setAnimationInterval(double seconds) { mAnimationInterval = seconds; }
    double getAnimationInterval() const { return mAnimationInterval; }
    void setContentScaleFactor(float factor) { mContentScaleFactor = factor; }
    float getContentScaleFactor() const { return mContentScaleFactor; }
    void setSceneScale(float scale) { mSceneScale = scale; }
    float getSceneScale() const { return mSceneScale; }
    void setGameValue(int32_t value) { mGameValue = value; }
    int32_t getGameValue() const { return mGameValue; }
    void setIngameDelegate(MIngameDelegate* delegate) { mIngameDelegate = delegate; }
    MIngameDelegate* getIngameDelegate() const { return mIngameDelegate; }
    void pushScene(Scene* scene) { mScenes.push_back(scene); }
    size_t getSceneCount() const { return mScenes.size(); }
    void purgeCachedData() { ++mPurgeCount; }
    uint32_t getPurgeCount() const { return mPurgeCount; }
    EventDispatcher* getEventDispatcher() { return mEventDispatcher.get(); }
    // One frame of the UI engine.
    void mainLoop();
    uint64_t getFrameCount() const { return mFrames; }

    // Each stack starts with the identity as its one entry. Push copies the top, pop drops it
    // (the base entry stays: a stack is never empty), the loads overwrite the top. A kind outside
    // the three does nothing, and getMatrix answers the model-view top for it.
    void pushMatrix(MATRIX_STACK_TYPE type);
    void popMatrix(MATRIX_STACK_TYPE type);
    void loadIdentityMatrix(MATRIX_STACK_TYPE type);
    void loadMatrix(MATRIX_STACK_TYPE type, const Mat4& matrix);
    const Mat4& getMatrix(MATRIX_STACK_TYPE type) const;
    // Empties the three stacks and gives each the identity again.
    void resetMatrixStack();

private:
    DisplayLinkDirector();
    ~DisplayLinkDirector();

    // Null for a kind outside the three.
    kelvstl::vector<Mat4>* stackOf(MATRIX_STACK_TYPE type);

    kelvstl::vector<Mat4> mModelViewStack;
    kelvstl::vector<Mat4> mProjectionStack;
    kelvstl::vector<Mat4> mTextureStack;
    GLViewImpl* mView = nullptr;
    MIngameDelegate* mIngameDelegate = nullptr;
    std::unique_ptr<EventDispatcher> mEventDispatcher;
    std::vector<Scene*> mScenes;
    float mReferenceWidth = 0.0f;
    float mReferenceHeight = 0.0f;
    double mAnimationInterval = 1.0 / 60.0;
    float mContentScaleFactor = 1.0f;
    float mSceneScale = 1.0f;
    int32_t mGameValue = 0;
    uint32_t mPurgeCount = 0;
    uint64_t mFrames = 0;
};

} // namespace palo2d
