/*
 * Plays numbered images on one quad by counting tick time and setting the next texture when a
 * frame's duration is used up. Init supplies the name and timing, and SetVisible starts or stops
 * the run by registering for updates. Frames count from 1, and 0 means stopped.
 */
#include "board/SpriteAnimation.h"

#include "app/TextConversion.h"

namespace Zazi::RivoriApp::UI {

namespace {

// Image names are 8-bit: each 16-bit character keeps its low byte.
irr::core::stringc FrameName(const kelvstl::string16& base, int32_t frame) {
    kelvstl::string16 wide;
    // The number has at least two digits: 3 gives "_Frame03.tga" and 100 gives "_Frame100.tga".
    FormatWide(wide, u"%s_Frame%02d.tga", base.c_str(), frame);
    irr::core::stringc name;
    for (char16_t c : wide) name.append(static_cast<char>(c & 0xFF));
    return name;
}

} // namespace

void SpriteAnimation::InitFromMesh(int32_t meshAnchor, int32_t layer, int32_t flip) {
    mQuad.InitFromMesh(meshAnchor, layer, flip, nullptr);
}

void SpriteAnimation::Init(const kelvstl::string16& name, float x, float y, int32_t frameCount,
                           int32_t frameDurationMs) {
    // Skips the assignment when the caller passes this object's own stored name.
    if (&name != &mBaseName) mBaseName = name;
    mFrameCount = frameCount;
    mFrameDurationMs = frameDurationMs;
    mQuad.Init(FrameName(mBaseName, 1), kAnchorTopLeft, x, y);
}

void SpriteAnimation::SetVisible(bool visible) {
    mCurrentFrame = visible ? 1 : 0;
    mElapsedMs = 0;
    // The checks keep repeated calls from registering or unregistering twice, though showing it
    // again still restarts the count at frame 1.
    if (visible && !IsRegistered()) Register();
    if (!visible && IsRegistered()) Unregister();
    mQuad.SetVisible(visible);
}

void SpriteAnimation::Update(int64_t, int32_t tickMs) {
    if (mCurrentFrame <= 0) return;
    mElapsedMs += tickMs;
    if (mElapsedMs < mFrameDurationMs) return;
    int32_t next = mCurrentFrame + 1;
    mElapsedMs = 0;
    if (mCurrentFrame >= mFrameCount) next = 1;
    mCurrentFrame = next;
    mQuad.SetTexture(FrameName(mBaseName, next), true);
}

} // namespace Zazi::RivoriApp::UI
