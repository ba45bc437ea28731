#pragma once
// The second base of every view that draws minos: two runs of mino slots inside the board's
// merged meshes (a face quad of 6 vertices and 6 indices per slot, a glow of 8 vertices and 24
// indices per slot) that the derived view rewrites in place, one slot per changed mino.
//
// A build of the merged meshes gives every layer new arrays. The view keeps the build it bound
// to and binds again when the mesh manager has built since, so that no write lands in freed
// memory; binding again clears every slot, and the derived view redraws what it shows.
#include <cstdint>

namespace Zazi::RivoriApp {

struct MergedVertex;

class CoBaseMinoView {
public:
    static constexpr int32_t kGlowIndicesPerMino = 24;
    static constexpr int32_t kGlowVerticesPerMino = 8;
    // 16-bit words of one merged vertex.
    static constexpr int32_t kWordsPerVertex = 6;

    CoBaseMinoView() = default;
    virtual ~CoBaseMinoView() = default;
    CoBaseMinoView(const CoBaseMinoView&) = delete;
    CoBaseMinoView& operator=(const CoBaseMinoView&) = delete;

    // Strides and totals from the capacities and face counts the derived view has set.
    virtual bool Init();
    // White, bound to the fragments' arrays, every slot hidden, and the fragments' layers drawn.
    // Both fragments must exist.
    virtual bool Activate();
    // Hides every face quad and every glow of both runs.
    virtual void Clear();

    // True while the pointers belong to the mesh manager's latest build.
    bool IsBindingCurrent() const;

    int32_t GetFaceFragment() const { return mFaceFragment; }
    int32_t GetGlowFragment() const { return mGlowFragment; }
    int32_t GetFaceCapacity() const { return mFaceCapacity; }
    int32_t GetGlowCapacity() const { return mGlowCapacity; }
    int32_t GetTotalFaceVertices() const { return mTotalFaceVertices; }
    int32_t GetTotalFaceIndices() const { return mTotalFaceIndices; }
    int32_t GetTotalGlowVertices() const { return mTotalGlowVertices; }
    int32_t GetTotalGlowIndices() const { return mTotalGlowIndices; }
    // Null until bound.
    MergedVertex* FaceVertices(int32_t slot) const;
    uint16_t* FaceIndices(int32_t slot) const;
    MergedVertex* GlowVertices(int32_t slot) const;
    uint16_t* GlowIndices(int32_t slot) const;
    int32_t FaceFirstVertex(int32_t slot) const { return mFaceFirstVertex + slot * mFaceVerticesPerMino; }
    int32_t GlowFirstVertex(int32_t slot) const { return mGlowFirstVertex + slot * mGlowVerticesPerMino; }

protected:
    // Fetches both runs' pointers from their merged meshes; false when a run has none (its
    // layer is not built), and then nothing is bound.
    bool BindFragments();

    int32_t mFaceFragment = -1;
    int32_t mGlowFragment = -1;
    uint16_t* mFaceVertexWords = nullptr;
    uint16_t* mGlowVertexWords = nullptr;
    uint16_t* mFaceIndexPointer = nullptr;
    uint16_t* mGlowIndexPointer = nullptr;
    int32_t mFaceFirstVertex = 0;
    int32_t mGlowFirstVertex = 0;
    int32_t mFaceCapacity = 0;
    int32_t mGlowCapacity = 0;
    int32_t mFaceIndicesPerMino = 0;
    int32_t mFaceVerticesPerMino = 0;
    int32_t mGlowIndicesPerMino = 0;
    int32_t mGlowVerticesPerMino = 0;
    int32_t mFaceStride = 0;
    int32_t mGlowStride = 0;
    int32_t mTotalFaceVertices = 0;
    int32_t mTotalFaceIndices = 0;
    int32_t mTotalGlowVertices = 0;
    int32_t mTotalGlowIndices = 0;

private:
    bool mBound = false;
    uint32_t mBoundBuild = 0;
};

} // namespace Zazi::RivoriApp
