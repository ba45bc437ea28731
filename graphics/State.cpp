/*
 * Holds a CPU-side record of OpenGL ES 2 or 3 state and can send it to a GL context again. Reset
 * fills the fields and object tables with defaults without calling GL. Callers' object names index
 * the tables, and the Gl* lookups turn them into the names GL gave, passing them through for
 * object kinds the manage flags leave out. To rebuild on a new context, RegenerateNames has to run
 * first, because RestoreAll refills objects and bindings through those GL names. Dump writes the
 * recorded values as text and leaves GL alone.
 */
#include "graphics/State.h"

#include "graphics/GlFormat.h"
#include "graphics/GlObjects.h"
#include "graphics/IOpenGLES20.h"
#include "runtime/ICoreAllocator.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Zazi::Graphics::OGLES20 {

// Same order as mCapabilities and as the names in Dump, since one index runs through all three.
// The two ES 3 capabilities stand last, so the loops can leave them out on ES 2 by stopping at
// kPrimitiveRestartFixedIndex.
const GLenum State::kCapabilityEnums[kCapabilityCount] = {
    GL_BLEND,           GL_CULL_FACE,    GL_DEPTH_TEST,   GL_DITHER,
    GL_POLYGON_OFFSET_FILL, GL_SAMPLE_ALPHA_TO_COVERAGE, GL_SAMPLE_COVERAGE, GL_SCISSOR_TEST,
    GL_STENCIL_TEST,    GL_PRIMITIVE_RESTART_FIXED_INDEX, GL_RASTERIZER_DISCARD};

// Indexed like mBufferBindings. The two targets ES 2 knows come first, and RestoreAll stops after
// them below ES 3.
const GLenum State::kBufferTargetEnums[kBufferTargetCount] = {
    GL_ARRAY_BUFFER,       GL_ELEMENT_ARRAY_BUFFER, GL_TRANSFORM_FEEDBACK_BUFFER,
    GL_UNIFORM_BUFFER,     GL_PIXEL_PACK_BUFFER,    GL_PIXEL_UNPACK_BUFFER,
    GL_COPY_READ_BUFFER,   GL_COPY_WRITE_BUFFER};

namespace {

// The table owns its records. Empty slots are null, which delete accepts, and the live count goes
// back to 0 with the slots so that the two agree.
template <typename T>
void Clear(ObjectTable<T>& table) {
    for (T* record : table.mSlots) delete record;
    table.mSlots.clear();
    table.mLive = 0;
}

// Gives the GL name behind a caller's name. Unmanaged kinds and name 0 come back unchanged; a
// managed name with no record gives kUnknownGlName, so it can be told from 0, which would mean
// "unbind" to GL.
template <typename T>
GLuint Translate(const ObjectTable<T>& table, bool managed, GLuint name) {
    if (!managed || name == 0) return name;
    const T* record = table.Find(name);
    return record != nullptr ? record->mGlName : kUnknownGlName;
}

// Asks GL for a limit on first use and keeps it. A cache of 0 means "not read yet", so a limit
// that really comes out as 0 is asked for on every call. The maximum keeps loops inside the fixed
// arrays: with a maximum of 32, a driver that reports 96 gives 32.
int ReadLimit(IOpenGLES20& gl, int& cache, GLenum pname, int maximum) {
    if (cache == 0) {
        // Stays 0 if the query fails, since glGetIntegerv then writes nothing.
        GLint value = 0;
        gl.glGetIntegerv(pname, &value);
        cache = std::clamp<int>(value, 0, maximum);
    }
    return cache;
}

// Takes the place of a null sink in Dump, so that each line there can be sent without a test.
void NoSink(const char*, void*) {}

} // namespace

// The 32 texture units have to exist before Reset, which writes every one of them. The allocator
// is kept for the default textures and for the name arrays of RegenerateNames.
State::State(Allocator::ICoreAllocator* allocator, int versionLevel, uint16_t manageFlags)
    : mAllocator(allocator), mUnits(new ServerTextureUnit[32]), mVersionLevel(versionLevel),
      mManageFlags(manageFlags) {
    Reset();
}

State::~State() {
    DeleteAll();
    delete[] mUnits;
}

// Frees the records but makes no GL call, so the GL objects are left as they are. The default
// textures and the default vertex array go too, and the bindings keep their old names; Reset puts
// both right when it calls this.
void State::DeleteAll() {
    Clear(mTextures);
    Clear(mBuffers);
    Clear(mRenderbuffers);
    Clear(mFramebuffers);
    Clear(mShaders);
    Clear(mPrograms);
    Clear(mVertexArrays);
    Clear(mSamplers);
    Clear(mTransformFeedbacks);
}

// Returns to the state of a fresh GL context, as far as it can be known without asking GL. The
// tables have to be emptied first, because the defaults are appended below and must land in the
// first slots.
void State::Reset() {
    DeleteAll();
    std::fill(std::begin(mCapabilities), std::end(mCapabilities), false);
    // Dithering is the one capability of the list that GL starts with enabled.
    mCapabilities[kDither] = true;
    std::fill(std::begin(mBlendColor), std::end(mBlendColor), 0.0f);
    mBlendEquationRgb = mBlendEquationAlpha = GL_FUNC_ADD;
    mBlendSrcRgb = mBlendSrcAlpha = GL_ONE;
    mBlendDstRgb = mBlendDstAlpha = GL_ZERO;
    std::fill(std::begin(mClearColor), std::end(mClearColor), 0.0f);
    mClearDepth = 1.0f;
    mClearStencil = 0;
    std::fill(std::begin(mColorMask), std::end(mColorMask), GLboolean(1));
    mCullFaceMode = GL_BACK;
    mFrontFace = GL_CCW;
    mDepthFunc = GL_LESS;
    mDepthMask = 1;
    mDepthNear = 0.0f;
    mDepthFar = 1.0f;
    mGenerateMipmapHint = mDerivativeHint = GL_DONT_CARE;
    mLineWidth = 1.0f;
    // Slots 0 to 4 hold row length, image height, skipped pixels, skipped rows and skipped images,
    // all 0 by default. Slot 5 is the alignment, which GL starts at 4 bytes.
    for (int i = 0; i < 6; ++i) mPack[i] = mUnpack[i] = 0;
    mPack[5] = mUnpack[5] = 4;
    mPolygonOffsetFactor = mPolygonOffsetUnits = 0.0f;
    mSampleCoverageValue = 1.0f;
    mSampleCoverageInvert = 0;
    // GL starts the scissor box and the viewport at the size of the window, which is not known
    // here. The zeros are placeholders, and the two "set" flags keep ApplyRenderState from sending
    // them as an empty box.
    std::fill(std::begin(mScissor), std::end(mScissor), 0);
    mScissorSet = false;
    for (int face = 0; face < 2; ++face) {
        mStencilFunc[face] = GL_ALWAYS;
        mStencilRef[face] = 0;
        mStencilValueMask[face] = mStencilWriteMask[face] = 0xFFFFFFFFu;
        mStencilFail[face] = mStencilDepthFail[face] = mStencilPass[face] = GL_KEEP;
    }
    std::fill(std::begin(mViewport), std::end(mViewport), 0);
    mViewportSet = false;

    // The order fixes the slots: 2D in 0, cube map in 1, then 3D in 2 and 2D array in 3 on ES 3.
    // DefaultTexture finds them by these numbers, so both places have to change together.
    static const GLenum kDefaultTargets[4] = {GL_TEXTURE_2D, GL_TEXTURE_CUBE_MAP, GL_TEXTURE_3D,
                                              GL_TEXTURE_2D_ARRAY};
    const int defaults = IsEs3() ? 4 : 2;
    for (int i = 0; i < defaults; ++i) {
        auto* texture = new Texture(mAllocator);
        texture->mTarget = kDefaultTargets[i];
        mTextures.mSlots.push_back(texture);
    }
    // The defaults count as live, which is why RegenerateNames takes them off again before it asks
    // for names.
    mTextures.mLive = defaults;
    for (int i = 0; i < 32; ++i) mUnits[i] = ServerTextureUnit();
    mActiveTexture = GL_TEXTURE0;
    std::fill(std::begin(mBufferBindings), std::end(mBufferBindings), 0u);
    mRenderbufferBinding = 0;
    mDrawFramebuffer = mReadFramebuffer = 0;
    mCurrentProgram = 0;
    for (int i = 0; i < 16; ++i) {
        // The attributes are stored as raw 32-bit words, so the bits of 1.0f are copied in rather
        // than converted. Zero words read as 0.0f too, which gives GL's default of (0, 0, 0, 1),
        // and type 0 marks the value as float.
        const float one = 1.0f;
        mCurrentAttrib[i][0] = mCurrentAttrib[i][1] = mCurrentAttrib[i][2] = 0;
        std::memcpy(&mCurrentAttrib[i][3], &one, 4);
        mCurrentAttribType[i] = 0;
    }
    // Slot 0 is the default vertex array, so that the current name 0 finds a record. It is made on
    // ES 2 as well, where it holds the attribute arrays.
    mVertexArrays.mSlots.push_back(new VertexArray());
    mVertexArrays.mLive = 1;
    mCurrentVertexArray = 0;
    mCurrentTransformFeedback = 0;
    // Zero makes ReadLimit ask GL again, so limits read from an earlier context are not carried
    // over.
    mMaxCombinedTextureUnits = mMaxVertexAttribs = mMaxSeparateFeedbackAttribs = 0;
    mMaxUniformBufferBindings = mMaxColorAttachments = mMaxDrawBuffers = 0;
}

// A location is an index into mUniforms, where unused places are null. The test for a negative
// value comes before the cast, so -1, GL's answer for an unknown uniform, is turned down at once.
bool State::IsUniform(const Program& program, GLint location) {
    return location >= 0 && static_cast<size_t>(location) < program.mUniforms.size() &&
           program.mUniforms[location] != nullptr;
}

// Differs from Translate in looking up name 0 as well, since the default 2D texture has a record
// there. The other defaults also sit under ordinary table names: name 1 finds the default cube
// map, whose GL name is 0. A missing record gives 0 for name 0 and kUnknownGlName for the rest.
GLuint State::GlTexture(GLuint name) const {
    if (!Manages(kManageTextures)) return name;
    const Texture* record = mTextures.Find(name);
    if (record != nullptr) return record->mGlName;
    return name == 0 ? 0 : kUnknownGlName;
}
GLuint State::GlBuffer(GLuint name) const { return Translate(mBuffers, Manages(kManageBuffers), name); }
GLuint State::GlProgram(GLuint name) const { return Translate(mPrograms, Manages(kManagePrograms), name); }
GLuint State::GlShader(GLuint name) const { return Translate(mShaders, Manages(kManageShaders), name); }
GLuint State::GlFramebuffer(GLuint name) const {
    return Translate(mFramebuffers, Manages(kManageFramebuffers), name);
}
GLuint State::GlRenderbuffer(GLuint name) const {
    return Translate(mRenderbuffers, Manages(kManageRenderbuffers), name);
}
GLuint State::GlVertexArray(GLuint name) const {
    return Translate(mVertexArrays, Manages(kManageVertexArrays), name);
}
GLuint State::GlSampler(GLuint name) const { return Translate(mSamplers, Manages(kManageSamplers), name); }
GLuint State::GlTransformFeedback(GLuint name) const {
    return Translate(mTransformFeedbacks, Manages(kManageTransformFeedbacks), name);
}

// The subtraction is unsigned, so an enum below GL_TEXTURE0 wraps to a large number and falls back
// to unit 0, just as one past the last unit does. GL_TEXTURE0 + 3 gives unit 3, GL_TEXTURE0 + 40
// gives unit 0.
ServerTextureUnit& State::ActiveUnit() {
    const GLuint index = mActiveTexture - GL_TEXTURE0;
    return mUnits[index < 32 ? index : 0];
}

// Returns the table name bound on the active unit. The result is 64 bits wide so that -1, for a
// target that is not a texture target, differs from every 32-bit name.
int64_t State::BoundTexture(GLenum target) const {
    const GLuint index = mActiveTexture - GL_TEXTURE0;
    const ServerTextureUnit& unit = mUnits[index < 32 ? index : 0];
    switch (target) {
    case GL_TEXTURE_2D: return unit.mTexture2D;
    case GL_TEXTURE_CUBE_MAP: return unit.mTextureCube;
    case GL_TEXTURE_3D: return unit.mTexture3D;
    case GL_TEXTURE_2D_ARRAY: return unit.mTexture2DArray;
    default: break;
    }
    // The six face enums are consecutive, and a face has no binding of its own: it belongs to the
    // cube map bound on the unit.
    if (target >= GL_TEXTURE_CUBE_MAP_POSITIVE_X && target <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z)
        return unit.mTextureCube;
    return -1;
}

// Relies on the slot order set up by Reset. Below ES 3 only two defaults are made, so slots 2 and
// 3 must not be taken for defaults there, and those targets give null.
Texture* State::DefaultTexture(GLenum target) const {
    switch (target) {
    case GL_TEXTURE_2D: return mTextures.Find(0);
    case GL_TEXTURE_CUBE_MAP: return mTextures.Find(1);
    case GL_TEXTURE_3D: return IsEs3() ? mTextures.Find(2) : nullptr;
    case GL_TEXTURE_2D_ARRAY: return IsEs3() ? mTextures.Find(3) : nullptr;
    default: return nullptr;
    }
}

// Name 0 finds the default array. The result is null when the table has no record for the current
// name, which callers have to allow for.
VertexArray* State::CurrentVertexArray() const { return mVertexArrays.Find(mCurrentVertexArray); }

// Null stands for both a missing current array and an index of 16 or more, so callers need a
// single test before they use the result.
VertexAttribArray* State::Attrib(GLuint index) const {
    VertexArray* array = CurrentVertexArray();
    return array != nullptr ? Attrib(*array, index) : nullptr;
}

VertexAttribArray* State::Attrib(VertexArray& array, GLuint index) {
    return index < 16 ? &array.mAttribs[index] : nullptr;
}

// The maximum matches the 32 units allocated in the constructor, so a loop up to this result stays
// inside mUnits. VertexAttribs does the same for the 16 attributes.
int State::CombinedTextureUnits(IOpenGLES20& gl) {
    return ReadLimit(gl, mMaxCombinedTextureUnits, GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 32);
}
int State::VertexAttribs(IOpenGLES20& gl) {
    return ReadLimit(gl, mMaxVertexAttribs, GL_MAX_VERTEX_ATTRIBS, 16);
}
int State::SeparateFeedbackAttribs(IOpenGLES20& gl) {
    return ReadLimit(gl, mMaxSeparateFeedbackAttribs, GL_MAX_TRANSFORM_FEEDBACK_SEPARATE_ATTRIBS, 4);
}
int State::UniformBufferBindings(IOpenGLES20& gl) {
    return ReadLimit(gl, mMaxUniformBufferBindings, GL_MAX_UNIFORM_BUFFER_BINDINGS, 84);
}
// ES 2 has one color attachment and no such query, so the answer there is given without asking GL.
int State::ColorAttachments(IOpenGLES20& gl) {
    if (!IsEs3()) return 1;
    return ReadLimit(gl, mMaxColorAttachments, GL_MAX_COLOR_ATTACHMENTS, 8);
}
int State::DrawBuffers(IOpenGLES20& gl) {
    return ReadLimit(gl, mMaxDrawBuffers, GL_MAX_DRAW_BUFFERS, 8);
}

namespace {
// Hands new GL names to the records of a table in table order; `skip` tells the records that
// keep GL name 0 (the defaults).
template <typename T, typename Gen, typename Skip>
void GiveNames(Allocator::ICoreAllocator* allocator, ObjectTable<T>& table, int count, Gen gen,
               Skip skip) {
    // Zero or less means that the table holds nothing but defaults, or nothing at all.
    if (count <= 0) return;
    auto* names = static_cast<GLuint*>(
        allocator->Alloc(static_cast<uint32_t>(count) * sizeof(GLuint), "ZaziGraphics::names", 0));
    if (names == nullptr) return;
    // Cleared first, so that the records get 0 rather than leftover memory if GL fails and writes
    // no names.
    std::fill(names, names + count, 0u);
    gen(count, names);
    int next = 0;
    for (T* record : table.mSlots) {
        // Empty slots and skipped defaults use up no name, so the count passed in has to leave
        // them out as well.
        if (record == nullptr || skip(*record)) continue;
        if (next >= count) break;
        record->mGlName = names[next++];
    }
    allocator->Free(names);
}
} // namespace

// Changes just the GL name inside each managed record; the names callers hold stay valid. The old
// GL names are overwritten, not deleted. The new objects are still empty afterwards, and
// RestoreAll fills them.
void State::RegenerateNames(IOpenGLES20& gl) {
    auto none = [](const auto&) { return false; };
    if (Manages(kManageTextures)) {
        // Must match the number of defaults made by Reset: with 10 live textures on ES 3, 4 are
        // defaults and 6 names are asked for.
        const int defaults = IsEs3() ? 4 : 2;
        // Defaults have GL name 0; ordinary textures always had one from GL.
        GiveNames(mAllocator, mTextures, mTextures.mLive - defaults,
                  [&](int n, GLuint* names) { gl.glGenTextures(n, names); },
                  [](const Texture& t) { return t.mGlName == 0; });
    }
    if (Manages(kManageBuffers))
        GiveNames(mAllocator, mBuffers, mBuffers.mLive,
                  [&](int n, GLuint* names) { gl.glGenBuffers(n, names); }, none);
    if (Manages(kManageRenderbuffers))
        GiveNames(mAllocator, mRenderbuffers, mRenderbuffers.mLive,
                  [&](int n, GLuint* names) { gl.glGenRenderbuffers(n, names); }, none);
    if (Manages(kManageFramebuffers))
        GiveNames(mAllocator, mFramebuffers, mFramebuffers.mLive,
                  [&](int n, GLuint* names) { gl.glGenFramebuffers(n, names); }, none);
    // GL has no call that makes several shaders at once, and each needs its type when it is
    // created, so they are made one by one. Programs are also created singly.
    if (Manages(kManageShaders))
        for (Shader* shader : mShaders.mSlots)
            if (shader != nullptr) shader->mGlName = gl.glCreateShader(shader->mType);
    if (Manages(kManagePrograms))
        for (Program* program : mPrograms.mSlots)
            if (program != nullptr) program->mGlName = gl.glCreateProgram();
    // The object kinds below exist in ES 3, and their entry points must not be called on an ES 2
    // context.
    if (!IsEs3()) return;
    // One less than the live count, because the default array keeps GL name 0 and is skipped.
    if (Manages(kManageVertexArrays))
        GiveNames(mAllocator, mVertexArrays, mVertexArrays.mLive - 1,
                  [&](int n, GLuint* names) { gl.glGenVertexArrays(n, names); },
                  [](const VertexArray& v) { return v.mGlName == 0; });
    if (Manages(kManageSamplers))
        GiveNames(mAllocator, mSamplers, mSamplers.mLive,
                  [&](int n, GLuint* names) { gl.glGenSamplers(n, names); }, none);
    if (Manages(kManageTransformFeedbacks))
        GiveNames(mAllocator, mTransformFeedbacks, mTransformFeedbacks.mLive,
                  [&](int n, GLuint* names) { gl.glGenTransformFeedbacks(n, names); }, none);
}

// Sends every value whether or not GL already has it, so it works whatever state the context is
// in. Object bindings are not touched here; RestoreAll sees to them.
void State::ApplyRenderState(IOpenGLES20& gl) {
    const int capabilities = IsEs3() ? kCapabilityCount : kPrimitiveRestartFixedIndex;
    for (int i = 0; i < capabilities; ++i) {
        if (mCapabilities[i])
            gl.glEnable(kCapabilityEnums[i]);
        else
            gl.glDisable(kCapabilityEnums[i]);
    }
    gl.glBlendColor(mBlendColor[0], mBlendColor[1], mBlendColor[2], mBlendColor[3]);
    gl.glBlendEquationSeparate(mBlendEquationRgb, mBlendEquationAlpha);
    gl.glBlendFuncSeparate(mBlendSrcRgb, mBlendDstRgb, mBlendSrcAlpha, mBlendDstAlpha);
    gl.glClearColor(mClearColor[0], mClearColor[1], mClearColor[2], mClearColor[3]);
    gl.glClearDepthf(mClearDepth);
    gl.glClearStencil(mClearStencil);
    gl.glColorMask(mColorMask[0], mColorMask[1], mColorMask[2], mColorMask[3]);
    gl.glCullFace(mCullFaceMode);
    gl.glFrontFace(mFrontFace);
    gl.glDepthFunc(mDepthFunc);
    gl.glDepthMask(mDepthMask);
    gl.glDepthRangef(mDepthNear, mDepthFar);
    gl.glHint(GL_GENERATE_MIPMAP_HINT, mGenerateMipmapHint);
    if (IsEs3()) gl.glHint(GL_FRAGMENT_SHADER_DERIVATIVE_HINT, mDerivativeHint);
    gl.glLineWidth(mLineWidth);
    // The two pack parameters for 3D images have no ES 3 header name; desktop GL's values.
    constexpr GLenum kPackSkipImages = 0x806B, kPackImageHeight = 0x806C;
    // The order follows the slots of mPack and mUnpack, with the alignment last.
    static const GLenum kPackNames[6] = {GL_PACK_ROW_LENGTH, kPackImageHeight,
                                         GL_PACK_SKIP_PIXELS, GL_PACK_SKIP_ROWS,
                                         kPackSkipImages,     GL_PACK_ALIGNMENT};
    static const GLenum kUnpackNames[6] = {GL_UNPACK_ROW_LENGTH, GL_UNPACK_IMAGE_HEIGHT,
                                           GL_UNPACK_SKIP_PIXELS, GL_UNPACK_SKIP_ROWS,
                                           GL_UNPACK_SKIP_IMAGES, GL_UNPACK_ALIGNMENT};
    // ES 2 accepts just the two alignments in glPixelStorei, so the loops start at slot 5 there.
    const int first = IsEs3() ? 0 : 5;
    for (int i = first; i < 6; ++i) gl.glPixelStorei(kPackNames[i], mPack[i]);
    for (int i = first; i < 6; ++i) gl.glPixelStorei(kUnpackNames[i], mUnpack[i]);
    gl.glPolygonOffset(mPolygonOffsetFactor, mPolygonOffsetUnits);
    gl.glSampleCoverage(mSampleCoverageValue, mSampleCoverageInvert);
    // Left out until a box has been recorded, so that GL keeps its own window-sized default. The
    // viewport below follows the same rule.
    if (mScissorSet) gl.glScissor(mScissor[0], mScissor[1], mScissor[2], mScissor[3]);
    // Index 0 of the stencil arrays is the front face and index 1 the back face.
    static const GLenum kFaces[2] = {GL_FRONT, GL_BACK};
    for (int f = 0; f < 2; ++f) {
        gl.glStencilFuncSeparate(kFaces[f], mStencilFunc[f], mStencilRef[f], mStencilValueMask[f]);
        gl.glStencilMaskSeparate(kFaces[f], mStencilWriteMask[f]);
        gl.glStencilOpSeparate(kFaces[f], mStencilFail[f], mStencilDepthFail[f], mStencilPass[f]);
    }
    if (mViewportSet) gl.glViewport(mViewport[0], mViewport[1], mViewport[2], mViewport[3]);
}

// Objects come before whatever refers to them: textures and renderbuffers before framebuffers,
// shaders before programs, buffers before vertex arrays and transform feedbacks. Refilling objects
// disturbs the bindings, so the recorded binding of each kind is set after its objects are done.
void State::RestoreAll(IOpenGLES20& gl) {
    ApplyRenderState(gl);
    if (Manages(kManageTextures)) {
        // Textures are refilled with unit 0 active. The units' own bindings are restored in the
        // loop after this, once that work can no longer overwrite them.
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D, 0);
        for (Texture* texture : mTextures.mSlots)
            if (texture != nullptr) texture->Restore(gl, texture->mGlName, *this);
    }
    // Stops at the units this context offers, as a higher unit would be an error in GL. The
    // recorded active unit is tested against the same limit before it is selected.
    const int units = CombinedTextureUnits(gl);
    for (int i = 0; i < units; ++i) mUnits[i].Restore(gl, GL_TEXTURE0 + i, *this);
    if (mActiveTexture >= GL_TEXTURE0 && mActiveTexture < GL_TEXTURE0 + static_cast<GLenum>(units))
        gl.glActiveTexture(mActiveTexture);

    if (Manages(kManageBuffers)) {
        for (Buffer* buffer : mBuffers.mSlots) {
            // A negative size marks a buffer without storage, and glBufferData would reject it. A
            // size of 0 is valid and is sent.
            if (buffer == nullptr || buffer->mSize < 0) continue;
            GLint old = 0;
            gl.glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &old);
            // The upload goes through GL_ARRAY_BUFFER, whichever target the buffer is used with,
            // because that binding is not part of a vertex array. The element array binding is,
            // and using it here would change the bound array.
            gl.glBindBuffer(GL_ARRAY_BUFFER, buffer->mGlName);
            gl.glBufferData(GL_ARRAY_BUFFER, buffer->mSize, buffer->mData, buffer->mUsage);
            gl.glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(old));
        }
    }
    const int targets = IsEs3() ? kBufferTargetCount : 2;
    for (int i = 0; i < targets; ++i)
        gl.glBindBuffer(kBufferTargetEnums[i], GlBuffer(mBufferBindings[i]));

    if (Manages(kManageRenderbuffers)) {
        for (Renderbuffer* rb : mRenderbuffers.mSlots) {
            if (rb == nullptr) continue;
            GLint old = 0;
            gl.glGetIntegerv(GL_RENDERBUFFER_BINDING, &old);
            gl.glBindRenderbuffer(GL_RENDERBUFFER, rb->mGlName);
            // A count of 0 means a renderbuffer without multisampling. Just the storage is made
            // again; its pixels stay undefined until something is drawn or cleared.
            if (rb->mSamples > 0)
                gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, rb->mSamples,
                                                    rb->mInternalFormat, rb->mWidth, rb->mHeight);
            else
                gl.glRenderbufferStorage(GL_RENDERBUFFER, rb->mInternalFormat, rb->mWidth,
                                         rb->mHeight);
            gl.glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(old));
        }
        gl.glBindRenderbuffer(GL_RENDERBUFFER, GlRenderbuffer(mRenderbufferBinding));
    }

    if (Manages(kManageFramebuffers)) {
        for (Framebuffer* fb : mFramebuffers.mSlots)
            if (fb != nullptr) fb->Restore(gl, fb->mGlName, *this);
        // ES 3 binds drawing and reading separately. ES 2 has a single binding, recorded in
        // mDrawFramebuffer.
        if (IsEs3()) {
            gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GlFramebuffer(mDrawFramebuffer));
            gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, GlFramebuffer(mReadFramebuffer));
        } else {
            gl.glBindFramebuffer(GL_FRAMEBUFFER, GlFramebuffer(mDrawFramebuffer));
        }
    }

    if (Manages(kManageShaders))
        for (Shader* shader : mShaders.mSlots)
            if (shader != nullptr) shader->Restore(gl, shader->mGlName);
    if (Manages(kManagePrograms)) {
        gl.glUseProgram(0);
        for (Program* program : mPrograms.mSlots)
            if (program != nullptr) program->Restore(gl, program->mGlName, *this);
    }
    // Waits for the programs to be restored, since GL refuses to use a program that has not been
    // linked.
    gl.glUseProgram(GlProgram(mCurrentProgram));
    // Deletion has to wait until the programs are restored. GL frees an unattached shader at once,
    // but one attached to a program is merely marked and lives on until it is detached.
    for (Shader* shader : mShaders.mSlots)
        if (shader != nullptr && shader->mDeletePending) gl.glDeleteShader(shader->mGlName);

    const int attribs = VertexAttribs(gl);
    for (int i = 0; i < attribs; ++i) {
        const GLuint index = static_cast<GLuint>(i);
        // The type tells how the stored words are to be read, and picks the matching call. The
        // word 0x3F800000 is 1.0 as a float but 1065353216 as a GLint, so the wrong call would
        // give the shader another value.
        switch (mCurrentAttribType[i]) {
        case 1: gl.glVertexAttribI4iv(index, reinterpret_cast<const GLint*>(mCurrentAttrib[i])); break;
        case 2: gl.glVertexAttribI4uiv(index, mCurrentAttrib[i]); break;
        default: gl.glVertexAttrib4fv(index, reinterpret_cast<const GLfloat*>(mCurrentAttrib[i])); break;
        }
    }

    // Stands before the ES 3 return because the default array in slot 0 carries the attribute
    // arrays on ES 2 too.
    if (Manages(kManageVertexArrays))
        for (VertexArray* array : mVertexArrays.mSlots)
            if (array != nullptr) array->Restore(gl, array->mGlName, *this);

    if (!IsEs3()) return;
    gl.glBindVertexArray(GlVertexArray(mCurrentVertexArray));
    if (Manages(kManageSamplers)) {
        // The parameters belong to the sampler object, not to the unit it is bound to, so they can
        // be set after the units have been restored.
        for (Sampler* s : mSamplers.mSlots) {
            if (s == nullptr) continue;
            gl.glSamplerParameteri(s->mGlName, GL_TEXTURE_MAG_FILTER, s->mMagFilter);
            gl.glSamplerParameteri(s->mGlName, GL_TEXTURE_MIN_FILTER, s->mMinFilter);
            gl.glSamplerParameteri(s->mGlName, GL_TEXTURE_WRAP_S, s->mWrapS);
            gl.glSamplerParameteri(s->mGlName, GL_TEXTURE_WRAP_T, s->mWrapT);
            gl.glSamplerParameteri(s->mGlName, GL_TEXTURE_WRAP_R, s->mWrapR);
            gl.glSamplerParameteri(s->mGlName, GL_TEXTURE_COMPARE_MODE, s->mCompareMode);
            gl.glSamplerParameteri(s->mGlName, GL_TEXTURE_COMPARE_FUNC, s->mCompareFunc);
            gl.glSamplerParameterf(s->mGlName, GL_TEXTURE_MIN_LOD, s->mMinLod);
            gl.glSamplerParameterf(s->mGlName, GL_TEXTURE_MAX_LOD, s->mMaxLod);
        }
    }
    if (Manages(kManageTransformFeedbacks))
        for (TransformFeedback* tf : mTransformFeedbacks.mSlots)
            if (tf != nullptr) tf->Restore(gl, *this);
    gl.glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, GlTransformFeedback(mCurrentTransformFeedback));
}

// Writes the names callers use, not GL's. The same line buffer serves for every call, so a sink
// that wants to keep the text has to copy it.
void State::Dump(LineSink sink, void* userData) const {
    if (sink == nullptr) sink = NoSink;
    char line[512];
    const bool es3 = IsEs3();
    static const char* const kCapabilityNames[kCapabilityCount] = {
        "GL_BLEND", "GL_CULL_FACE", "GL_DEPTH_TEST", "GL_DITHER", "GL_POLYGON_OFFSET_FILL",
        "GL_SAMPLE_ALPHA_TO_COVERAGE", "GL_SAMPLE_COVERAGE", "GL_SCISSOR_TEST", "GL_STENCIL_TEST",
        "GL_PRIMITIVE_RESTART_FIXED_INDEX", "GL_RASTERIZER_DISCARD"};
    const int capabilities = es3 ? kCapabilityCount : kPrimitiveRestartFixedIndex;
    for (int i = 0; i < capabilities; ++i) {
        std::snprintf(line, sizeof(line), "%s: %s", kCapabilityNames[i],
                      mCapabilities[i] ? "Enabled" : "Disabled");
        sink(line, userData);
    }
// Formats one line and sends it. The do/while makes it a single statement, so it can follow an if
// without braces, as on the last line of the function.
#define ZAZI_DUMP(...)                                  \
    do {                                                \
        FormatGL(line, 256, __VA_ARGS__);               \
        sink(line, userData);                           \
    } while (0)
    ZAZI_DUMP("GL_BLEND_COLOR: @4cf", mBlendColor);
    ZAZI_DUMP("GL_BLEND_EQUATION_RGB: @en", mBlendEquationRgb);
    ZAZI_DUMP("GL_BLEND_EQUATION_ALPHA: @en", mBlendEquationAlpha);
    ZAZI_DUMP("GL_BLEND_SRC_RGB: @en", mBlendSrcRgb);
    ZAZI_DUMP("GL_BLEND_DST_RGB: @en", mBlendDstRgb);
    ZAZI_DUMP("GL_BLEND_SRC_ALPHA: @en", mBlendSrcAlpha);
    ZAZI_DUMP("GL_BLEND_DST_ALPHA: @en", mBlendDstAlpha);
    ZAZI_DUMP("GL_COLOR_CLEAR_VALUE: @4cf", mClearColor);
    ZAZI_DUMP("GL_DEPTH_CLEAR_VALUE: @cf", static_cast<double>(mClearDepth));
    ZAZI_DUMP("GL_STENCIL_CLEAR_VALUE: @in", mClearStencil);
    ZAZI_DUMP("GL_COLOR_WRITEMASK: @4bo", mColorMask);
    ZAZI_DUMP("GL_CULL_FACE_MODE: @en", mCullFaceMode);
    ZAZI_DUMP("GL_FRONT_FACE: @en", mFrontFace);
    ZAZI_DUMP("GL_DEPTH_FUNC: @en", mDepthFunc);
    ZAZI_DUMP("GL_DEPTH_WRITEMASK: @bo", static_cast<unsigned>(mDepthMask));
    // The two depth fields are gathered into an array because the format takes a pair of values
    // from one pointer.
    const GLfloat range[2] = {mDepthNear, mDepthFar};
    ZAZI_DUMP("GL_DEPTH_RANGE: @2cf", range);
    ZAZI_DUMP("GL_GENERATE_MIPMAP_HINT: @en", mGenerateMipmapHint);
    ZAZI_DUMP("GL_FRAGMENT_SHADER_DERIVATIVE_HINT: @en", mDerivativeHint);
    ZAZI_DUMP("GL_LINE_WIDTH: @fl", static_cast<double>(mLineWidth));
    if (es3) {
        ZAZI_DUMP("GL_PACK_ROW_LENGTH: @in", mPack[0]);
        ZAZI_DUMP("GL_PACK_IMAGE_HEIGHT: @in", mPack[1]);
        ZAZI_DUMP("GL_PACK_SKIP_PIXELS: @in", mPack[2]);
        ZAZI_DUMP("GL_PACK_SKIP_ROWS: @in", mPack[3]);
        ZAZI_DUMP("GL_PACK_SKIP_IMAGES: @in", mPack[4]);
    }
    ZAZI_DUMP("GL_PACK_ALIGNMENT: @in", mPack[5]);
    if (es3) {
        ZAZI_DUMP("GL_UNPACK_ROW_LENGTH: @in", mUnpack[0]);
        ZAZI_DUMP("GL_UNPACK_IMAGE_HEIGHT: @in", mUnpack[1]);
        ZAZI_DUMP("GL_UNPACK_SKIP_PIXELS: @in", mUnpack[2]);
        ZAZI_DUMP("GL_UNPACK_SKIP_ROWS: @in", mUnpack[3]);
        ZAZI_DUMP("GL_UNPACK_SKIP_IMAGES: @in", mUnpack[4]);
    }
    ZAZI_DUMP("GL_UNPACK_ALIGNMENT: @in", mUnpack[5]);
    ZAZI_DUMP("GL_POLYGON_OFFSET_FACTOR: @fl", static_cast<double>(mPolygonOffsetFactor));
    ZAZI_DUMP("GL_POLYGON_OFFSET_UNITS: @fl", static_cast<double>(mPolygonOffsetUnits));
    ZAZI_DUMP("GL_SAMPLE_COVERAGE_VALUE: @cf", static_cast<double>(mSampleCoverageValue));
    ZAZI_DUMP("GL_SAMPLE_COVERAGE_INVERT: @bo", static_cast<unsigned>(mSampleCoverageInvert));
    ZAZI_DUMP("GL_SCISSOR_BOX: @4in", mScissor);
    ZAZI_DUMP("GL_STENCIL_FUNC: @en", mStencilFunc[0]);
    ZAZI_DUMP("GL_STENCIL_REF: @in", mStencilRef[0]);
    ZAZI_DUMP("GL_STENCIL_VALUE_MASK: @ui", mStencilValueMask[0]);
    ZAZI_DUMP("GL_STENCIL_WRITEMASK: @ui", mStencilWriteMask[0]);
    ZAZI_DUMP("GL_STENCIL_FAIL: @en", mStencilFail[0]);
    ZAZI_DUMP("GL_STENCIL_PASS_DEPTH_FAIL: @en", mStencilDepthFail[0]);
    ZAZI_DUMP("GL_STENCIL_PASS_DEPTH_PASS: @en", mStencilPass[0]);
    ZAZI_DUMP("GL_STENCIL_BACK_FUNC: @en", mStencilFunc[1]);
    ZAZI_DUMP("GL_STENCIL_BACK_REF: @in", mStencilRef[1]);
    ZAZI_DUMP("GL_STENCIL_BACK_VALUE_MASK: @ui", mStencilValueMask[1]);
    ZAZI_DUMP("GL_STENCIL_BACK_WRITEMASK: @ui", mStencilWriteMask[1]);
    ZAZI_DUMP("GL_STENCIL_BACK_FAIL: @en", mStencilFail[1]);
    ZAZI_DUMP("GL_STENCIL_BACK_PASS_DEPTH_FAIL: @en", mStencilDepthFail[1]);
    ZAZI_DUMP("GL_STENCIL_BACK_PASS_DEPTH_PASS: @en", mStencilPass[1]);
    ZAZI_DUMP("GL_VIEWPORT: @4in", mViewport);
    // Covers all 32 recorded units, since the context's real limit would need a GL call and Dump
    // has no GL interface to ask. The attributes below are likewise written for all 16.
    for (int i = 0; i < 32; ++i) {
        std::snprintf(line, sizeof(line), "GL_TEXTURE%d {", i);
        sink(line, userData);
        ZAZI_DUMP("GL_TEXTURE_BINDING_2D: @ui", mUnits[i].mTexture2D);
        ZAZI_DUMP("GL_TEXTURE_BINDING_CUBE_MAP: @ui", mUnits[i].mTextureCube);
        ZAZI_DUMP("GL_TEXTURE_BINDING_3D: @ui", mUnits[i].mTexture3D);
        ZAZI_DUMP("GL_TEXTURE_BINDING_2D_ARRAY: @ui", mUnits[i].mTexture2DArray);
        ZAZI_DUMP("GL_SAMPLER_BINDING: @ui", mUnits[i].mSampler);
        sink("}", userData);
    }
    ZAZI_DUMP("GL_ACTIVE_TEXTURE: @en", mActiveTexture);
    ZAZI_DUMP("GL_ARRAY_BUFFER: @ui", mBufferBindings[kArrayBuffer]);
    ZAZI_DUMP("GL_ELEMENT_ARRAY_BUFFER: @ui", mBufferBindings[kElementArrayBuffer]);
    if (es3) {
        ZAZI_DUMP("GL_TRANSFORM_FEEDBACK_BUFFER: @ui", mBufferBindings[kTransformFeedbackBuffer]);
        ZAZI_DUMP("GL_UNIFORM_BUFFER: @ui", mBufferBindings[kUniformBuffer]);
        ZAZI_DUMP("GL_PIXEL_PACK_BUFFER: @ui", mBufferBindings[kPixelPackBuffer]);
        ZAZI_DUMP("GL_PIXEL_UNPACK_BUFFER: @ui", mBufferBindings[kPixelUnpackBuffer]);
        ZAZI_DUMP("GL_COPY_READ_BUFFER: @ui", mBufferBindings[kCopyReadBuffer]);
        ZAZI_DUMP("GL_COPY_WRITE_BUFFER: @ui", mBufferBindings[kCopyWriteBuffer]);
    }
    ZAZI_DUMP("GL_RENDERBUFFER: @ui", mRenderbufferBinding);
    if (es3) {
        ZAZI_DUMP("GL_DRAW_FRAMEBUFFER: @ui", mDrawFramebuffer);
        ZAZI_DUMP("GL_READ_FRAMEBUFFER: @ui", mReadFramebuffer);
    } else {
        ZAZI_DUMP("GL_FRAMEBUFFER: @ui", mDrawFramebuffer);
    }
    ZAZI_DUMP("GL_CURRENT_PROGRAM: @ui", mCurrentProgram);
    sink("GL_CURRENT_VERTEX_ATTRIB {", userData);
    for (int i = 0; i < 16; ++i) {
        const uint32_t* v = mCurrentAttrib[i];
        if (mCurrentAttribType[i] == 1) {
            std::snprintf(line, sizeof(line), "#%d: %d %d %d %d GLint", i, static_cast<int32_t>(v[0]),
                          static_cast<int32_t>(v[1]), static_cast<int32_t>(v[2]),
                          static_cast<int32_t>(v[3]));
        } else if (mCurrentAttribType[i] == 2) {
            std::snprintf(line, sizeof(line), "#%d: %u %u %u %u GLuint", i, v[0], v[1], v[2], v[3]);
        } else {
            // The bits are copied into floats, as reading the integer words through a float
            // pointer would break C++ aliasing rules.
            float f[4];
            std::memcpy(f, v, sizeof(f));
            std::snprintf(line, sizeof(line), "#%d: %g %g %g %g GLfloat", i, f[0], f[1], f[2], f[3]);
        }
        sink(line, userData);
    }
    sink("}", userData);
    if (es3) ZAZI_DUMP("GL_VERTEX_ARRAY: @ui", mCurrentVertexArray);
#undef ZAZI_DUMP
}

} // namespace Zazi::Graphics::OGLES20
