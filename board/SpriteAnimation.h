#pragma once
// A numbered series of atlas images ("<name>_Frame01.tga", ...) played on one quad, frame after
// frame on game time, looping while shown.
#include "board/IGraphicalObject.h"
#include "board/Quad.h"
#include "runtime/GameTimeControlled.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::RivoriApp::UI {

class SpriteAnimation : public IGraphicalObject, public GameFoundation::GameTimeControlled {
public:
    SpriteAnimation() = default;
    ~SpriteAnimation() override = default;
    SpriteAnimation(const SpriteAnimation&) = delete;
    SpriteAnimation& operator=(const SpriteAnimation&) = delete;

    void SetVisible(bool visible) override;
    bool IsVisible() override { return mQuad.IsShown(); }
    void SetPosition(int32_t anchor, float x, float y) override { mQuad.SetPosition(anchor, x, y); }
    using IGraphicalObject::SetPosition;
    int32_t GetType() override { return kTypeSpriteAnimation; }
    float GetWidth() override { return mQuad.GetWidth(); }
    float GetHeight() override { return mQuad.GetHeight(); }
    void GetTopLeft(float* x, float* y) override { mQuad.GetTopLeft(x, y); }

    virtual void InitFromMesh(int32_t meshAnchor, int32_t layer, int32_t flip);
    // Starts hidden on frame 1 at (x, y), the quad's top left.
    virtual void Init(const kelvstl::string16& name, float x, float y, int32_t frameCount, int32_t frameDurationMs);
    virtual void Release() { mQuad.Release(); }
    void Update(int64_t nowMs, int32_t tickMs) override;

    // 0 while stopped.
    int32_t GetCurrentFrame() const { return mCurrentFrame; }
    Quad& GetQuad() { return mQuad; }

private:
    Quad mQuad;
    int32_t mFrameCount = 0;
    int32_t mCurrentFrame = 0;
    int32_t mElapsedMs = 0;
    int32_t mFrameDurationMs = 0;
    kelvstl::string16 mBaseName;
};

} // namespace Zazi::RivoriApp::UI
