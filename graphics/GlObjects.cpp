/*
 * Keeps a copy in memory of what was given to GL objects, so that each can be built again under a
 * new GL name. The setters record arguments and copy data without calling GL; the Restore methods
 * and Replay send the record back to GL. Objects refer to each other by managed names, which State
 * translates into GL names during Restore, so a referenced object needs its new GL name first.
 * Byte data lives in blocks made by CopyBlock, which carry their own length and are released
 * through FreeBlock. Many Restore methods change a binding to do their work and put the former one
 * back at the end.
 */
#include "graphics/GlObjects.h"

#include "graphics/IOpenGLES20.h"
#include "graphics/State.h"
#include "runtime/ICoreAllocator.h"

#include <algorithm>
#include <cstring>

namespace Zazi::Graphics::OGLES20 {

namespace {
constexpr const char* kCopyTag = "ZaziGraphics::OGLES20::copy";
// The length word; on 64-bit targets it is padded so the bytes keep pointer alignment.
constexpr uint32_t kHeader = sizeof(void*) > 4 ? 8 : 4;

GLenum FaceTarget(GLenum target, int face) {
    // The reverse of FaceOfTarget: face 2 of a cube map gives GL_TEXTURE_CUBE_MAP_POSITIVE_Y, and
    // other targets stay as they are.
    return target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : target;
}

GLenum BindingQuery(GLenum target) {
    switch (target) {
    case GL_TEXTURE_CUBE_MAP: return GL_TEXTURE_BINDING_CUBE_MAP;
    case GL_TEXTURE_3D: return GL_TEXTURE_BINDING_3D;
    case GL_TEXTURE_2D_ARRAY: return GL_TEXTURE_BINDING_2D_ARRAY;
    default: return GL_TEXTURE_BINDING_2D;
    }
}

// No side of a mip level is smaller than 1: 100 at level 3 gives 12, and at level 7 the shift
// gives 0, which becomes 1.
int32_t Shifted(int32_t size, int level) { return std::max<int32_t>(1, size >> level); }
} // namespace

// Returns the address just past the length word. With an 8-byte header, 100 bytes of data take
// 108, and the caller gets the block's start plus 8. A size below 1, no allocator or a failed
// allocation gives null. Null data leaves the bytes unset, for callers that fill the block
// themselves.
void* CopyBlock(Allocator::ICoreAllocator* allocator, const void* data, int32_t size) {
    if (size < 1 || allocator == nullptr) return nullptr;
    auto* block = static_cast<unsigned char*>(
        allocator->Alloc(static_cast<uint32_t>(size) + kHeader, kCopyTag, 0));
    if (block == nullptr) return nullptr;
    std::memcpy(block, &size, sizeof(size));
    if (data != nullptr) std::memcpy(block + kHeader, data, static_cast<size_t>(size));
    return block + kHeader;
}

void FreeBlock(Allocator::ICoreAllocator* allocator, void* bytes) {
    // The allocation begins at the header, so the pointer is moved back before it is freed. Pass
    // nothing but pointers from CopyBlock, with the allocator that made them.
    if (bytes != nullptr) allocator->Free(static_cast<unsigned char*>(bytes) - kHeader);
}

int32_t BlockSize(const void* bytes) {
    // Null counts as an empty block, which lets Uniform::SetValue treat a missing block as one
    // that is too small.
    if (bytes == nullptr) return 0;
    int32_t size;
    std::memcpy(&size, static_cast<const unsigned char*>(bytes) - kHeader, sizeof(size));
    return size;
}

// Bytes per pixel, or 0 for a pair not listed. LevelBytes passes that 0 on, and no pixels are then
// kept for the level.
int32_t PixelSize(GLenum format, GLenum type) {
    // Packed types hold the whole pixel in one value, so the format plays no part. GL_RGB with
    // GL_UNSIGNED_SHORT_5_6_5 is 2 bytes, while GL_RGB with GL_UNSIGNED_BYTE is 3 times 1.
    switch (type) {
    case GL_UNSIGNED_SHORT_4_4_4_4:
    case GL_UNSIGNED_SHORT_5_5_5_1:
    case GL_UNSIGNED_SHORT_5_6_5: return 2;
    case GL_UNSIGNED_INT_2_10_10_10_REV:
    case GL_UNSIGNED_INT_24_8:
    case GL_UNSIGNED_INT_10F_11F_11F_REV:
    case GL_UNSIGNED_INT_5_9_9_9_REV: return 4;
    case GL_FLOAT_32_UNSIGNED_INT_24_8_REV: return 8;
    default: break;
    }
    int32_t component;
    switch (type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE: component = 1; break;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
    case GL_HALF_FLOAT:
    case 0x8D61:  // GL_HALF_FLOAT_OES
        component = 2;
        break;
    case GL_INT:
    case GL_UNSIGNED_INT:
    case GL_FLOAT: component = 4; break;
    default: return 0;
    }
    int32_t components;
    switch (format) {
    case GL_ALPHA:
    case GL_LUMINANCE:
    case GL_RED:
    case GL_RED_INTEGER:
    case GL_DEPTH_COMPONENT: components = 1; break;
    case GL_LUMINANCE_ALPHA:
    case GL_RG:
    case GL_RG_INTEGER:
    case GL_DEPTH_STENCIL: components = 2; break;
    case GL_RGB:
    case GL_RGB_INTEGER: components = 3; break;
    case GL_RGBA:
    case GL_RGBA_INTEGER:
    case 0x80E1:  // GL_BGRA_EXT
        components = 4;
        break;
    default: return 0;
    }
    return components * component;
}

int FaceOfTarget(GLenum target) {
    if (target == GL_TEXTURE_2D || target == GL_TEXTURE_3D || target == GL_TEXTURE_2D_ARRAY) return 0;
    if (target >= GL_TEXTURE_CUBE_MAP_POSITIVE_X && target <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z)
        return static_cast<int>(target - GL_TEXTURE_CUBE_MAP_POSITIVE_X);
    // GL_TEXTURE_CUBE_MAP itself ends up here too, since it names no single face. The callers take
    // -1 as a reason to record nothing.
    return -1;
}

// Length of the full mip chain, set by the largest side: 256 by 64 needs 8 halvings to reach 1 by
// 1, so 9 levels.
int LevelCount(int32_t width, int32_t height, int32_t depth) {
    int levels = 1;
    while (width > 1 || height > 1 || depth > 1) {
        width >>= 1;
        height >>= 1;
        depth >>= 1;
        ++levels;
    }
    return levels;
}

// ---------------------------------------------------------------- Buffer

Buffer::~Buffer() { FreeBlock(mAllocator, mData); }

void Buffer::SetData(int32_t size, const void* data, GLenum usage) {
    // The old copy is gone before the new one is made, so data must not point into it.
    FreeBlock(mAllocator, mData);
    // With null data and a positive size the block is still reserved, and SetSubData can fill it
    // later.
    mData = CopyBlock(mAllocator, data, size);
    mSize = size;
    mUsage = usage;
    mWrittenByGl = false;
}

void Buffer::SetSubData(int32_t offset, int32_t size, const void* data) {
    // Without a block, as after SetData with size 0, there is nothing to update and the call is
    // ignored.
    if (mData != nullptr && data != nullptr && size > 0)
        std::memcpy(static_cast<unsigned char*>(mData) + offset, data, static_cast<size_t>(size));
}

// ---------------------------------------------------------------- CompressedTextureCommand

CompressedTextureCommand::~CompressedTextureCommand() { FreeBlock(mAllocator, mData); }

// Kinds 1 and 2 are a whole image and a part of one in 2D, 3 and 4 the same in 3D. The record does
// not hold its face, so the caller passes the target.
void CompressedTextureCommand::Replay(IOpenGLES20& gl, GLenum target) const {
    switch (mKind) {
    case 1:
        gl.glCompressedTexImage2D(target, mLevel, mFormat, mWidth, mHeight, 0, mImageSize, mData);
        break;
    case 2:
        gl.glCompressedTexSubImage2D(target, mLevel, mX, mY, mWidth, mHeight, mFormat, mImageSize,
                                     mData);
        break;
    case 3:
        gl.glCompressedTexImage3D(target, mLevel, mFormat, mWidth, mHeight, mDepth, 0, mImageSize,
                                  mData);
        break;
    case 4:
        gl.glCompressedTexSubImage3D(target, mLevel, mX, mY, mZ, mWidth, mHeight, mDepth, mFormat,
                                     mImageSize, mData);
        break;
    default: break;
    }
}

// ---------------------------------------------------------------- Texture

Texture::~Texture() {
    // Faces a texture never used are empty, so clearing all six suits every target.
    for (int face = 0; face < 6; ++face) ClearFace(face);
}

void Texture::ClearFace(int face) {
    FreeBlock(mAllocator, mBaseImages[face]);
    // Nulling the pointer keeps a later ClearFace or the destructor from freeing the block twice.
    mBaseImages[face] = nullptr;
    for (Level& level : mLevels[face]) FreeBlock(mAllocator, level.mData);
    mLevels[face].clear();
    for (CompressedTextureCommand* command : mCompressed[face]) delete command;
    mCompressed[face].clear();
}

// Bytes of one whole level with padded rows, in the layout Restore uploads under the same
// alignment.
int32_t Texture::LevelBytes(GLint level, GLint alignment) const {
    const int32_t pixel = PixelSize(mFormat, mType);
    if (pixel == 0) return 0;
    const int32_t align = alignment > 0 ? alignment : 1;
    int32_t row = Shifted(mWidth, level) * pixel;
    // Rounds the row up to the alignment: 5 pixels of 3 bytes are 15, which becomes 16 at
    // alignment 4. Three such rows make 48 bytes.
    row = (row + align - 1) / align * align;
    int32_t depth = 1;
    // Array layers do not shrink from level to level, while the depth of a 3D texture does.
    if (mTarget == GL_TEXTURE_2D_ARRAY) depth = std::max(1, mDepth);
    if (mTarget == GL_TEXTURE_3D) depth = Shifted(mDepth, level);
    return row * Shifted(mHeight, level) * depth;
}

void Texture::Image(GLenum target, GLint level, GLenum internalFormat, GLsizei width,
                    GLsizei height, GLsizei depth, GLenum format, GLenum type, const void* pixels,
                    GLint unpackAlignment) {
    const int face = FaceOfTarget(target);
    if (face < 0 || level < 0) return;
    // mContent tells Restore what to replay: 0 is nothing yet, 1 plain images, 2 compressed
    // commands.
    mContent = 1;
    std::vector<Level>& levels = mLevels[face];
    // Level 0 fixes the size and format of the texture and the number of levels of its face. Other
    // levels only fill entries that level 0 has already made.
    if (level == 0) {
        // The size and format fields are shared by the six cube faces, so a second face can match
        // them while it has no levels of its own; the empty check sends it to the branch that
        // creates them.
        const bool same = internalFormat == mInternalFormat && width == mWidth && height == mHeight &&
                          depth == mDepth && format == mFormat && type == mType &&
                          unpackAlignment == mUnpackAlignment && !levels.empty();
        // The other levels and the base image stay. Restore can then still generate the mipmaps
        // from the old base image and put the new level 0 over it.
        if (same) {
            FreeBlock(mAllocator, levels[0].mData);
            levels[0].mData = nullptr;
        } else {
            ClearFace(face);
            mInternalFormat = internalFormat;
            mWidth = width;
            mHeight = height;
            mDepth = depth;
            mFormat = format;
            mType = type;
            mUnpackAlignment = unpackAlignment;
            levels.resize(static_cast<size_t>(
                LevelCount(width, height, mTarget == GL_TEXTURE_3D ? depth : 1)));
        }
    } else if (static_cast<size_t>(level) < levels.size()) {
        FreeBlock(mAllocator, levels[level].mData);
        levels[level].mData = nullptr;
    }
    // A level beyond the chain, or one given before level 0, has no entry and is not recorded.
    if (static_cast<size_t>(level) >= levels.size()) return;
    const int32_t bytes = LevelBytes(level, mUnpackAlignment);
    // The size is noted even without pixels. That is how Restore recognises a level that needs
    // storage but has no data.
    levels[level].mSize = bytes;
    if (pixels != nullptr && bytes > 0) levels[level].mData = CopyBlock(mAllocator, pixels, bytes);
}

void Texture::Image2D(GLenum target, GLint level, GLenum internalFormat, GLsizei width,
                      GLsizei height, GLenum format, GLenum type, const void* pixels,
                      GLint unpackAlignment) {
    Image(target, level, internalFormat, width, height, 1, format, type, pixels, unpackAlignment);
}

void Texture::Image3D(GLenum target, GLint level, GLenum internalFormat, GLsizei width,
                      GLsizei height, GLsizei depth, GLenum format, GLenum type,
                      const void* pixels, GLint unpackAlignment) {
    if (target != GL_TEXTURE_3D && target != GL_TEXTURE_2D_ARRAY) return;
    Image(target, level, internalFormat, width, height, depth, format, type, pixels,
          unpackAlignment);
}

void Texture::WriteRows(int face, GLint level, GLint x, GLint y, GLint z, GLsizei width,
                        GLsizei height, GLsizei depth, const void* pixels, GLint alignment) {
    // The caller has checked that this face and level exist. A rectangle that leaves the level is
    // dropped as a whole below.
    Level& entry = mLevels[face][level];
    const int32_t pixel = PixelSize(mFormat, mType);
    const int32_t levelWidth = Shifted(mWidth, level);
    const int32_t levelHeight = Shifted(mHeight, level);
    int32_t levelDepth = 1;
    if (mTarget == GL_TEXTURE_2D_ARRAY) levelDepth = std::max(1, mDepth);
    if (mTarget == GL_TEXTURE_3D) levelDepth = Shifted(mDepth, level);
    if (x < 0 || y < 0 || z < 0 || x + width > levelWidth || y + height > levelHeight ||
        z + depth > levelDepth)
        return;
    if (entry.mData == nullptr) {
        entry.mSize = LevelBytes(level, mUnpackAlignment);
        entry.mData = CopyBlock(mAllocator, nullptr, entry.mSize);
        if (entry.mData == nullptr) return;
        // CopyBlock leaves the bytes unset when it gets no data, and the pixels outside the
        // rectangle would otherwise be uploaded as garbage.
        std::memset(entry.mData, 0, static_cast<size_t>(entry.mSize));
    }
    // Source rows are padded by the caller's alignment, stored rows by the texture's own. For 3
    // RGB byte pixels at alignment 1 going into a level 5 wide at alignment 4, srcRow is 9 and
    // dstRow is 16.
    const int32_t srcAlign = alignment > 0 ? alignment : 1;
    const int32_t dstAlign = mUnpackAlignment > 0 ? mUnpackAlignment : 1;
    const int32_t rowBytes = width * pixel;
    const int32_t srcRow = (rowBytes + srcAlign - 1) / srcAlign * srcAlign;
    const int32_t dstRow = (levelWidth * pixel + dstAlign - 1) / dstAlign * dstAlign;
    const auto* src = static_cast<const unsigned char*>(pixels);
    auto* dst = static_cast<unsigned char*>(entry.mData);
    for (GLsizei layer = 0; layer < depth; ++layer) {
        for (GLsizei row = 0; row < height; ++row) {
            // With that dstRow of 16 and 3 bytes per pixel, x 1, y 2 in layer 0 lands at 2 * 16 +
            // 3 = 35. Just rowBytes are copied, so the padding in the source is never written.
            const size_t to = (static_cast<size_t>(z + layer) * levelHeight + (y + row)) * dstRow +
                              static_cast<size_t>(x) * pixel;
            std::memcpy(dst + to, src + (static_cast<size_t>(layer) * height + row) * srcRow,
                        static_cast<size_t>(rowBytes));
        }
    }
}

void Texture::SubImage(GLenum target, GLint level, GLint x, GLint y, GLint z, GLsizei width,
                       GLsizei height, GLsizei depth, GLenum format, GLenum type,
                       const void* pixels, GLint unpackAlignment) {
    const int face = FaceOfTarget(target);
    if (face < 0 || level < 0) return;
    // Storage knows just the internal format. The first upload supplies the format and type that
    // the levels are kept in, and the alignment becomes 4, GL's default, because Storage set it to
    // 0.
    if (mImmutable && mContent == 0) {
        mFormat = format;
        mType = type;
        mContent = 1;
        if (mUnpackAlignment == 0) mUnpackAlignment = 4;
    }
    // A texture is kept in a single format and type; pixels in another pair are not recorded.
    if (format != mFormat || type != mType) return;
    std::vector<Level>& levels = mLevels[face];
    if (static_cast<size_t>(level) >= levels.size()) return;
    // GenerateMipmap has moved level 0 into the base image. The partial write goes to a fresh
    // copy, because the base image must stay as it was when the mipmaps were made from it.
    if (level == 0 && levels[0].mData == nullptr && mBaseImages[face] != nullptr) {
        levels[0].mData =
            CopyBlock(mAllocator, mBaseImages[face], BlockSize(mBaseImages[face]));
        levels[0].mSize = BlockSize(mBaseImages[face]);
    }
    if (pixels == nullptr) return;
    WriteRows(face, level, x, y, z, width, height, depth, pixels, unpackAlignment);
}

void Texture::SubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width,
                         GLsizei height, GLenum format, GLenum type, const void* pixels,
                         GLint unpackAlignment) {
    SubImage(target, level, x, y, 0, width, height, 1, format, type, pixels, unpackAlignment);
}

void Texture::SubImage3D(GLenum target, GLint level, GLint x, GLint y, GLint z, GLsizei width,
                         GLsizei height, GLsizei depth, GLenum format, GLenum type,
                         const void* pixels, GLint unpackAlignment) {
    if (target != GL_TEXTURE_3D && target != GL_TEXTURE_2D_ARRAY) return;
    SubImage(target, level, x, y, z, width, height, depth, format, type, pixels, unpackAlignment);
}

void Texture::CompressedImage(GLenum target, GLint level, GLenum internalFormat, GLsizei width,
                              GLsizei height, GLsizei depth, bool is3D, GLsizei imageSize,
                              const void* data) {
    const int face = FaceOfTarget(target);
    if (face < 0) return;
    // From here on Restore replays commands and ignores any plain images that are still stored.
    mContent = 2;
    if (level == 0) {
        mInternalFormat = internalFormat;
        mWidth = width;
        mHeight = height;
        mDepth = is3D ? depth : 1;
        // With format and type at 0 a later plain SubImage does not match and is ignored, and a
        // later plain level 0 is not taken for an unchanged one.
        mFormat = 0;
        mType = 0;
        mUnpackAlignment = 0;
    }
    std::vector<CompressedTextureCommand*>& list = mCompressed[face];
    // A new whole image makes earlier commands for its level pointless, partial updates included.
    // Removing them keeps the list from growing with each upload.
    for (auto it = list.begin(); it != list.end();) {
        if ((*it)->mLevel == level) {
            delete *it;
            it = list.erase(it);
        } else {
            ++it;
        }
    }
    auto* command = new CompressedTextureCommand(mAllocator);
    command->mKind = is3D ? 3 : 1;
    command->mLevel = level;
    command->mFormat = internalFormat;
    command->mWidth = width;
    command->mHeight = height;
    command->mDepth = is3D ? depth : 0;
    command->mImageSize = imageSize;
    command->mData = CopyBlock(mAllocator, data, imageSize);
    // Appending keeps the order of the calls, so replay sends a whole image before the partial
    // updates made to it.
    list.push_back(command);
}

void Texture::CompressedSubImage(GLenum target, GLint level, GLint x, GLint y, GLint z,
                                 GLsizei width, GLsizei height, GLsizei depth, bool is3D,
                                 GLenum format, GLsizei imageSize, const void* data) {
    const int face = FaceOfTarget(target);
    if (face < 0) return;
    // An immutable texture gets no whole image, so its first partial upload is what marks the
    // content as compressed.
    if (mImmutable && mContent == 0) mContent = 2;
    auto* command = new CompressedTextureCommand(mAllocator);
    command->mKind = is3D ? 4 : 2;
    command->mLevel = level;
    command->mFormat = format;
    command->mX = x;
    command->mY = y;
    command->mZ = is3D ? z : 0;
    command->mWidth = width;
    command->mHeight = height;
    command->mDepth = is3D ? depth : 0;
    command->mImageSize = imageSize;
    command->mData = CopyBlock(mAllocator, data, imageSize);
    // Partial updates are queued, not merged into the stored image, and each keeps its own copy of
    // the data.
    mCompressed[face].push_back(command);
}

void Texture::Storage(GLsizei levels, GLenum internalFormat, GLsizei width, GLsizei height,
                      GLsizei depth) {
    // Storage can be given once; a further call changes nothing, as GL also refuses it.
    if (mImmutable) return;
    // The content kind stays open until the first partial upload, plain or compressed, decides it.
    mContent = 0;
    for (int face = 0; face < 6; ++face) ClearFace(face);
    mInternalFormat = internalFormat;
    mWidth = width;
    mHeight = height;
    mDepth = depth;
    mImmutable = true;
    mFormat = 0;
    mType = 0;
    mUnpackAlignment = 0;
    const int faces = mTarget == GL_TEXTURE_CUBE_MAP ? 6 : 1;
    // The level count is the caller's, not the full chain, and Restore hands the same number back
    // to glTexStorage.
    for (int face = 0; face < faces; ++face)
        mLevels[face].resize(static_cast<size_t>(std::max(0, static_cast<int>(levels))));
}

void Texture::GenerateMipmap() {
    if (mContent != 1) return;
    for (int face = 0; face < 6; ++face) {
        std::vector<Level>& levels = mLevels[face];
        // After an earlier call level 0 has no data of its own, so a repeated call without new
        // pixels keeps the base image it already has.
        if (levels.empty() || levels[0].mData == nullptr) continue;
        FreeBlock(mAllocator, mBaseImages[face]);
        // The block changes owner without being copied, so level 0 must be nulled or it would be
        // freed twice.
        mBaseImages[face] = levels[0].mData;
        levels[0].mData = nullptr;
        for (size_t i = 1; i < levels.size(); ++i) {
            FreeBlock(mAllocator, levels[i].mData);
            levels[i].mData = nullptr;
            // Mark 1 says that GL generates this level. Restore would otherwise see a level with a
            // size but no data and define it again as empty, over the generated pixels.
            levels[i].mMark = 1;
        }
    }
}

void Texture::MarkLevel(GLenum faceTarget, GLint level, int value) {
    const int face = FaceOfTarget(faceTarget);
    if (face < 0 || level < 0 || static_cast<size_t>(level) >= mLevels[face].size()) return;
    mLevels[face][level].mMark = value;
}

void Texture::Restore(IOpenGLES20& gl, GLuint glName, const State& state) const {
    // A mutable texture without content has nothing to replay, but an immutable one still needs
    // its storage.
    if ((mContent == 0 && !mImmutable) || mTarget == 0) return;
    const bool es3 = state.IsEs3();
    const bool images = mContent == 1;
    GLint oldAlignment = 0, oldUnpackBuffer = 0, oldBinding = 0;
    if (images) {
        gl.glGetIntegerv(GL_UNPACK_ALIGNMENT, &oldAlignment);
        // The stored rows are padded to this alignment, so GL must read them with the same one.
        // The former value goes back at the end.
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, mUnpackAlignment);
    }
    if (es3) gl.glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &oldUnpackBuffer);
    gl.glGetIntegerv(BindingQuery(mTarget), &oldBinding);
    gl.glBindTexture(mTarget, glName);

    gl.glTexParameteri(mTarget, GL_TEXTURE_MAG_FILTER, mMagFilter);
    gl.glTexParameteri(mTarget, GL_TEXTURE_MIN_FILTER, mMinFilter);
    gl.glTexParameteri(mTarget, GL_TEXTURE_WRAP_S, mWrapS);
    gl.glTexParameteri(mTarget, GL_TEXTURE_WRAP_T, mWrapT);
    // These parameters do not exist in ES 2.0, where setting them would raise GL errors.
    if (es3) {
        gl.glTexParameteri(mTarget, GL_TEXTURE_WRAP_R, mWrapR);
        gl.glTexParameteri(mTarget, GL_TEXTURE_COMPARE_MODE, mCompareMode);
        gl.glTexParameteri(mTarget, GL_TEXTURE_COMPARE_FUNC, mCompareFunc);
        gl.glTexParameterf(mTarget, GL_TEXTURE_MIN_LOD, mMinLod);
        gl.glTexParameterf(mTarget, GL_TEXTURE_MAX_LOD, mMaxLod);
        gl.glTexParameteri(mTarget, GL_TEXTURE_BASE_LEVEL, mBaseLevel);
        gl.glTexParameteri(mTarget, GL_TEXTURE_MAX_LEVEL, mMaxLevel);
        gl.glTexParameteri(mTarget, GL_TEXTURE_SWIZZLE_R, mSwizzle[0]);
        gl.glTexParameteri(mTarget, GL_TEXTURE_SWIZZLE_G, mSwizzle[1]);
        gl.glTexParameteri(mTarget, GL_TEXTURE_SWIZZLE_B, mSwizzle[2]);
        gl.glTexParameteri(mTarget, GL_TEXTURE_SWIZZLE_A, mSwizzle[3]);
    }

    const bool is3D = mTarget == GL_TEXTURE_3D || mTarget == GL_TEXTURE_2D_ARRAY;
    const int faces = mTarget == GL_TEXTURE_CUBE_MAP ? 6 : 1;
    // Storage has to exist before the partial uploads below can write into it. Face 0 gives the
    // level count for all faces, as Storage sizes them alike.
    if (mImmutable) {
        const GLsizei levels = static_cast<GLsizei>(mLevels[0].size());
        if (is3D)
            gl.glTexStorage3D(mTarget, levels, mInternalFormat, mWidth, mHeight, mDepth);
        else
            gl.glTexStorage2D(mTarget, levels, mInternalFormat, mWidth, mHeight);
    }
    if (images) {
        // Sizes of a level: the depth halves only for a 3D texture.
        auto upload = [&](GLenum target, GLint level, const void* data) {
            const GLsizei w = Shifted(mWidth, level), h = Shifted(mHeight, level);
            const GLsizei d = mTarget == GL_TEXTURE_3D ? Shifted(mDepth, level) : mDepth;
            // GL rejects glTexImage on a texture with immutable storage, so its levels are filled
            // with partial uploads that cover the whole level.
            if (mImmutable) {
                if (is3D)
                    gl.glTexSubImage3D(target, level, 0, 0, 0, w, h, d, mFormat, mType, data);
                else
                    gl.glTexSubImage2D(target, level, 0, 0, w, h, mFormat, mType, data);
            } else if (is3D) {
                gl.glTexImage3D(target, level, static_cast<GLint>(mInternalFormat), w, h, d, 0,
                                mFormat, mType, data);
            } else {
                gl.glTexImage2D(target, level, static_cast<GLint>(mInternalFormat), w, h, 0,
                                mFormat, mType, data);
            }
        };
        // The order matters: base images first, then the generated mipmaps, then the levels stored
        // on their own. Levels written after GenerateMipmap thus replace the generated ones, as
        // they did at first.
        int bases = 0;
        for (int face = 0; face < faces; ++face) {
            if (mBaseImages[face] == nullptr) continue;
            upload(FaceTarget(mTarget, face), 0, mBaseImages[face]);
            ++bases;
        }
        // Mipmaps of a cube map need all six faces, so one face without a base image means none
        // are generated.
        if (bases == faces) gl.glGenerateMipmap(mTarget);
        for (int face = 0; face < faces; ++face) {
            const std::vector<Level>& levels = mLevels[face];
            for (size_t level = 0; level < levels.size(); ++level) {
                // A level specified without pixels (a render target) still needs its storage
                // back, or the framebuffer that draws into it is incomplete on the new context.
                const bool storageOnly = !mImmutable && levels[level].mData == nullptr &&
                                         levels[level].mSize > 0 && levels[level].mMark != 1 &&
                                         !(level == 0 && mBaseImages[face] != nullptr);
                // With null data the upload allocates the level and leaves its pixels undefined.
                if (levels[level].mData != nullptr || storageOnly)
                    upload(FaceTarget(mTarget, face), static_cast<GLint>(level), levels[level].mData);
            }
        }
    } else if (mContent == 2) {
        // Commands were stored in call order for each face, and a partial update needs the image
        // before it to be there already.
        for (int face = 0; face < faces; ++face)
            for (const CompressedTextureCommand* command : mCompressed[face])
                command->Replay(gl, FaceTarget(mTarget, face));
    }

    // The texture was bound on whichever unit is active, so that unit gets its former binding
    // back.
    gl.glBindTexture(mTarget, static_cast<GLuint>(oldBinding));
    if (images) gl.glPixelStorei(GL_UNPACK_ALIGNMENT, oldAlignment);
    if (es3) gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(oldUnpackBuffer));
}

// ---------------------------------------------------------------- Framebuffer

void Framebuffer::AttachmentPoint::Restore(IOpenGLES20& gl, GLenum attachment,
                                           const State& state) const {
    // Kind 1 is a renderbuffer, 2 a texture level or cube face, 3 one layer of a 3D or array
    // texture. Any other kind leaves the point empty, as it is in a new framebuffer. The names go
    // through State, so the attached objects need their GL names before this runs.
    switch (mKind) {
    case 1:
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER,
                                     state.GlRenderbuffer(mName));
        break;
    case 2:
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, mTextureTarget,
                                  state.GlTexture(mName), mLevel);
        break;
    case 3:
        gl.glFramebufferTextureLayer(GL_FRAMEBUFFER, attachment, state.GlTexture(mName), mLevel,
                                     mLayer);
        break;
    default: break;
    }
}

void Framebuffer::Restore(IOpenGLES20& gl, GLuint glName, State& state) const {
    GLint old = 0;
    gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &old);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, glName);
    const int colours = state.ColorAttachments(gl);
    // Points from 0 up are the colour attachments, limited to what GL offers; 8 is depth and 9 is
    // stencil.
    for (int i = 0; i < colours; ++i) mPoints[i].Restore(gl, GL_COLOR_ATTACHMENT0 + i, state);
    mPoints[8].Restore(gl, GL_DEPTH_ATTACHMENT, state);
    mPoints[9].Restore(gl, GL_STENCIL_ATTACHMENT, state);
    if (state.IsEs3()) {
        // The read and draw buffers belong to the framebuffer object, so they are set while it is
        // bound.
        gl.glReadBuffer(mReadBuffer);
        gl.glDrawBuffers(state.DrawBuffers(gl), mDrawBuffers);
    }
    gl.glCheckFramebufferStatus(GL_FRAMEBUFFER);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(old));
}

// ---------------------------------------------------------------- Renderbuffer

void Renderbuffer::SetStorage(GLenum internalFormat, GLsizei width, GLsizei height) {
    // 0 samples stands for plain storage without multisampling.
    SetStorageMultisample(0, internalFormat, width, height);
}

void Renderbuffer::SetStorageMultisample(GLsizei samples, GLenum internalFormat, GLsizei width,
                                         GLsizei height) {
    mSamples = samples;
    mInternalFormat = internalFormat;
    mWidth = width;
    mHeight = height;
}

// ---------------------------------------------------------------- ServerTextureUnit

void ServerTextureUnit::Restore(IOpenGLES20& gl, GLenum unit, const State& state) const {
    GLint old = 0;
    gl.glGetIntegerv(GL_ACTIVE_TEXTURE, &old);
    // glBindTexture acts on the active unit, so the unit is chosen before the binds.
    gl.glActiveTexture(unit);
    gl.glBindTexture(GL_TEXTURE_2D, state.GlTexture(mTexture2D));
    gl.glBindTexture(GL_TEXTURE_CUBE_MAP, state.GlTexture(mTextureCube));
    if (state.IsEs3()) {
        gl.glBindTexture(GL_TEXTURE_3D, state.GlTexture(mTexture3D));
        gl.glBindTexture(GL_TEXTURE_2D_ARRAY, state.GlTexture(mTexture2DArray));
        // Samplers are bound by unit number, not by enum: GL_TEXTURE3 becomes 3.
        gl.glBindSampler(unit - GL_TEXTURE0, state.GlSampler(mSampler));
    }
    // If the query left old at 0 or gave something outside the range, unit 0 becomes active
    // instead of an invalid enum being passed.
    const bool isUnit = old >= GL_TEXTURE0 && old <= GL_TEXTURE31;
    gl.glActiveTexture(isUnit ? static_cast<GLenum>(old) : GL_TEXTURE0);
}

// ---------------------------------------------------------------- Shader

Shader::~Shader() { FreeAll(); }

void Shader::FreeAll() {
    // The strings go before the array that holds their addresses.
    for (GLsizei i = 0; i < mSourceCount && mSources != nullptr; ++i)
        FreeBlock(mAllocator, mSources[i]);
    FreeBlock(mAllocator, mSources);
    FreeBlock(mAllocator, mLengths);
    FreeBlock(mAllocator, mBinary);
    // Resetting the fields lets SetSource and SetBinary start from an empty shader and lets the
    // destructor run FreeAll again.
    mSources = nullptr;
    mLengths = nullptr;
    mBinary = nullptr;
    mSourceCount = 0;
    mBinaryLength = 0;
    mBinaryFormat = 0;
}

void Shader::SetSource(GLsizei count, const GLchar* const* strings, const GLint* lengths) {
    // The old strings are freed first, so the new ones must not point into them. Any stored binary
    // goes too: a shader keeps either sources or a binary.
    FreeAll();
    if (count < 1 || strings == nullptr) return;
    mSources = static_cast<char**>(
        CopyBlock(mAllocator, nullptr, static_cast<int32_t>(count * sizeof(char*))));
    if (mSources == nullptr) return;
    mSourceCount = count;
    if (lengths != nullptr)
        mLengths = static_cast<GLint*>(
            CopyBlock(mAllocator, lengths, static_cast<int32_t>(count * sizeof(GLint))));
    for (GLsizei i = 0; i < count; ++i) {
        // The pointer array was allocated without contents, so each slot is set before anything
        // can skip it. A missing string or a failed copy stays null, and Restore passes over it.
        mSources[i] = nullptr;
        if (strings[i] == nullptr) continue;
        // As in glShaderSource, no length array or a negative length means the string ends at its
        // zero.
        const int32_t length = (lengths != nullptr && lengths[i] >= 0)
                                   ? lengths[i]
                                   : static_cast<int32_t>(std::strlen(strings[i]));
        // The extra byte holds a terminator, so a piece given by length, say 5 characters, takes 6
        // bytes and Restore can measure it with strlen.
        auto* copy = static_cast<char*>(CopyBlock(mAllocator, nullptr, length + 1));
        if (copy == nullptr) continue;
        std::memcpy(copy, strings[i], static_cast<size_t>(length));
        copy[length] = '\0';
        mSources[i] = copy;
    }
}

void Shader::SetBinary(GLenum format, const void* data, GLsizei length) {
    FreeAll();
    mBinaryFormat = format;
    mBinary = CopyBlock(mAllocator, data, length);
    // The length goes to 0 along with the pointer when there was nothing to copy or the allocation
    // failed.
    mBinaryLength = mBinary != nullptr ? length : 0;
}

void Shader::Restore(IOpenGLES20& gl, GLuint glName) const {
    if (mSources != nullptr) {
        std::vector<const GLchar*> strings;
        std::vector<GLint> lengths;
        for (GLsizei i = 0; i < mSourceCount; ++i) {
            // Left-out strings are skipped in both lists, so strings and lengths stay in step.
            if (mSources[i] == nullptr) continue;
            strings.push_back(mSources[i]);
            lengths.push_back(static_cast<GLint>(std::strlen(mSources[i])));
        }
        gl.glShaderSource(glName, static_cast<GLsizei>(strings.size()), strings.data(),
                          lengths.data());
    }
    if (mBinary != nullptr) gl.glShaderBinary(1, &glName, mBinaryFormat, mBinary, mBinaryLength);
    // Compiling needs the source in place, and a shader that was never compiled stays that way.
    if (mCompiled) gl.glCompileShader(glName);
}

// ---------------------------------------------------------------- Uniform

Uniform::Uniform(Allocator::ICoreAllocator* allocator, const char* name) : mAllocator(allocator) {
    const int32_t length = static_cast<int32_t>(std::strlen(name));
    // The copy includes the terminating zero, because Restore passes the name to
    // glGetUniformLocation.
    mName = static_cast<char*>(CopyBlock(allocator, name, length + 1));
}

Uniform::~Uniform() {
    FreeBlock(mAllocator, mValue);
    FreeBlock(mAllocator, mName);
}

// Bytes of one array element, 4 for each component: GL_FLOAT_MAT3x4 has 12 components and takes
// 48. Types not listed give 0, and SetValue then stores no data for them.
int32_t Uniform::ElementSize(GLenum type) {
    switch (type) {
    case GL_FLOAT:
    case GL_INT:
    case GL_UNSIGNED_INT: return 4;
    case GL_FLOAT_VEC2:
    case GL_INT_VEC2:
    case GL_UNSIGNED_INT_VEC2: return 8;
    case GL_FLOAT_VEC3:
    case GL_INT_VEC3:
    case GL_UNSIGNED_INT_VEC3: return 12;
    case GL_FLOAT_VEC4:
    case GL_INT_VEC4:
    case GL_UNSIGNED_INT_VEC4:
    case GL_FLOAT_MAT2: return 16;
    case GL_FLOAT_MAT3: return 36;
    case GL_FLOAT_MAT4: return 64;
    case GL_FLOAT_MAT2x3:
    case GL_FLOAT_MAT3x2: return 24;
    case GL_FLOAT_MAT2x4:
    case GL_FLOAT_MAT4x2: return 32;
    case GL_FLOAT_MAT3x4:
    case GL_FLOAT_MAT4x3: return 48;
    default: return 0;
    }
}

void Uniform::SetValue(GLenum type, GLsizei count, GLboolean transpose, const void* data) {
    mType = type;
    mCount = count;
    mTranspose = transpose;
    const int32_t bytes = count > 0 ? count * ElementSize(type) : 0;
    if (bytes <= 0 || data == nullptr) return;
    // The block grows but does not shrink. After four vec4 values, 64 bytes, a single vec4 reuses
    // the block and fills 16 of them, so the valid length comes from mCount and mType, not from
    // the block.
    if (BlockSize(mValue) < bytes) {
        FreeBlock(mAllocator, mValue);
        mValue = CopyBlock(mAllocator, nullptr, bytes);
    }
    if (mValue != nullptr) std::memcpy(mValue, data, static_cast<size_t>(bytes));
}

// ---------------------------------------------------------------- Program

Program::~Program() {
    // The program owns its uniforms, so no other code may delete one that is still in the list.
    for (Uniform* uniform : mUniforms) delete uniform;
    FreeBlock(mAllocator, mBinary);
}

void Program::OnLinked() {
    // As in GL, a bound attribute location takes effect at the next link. Until then it waits in
    // the pending map; here it joins the bound ones and replaces an older location for the same
    // name.
    for (const auto& [name, location] : mPendingAttributes) mBoundAttributes[name] = location;
    mPendingAttributes.clear();
    mLinked = true;
}

void Program::SetVaryings(GLsizei count, const GLchar* const* varyings, GLenum bufferMode) {
    mVaryings.clear();
    for (GLsizei i = 0; i < count && varyings != nullptr; ++i)
        mVaryings.emplace_back(varyings[i] != nullptr ? varyings[i] : "");
    mVaryingBufferMode = bufferMode;
}

void Program::SetBinary(GLenum format, const void* data, GLsizei length) {
    FreeBlock(mAllocator, mBinary);
    mBinaryFormat = format;
    mBinary = CopyBlock(mAllocator, data, length);
    mBinaryLength = mBinary != nullptr ? length : 0;
}

void Program::Restore(IOpenGLES20& gl, GLuint glName, State& state) {
    for (GLuint shader : mAttachedShaders) {
        // When shaders are managed, a name State no longer knows as a shader has nothing to
        // attach.
        if (state.Manages(kManageShaders) && !state.IsShader(shader)) continue;
        gl.glAttachShader(glName, state.GlShader(shader));
    }
    // Attribute locations and feedback varyings are read by the linker, so both must be set before
    // glLinkProgram.
    for (const auto& [name, location] : mBoundAttributes)
        gl.glBindAttribLocation(glName, static_cast<GLuint>(location), name.c_str());
    const bool es3 = state.IsEs3();
    if (es3) {
        if (!mVaryings.empty()) {
            std::vector<const GLchar*> names;
            for (const std::string& name : mVaryings) names.push_back(name.c_str());
            gl.glTransformFeedbackVaryings(glName, static_cast<GLsizei>(names.size()), names.data(),
                                           mVaryingBufferMode);
        }
        if (mBinary != nullptr) gl.glProgramBinary(glName, mBinaryFormat, mBinary, mBinaryLength);
    }
    // A binary brings the linked program with it, so linking from shaders is left out.
    const bool binary = es3 && mBinary != nullptr;
    if (mLinked && !binary) gl.glLinkProgram(glName);
    if (mValidated && !binary) gl.glValidateProgram(glName);
    if (mDeletePending) gl.glDeleteProgram(glName);
    // These were bound after the last link. Setting them after this link too keeps them waiting
    // for the next one.
    for (const auto& [name, location] : mPendingAttributes)
        gl.glBindAttribLocation(glName, static_cast<GLuint>(location), name.c_str());

    GLint old = 0;
    gl.glGetIntegerv(GL_CURRENT_PROGRAM, &old);
    // The glUniform calls write to the current program, so this one is made current for a while.
    gl.glUseProgram(glName);
    if (state.Manages(kManageUniforms)) {
        for (Uniform* uniform : mUniforms) {
            if (uniform == nullptr) continue;
            // A fresh link may number the uniforms differently, so the location is looked up again
            // and stored, even for a uniform that has no value yet.
            uniform->mLocation = gl.glGetUniformLocation(glName, uniform->mName);
            const GLint at = uniform->mLocation;
            const GLsizei n = uniform->mCount;
            const auto* f = static_cast<const GLfloat*>(uniform->mValue);
            const auto* i = static_cast<const GLint*>(uniform->mValue);
            const auto* u = static_cast<const GLuint*>(uniform->mValue);
            const GLboolean t = uniform->mTranspose;
            if (uniform->mValue == nullptr) continue;
            // The stored type decides which call fits and how the bytes are read: as floats,
            // signed or unsigned integers.
            switch (uniform->mType) {
            case GL_FLOAT: gl.glUniform1fv(at, n, f); break;
            case GL_FLOAT_VEC2: gl.glUniform2fv(at, n, f); break;
            case GL_FLOAT_VEC3: gl.glUniform3fv(at, n, f); break;
            case GL_FLOAT_VEC4: gl.glUniform4fv(at, n, f); break;
            case GL_INT: gl.glUniform1iv(at, n, i); break;
            case GL_INT_VEC2: gl.glUniform2iv(at, n, i); break;
            case GL_INT_VEC3: gl.glUniform3iv(at, n, i); break;
            case GL_INT_VEC4: gl.glUniform4iv(at, n, i); break;
            case GL_UNSIGNED_INT: gl.glUniform1uiv(at, n, u); break;
            case GL_UNSIGNED_INT_VEC2: gl.glUniform2uiv(at, n, u); break;
            case GL_UNSIGNED_INT_VEC3: gl.glUniform3uiv(at, n, u); break;
            case GL_UNSIGNED_INT_VEC4: gl.glUniform4uiv(at, n, u); break;
            case GL_FLOAT_MAT2: gl.glUniformMatrix2fv(at, n, t, f); break;
            case GL_FLOAT_MAT3: gl.glUniformMatrix3fv(at, n, t, f); break;
            case GL_FLOAT_MAT4: gl.glUniformMatrix4fv(at, n, t, f); break;
            case GL_FLOAT_MAT2x3: gl.glUniformMatrix2x3fv(at, n, t, f); break;
            case GL_FLOAT_MAT3x2: gl.glUniformMatrix3x2fv(at, n, t, f); break;
            case GL_FLOAT_MAT2x4: gl.glUniformMatrix2x4fv(at, n, t, f); break;
            case GL_FLOAT_MAT4x2: gl.glUniformMatrix4x2fv(at, n, t, f); break;
            case GL_FLOAT_MAT3x4: gl.glUniformMatrix3x4fv(at, n, t, f); break;
            case GL_FLOAT_MAT4x3: gl.glUniformMatrix4x3fv(at, n, t, f); break;
            default: break;
            }
        }
    }
    if (es3) {
        const int points = std::min(state.UniformBufferBindings(gl), 84);
        for (int point = 0; point < points; ++point) {
            const UniformBufferBinding& b = mUniformBuffers[point];
            // Size 0 stands for a buffer bound as a whole, since glBindBufferRange does not accept
            // a size of 0 for a buffer. The binding points belong to the context, so they stay set
            // after this method.
            if (b.mSize != 0)
                gl.glBindBufferRange(GL_UNIFORM_BUFFER, static_cast<GLuint>(point),
                                     state.GlBuffer(b.mBuffer), b.mOffset, b.mSize);
            else
                gl.glBindBufferBase(GL_UNIFORM_BUFFER, static_cast<GLuint>(point),
                                    state.GlBuffer(b.mBuffer));
        }
    }
    // The former name may no longer be a program, and using it would raise an error. For 0
    // glIsProgram answers false, which gives 0 again.
    gl.glUseProgram(gl.glIsProgram(static_cast<GLuint>(old)) ? static_cast<GLuint>(old) : 0);
}

// ---------------------------------------------------------------- VertexArray

void VertexArray::Restore(IOpenGLES20& gl, GLuint glName, State& state) const {
    // ES 2.0 has no vertex array objects in its core, so there the attributes are set straight on
    // the context and glName is not used.
    const bool es3 = state.IsEs3();
    GLint oldArray = 0;
    if (es3) {
        gl.glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &oldArray);
        gl.glBindVertexArray(glName);
    }
    // The record has 16 attributes, and GL may offer more or fewer.
    const int count = std::min(state.VertexAttribs(gl), 16);
    for (int index = 0; index < count; ++index) {
        const VertexAttribArray& a = mAttribs[index];
        const GLuint i = static_cast<GLuint>(index);
        if (a.mEnabled)
            gl.glEnableVertexAttribArray(i);
        else
            gl.glDisableVertexAttribArray(i);
        GLint oldBuffer = 0;
        gl.glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &oldBuffer);
        const GLuint buffer = state.GlBuffer(a.mBuffer);
        // The pointer call stores whichever buffer is bound to GL_ARRAY_BUFFER at that moment, so
        // the attribute's buffer is bound first. The former one comes back before the next
        // attribute.
        gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
        // Integer attributes need their own call; the other one would convert the values to
        // floats.
        if (a.mInteger)
            gl.glVertexAttribIPointer(i, a.mSize, a.mType, a.mStride, a.mPointer);
        else
            gl.glVertexAttribPointer(i, a.mSize, a.mType, a.mNormalized, a.mStride, a.mPointer);
        if (static_cast<GLuint>(oldBuffer) != buffer)
            gl.glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(oldBuffer));
        if (es3) gl.glVertexAttribDivisor(i, a.mDivisor);
    }
    if (es3) {
        // The index buffer binding is part of the vertex array object, so it is set while that
        // object is still bound.
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, state.GlBuffer(mElementArrayBuffer));
        if (static_cast<GLuint>(oldArray) != glName)
            gl.glBindVertexArray(static_cast<GLuint>(oldArray));
    }
}

// ---------------------------------------------------------------- TransformFeedback

void TransformFeedback::Restore(IOpenGLES20& gl, State& state) const {
    GLint old = 0;
    gl.glGetIntegerv(GL_TRANSFORM_FEEDBACK_BINDING, &old);
    // The indexed buffer bindings below are stored in the bound feedback object, so it is bound
    // first. These calls exist from ES 3.0 on.
    gl.glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, mGlName);
    const int points = std::min(state.SeparateFeedbackAttribs(gl), 4);
    for (int point = 0; point < points; ++point) {
        const Binding& b = mBindings[point];
        // As with uniform buffers, size 0 means the whole buffer, and any other size means a range
        // starting at mOffset.
        if (b.mSize != 0)
            gl.glBindBufferRange(GL_TRANSFORM_FEEDBACK_BUFFER, static_cast<GLuint>(point),
                                 state.GlBuffer(b.mBuffer), b.mOffset, b.mSize);
        else
            gl.glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, static_cast<GLuint>(point),
                                state.GlBuffer(b.mBuffer));
    }
    gl.glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, static_cast<GLuint>(old));
}

} // namespace Zazi::Graphics::OGLES20
