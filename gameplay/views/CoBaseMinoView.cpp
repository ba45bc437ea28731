/*
 * Binds a derived view to its two runs of mino slots and turns slot numbers into pointers into
 * them. The derived view sets its capacities and face counts, calls Init for the strides and
 * totals, allocates both fragments and then calls Activate. A later build of the meshes leaves the
 * pointers stale but not null, so IsBindingCurrent has to be asked before slots are written.
 */
#include "gameplay/views/CoBaseMinoView.h"

#include "board/MeshManager.h"
#include "board/MinoRenderResources.h"
#include "engine3d/scene/CMeshExtBuffer.h"

namespace Zazi::RivoriApp {

bool CoBaseMinoView::Init() {
    mGlowIndicesPerMino = kGlowIndicesPerMino;
    mGlowVerticesPerMino = kGlowVerticesPerMino;
    // Strides count 16-bit words, not vertices or bytes: a face of 6 vertices at 6 words each
    // gives 36, a glow of 8 vertices gives 48.
    mFaceStride = mFaceVerticesPerMino * kWordsPerVertex;
    mGlowStride = kGlowVerticesPerMino * kWordsPerVertex;
    mTotalFaceVertices = mFaceVerticesPerMino * mFaceCapacity;
    mTotalFaceIndices = mFaceCapacity * mFaceIndicesPerMino;
    mTotalGlowVertices = mGlowCapacity * kGlowVerticesPerMino;
    mTotalGlowIndices = mGlowCapacity * kGlowIndicesPerMino;
    return true;
}

bool CoBaseMinoView::BindFragments() {
    // Everything is dropped first, so a failed bind leaves null pointers instead of those of an
    // older build.
    mBound = false;
    mFaceVertexWords = mGlowVertexWords = nullptr;
    mFaceIndexPointer = mGlowIndexPointer = nullptr;
    MeshManager* meshes = MeshManager::GetInstance();
    Engine3D::CMeshExtBuffer* face = meshes->GetFragmentBuffer(mFaceFragment);
    Engine3D::CMeshExtBuffer* glow = meshes->GetFragmentBuffer(mGlowFragment);
    if (!face || !glow) return false;
    const int32_t faceFirstVertex = meshes->GetFirstVertex(mFaceFragment);
    const int32_t glowFirstVertex = meshes->GetFirstVertex(mGlowFragment);
    const int32_t faceFirstIndex = meshes->GetFirstIndex(mFaceFragment);
    const int32_t glowFirstIndex = meshes->GetFirstIndex(mGlowFragment);
    // A run the last build did not place (allocated after it) has no room in the arrays yet.
    const auto fits = [](const Engine3D::CMeshExtBuffer* buffer, int32_t firstVertex, int32_t vertices,
                         int32_t firstIndex, int32_t indices) {
        // Negative starts are refused before the casts, and the sums are made in 64 bits so they
        // cannot wrap. A run of 24 vertices starting at 90 needs 114 and fails in a buffer of 100.
        return firstVertex >= 0 && firstIndex >= 0 &&
               static_cast<uint64_t>(firstVertex) + static_cast<uint64_t>(vertices) <= buffer->getVertexCount() &&
               static_cast<uint64_t>(firstIndex) + static_cast<uint64_t>(indices) <= buffer->getIndexCount();
    };
    if (!fits(face, faceFirstVertex, mTotalFaceVertices, faceFirstIndex, mTotalFaceIndices) ||
        !fits(glow, glowFirstVertex, mTotalGlowVertices, glowFirstIndex, mTotalGlowIndices)) {
        return false;
    }
    mFaceIndexPointer = static_cast<uint16_t*>(face->getIndices()) + faceFirstIndex;
    mFaceVertexWords = static_cast<uint16_t*>(face->getVertices()) + faceFirstVertex * kWordsPerVertex;
    mFaceFirstVertex = faceFirstVertex;
    mGlowIndexPointer = static_cast<uint16_t*>(glow->getIndices()) + glowFirstIndex;
    mGlowVertexWords = static_cast<uint16_t*>(glow->getVertices()) + glowFirstVertex * kWordsPerVertex;
    mGlowFirstVertex = glowFirstVertex;
    mBoundBuild = meshes->GetBuildCount();
    mBound = true;
    return true;
}

bool CoBaseMinoView::Activate() {
    MeshManager* meshes = MeshManager::GetInstance();
    meshes->SetFragmentColor(mFaceFragment, 255, 255, 255, 255);
    meshes->SetFragmentColor(mGlowFragment, 255, 255, 255, 255);
    if (!BindFragments()) return false;
    // Clear is virtual, so a derived override runs here, with the face and glow pointers already
    // bound.
    Clear();
    // The runs are not fragments of a mesh file: their layers count them as shown here, once per
    // build (a build starts every layer's count afresh).
    meshes->AddShownFragment(mFaceFragment);
    meshes->AddShownFragment(mGlowFragment);
    return true;
}

bool CoBaseMinoView::IsBindingCurrent() const {
    return mBound && MeshManager::HasInstance() && MeshManager::GetInstance()->GetBuildCount() == mBoundBuild;
}

void CoBaseMinoView::Clear() {
    if (!mBound) return;
    // A face is hidden through its vertices but a glow through its indices, so showing a glow
    // again means writing its indices too.
    for (int32_t slot = 0; slot < mFaceCapacity; ++slot) MinoRenderResources::HideMino(FaceVertices(slot));
    for (int32_t slot = 0; slot < mGlowCapacity; ++slot) MinoRenderResources::HideGlow(GlowIndices(slot));
}

MergedVertex* CoBaseMinoView::FaceVertices(int32_t slot) const {
    return mFaceVertexWords ? reinterpret_cast<MergedVertex*>(mFaceVertexWords + slot * mFaceStride) : nullptr;
}

uint16_t* CoBaseMinoView::FaceIndices(int32_t slot) const {
    return mFaceIndexPointer ? mFaceIndexPointer + slot * mFaceIndicesPerMino : nullptr;
}

MergedVertex* CoBaseMinoView::GlowVertices(int32_t slot) const {
    return mGlowVertexWords ? reinterpret_cast<MergedVertex*>(mGlowVertexWords + slot * mGlowStride) : nullptr;
}

uint16_t* CoBaseMinoView::GlowIndices(int32_t slot) const {
    return mGlowIndexPointer ? mGlowIndexPointer + slot * mGlowIndicesPerMino : nullptr;
}

} // namespace Zazi::RivoriApp
