#pragma once
// Quads that all use one texture, mirrored in a GL vertex buffer beside a fixed index buffer of
// two triangles per quad, so that any run of them draws with one call. Quads are written on the
// CPU and uploaded at the next draw after a change.
#include "palo/runtime/Ref.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace palo2d {

class Texture2D;
struct V3F_C4B_T2F_Quad;

class TextureAtlas : public Ref {
public:
    // Made with a texture and a capacity (autoreleased); none when the arrays cannot be made.
    static TextureAtlas* createWithTexture(Texture2D* texture, int32_t capacity);

    TextureAtlas() = default;
    ~TextureAtlas() override;
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    // False when the arrays cannot be allocated; the atlas then holds nothing.
    bool initWithTexture(Texture2D* texture, int32_t capacity);

    int32_t getTotalQuads() const { return mTotalQuads; }
    int32_t getCapacity() const { return mCapacity; }
    Texture2D* getTexture() const { return mTexture; }
    void setTexture(Texture2D* texture);
    // The quads to write directly; they are uploaded at the next draw.
    V3F_C4B_T2F_Quad* getQuads();

    // Indices at or beyond the capacity are refused (logged) and change nothing, as is an
    // insert into a full atlas; owners grow it with resizeCapacity first.
    void updateQuad(const V3F_C4B_T2F_Quad* quad, int32_t index);
    void insertQuad(const V3F_C4B_T2F_Quad* quad, int32_t index);
    void removeQuadAtIndex(int32_t index);
    void removeAllQuads() { mTotalQuads = 0; }
    // The caller wrote that many more quads through getQuads; the total stays within capacity.
    void increaseTotalQuadsWith(int32_t amount);
    // False when the arrays cannot be reallocated; the atlas is then empty with capacity 0.
    bool resizeCapacity(int32_t capacity);

    // All quads in use, with one draw call.
    void drawQuads() { drawNumberOfQuads(mTotalQuads, 0); }
    // Count quads from first, with one draw call; the range is cut to the capacity.
    void drawNumberOfQuads(int32_t count, int32_t first);

    kelvstl::string getDescription() const;

    bool needsUpload() const { return mNeedsUpload; }

private:
    void fillIndices();
    void uploadWholeBuffers();
    void freeArrays();

    unsigned short* mIndices = nullptr;
    uint32_t mBuffers[2] = {0, 0};
    bool mNeedsUpload = false;
    int32_t mTotalQuads = 0;
    int32_t mCapacity = 0;
    Texture2D* mTexture = nullptr;
    V3F_C4B_T2F_Quad* mQuads = nullptr;
};

} // namespace palo2d
