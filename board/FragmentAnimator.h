#pragma once
// Plays the frame animations of mesh files on single fragments of the merged meshes: position,
// texture-coordinate and colour channels, each stepping one frame per 33 ms of game time. The
// channel state lives in the fragment records, so a rebuild of the merged meshes redraws every
// fragment at its current frames without disturbing what runs.
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class MeshManager;
struct AnimationChannel;

class IMeshAnimationEndCallBack {
public:
    virtual void OnMeshAnimationEnd(int32_t fragment) = 0;

protected:
    ~IMeshAnimationEndCallBack() = default;
};

// Play modes of a channel.
enum FragmentAnimationMode : int32_t {
    kPlayForwardThenHide = 0,
    kPlayBackwardThenHide = 1,
    kPlayForwardAndStay = 2,
    kLoopForward = 3,
    kLoopBackward = 4,
    kShowFirstFrame = 5,
};

class FragmentAnimator {
public:
    static constexpr int32_t kFrameMs = 33;

    explicit FragmentAnimator(MeshManager* owner) : mOwner(owner) {}
    virtual ~FragmentAnimator() = default;
    FragmentAnimator(const FragmentAnimator&) = delete;
    FragmentAnimator& operator=(const FragmentAnimator&) = delete;

    // Sets the texture-coordinate and the position channel's callback; the colour channel's
    // stays null.
    virtual void SetEndCallback(int32_t index, IMeshAnimationEndCallBack* callback);
    virtual void SetUvEndCallback(int32_t index, IMeshAnimationEndCallBack* callback);
    virtual void SetPositionEndCallback(int32_t index, IMeshAnimationEndCallBack* callback);
    virtual void Update(uint32_t ignored, int32_t tickMs);

    // Starts every channel the fragment's mesh has frames for; the others are cleared. A
    // negative last means the mesh's last frame, a negative first frame 0.
    void Play(int32_t index, int32_t mode, int32_t first, int32_t last);
    void StartPosition(int32_t index, int32_t mode, int32_t first, int32_t last);
    void StartUv(int32_t index, int32_t mode, int32_t first, int32_t last);
    void StartColor(int32_t index, int32_t mode, int32_t first, int32_t last);
    // Stops the channels the mesh has frames for and hides the fragment; nobody is told.
    void Stop(int32_t index);
    // Stops all three channels, neither hiding the fragment nor telling anybody.
    void StopSilently(int32_t index);
    void StopAll();
    bool IsAnimating(int32_t index) const;

    // The frame a channel shows after elapsedMs; for the test tables and the views that watch.
    static int32_t FrameAt(int32_t mode, int32_t first, int32_t last, int32_t elapsedMs);

private:
    enum Channel { kPosition = 0, kUv = 1, kColor = 2 };

    void Start(Channel channel, int32_t index, int32_t mode, int32_t first, int32_t last);
    void WriteFrame(Channel channel, int32_t index, int32_t frame);
    void UpdateList(Channel channel, int32_t tickMs);
    // True when the entry leaves the list.
    bool Step(Channel channel, int32_t index, int32_t tickMs);
    void End(Channel channel, int32_t index);
    AnimationChannel* ChannelOf(Channel channel, int32_t index) const;
    void Unlist(Channel channel, int32_t index);

    MeshManager* mOwner;
    kelvstl::list<int32_t> mLists[3];
};

} // namespace Zazi::RivoriApp
