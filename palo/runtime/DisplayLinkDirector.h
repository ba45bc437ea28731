#pragma once
// The UI engine's director: the application calls its main-loop step once per frame, between
// its own update and the present. The step runs the scheduler, clears the frame, calls the
// in-game delegate (which updates the application's states and draws the board) and draws the
// director's own scenes over it.
// A stand-in until the UI engine's scheduler and scene graph land: it has neither, so its step
// clears and calls the delegate, and the scenes pushed are only counted.
#include <cstdint>
#include <memory>
#include <vector>

namespace palo2d {

class EventDispatcher;
class GLViewImpl;
class MIngameDelegate;
class Scene;

class DisplayLinkDirector {
public:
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

private:
    DisplayLinkDirector();
    ~DisplayLinkDirector();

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
