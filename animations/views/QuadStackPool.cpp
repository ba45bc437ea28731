/*
 * Lends quads by index: mEntries keeps its size after the constructor, and an index sits in either
 * mFree or mUsed, moved between them by Take and ReturnAll. InitFromMesh gives the quads their
 * tweens and Release drops them, so InitFromMesh has to run again before a released pool can grow
 * its quads.
 */
#include "animations/views/QuadStackPool.h"

#include "board/QuadTweeners.h"

namespace Zazi::RivoriApp {

QuadStackPool::QuadStackPool(int32_t size) {
    const size_t count = size > 0 ? static_cast<size_t>(size) : 0;
    mQuads.reserve(count);
    mEntries.resize(count);
    for (size_t i = 0; i < count; ++i) {
        mQuads.push_back(std::make_unique<UI::Quad>());
        mEntries[i].mQuad = mQuads.back().get();
    }
    // Both lists can hold every quad, so that moving quads between them never allocates.
    mFree.reserve(count);
    mUsed.reserve(count);
    // Filled upwards and taken from the back: a new pool of 3 hands out 2, then 1, then 0.
    for (size_t i = 0; i < count; ++i) mFree.push_back(i);
}

QuadStackPool::~QuadStackPool() = default;

void QuadStackPool::InitFromMesh(int32_t meshAnchor, int32_t layer) {
    for (Entry& entry : mEntries) {
        entry.mQuad->InitFromMesh(meshAnchor, layer, UI::kFlipNone, nullptr);
        entry.mQuad->ClearBehaviors();
        entry.mGrow = UI::Easing::SizeTweener::Create();
        entry.mGrow->SetAutoStart(false);
        // A refused tween is recorded as null, so a taker has to test mGrow before starting it.
        if (!entry.mQuad->AddBehavior(entry.mGrow)) entry.mGrow = nullptr;
    }
}

void QuadStackPool::Init(const char* image) {
    for (Entry& entry : mEntries) {
        entry.mQuad->Init(image, UI::kAnchorTopLeft, 0.0f, 0.0f);
        entry.mQuad->SetVisible(false);
    }
}

void QuadStackPool::Release() {
    // Comes first because it stops the tweens through mGrow, which the loop below clears.
    ReturnAll();
    for (Entry& entry : mEntries) {
        entry.mQuad->ClearBehaviors();
        entry.mGrow = nullptr;
        entry.mQuad->Release();
    }
}

QuadStackPool::Entry QuadStackPool::Take() {
    if (mFree.empty()) return Entry{};
    const size_t index = mFree.back();
    mFree.pop_back();
    mUsed.push_back(index);
    return mEntries[index];
}

void QuadStackPool::ReturnAll() {
    for (size_t index : mUsed) {
        Entry& entry = mEntries[index];
        entry.mQuad->SetVisible(false);
        if (entry.mGrow) entry.mGrow->Stop();
        mFree.push_back(index);
    }
    mUsed.clear();
}

void QuadStackPool::HideUsed() {
    for (size_t index : mUsed) mEntries[index].mQuad->SetVisible(false);
}

void QuadStackPool::PauseAll() {
    for (Entry& entry : mEntries) entry.mQuad->Pause(entry.mQuad->IsShown());
}

void QuadStackPool::ResumeAll() {
    for (Entry& entry : mEntries) entry.mQuad->Resume();
}

} // namespace Zazi::RivoriApp
