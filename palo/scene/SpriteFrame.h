#pragma once
// One picture inside a texture: its rectangle (possibly stored turned by a quarter), the
// transparent border trimmed off it (offset and untrimmed size), and optionally a triangle mesh
// and an anchor. Every length is kept in pixels as given and in points, divided by the
// director's content scale factor once when the frame is made.
#include "palo/runtime/Geometry.h"
#include "palo/runtime/Ref.h"
#include "palo/runtime/Vec2.h"
#include "palo/scene/Action.h"
#include "palo/scene/PolygonInfo.h"
#include "runtime/kelvstl/containers.h"

namespace palo2d {

class Texture2D;

class SpriteFrame : public Ref, public Clonable {
public:
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                          const Vec2& offsetInPixels, const Size& untrimmedSizeInPixels);
    // The texture is loaded from the file when first asked for.
    static SpriteFrame* createWithTextureFilename(const kelvstl::string& filename, const Rect& rectInPixels,
                                                  bool rotated, const Vec2& offsetInPixels,
                                                  const Size& untrimmedSizeInPixels);

    ~SpriteFrame() override;

    bool initWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
                         const Size& untrimmedSizeInPixels);
    bool initWithTextureFilename(const kelvstl::string& filename, const Rect& rectInPixels, bool rotated,
                                 const Vec2& offsetInPixels, const Size& untrimmedSizeInPixels);

    // Same texture, rectangle, trim and mesh (a copy of its own); no anchor.
    SpriteFrame* clone() const override;

    // The frame's texture; without one, the texture cache's for the file name, asked again on
    // every call and not kept.
    Texture2D* getTexture() const;
    void setTexture(Texture2D* texture);
    const kelvstl::string& getTextureFilename() const { return mTextureFilename; }

    const Vec2& getOffset() const { return mOffset; }
    const Vec2& getOffsetInPixels() const { return mOffsetInPixels; }
    const Rect& getRect() const { return mRect; }
    const Rect& getRectInPixels() const { return mRectInPixels; }
    bool isRotated() const { return mRotated; }
    const Size& getUntrimmedSize() const { return mUntrimmedSize; }
    const Size& getUntrimmedSizeInPixels() const { return mUntrimmedSizeInPixels; }

    // (NaN, NaN) stands for no anchor.
    const Vec2& getAnchorPoint() const { return mAnchorPoint; }
    void setAnchorPoint(const Vec2& point) { mAnchorPoint = point; }
    bool hasAnchorPoint() const;

    const PolygonInfo& getPolygonInfo() const { return mPolygonInfo; }
    PolygonInfo& getPolygonInfo() { return mPolygonInfo; }
    void setPolygonInfo(const PolygonInfo& info) { mPolygonInfo = info; }
    bool hasPolygonInfo() const { return mPolygonInfo.triangles.vertCount != 0; }

private:
    SpriteFrame() = default;
    void setGeometry(const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
                     const Size& untrimmedSizeInPixels);

    Vec2 mOffset;
    Vec2 mAnchorPoint;
    Size mUntrimmedSize;
    Rect mRectInPixels;
    bool mRotated = false;
    Rect mRect;
    Vec2 mOffsetInPixels;
    Size mUntrimmedSizeInPixels;
    Texture2D* mTexture = nullptr;
    kelvstl::string mTextureFilename;
    PolygonInfo mPolygonInfo;
};

} // namespace palo2d
