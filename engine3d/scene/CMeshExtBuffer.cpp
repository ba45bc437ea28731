/*
 * Stores mesh vertices as raw bytes and 16-bit indices, and converts between those bytes and float
 * vectors or packed colours. The layout decides everything about a vertex: its stride, the offset
 * of each attribute, the component type and the scale factors. Typed getters and setters first
 * check the index, then go through ReadComponents or WriteComponents, while the whole-vertex
 * methods copy bytes unconverted. Growth goes through two resize helpers and may move the storage,
 * so pointers handed out earlier do not survive it. Changing the layout empties both arrays, so it
 * has to come before filling them.
 */
#include "engine3d/scene/CMeshExtBuffer.h"

#include "engine3d/EngineLog.h"
#include "engine3d/scene/MaterialAnimations.h"

#include <cmath>
#include <cstring>

namespace Zazi::Engine3D {

namespace {

// Stored integers wrap as the narrow type does; the detour through 64 bits keeps the
// conversion of out-of-range values defined.
int64_t Truncate(float value) {
    // Infinities, NaN and magnitudes from 9.0e18 up become 0, because the cast below is undefined
    // once a value no longer fits in 64 bits. Everything else loses its fraction towards zero: 2.7
    // gives 2 and -2.7 gives -2.
    if (!std::isfinite(value) || std::fabs(value) >= 9.0e18f) return 0;
    return static_cast<int64_t>(value);
}

// The bounds are exclusive and one beyond the integer limits because Truncate drops the fraction:
// a byte value of -128.9 still stores as -128, and 127.9 as 127. NaN fails both comparisons and so
// counts as out of range for the integer types. Float components accept anything.
bool InRange(float value, int32_t componentType) {
    switch (componentType) {
    case kComponentFixed:
    case kComponentShort: return value > -32769.0f && value < 32768.0f;
    case kComponentByte: return value > -129.0f && value < 128.0f;
    default: return true;
    }
}

} // namespace

CMeshExtBuffer::CMeshExtBuffer(int32_t vertexType, int32_t componentType, int32_t colorFormat)
    : mLayout(vertexType, componentType, colorFormat) {}

CMeshExtBuffer::~CMeshExtBuffer() { delete mAnimations; }

irr::video::E_VERTEX_TYPE CMeshExtBuffer::getVertexType() const {
    return static_cast<irr::video::E_VERTEX_TYPE>(mLayout.VertexType);
}

irr::u32 CMeshExtBuffer::getVertexCount() const {
    // A zero stride yields a count of 0 instead of a division by zero, which also makes every
    // index check fail. Trailing bytes that do not fill a whole vertex are not counted.
    return mLayout.Stride ? static_cast<irr::u32>(mVertices.size() / mLayout.Stride) : 0;
}

// The pointer leads straight into the vertex storage, so any call that grows the buffer can
// invalidate it.
const void* CMeshExtBuffer::getVertex(uint32_t index) const {
    if (index >= getVertexCount()) return nullptr;
    return mVertices.data() + static_cast<size_t>(index) * mLayout.Stride;
}

uint32_t CMeshExtBuffer::getIndex(uint32_t index) const { return index < mIndices.size() ? mIndices[index] : 0; }

// Strips and fans form one triangle per index after the first two, so 5 indices give 3; the guard
// keeps the unsigned subtraction from wrapping. Lists drop an incomplete last triangle: 7 indices
// give 2. Other primitive types count as no triangles.
uint32_t CMeshExtBuffer::getPrimitiveCount() const {
    const uint32_t count = getIndexCount();
    switch (mPrimitiveType) {
    case irr::scene::EPT_TRIANGLE_STRIP:
    case irr::scene::EPT_TRIANGLE_FAN: return count > 2 ? count - 2 : 0;
    case irr::scene::EPT_TRIANGLES: return count / 3;
    default: return 0;
    }
}

// Expects i below getPrimitiveCount; corners past the end would read as index 0 through getIndex.
// For other primitive types out is left untouched, so the caller must not rely on it then.
void CMeshExtBuffer::getTriangle(uint32_t i, uint32_t out[3]) const {
    switch (mPrimitiveType) {
    case irr::scene::EPT_TRIANGLES:
        out[0] = getIndex(3 * i);
        out[1] = getIndex(3 * i + 1);
        out[2] = getIndex(3 * i + 2);
        break;
    case irr::scene::EPT_TRIANGLE_STRIP:
        // Odd triangles swap their last two corners so every triangle keeps the winding.
        out[0] = getIndex(i);
        // For i = 1 the strip yields positions 1, 3, 2, and for i = 2 it yields 2, 3, 4.
        out[1] = getIndex((i & 1u) ? i + 2 : i + 1);
        out[2] = getIndex((i & 1u) ? i + 1 : i + 2);
        break;
    case irr::scene::EPT_TRIANGLE_FAN:
        out[0] = getIndex(0);
        out[1] = getIndex(i + 1);
        out[2] = getIndex(i + 2);
        break;
    default: break;
    }
}

void CMeshExtBuffer::recalculateBoundingBox() {
    const uint32_t count = getVertexCount();
    if (count == 0) {
        mBoundingBox.reset(0.0f, 0.0f, 0.0f);
        return;
    }
    // Starting from the first vertex rather than from the origin keeps (0, 0, 0) out of the box
    // unless the mesh reaches it.
    mBoundingBox.reset(getPositionValue(0));
    for (uint32_t i = 1; i < count; ++i) mBoundingBox.addInternalPoint(getPositionValue(i));
}

// The reference accessors cannot point into the vertex bytes, which may hold fixed, short or byte
// components. They zero a shared scratch member and return that, so writes through the reference
// never reach a vertex, and the next such call overwrites it. Real data is available from
// getPositionValue, getNormalValue and getTCoordsValue.
const irr::core::vector3df& CMeshExtBuffer::getPosition(irr::u32) const { return mScratch3 = irr::core::vector3df(0.0f, 0.0f, 0.0f); }
irr::core::vector3df& CMeshExtBuffer::getPosition(irr::u32) { return mScratch3 = irr::core::vector3df(0.0f, 0.0f, 0.0f); }
const irr::core::vector3df& CMeshExtBuffer::getNormal(irr::u32) const { return mScratch3 = irr::core::vector3df(0.0f, 0.0f, 0.0f); }
irr::core::vector3df& CMeshExtBuffer::getNormal(irr::u32) { return mScratch3 = irr::core::vector3df(0.0f, 0.0f, 0.0f); }
const irr::core::vector2df& CMeshExtBuffer::getTCoords(irr::u32) const { return mScratch2 = irr::core::vector2df(0.0f, 0.0f); }
irr::core::vector2df& CMeshExtBuffer::getTCoords(irr::u32) { return mScratch2 = irr::core::vector2df(0.0f, 0.0f); }

bool CMeshExtBuffer::CheckRead(uint32_t index) const {
    if (index < getVertexCount()) return true;
    Log("Reading from outside buffer range.", irr::ELL_INFORMATION);
    return false;
}

bool CMeshExtBuffer::CheckWrite(uint32_t index) const {
    if (index < getVertexCount()) return true;
    Log("Writing to outside buffer range.", irr::ELL_INFORMATION);
    return false;
}

// Does no bounds check of its own: callers run CheckRead first and pass an offset from the layout.
// Components are memcpy'd because an attribute may start at an address not aligned for its type.
bool CMeshExtBuffer::ReadComponents(uint32_t index, uint32_t offset, uint32_t count, float* out) const {
    const uint8_t* at = mVertices.data() + static_cast<size_t>(index) * mLayout.Stride + offset;
    for (uint32_t c = 0; c < count; ++c, at += mLayout.ComponentSize) {
        switch (mLayout.ComponentType) {
        case kComponentFixed: {
            int32_t value;
            std::memcpy(&value, at, 4);
            // Fixed components are 16.16, so a stored 98304 reads as 1.5.
            out[c] = static_cast<float>(value) / 65536.0f;
            break;
        }
        case kComponentShort: {
            int16_t value;
            std::memcpy(&value, at, 2);
            out[c] = value;
            break;
        }
        // The cast to a signed type matters: byte 0xC8 must read as -56, not 200.
        case kComponentByte: out[c] = static_cast<int8_t>(*at); break;
        default: std::memcpy(&out[c], at, 4); break;
        }
    }
    return true;
}

// Mirrors ReadComponents and likewise relies on the caller having checked the index. checkRange
// affects logging only; the bytes stored are the same either way.
void CMeshExtBuffer::WriteComponents(uint32_t index, uint32_t offset, uint32_t count, const float* values,
                                     bool checkRange) {
    if (checkRange) {
        for (uint32_t c = 0; c < count; ++c) {
            if (!InRange(values[c], mLayout.ComponentType)) {
                // Stored all the same, wrapped: callers rely on every write landing.
                Log("CMeshExtBuffer: value overflow.", irr::ELL_INFORMATION);
                // One message per call is enough, so the scan stops at the first component out of
                // range.
                break;
            }
        }
    }
    uint8_t* at = mVertices.data() + static_cast<size_t>(index) * mLayout.Stride + offset;
    for (uint32_t c = 0; c < count; ++c, at += mLayout.ComponentSize) {
        switch (mLayout.ComponentType) {
        case kComponentFixed: {
            const int32_t value = static_cast<int32_t>(static_cast<uint32_t>(Truncate(values[c] * 65536.0f)));
            std::memcpy(at, &value, 4);
            break;
        }
        case kComponentShort: {
            // Going through the unsigned type keeps the low 16 bits: 40000 is stored as -25536.
            const int16_t value = static_cast<int16_t>(static_cast<uint16_t>(Truncate(values[c])));
            std::memcpy(at, &value, 2);
            break;
        }
        case kComponentByte: *at = static_cast<uint8_t>(Truncate(values[c])); break;
        default: std::memcpy(at, &values[c], 4); break;
        }
    }
}

irr::core::vector3df CMeshExtBuffer::getPositionValue(uint32_t index) const {
    if (!CheckRead(index)) return {};
    float v[3] = {0.0f, 0.0f, 0.0f};
    // 2D vertices hold only X and Y, so Z keeps the zero it was initialised with.
    ReadComponents(index, mLayout.PositionOffset, mLayout.VertexType == kVertex2D ? 2 : 3, v);
    return {v[0], v[1], v[2]};
}

// Z is dropped for 2D vertices, since the layout has no room for it. The bounding box is not
// updated here; recalculateBoundingBox does that.
void CMeshExtBuffer::setPositionValue(uint32_t index, const irr::core::vector3df& value) {
    if (!CheckWrite(index)) return;
    const float v[3] = {value.X, value.Y, value.Z};
    if (mLayout.VertexType == kVertex2D) WriteComponents(index, mLayout.PositionOffset, 2, v, false);
    else WriteComponents(index, mLayout.PositionOffset, 3, v, true);
}

// Returns a zero vector when the index is out of range or the layout carries no normals. Dividing
// by NormalScale undoes the multiplication in setNormalValue.
irr::core::vector3df CMeshExtBuffer::getNormalValue(uint32_t index) const {
    if (!CheckRead(index) || !mLayout.HasNormal) return {};
    float v[3];
    ReadComponents(index, mLayout.NormalOffset, 3, v);
    const float scale = static_cast<float>(mLayout.NormalScale);
    return {v[0] / scale, v[1] / scale, v[2] / scale};
}

void CMeshExtBuffer::setNormalValue(uint32_t index, const irr::core::vector3df& value) {
    if (!CheckWrite(index) || !mLayout.HasNormal) return;
    const float scale = static_cast<float>(mLayout.NormalScale);
    // Scaling lets integer components hold fractions. With a scale of 127 and byte components, 0.5
    // becomes 63.5, is stored as 63 and reads back as about 0.496.
    const float v[3] = {value.X * scale, value.Y * scale, value.Z * scale};
    WriteComponents(index, mLayout.NormalOffset, 3, v, true);
}

uint32_t CMeshExtBuffer::getVertexColor(uint32_t index) const {
    if (!CheckRead(index)) return 0;
    return readVertexColor(mVertices.data() + static_cast<size_t>(index) * mLayout.Stride + mLayout.ColorOffset,
                           mLayout.ColorFormat);
}

void CMeshExtBuffer::setVertexColor(uint32_t index, uint32_t color) {
    if (!CheckWrite(index)) return;
    writeVertexColor(color, mVertices.data() + static_cast<size_t>(index) * mLayout.Stride + mLayout.ColorOffset,
                     mLayout.ColorFormat);
}

irr::core::vector2df CMeshExtBuffer::getTCoordsValue(uint32_t index) const {
    if (!CheckRead(index)) return {};
    float v[2];
    ReadComponents(index, mLayout.TCoordsOffset, 2, v);
    const float scale = static_cast<float>(mLayout.TCoordsScale);
    return {v[0] / scale, v[1] / scale};
}

void CMeshExtBuffer::setTCoordsValue(uint32_t index, const irr::core::vector2df& value) {
    if (!CheckWrite(index)) return;
    const float scale = static_cast<float>(mLayout.TCoordsScale);
    const float v[2] = {value.X * scale, value.Y * scale};
    // Texture coordinates skip the range check, so a scaled value too large for the component type
    // wraps without a log message.
    WriteComponents(index, mLayout.TCoordsOffset, 2, v, false);
}

irr::core::vector2df CMeshExtBuffer::getTCoords2Value(uint32_t index) const {
    if (!CheckRead(index) || !mLayout.HasTCoords2) return {};
    float v[2];
    ReadComponents(index, mLayout.TCoords2Offset, 2, v);
    // Both coordinate sets share TCoordsScale; only the offset differs.
    const float scale = static_cast<float>(mLayout.TCoordsScale);
    return {v[0] / scale, v[1] / scale};
}

void CMeshExtBuffer::setTCoords2Value(uint32_t index, const irr::core::vector2df& value) {
    if (!CheckWrite(index) || !mLayout.HasTCoords2) return;
    const float scale = static_cast<float>(mLayout.TCoordsScale);
    const float v[2] = {value.X * scale, value.Y * scale};
    WriteComponents(index, mLayout.TCoords2Offset, 2, v, false);
}

// Tangents and binormals are converted by component type alone; NormalScale plays no part in
// either direction.
irr::core::vector3df CMeshExtBuffer::getTangentValue(uint32_t index) const {
    if (!CheckRead(index) || !mLayout.HasTangents) return {};
    float v[3];
    ReadComponents(index, mLayout.TangentOffset, 3, v);
    return {v[0], v[1], v[2]};
}

void CMeshExtBuffer::setTangentValue(uint32_t index, const irr::core::vector3df& value) {
    if (!CheckWrite(index) || !mLayout.HasTangents) return;
    const float v[3] = {value.X, value.Y, value.Z};
    WriteComponents(index, mLayout.TangentOffset, 3, v, true);
}

irr::core::vector3df CMeshExtBuffer::getBinormalValue(uint32_t index) const {
    if (!CheckRead(index) || !mLayout.HasBinormals) return {};
    float v[3];
    ReadComponents(index, mLayout.BinormalOffset, 3, v);
    return {v[0], v[1], v[2]};
}

void CMeshExtBuffer::setBinormalValue(uint32_t index, const irr::core::vector3df& value) {
    if (!CheckWrite(index) || !mLayout.HasBinormals) return;
    const float v[3] = {value.X, value.Y, value.Z};
    WriteComponents(index, mLayout.BinormalOffset, 3, v, true);
}

SIndexLayout CMeshExtBuffer::getIndexLayout() const {
    SIndexLayout layout;
    layout.PrimitiveType = mPrimitiveType;
    layout.IndexType = irr::video::EIT_16BIT;
    return layout;
}

ITextureAnimation* CMeshExtBuffer::getTextureAnimation(uint32_t layer) const {
    return mAnimations ? mAnimations->GetTexture(layer) : nullptr;
}

void CMeshExtBuffer::setTextureAnimation(uint32_t layer, ITextureAnimation* animation) {
    if (layer >= MaterialAnimations::kLayers) return;
    // Clearing a layer when nothing was ever set returns early, so no MaterialAnimations object is
    // allocated just to hold a null.
    if (!mAnimations && !animation) return;
    acquireMaterialAnimations().SetTexture(layer, animation);
}

// Creates the object on first use, so buffers without animations carry only a null pointer. The
// buffer keeps ownership and its destructor deletes it; callers must not.
MaterialAnimations& CMeshExtBuffer::acquireMaterialAnimations() {
    if (!mAnimations) mAnimations = new MaterialAnimations();
    return *mAnimations;
}

void CMeshExtBuffer::setHardwareMappingHint(irr::scene::E_HARDWARE_MAPPING hint, irr::scene::E_BUFFER_TYPE buffer) {
    if (buffer == irr::scene::EBT_VERTEX || buffer == irr::scene::EBT_VERTEX_AND_INDEX) mVertexHint = hint;
    if (buffer == irr::scene::EBT_INDEX || buffer == irr::scene::EBT_VERTEX_AND_INDEX) mIndexHint = hint;
}

// Raises the change counters, by which a holder of an older value can tell that data has changed.
// Of the editing methods here only setVertexLayout calls it, so after other edits the caller has
// to.
void CMeshExtBuffer::setDirty(irr::scene::E_BUFFER_TYPE buffer) {
    if (buffer == irr::scene::EBT_VERTEX || buffer == irr::scene::EBT_VERTEX_AND_INDEX) ++mVertexChangeId;
    if (buffer == irr::scene::EBT_INDEX || buffer == irr::scene::EBT_VERTEX_AND_INDEX) ++mIndexChangeId;
}

void CMeshExtBuffer::ResizeVertexBytes(size_t bytes) {
    // Reserving first requests the needed size directly instead of leaving the growth policy to
    // resize. Shrinking keeps the capacity.
    if (mVertices.capacity() < bytes) mVertices.reserve(bytes);
    mVertices.resize(bytes);
}

void CMeshExtBuffer::ResizeIndices(size_t count) {
    if (mIndices.capacity() < count) mIndices.reserve(count);
    mIndices.resize(count);
}

// The incoming vertices must already be in this buffer's layout, as they are copied byte for byte.
// Indices are taken as relative to the incoming vertices and shifted to where these land.
void CMeshExtBuffer::append(const void* const vertices, irr::u32 numVertices, const irr::u16* const indices,
                            irr::u32 numIndices) {
    // Growing could move the storage that vertices points into, so appending the buffer's own data
    // does nothing.
    if (vertices == mVertices.data()) return;
    // Must be read before the resize, which changes the count.
    const uint32_t base = getVertexCount();
    const size_t stride = mLayout.Stride;
    if (numVertices && vertices) {
        ResizeVertexBytes((static_cast<size_t>(base) + numVertices) * stride);
        std::memcpy(mVertices.data() + base * stride, vertices, numVertices * stride);
        for (uint32_t i = 0; i < numVertices; ++i) mBoundingBox.addInternalPoint(getPositionValue(base + i));
    }
    if (numIndices && indices) {
        const size_t old = mIndices.size();
        ResizeIndices(old + numIndices);
        // With 4 vertices already present, incoming indices 0, 1, 2 become 4, 5, 6. The sum has to
        // fit in 16 bits.
        for (uint32_t i = 0; i < numIndices; ++i) mIndices[old + i] = static_cast<irr::u16>(indices[i] + base);
    }
}

void CMeshExtBuffer::append(const irr::scene::IMeshBuffer* const) {}

// Existing bytes would be misread under new offsets and stride, and the indices would refer to
// vertices that are gone, so both arrays are emptied.
void CMeshExtBuffer::setVertexLayout(const SVertexLayout& layout) {
    mLayout = layout;
    mVertices.clear();
    mIndices.clear();
    setDirty();
}

// Null data sets only the size, leaving the values to be filled in through setIndex.
void CMeshExtBuffer::setIndices(const irr::u16* data, uint32_t count) {
    ResizeIndices(count);
    if (data && count) std::memcpy(mIndices.data(), data, count * sizeof(irr::u16));
}

// count is in vertices, not bytes. Null data only resizes, and the bounding box stays as it was.
void CMeshExtBuffer::setVertices(const void* data, uint32_t count) {
    const size_t bytes = static_cast<size_t>(count) * mLayout.Stride;
    ResizeVertexBytes(bytes);
    if (data && bytes) std::memcpy(mVertices.data(), data, bytes);
}

// Writing past the end extends the array to include index, which is what addIndex relies on.
void CMeshExtBuffer::setIndex(uint32_t index, irr::u16 value) {
    if (index >= mIndices.size()) ResizeIndices(static_cast<size_t>(index) + 1);
    mIndices[index] = value;
}

void CMeshExtBuffer::setVertex(uint32_t index, const void* data) {
    const size_t stride = mLayout.Stride;
    // Writing vertex 5 of a buffer holding 2 raises the count to 6; vertices 2 to 4 exist from
    // then on and still need their data.
    if (index >= getVertexCount()) ResizeVertexBytes((static_cast<size_t>(index) + 1) * stride);
    if (data) std::memcpy(mVertices.data() + index * stride, data, stride);
}

void CMeshExtBuffer::addIndex(irr::u16 value) { setIndex(static_cast<uint32_t>(mIndices.size()), value); }

void CMeshExtBuffer::addVertex(const void* data) { setVertex(getVertexCount(), data); }

} // namespace Zazi::Engine3D
