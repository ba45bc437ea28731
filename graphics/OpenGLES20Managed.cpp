/*
 * Wraps a plain GL ES context and keeps a shadow of its state and objects, which lets it drop
 * redundant calls, answer some queries itself and restore the context after a loss. A call enters
 * through a slot method generated near the end, takes the process-wide lock, then runs the routine
 * of the same name in Special or goes straight to mWrapped. Callers hold client names, which are
 * indexes into the shadow's object tables; each record keeps the GL name, and the routines
 * translate before forwarding. Uniform locations are likewise indexes into a program's uniform
 * list. The filters trust the shadow, so the constructor aligns GL with it before the first call
 * and OnContextRestored does so again.
 */
#include "graphics/OpenGLES20Managed.h"

#include "graphics/GlObjects.h"
#include "graphics/OpenGLES20.h"
#include "graphics/State.h"
#include "runtime/Futex.h"
#include "runtime/ICoreAllocator.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

namespace Zazi::Graphics {

using namespace OGLES20;

namespace {

// One lock for every managed context of the process, made before any context exists.
Thread::Futex gManagedLock;

// The answer of an operation that does nothing: 0, a null pointer, or no value.
template <typename T>
T Nothing() {
    // For void the branch is discarded at compile time and the body is empty, which lets the slot
    // macros write one return statement for every return type.
    if constexpr (!std::is_void_v<T>) return T{};
}

// Builds a T with placement new in memory from the allocator. A failed allocation gives null and
// runs no constructor. Such an object has to go back through Destroy, not through delete, because
// its memory belongs to the allocator.
template <typename T, typename... Args>
T* Make(Allocator::ICoreAllocator* allocator, const char* tag, Args&&... args) {
    void* block = allocator->Alloc(sizeof(T), tag, 0, alignof(T), 0);
    return block ? new (block) T(static_cast<Args&&>(args)...) : nullptr;
}

// The counterpart of Make. Null is accepted, so a member that was never built can be passed as it
// is.
template <typename T>
void Destroy(Allocator::ICoreAllocator* allocator, T* object) {
    if (object == nullptr) return;
    // Placement new leaves the destructor call to the owner, and it has to run while the memory is
    // still held, so it comes before Free.
    object->~T();
    allocator->Free(object);
}

} // namespace

// Holds the routines for slots that need more than forwarding, found by name at compile time. Each
// takes the context first and then the slot's own arguments. A misspelt name or a parameter list
// that cannot take those arguments is no compile error: the slot then forwards directly, with
// client names untranslated and the shadow not updated. Being nested, the struct can reach the
// context's private members.
struct OpenGLES20Managed::Special {
    using M = OpenGLES20Managed;

    // ---- shared mechanisms

    // Errors raised before a probed call are dropped; the pending error ends at 0.
    static void Drain(M* m) {
        // Asks GL directly rather than through mWrapped, which would answer with a pending error
        // first. GL may hold more than one error flag, so the loop runs until it reads 0, and that
        // last round also stores 0 as the pending error. After this, an error seen by Probe can
        // only come from the call in between.
        GLenum error;
        do {
            error = ::glGetError();
            m->mWrapped->SetPendingError(error);
        } while (error != 0);
    }
    // Reading the error clears it in GL, so it is handed to the wrapped context, where the
    // caller's next glGetError still finds it. A result of 0 clears the pending error and tells
    // the routine that its change to the shadow may stand.
    static GLenum Probe(M* m) {
        const GLenum error = ::glGetError();
        m->mWrapped->SetPendingError(error);
        return error;
    }

    // Gives each GL name in `names` a client name: the lowest empty slot from `lowest` up.
    template <typename T, typename Factory>
    static void Issue(ObjectTable<T>& table, GLuint lowest, GLsizei n, GLuint* names, Factory make) {
        // On entry `names` holds what GL generated; on return it holds client names. With slots 1
        // and 3 taken and `lowest` 1, two new objects get client names 2 and 4, whatever numbers
        // GL chose.
        for (GLsizei i = 0; i < n; ++i) {
            // The search restarts at `lowest` for every name, so slots freed by a deletion are
            // used again before the table grows. A client name can therefore come back for a
            // different object.
            GLuint slot = lowest;
            while (slot < table.mSlots.size() && table.mSlots[slot] != nullptr) ++slot;
            // The search stops at most one place past the end, unless the table is still shorter
            // than `lowest`. An empty table with `lowest` 4 grows to 5 entries, and the slots
            // before the new one are filled with null.
            if (slot >= table.mSlots.size()) table.mSlots.resize(slot + 1, nullptr);
            T* record = make();
            // The GL name has to be saved before the client name overwrites the same array element
            // a few lines down; afterwards the record is the only place that holds it.
            record->mGlName = names[i];
            table.mSlots[slot] = record;
            ++table.mLive;
            names[i] = slot;
        }
    }

    // Deletes the records of the caller's names one by one; answers through `deleted` which
    // names went, so bindings can be cleared.
    template <typename T, typename Forward>
    static void Remove(ObjectTable<T>& table, GLuint firstDeletable, GLsizei n, const GLuint* names,
                       Forward forward) {
        // Each object is handled on its own, so the caller's array needs no translated copy. A
        // name listed twice is deleted once, because its slot is already empty the second time.
        for (GLsizei i = 0; i < n; ++i) {
            const GLuint name = names[i];
            // Zero, names below the deletable range and names without a record are passed over
            // without an error, as GL itself does for unused names in a delete call.
            if (name < firstDeletable || !table.IsLive(name)) continue;
            T* record = table.mSlots[name];
            // The slot is emptied and the live count lowered before the GL call, while the record
            // lives on until its GL name has been forwarded.
            table.mSlots[name] = nullptr;
            --table.mLive;
            GLuint glName = record->mGlName;
            forward(1, &glName);
            delete record;
        }
    }

    // Zero means that nothing is bound, so it never matches, even if the caller listed it among
    // the names to delete. Expects a non-null array and a positive n, which the delete routines
    // check first.
    static bool Contains(GLsizei n, const GLuint* names, GLuint name) {
        return name != 0 && std::find(names, names + n, name) != names + n;
    }

    // ---- filtered state setters

    static int CapabilityIndex(GLenum cap) {
        // Answers the position of the capability in the shadow's array, or -1 for one the shadow
        // does not track.
        for (int i = 0; i < State::kCapabilityCount; ++i)
            if (State::kCapabilityEnums[i] == cap) return i;
        return -1;
    }
    // Common path of glEnable and glDisable. A tracked capability that already has the wanted
    // value ends here; an untracked one is forwarded each time, so GL can apply or reject it.
    static void SetCapability(M* m, GLenum cap, bool on) {
        const int index = CapabilityIndex(cap);
        if (index >= 0) {
            if (m->mState->mCapabilities[index] == on) return;
            m->mState->mCapabilities[index] = on;
        }
        if (on)
            m->mWrapped->glEnable(cap);
        else
            m->mWrapped->glDisable(cap);
    }
    static void glEnable(M* m, GLenum cap) { SetCapability(m, cap, true); }
    static void glDisable(M* m, GLenum cap) { SetCapability(m, cap, false); }

    // Stores the new values and answers true when any differed.
    template <typename T>
    static bool Update(T& field, T value) {
        // NaN compares unequal to everything, itself included, so a NaN is forwarded on each call.
        // Positive and negative zero compare equal, so a change between them is dropped.
        if (!(field != value)) return false;
        field = value;
        return true;
    }
    // Folds the comparisons with a logical or. The arguments are evaluated before the call, so the
    // old values are all read before the setter stores the new ones.
    template <typename... Pairs>
    static bool Changed(Pairs... differs) {
        return (differs || ...);
    }

    // Pattern of the filtered setters: compare all components, leave when none differs, otherwise
    // store the whole set and forward the call once. GL is not asked for an error here, so the
    // shadow takes the values before GL has seen them.
    static void glBlendColor(M* m, GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
        GLfloat* c = m->mState->mBlendColor;
        if (!Changed(c[0] != r, c[1] != g, c[2] != b, c[3] != a)) return;
        c[0] = r, c[1] = g, c[2] = b, c[3] = a;
        m->mWrapped->glBlendColor(r, g, b, a);
    }
    static void glBlendEquation(M* m, GLenum mode) {
        State& s = *m->mState;
        // The combined call sets both halves, so it may be dropped only when both already match.
        // After a separate call with GL_FUNC_ADD for colour and GL_FUNC_SUBTRACT for alpha,
        // glBlendEquation(GL_FUNC_ADD) still has to go through.
        if (!Changed(s.mBlendEquationRgb != mode, s.mBlendEquationAlpha != mode)) return;
        s.mBlendEquationRgb = s.mBlendEquationAlpha = mode;
        m->mWrapped->glBlendEquation(mode);
    }
    static void glBlendEquationSeparate(M* m, GLenum rgb, GLenum alpha) {
        State& s = *m->mState;
        if (!Changed(s.mBlendEquationRgb != rgb, s.mBlendEquationAlpha != alpha)) return;
        s.mBlendEquationRgb = rgb, s.mBlendEquationAlpha = alpha;
        m->mWrapped->glBlendEquationSeparate(rgb, alpha);
    }
    static void glBlendFunc(M* m, GLenum src, GLenum dst) {
        State& s = *m->mState;
        // The two factors are shadowed as four values, shared with glBlendFuncSeparate. That lets
        // either form recognise what the other one set.
        if (!Changed(s.mBlendSrcRgb != src, s.mBlendSrcAlpha != src, s.mBlendDstRgb != dst,
                     s.mBlendDstAlpha != dst))
            return;
        s.mBlendSrcRgb = s.mBlendSrcAlpha = src;
        s.mBlendDstRgb = s.mBlendDstAlpha = dst;
        m->mWrapped->glBlendFunc(src, dst);
    }
    // The arguments come in GL's order, source and destination for colour and then the same pair
    // for alpha. Swapping the middle two would compile without complaint, since all four share one
    // type.
    static void glBlendFuncSeparate(M* m, GLenum sr, GLenum dr, GLenum sa, GLenum da) {
        State& s = *m->mState;
        if (!Changed(s.mBlendSrcRgb != sr, s.mBlendDstRgb != dr, s.mBlendSrcAlpha != sa,
                     s.mBlendDstAlpha != da))
            return;
        s.mBlendSrcRgb = sr, s.mBlendDstRgb = dr, s.mBlendSrcAlpha = sa, s.mBlendDstAlpha = da;
        m->mWrapped->glBlendFuncSeparate(sr, dr, sa, da);
    }
    static void glClearColor(M* m, GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
        GLfloat* c = m->mState->mClearColor;
        if (!Changed(c[0] != r, c[1] != g, c[2] != b, c[3] != a)) return;
        c[0] = r, c[1] = g, c[2] = b, c[3] = a;
        m->mWrapped->glClearColor(r, g, b, a);
    }
    static void glClearDepthf(M* m, GLfloat d) {
        if (Update(m->mState->mClearDepth, d)) m->mWrapped->glClearDepthf(d);
    }
    static void glClearStencil(M* m, GLint s) {
        if (Update(m->mState->mClearStencil, s)) m->mWrapped->glClearStencil(s);
    }
    static void glColorMask(M* m, GLboolean r, GLboolean g, GLboolean b, GLboolean a) {
        GLboolean* c = m->mState->mColorMask;
        if (!Changed(c[0] != r, c[1] != g, c[2] != b, c[3] != a)) return;
        c[0] = r, c[1] = g, c[2] = b, c[3] = a;
        m->mWrapped->glColorMask(r, g, b, a);
    }
    static void glCullFace(M* m, GLenum mode) {
        if (Update(m->mState->mCullFaceMode, mode)) m->mWrapped->glCullFace(mode);
    }
    static void glFrontFace(M* m, GLenum mode) {
        if (Update(m->mState->mFrontFace, mode)) m->mWrapped->glFrontFace(mode);
    }
    static void glDepthFunc(M* m, GLenum func) {
        if (Update(m->mState->mDepthFunc, func)) m->mWrapped->glDepthFunc(func);
    }
    static void glDepthMask(M* m, GLboolean flag) {
        if (Update(m->mState->mDepthMask, flag)) m->mWrapped->glDepthMask(flag);
    }
    static void glDepthRangef(M* m, GLfloat n, GLfloat f) {
        State& s = *m->mState;
        // Near and far are one GL call, so a change to either sends both.
        if (!Changed(s.mDepthNear != n, s.mDepthFar != f)) return;
        s.mDepthNear = n, s.mDepthFar = f;
        m->mWrapped->glDepthRangef(n, f);
    }
    static void glLineWidth(M* m, GLfloat w) {
        if (Update(m->mState->mLineWidth, w)) m->mWrapped->glLineWidth(w);
    }
    static void glPolygonOffset(M* m, GLfloat factor, GLfloat units) {
        State& s = *m->mState;
        if (!Changed(s.mPolygonOffsetFactor != factor, s.mPolygonOffsetUnits != units)) return;
        s.mPolygonOffsetFactor = factor, s.mPolygonOffsetUnits = units;
        m->mWrapped->glPolygonOffset(factor, units);
    }
    static void glSampleCoverage(M* m, GLfloat value, GLboolean invert) {
        State& s = *m->mState;
        if (!Changed(s.mSampleCoverageValue != value, s.mSampleCoverageInvert != invert)) return;
        s.mSampleCoverageValue = value, s.mSampleCoverageInvert = invert;
        m->mWrapped->glSampleCoverage(value, invert);
    }
    static void glScissor(M* m, GLint x, GLint y, GLsizei w, GLsizei h) {
        State& s = *m->mState;
        GLint* b = s.mScissor;
        if (!Changed(b[0] != x, b[1] != y, b[2] != w, b[3] != h)) return;
        b[0] = x, b[1] = y, b[2] = w, b[3] = h;
        // The flag goes up only with a call that passed the filter, and nothing in this routine
        // takes it down again.
        s.mScissorSet = true;
        m->mWrapped->glScissor(x, y, w, h);
    }
    static void glViewport(M* m, GLint x, GLint y, GLsizei w, GLsizei h) {
        State& s = *m->mState;
        GLint* b = s.mViewport;
        if (!Changed(b[0] != x, b[1] != y, b[2] != w, b[3] != h)) return;
        b[0] = x, b[1] = y, b[2] = w, b[3] = h;
        // As with the scissor box, this is set once a viewport has been forwarded, together with
        // the box it belongs to.
        s.mViewportSet = true;
        m->mWrapped->glViewport(x, y, w, h);
    }
    static void glActiveTexture(M* m, GLenum unit) {
        State& s = *m->mState;
        if (s.mActiveTexture == unit) return;
        // The shadow has 32 texture units, and this value selects the one that later texture calls
        // work on. A unit outside the range is therefore not stored, only forwarded for GL to
        // judge.
        if (unit >= GL_TEXTURE0 && unit <= GL_TEXTURE31) s.mActiveTexture = unit;
        m->mWrapped->glActiveTexture(unit);
    }
    // Hints are recorded but not filtered: each call reaches GL, even with an unchanged mode.
    static void glHint(M* m, GLenum target, GLenum mode) {
        if (target == GL_GENERATE_MIPMAP_HINT) m->mState->mGenerateMipmapHint = mode;
        if (target == GL_FRAGMENT_SHADER_DERIVATIVE_HINT) m->mState->mDerivativeHint = mode;
        m->mWrapped->glHint(target, mode);
    }
    // Maps a pixel-store parameter to its place in the pack or unpack array, or to null when it is
    // not tracked. Place 5 is the alignment, which the image uploads further down read as
    // mUnpack[5], so the order must stay as it is.
    static GLint* PixelStoreField(State& s, GLenum pname) {
        switch (pname) {
        case GL_PACK_ROW_LENGTH: return &s.mPack[0];
        case 0x806C: return &s.mPack[1];
        case GL_PACK_SKIP_PIXELS: return &s.mPack[2];
        case GL_PACK_SKIP_ROWS: return &s.mPack[3];
        case 0x806B: return &s.mPack[4];
        case GL_PACK_ALIGNMENT: return &s.mPack[5];
        case GL_UNPACK_ROW_LENGTH: return &s.mUnpack[0];
        case GL_UNPACK_IMAGE_HEIGHT: return &s.mUnpack[1];
        case GL_UNPACK_SKIP_PIXELS: return &s.mUnpack[2];
        case GL_UNPACK_SKIP_ROWS: return &s.mUnpack[3];
        case GL_UNPACK_SKIP_IMAGES: return &s.mUnpack[4];
        case GL_UNPACK_ALIGNMENT: return &s.mUnpack[5];
        default: return nullptr;
        }
    }
    static void glPixelStorei(M* m, GLenum pname, GLint param) {
        GLint* field = PixelStoreField(*m->mState, pname);
        if ((field != nullptr ? *field : 0) == param) return;
        const bool alignment = pname == GL_PACK_ALIGNMENT || pname == GL_UNPACK_ALIGNMENT;
        // GL refuses negative values, and alignments other than 1, 2, 4 and 8, and then keeps its
        // old setting. The shadow does the same: an alignment of 3 is forwarded so that GL raises
        // the error, but it is not stored.
        const bool valid = param >= 0 && (!alignment || param == 1 || param == 2 || param == 4 || param == 8);
        if (field != nullptr && valid) *field = param;
        m->mWrapped->glPixelStorei(pname, param);
    }
    // In all the stencil arrays index 0 is the front face and index 1 the back face. An unknown
    // face leaves `drop` false and touches no record, so the call reaches GL and the error appears
    // there.
    static void glStencilFuncSeparate(M* m, GLenum face, GLenum func, GLint ref, GLuint mask) {
        State& s = *m->mState;
        bool drop = false;
        if (face == GL_FRONT || face == GL_BACK || face == GL_FRONT_AND_BACK) {
            auto equal = [&](int f) { return s.mStencilFunc[f] == func && s.mStencilRef[f] == ref && s.mStencilValueMask[f] == mask; };
            const bool front = face != GL_BACK, back = face != GL_FRONT;
            // The call is redundant only if each face it names already matches. For GL_FRONT the
            // back half of the test is true by itself; GL_FRONT_AND_BACK needs both faces equal.
            drop = (!front || equal(0)) && (!back || equal(1));
            for (int f = 0; f < 2 && !drop; ++f)
                if ((f == 0 && front) || (f == 1 && back))
                    s.mStencilFunc[f] = func, s.mStencilRef[f] = ref, s.mStencilValueMask[f] = mask;
        }
        if (!drop) m->mWrapped->glStencilFuncSeparate(face, func, ref, mask);
    }
    static void glStencilFunc(M* m, GLenum func, GLint ref, GLuint mask) {
        State& s = *m->mState;
        // Without a face argument the call covers both, so both have to match before it can be
        // dropped. A difference left by an earlier glStencilFuncSeparate on one face is enough to
        // let it through.
        if (s.mStencilFunc[0] == func && s.mStencilRef[0] == ref && s.mStencilValueMask[0] == mask &&
            s.mStencilFunc[1] == func && s.mStencilRef[1] == ref && s.mStencilValueMask[1] == mask)
            return;
        for (int f = 0; f < 2; ++f) s.mStencilFunc[f] = func, s.mStencilRef[f] = ref, s.mStencilValueMask[f] = mask;
        m->mWrapped->glStencilFunc(func, ref, mask);
    }
    static void glStencilMaskSeparate(M* m, GLenum face, GLuint mask) {
        State& s = *m->mState;
        bool drop = false;
        if (face == GL_FRONT || face == GL_BACK || face == GL_FRONT_AND_BACK) {
            const bool front = face != GL_BACK, back = face != GL_FRONT;
            // `drop` is worked out before the masks are stored. Computed afterwards it would find
            // the new values already in place and discard every valid call.
            drop = (!front || s.mStencilWriteMask[0] == mask) && (!back || s.mStencilWriteMask[1] == mask);
            if (front) s.mStencilWriteMask[0] = mask;
            if (back) s.mStencilWriteMask[1] = mask;
        }
        if (!drop) m->mWrapped->glStencilMaskSeparate(face, mask);
    }
    static void glStencilMask(M* m, GLuint mask) {
        State& s = *m->mState;
        if (s.mStencilWriteMask[0] == mask && s.mStencilWriteMask[1] == mask) return;
        s.mStencilWriteMask[0] = s.mStencilWriteMask[1] = mask;
        m->mWrapped->glStencilMask(mask);
    }
    static void glStencilOpSeparate(M* m, GLenum face, GLenum sf, GLenum df, GLenum dp) {
        State& s = *m->mState;
        bool drop = false;
        if (face == GL_FRONT || face == GL_BACK || face == GL_FRONT_AND_BACK) {
            auto equal = [&](int f) { return s.mStencilFail[f] == sf && s.mStencilDepthFail[f] == df && s.mStencilPass[f] == dp; };
            const bool front = face != GL_BACK, back = face != GL_FRONT;
            // The comparison has to come before the loop that stores the operations, for the same
            // reason as in glStencilMaskSeparate.
            drop = (!front || equal(0)) && (!back || equal(1));
            for (int f = 0; f < 2; ++f)
                if ((f == 0 && front) || (f == 1 && back))
                    s.mStencilFail[f] = sf, s.mStencilDepthFail[f] = df, s.mStencilPass[f] = dp;
        }
        if (!drop) m->mWrapped->glStencilOpSeparate(face, sf, df, dp);
    }
    static void glStencilOp(M* m, GLenum sf, GLenum df, GLenum dp) {
        State& s = *m->mState;
        // Collects the answer over both faces; one differing operation on either face makes the
        // result false, and the call goes out.
        bool same = true;
        for (int f = 0; f < 2; ++f)
            same = same && s.mStencilFail[f] == sf && s.mStencilDepthFail[f] == df && s.mStencilPass[f] == dp;
        if (same) return;
        for (int f = 0; f < 2; ++f) s.mStencilFail[f] = sf, s.mStencilDepthFail[f] = df, s.mStencilPass[f] = dp;
        m->mWrapped->glStencilOp(sf, df, dp);
    }

    // ---- binding calls with the error probe

    static GLuint* BufferBinding(M* m, GLenum target) {
        // Finds where the shadow keeps the buffer binding of a target, or null for an unknown
        // target. Callers read and write through the pointer, so the choice of place is made here
        // alone.
        State& s = *m->mState;
        // The element array binding belongs to the vertex array object, not to the context. With
        // vertex array 2 bound on ES 3 the pointer leads into that record; with vertex array 0, or
        // on ES 2, it leads to the context's own list.
        if (target == GL_ELEMENT_ARRAY_BUFFER && s.IsEs3() && s.mCurrentVertexArray != 0) {
            VertexArray* array = s.CurrentVertexArray();
            return array ? &array->mElementArrayBuffer : nullptr;
        }
        for (int i = 0; i < State::kBufferTargetCount; ++i)
            if (State::kBufferTargetEnums[i] == target) return &s.mBufferBindings[i];
        return nullptr;
    }
    // Filters, stores, forwards and takes the change back if GL refuses it. The other bind
    // routines here follow the same steps. The shadow keeps the client name, while GL receives the
    // translated one.
    static void glBindBuffer(M* m, GLenum target, GLuint buffer) {
        GLuint* binding = BufferBinding(m, target);
        // A target without a place in the shadow is compared against the unknown name, so ordinary
        // buffer names for it go on to GL, which can reject the target.
        if ((binding ? *binding : kUnknownGlName) == buffer) return;
        const GLuint previous = binding ? *binding : 0;
        if (binding) *binding = buffer;
        // Must come right before the bind. An older error left in GL would be read by Probe as a
        // failure of this call and undo a binding that GL has accepted.
        Drain(m);
        m->mWrapped->glBindBuffer(target, m->mState->GlBuffer(buffer));
        // On an error GL keeps its former binding, so the shadow returns to `previous`. Otherwise
        // a later bind of the same name would be filtered out although GL never made it.
        if (Probe(m) != 0 && binding) *binding = previous;
    }
    // Bindings are kept per texture unit, so the place depends on the active unit as well as the
    // target. Cube map faces are not binding targets and give null, like any other unlisted value.
    static GLuint* TextureBinding(State& s, GLenum target) {
        ServerTextureUnit& unit = s.ActiveUnit();
        switch (target) {
        case GL_TEXTURE_2D: return &unit.mTexture2D;
        case GL_TEXTURE_CUBE_MAP: return &unit.mTextureCube;
        case GL_TEXTURE_3D: return &unit.mTexture3D;
        case GL_TEXTURE_2D_ARRAY: return &unit.mTexture2DArray;
        default: return nullptr;
        }
    }
    static void glBindTexture(M* m, GLenum target, GLuint texture) {
        State& s = *m->mState;
        GLuint* binding = TextureBinding(s, target);
        if (binding && *binding == texture) return;
        const GLuint previous = binding ? *binding : 0;
        if (binding) {
            *binding = texture;
            // The first bind fixes what kind of texture an object is, and later binds leave a
            // target that is already set alone. Name 0 stands for the default texture of the
            // target, which has a record of its own.
            Texture* record = texture == 0 ? s.DefaultTexture(target) : s.mTextures.Find(texture);
            if (record && record->mTarget == 0) record->mTarget = target;
        }
        Drain(m);
        m->mWrapped->glBindTexture(target, s.GlTexture(texture));
        // Only the binding is taken back on an error.
        if (Probe(m) != 0 && binding) *binding = previous;
    }
    // Draw and read bindings are separate in the shadow; GL_FRAMEBUFFER sets both at once. Both
    // old values are saved first, so that one line can undo whichever of them was changed.
    static void glBindFramebuffer(M* m, GLenum target, GLuint framebuffer) {
        State& s = *m->mState;
        const GLuint draw = s.mDrawFramebuffer, read = s.mReadFramebuffer;
        if (target == GL_FRAMEBUFFER) {
            // With draw at 2 and read at 3, binding 2 to GL_FRAMEBUFFER still has work to do, so
            // the call is dropped only when both sides already match.
            if (draw == framebuffer && read == framebuffer) return;
            s.mDrawFramebuffer = s.mReadFramebuffer = framebuffer;
        } else if (target == GL_DRAW_FRAMEBUFFER) {
            if (draw == framebuffer) return;
            s.mDrawFramebuffer = framebuffer;
        } else if (target == GL_READ_FRAMEBUFFER) {
            if (read == framebuffer) return;
            s.mReadFramebuffer = framebuffer;
        }
        Drain(m);
        m->mWrapped->glBindFramebuffer(target, s.GlFramebuffer(framebuffer));
        if (Probe(m) != 0) s.mDrawFramebuffer = draw, s.mReadFramebuffer = read;
    }
    static void glBindRenderbuffer(M* m, GLenum target, GLuint renderbuffer) {
        State& s = *m->mState;
        // There is a single renderbuffer binding, so the name alone decides whether the call is
        // redundant; the target is left to GL.
        if (s.mRenderbufferBinding == renderbuffer) return;
        const GLuint previous = s.mRenderbufferBinding;
        s.mRenderbufferBinding = renderbuffer;
        Drain(m);
        m->mWrapped->glBindRenderbuffer(target, s.GlRenderbuffer(renderbuffer));
        if (Probe(m) != 0) s.mRenderbufferBinding = previous;
    }

    // ---- queries answered from the shadow

    static bool Answer(M* m, GLenum pname, GLint& value) {
        // Fills `value` and answers true for bindings that the shadow knows. They must not come
        // from GL, which would report its own names, and the caller knows only client names.
        State& s = *m->mState;
        switch (pname) {
        case GL_ARRAY_BUFFER_BINDING: value = static_cast<GLint>(s.mBufferBindings[State::kArrayBuffer]); return true;
        case GL_ELEMENT_ARRAY_BUFFER_BINDING: value = static_cast<GLint>(*BufferBinding(m, GL_ELEMENT_ARRAY_BUFFER)); return true;
        case GL_CURRENT_PROGRAM: value = static_cast<GLint>(s.mCurrentProgram); return true;
        case GL_FRAMEBUFFER_BINDING: value = static_cast<GLint>(s.mDrawFramebuffer); return true;
        case GL_TEXTURE_BINDING_2D: value = static_cast<GLint>(s.ActiveUnit().mTexture2D); return true;
        case GL_TEXTURE_BINDING_CUBE_MAP: value = static_cast<GLint>(s.ActiveUnit().mTextureCube); return true;
        case GL_RENDERBUFFER_BINDING: value = static_cast<GLint>(s.mRenderbufferBinding); return true;
        default: break;
        }
        // The remaining bindings exist only on ES 3. On ES 2 the question goes to GL, which
        // rejects it as it would without the shadow.
        if (!s.IsEs3()) return false;
        switch (pname) {
        case GL_READ_FRAMEBUFFER_BINDING: value = static_cast<GLint>(s.mReadFramebuffer); return true;
        case GL_UNIFORM_BUFFER_BINDING: value = static_cast<GLint>(s.mBufferBindings[State::kUniformBuffer]); return true;
        case GL_TRANSFORM_FEEDBACK_BUFFER_BINDING: value = static_cast<GLint>(s.mBufferBindings[State::kTransformFeedbackBuffer]); return true;
        case GL_VERTEX_ARRAY_BINDING: value = static_cast<GLint>(s.mCurrentVertexArray); return true;
        case GL_SAMPLER_BINDING: value = static_cast<GLint>(s.ActiveUnit().mSampler); return true;
        default: return false;
        }
    }
    static void glGetIntegerv(M* m, GLenum pname, GLint* params) {
        GLint value = 0;
        // A null result pointer skips the shadow, because there is nowhere to write, and is passed
        // on unchanged.
        if (params && Answer(m, pname, value)) {
            params[0] = value;
            return;
        }
        m->mWrapped->glGetIntegerv(pname, params);
        // The shadow records current values for attributes 0 to 15 only, so a platform that offers
        // more is reported as 16. A reported 32 becomes 16, while 8 stays 8.
        if (pname == GL_MAX_VERTEX_ATTRIBS && params && params[0] > 16) params[0] = 16;
    }
    static void glGetFloatv(M* m, GLenum pname, GLfloat* params) {
        GLint value = 0;
        if (params && Answer(m, pname, value)) {
            // The names are held as integers and converted here, which is exact up to 2 to the
            // power of 24.
            params[0] = static_cast<GLfloat>(value);
            return;
        }
        m->mWrapped->glGetFloatv(pname, params);
    }

    // ---- vertex attributes

    static void SetCurrent(M* m, GLuint index, const GLfloat* v, int n) {
        // Keeps the write inside the 16 recorded attributes. GL has already received the call and
        // can report a bad index itself.
        if (index >= 16) return;
        // GL fills components that a shorter call leaves out with 0, 0, 0 and 1. A two-component
        // call with 0.5 and 0.25 is therefore recorded as 0.5, 0.25, 0, 1.
        GLfloat values[4] = {0, 0, 0, 1};
        for (int i = 0; i < n; ++i) values[i] = v[i];
        std::memcpy(m->mState->mCurrentAttrib[index], values, sizeof(values));
        // Type 0 marks the four values as floats. The integer setters store raw bits in the same
        // array with type 1 or 2, so the mark has to change together with the values.
        m->mState->mCurrentAttribType[index] = 0;
    }
    // The setters for current attribute values forward first and record afterwards, without a
    // filter: repeating the same value still reaches GL.
    static void glVertexAttrib1f(M* m, GLuint i, GLfloat x) { m->mWrapped->glVertexAttrib1f(i, x); const GLfloat v[] = {x}; SetCurrent(m, i, v, 1); }
    static void glVertexAttrib2f(M* m, GLuint i, GLfloat x, GLfloat y) { m->mWrapped->glVertexAttrib2f(i, x, y); const GLfloat v[] = {x, y}; SetCurrent(m, i, v, 2); }
    static void glVertexAttrib3f(M* m, GLuint i, GLfloat x, GLfloat y, GLfloat z) { m->mWrapped->glVertexAttrib3f(i, x, y, z); const GLfloat v[] = {x, y, z}; SetCurrent(m, i, v, 3); }
    static void glVertexAttrib4f(M* m, GLuint i, GLfloat x, GLfloat y, GLfloat z, GLfloat w) { m->mWrapped->glVertexAttrib4f(i, x, y, z, w); const GLfloat v[] = {x, y, z, w}; SetCurrent(m, i, v, 4); }
    // The pointer forms read `v` for the record only when it is not null; GL gets the pointer as
    // it came.
    static void glVertexAttrib1fv(M* m, GLuint i, const GLfloat* v) { m->mWrapped->glVertexAttrib1fv(i, v); if (v) SetCurrent(m, i, v, 1); }
    static void glVertexAttrib2fv(M* m, GLuint i, const GLfloat* v) { m->mWrapped->glVertexAttrib2fv(i, v); if (v) SetCurrent(m, i, v, 2); }
    static void glVertexAttrib3fv(M* m, GLuint i, const GLfloat* v) { m->mWrapped->glVertexAttrib3fv(i, v); if (v) SetCurrent(m, i, v, 3); }
    static void glVertexAttrib4fv(M* m, GLuint i, const GLfloat* v) { m->mWrapped->glVertexAttrib4fv(i, v); if (v) SetCurrent(m, i, v, 4); }

    static void glEnableVertexAttribArray(M* m, GLuint index) {
        // Attrib can answer null, in which case the call is only forwarded. The enabled flag is
        // kept with the attribute's array description and not with its current value.
        if (VertexAttribArray* a = m->mState->Attrib(index)) a->mEnabled = true;
        m->mWrapped->glEnableVertexAttribArray(index);
    }
    static void glDisableVertexAttribArray(M* m, GLuint index) {
        if (VertexAttribArray* a = m->mState->Attrib(index)) a->mEnabled = false;
        m->mWrapped->glDisableVertexAttribArray(index);
    }
    static void glVertexAttribPointer(M* m, GLuint index, GLint size, GLenum type, GLboolean normalized,
                                      GLsizei stride, const void* pointer) {
        m->mWrapped->glVertexAttribPointer(index, size, type, normalized, stride, pointer);
        if (VertexAttribArray* a = m->mState->Attrib(index)) {
            a->mSize = size, a->mType = type, a->mNormalized = normalized, a->mStride = stride;
            a->mPointer = pointer;
            // GL ties the attribute to the buffer bound to GL_ARRAY_BUFFER at the moment of this
            // call. The name is copied for that reason: binding another buffer later must not
            // alter the record.
            a->mBuffer = m->mState->mBufferBindings[State::kArrayBuffer];
            // Tells this form from glVertexAttribIPointer, which sets the flag to true. The two
            // differ in whether the shader receives floats or integers.
            a->mInteger = false;
        }
    }

    // ---- object creation and deletion

    static void glGenBuffers(M* m, GLsizei n, GLuint* names) {
        m->mWrapped->glGenBuffers(n, names);
        // GL has been called already, so a negative count raises its error there. There are no
        // names to translate in that case, nor when the array is null.
        if (n <= 0 || names == nullptr) return;
        Issue(m->mState->mBuffers, 1, n, names, [m] { return new Buffer(m->mAllocator); });
    }
    static void glGenTextures(M* m, GLsizei n, GLuint* names) {
        m->mWrapped->glGenTextures(n, names);
        if (n <= 0 || names == nullptr) return;
        // Client names for textures start at 4, and glDeleteTextures uses the same lower limit.
        // Slots 0 to 3 are therefore neither issued nor deleted through these calls; the two
        // numbers have to change together.
        Issue(m->mState->mTextures, 4, n, names, [m] { return new Texture(m->mAllocator); });
    }
    static void glGenFramebuffers(M* m, GLsizei n, GLuint* names) {
        m->mWrapped->glGenFramebuffers(n, names);
        if (n <= 0 || names == nullptr) return;
        Issue(m->mState->mFramebuffers, 1, n, names, [] { return new Framebuffer(); });
    }
    static void glGenRenderbuffers(M* m, GLsizei n, GLuint* names) {
        m->mWrapped->glGenRenderbuffers(n, names);
        if (n <= 0 || names == nullptr) return;
        Issue(m->mState->mRenderbuffers, 1, n, names, [] { return new Renderbuffer(); });
    }
    static void glDeleteBuffers(M* m, GLsizei n, const GLuint* names) {
        // Unusual arguments go to GL unchanged, so that it raises GL_INVALID_VALUE for a negative
        // count. Past this line `names` can be read for n elements.
        if (n <= 0 || names == nullptr) return m->mWrapped->glDeleteBuffers(n, names);
        State& s = *m->mState;
        Remove(s.mBuffers, 1, n, names, [m](GLsizei c, const GLuint* g) { m->mWrapped->glDeleteBuffers(c, g); });
        // An ES 2 context has just the array and element array targets, which come first in the
        // list.
        const int targets = s.IsEs3() ? State::kBufferTargetCount : 2;
        // References have to go with the object because Issue hands out the lowest empty slot
        // again. If a binding kept client name 5, it would point at whatever buffer is created
        // next as 5, and the bind filter would drop the real bind.
        for (int i = 0; i < targets; ++i)
            if (Contains(n, names, s.mBufferBindings[i])) s.mBufferBindings[i] = 0;
        // Vertex arrays name buffers too, once per attribute and once for the element array. Empty
        // slots in the table are null and are skipped.
        for (VertexArray* array : s.mVertexArrays.mSlots) {
            if (array == nullptr) continue;
            for (VertexAttribArray& a : array->mAttribs)
                if (Contains(n, names, a.mBuffer)) a.mBuffer = 0;
            if (Contains(n, names, array->mElementArrayBuffer)) array->mElementArrayBuffer = 0;
        }
    }
    // Takes deleted names out of the attachment points of the framebuffers bound for drawing and
    // reading. Framebuffers that are not bound stay as they are, which follows GL's rule for
    // deleting an attached object.
    static void ClearAttachments(State& s, GLsizei n, const GLuint* names, bool textures) {
        for (GLuint fb : {s.mDrawFramebuffer, s.mReadFramebuffer}) {
            Framebuffer* record = fb != 0 ? s.mFramebuffers.Find(fb) : nullptr;
            if (record == nullptr) continue;
            for (Framebuffer::AttachmentPoint& p : record->mPoints) {
                // Renderbuffers and textures are numbered in separate tables, so number 5 may
                // exist in both. The kind decides: 1 is a renderbuffer, 2 a texture image and 3 a
                // texture layer.
                const bool kind = textures ? (p.mKind == 2 || p.mKind == 3) : p.mKind == 1;
                if (kind && Contains(n, names, p.mName)) p.mName = 0;
            }
        }
    }
    static void glDeleteTextures(M* m, GLsizei n, const GLuint* names) {
        if (n <= 0 || names == nullptr) return m->mWrapped->glDeleteTextures(n, names);
        State& s = *m->mState;
        Remove(s.mTextures, 4, n, names, [m](GLsizei c, const GLuint* g) { m->mWrapped->glDeleteTextures(c, g); });
        // A texture can be bound on units other than the active one, so all 32 units are searched,
        // with all four targets each.
        for (int u = 0; u < 32; ++u) {
            ServerTextureUnit& unit = s.mUnits[u];
            for (GLuint* b : {&unit.mTexture2D, &unit.mTextureCube, &unit.mTexture3D, &unit.mTexture2DArray})
                if (Contains(n, names, *b)) *b = 0;
        }
        ClearAttachments(s, n, names, true);
    }
    static void glDeleteFramebuffers(M* m, GLsizei n, const GLuint* names) {
        if (n <= 0 || names == nullptr) return m->mWrapped->glDeleteFramebuffers(n, names);
        State& s = *m->mState;
        Remove(s.mFramebuffers, 1, n, names, [m](GLsizei c, const GLuint* g) { m->mWrapped->glDeleteFramebuffers(c, g); });
        // Deleting a bound framebuffer returns that binding to 0, as in GL. Draw and read are
        // tested separately because they can hold different names.
        if (Contains(n, names, s.mDrawFramebuffer)) s.mDrawFramebuffer = 0;
        if (Contains(n, names, s.mReadFramebuffer)) s.mReadFramebuffer = 0;
    }
    static void glDeleteRenderbuffers(M* m, GLsizei n, const GLuint* names) {
        if (n <= 0 || names == nullptr) return m->mWrapped->glDeleteRenderbuffers(n, names);
        State& s = *m->mState;
        Remove(s.mRenderbuffers, 1, n, names, [m](GLsizei c, const GLuint* g) { m->mWrapped->glDeleteRenderbuffers(c, g); });
        if (Contains(n, names, s.mRenderbufferBinding)) s.mRenderbufferBinding = 0;
        // The last argument selects renderbuffer attachments, so a texture with the same number
        // keeps its place.
        ClearAttachments(s, n, names, false);
    }
    static GLuint glCreateProgram(M* m) {
        GLuint name = m->mWrapped->glCreateProgram();
        // GL answers 0 when it could not create the program. No record is made then, and the
        // caller sees the same 0.
        if (name == 0) return 0;
        // A single name is passed as an array of one: Issue reads the GL name from the variable
        // and leaves the client name in it, which is what gets returned.
        Issue(m->mState->mPrograms, 1, 1, &name, [m] { return new Program(m->mAllocator); });
        return name;
    }
    static GLuint glCreateShader(M* m, GLenum type) {
        GLuint name = m->mWrapped->glCreateShader(type);
        if (name == 0) return 0;
        // The shader type goes into the record at creation because GL offers no call to change it
        // later.
        Issue(m->mState->mShaders, 1, 1, &name, [m, type] { return new Shader(m->mAllocator, type); });
        return name;
    }
    // Removes the record only and makes no GL call; the callers do that themselves. After this the
    // client name no longer resolves and its slot can be issued again.
    static void DropShader(State& s, GLuint name) {
        Shader* shader = s.mShaders.Find(name);
        if (shader == nullptr) return;
        s.mShaders.mSlots[name] = nullptr;
        --s.mShaders.mLive;
        delete shader;
    }
    static void DropProgram(State& s, GLuint name) {
        Program* program = s.mPrograms.Find(name);
        if (program == nullptr) return;
        s.mPrograms.mSlots[name] = nullptr;
        --s.mPrograms.mLive;
        delete program;
    }
    static void glDeleteShader(M* m, GLuint shader) {
        State& s = *m->mState;
        // The GL name is read first, since dropping the record below would leave nothing to
        // translate.
        const GLuint glName = s.GlShader(shader);
        if (Shader* record = s.mShaders.Find(shader)) {
            // GL keeps a deleted shader as long as a program holds it. The record stays too and is
            // only marked; the detach or program deletion that brings the count to 0 then drops
            // it.
            if (record->mAttachCount > 0)
                record->mDeletePending = true;
            else
                DropShader(s, shader);
        }
        m->mWrapped->glDeleteShader(glName);
    }
    static void glDeleteProgram(M* m, GLuint program) {
        State& s = *m->mState;
        // Resolved before the record can go, as in glDeleteShader.
        const GLuint glName = s.GlProgram(program);
        if (Program* record = s.mPrograms.Find(program)) {
            for (GLuint name : record->mAttachedShaders) {
                Shader* shader = s.mShaders.Find(name);
                if (shader == nullptr) continue;
                // Every attached shader loses one user. A shader attached to two programs goes
                // from 2 to 1 and stays; at 0 it goes as well, but only if it had been deleted
                // earlier.
                if (--shader->mAttachCount <= 0 && shader->mDeletePending) DropShader(s, name);
            }
            record->mAttachedShaders.clear();
            // GL goes on using a program that is current when it is deleted. Its record is
            // therefore marked rather than dropped, and glUseProgram removes it when the caller
            // moves on.
            if (program == s.mCurrentProgram)
                record->mDeletePending = true;
            else
                DropProgram(s, program);
        }
        m->mWrapped->glDeleteProgram(glName);
    }

    // ---- programs and shaders

    static void glShaderSource(M* m, GLuint shader, GLsizei count, const GLchar* const* strings, const GLint* lengths) {
        // The source is recorded before the call is forwarded; without a record only the
        // forwarding remains.
        if (Shader* record = m->mState->mShaders.Find(shader)) record->SetSource(count, strings, lengths);
        m->mWrapped->glShaderSource(m->mState->GlShader(shader), count, strings, lengths);
    }
    static void glCompileShader(M* m, GLuint shader) {
        // Records that compilation was asked for, not that it succeeded. GL's verdict is read with
        // glGetShaderiv.
        if (Shader* record = m->mState->mShaders.Find(shader)) record->mCompiled = true;
        m->mWrapped->glCompileShader(m->mState->GlShader(shader));
    }
    static void glAttachShader(M* m, GLuint program, GLuint shader) {
        State& s = *m->mState;
        // The attachment list and the counts change only if GL accepted the call, which is why old
        // errors are cleared first. GL refuses to attach the same shader twice, so the list gains
        // no duplicates.
        Drain(m);
        m->mWrapped->glAttachShader(s.GlProgram(program), s.GlShader(shader));
        if (Probe(m) != 0) return;
        // The list stores the client name, which lets glGetAttachedShaders hand it back without
        // translation.
        if (Program* p = s.mPrograms.Find(program)) p->mAttachedShaders.push_back(shader);
        if (Shader* sh = s.mShaders.Find(shader)) ++sh->mAttachCount;
    }
    static void glDetachShader(M* m, GLuint program, GLuint shader) {
        State& s = *m->mState;
        Drain(m);
        m->mWrapped->glDetachShader(s.GlProgram(program), s.GlShader(shader));
        if (Probe(m) != 0) return;
        if (Program* p = s.mPrograms.Find(program))
            p->mAttachedShaders.erase(std::remove(p->mAttachedShaders.begin(), p->mAttachedShaders.end(), shader),
                                      p->mAttachedShaders.end());
        // May finish a deletion that was waiting: if the shader was deleted while attached, its
        // record goes with the last detach.
        if (Shader* sh = s.mShaders.Find(shader))
            if (--sh->mAttachCount <= 0 && sh->mDeletePending) DropShader(s, shader);
    }
    // Such a binding takes effect at the next link, so it is kept in mPendingAttributes, apart
    // from the locations GL has reported.
    static void glBindAttribLocation(M* m, GLuint program, GLuint index, const GLchar* name) {
        if (Program* p = m->mState->mPrograms.Find(program); p && name)
            p->mPendingAttributes[name] = static_cast<GLint>(index);
        m->mWrapped->glBindAttribLocation(m->mState->GlProgram(program), index, name);
    }
    static GLint glGetAttribLocation(M* m, GLuint program, const GLchar* name) {
        const GLint location = m->mWrapped->glGetAttribLocation(m->mState->GlProgram(program), name);
        // Only locations that GL really gave are remembered; -1, for a name that is not an active
        // attribute, is returned but not stored.
        if (Program* p = m->mState->mPrograms.Find(program); p && name && location >= 0)
            p->mBoundAttributes[name] = location;
        return location;
    }
    static void glLinkProgram(M* m, GLuint program) {
        State& s = *m->mState;
        // An unknown name reaches GL as the unknown GL name, as for every other program call,
        // so GL reports the error instead of the call vanishing.
        const GLuint glName = s.GlProgram(program);
        m->mWrapped->glLinkProgram(glName);
        Program* p = s.mPrograms.Find(program);
        if (p == nullptr) return;
        // Starts at 0 so that a query that writes nothing counts as a failed link.
        GLint status = 0;
        m->mWrapped->glGetProgramiv(glName, GL_LINK_STATUS, &status);
        // The link status is read back because glLinkProgram returns nothing and a failed link is
        // not a GL error. Only a good link runs OnLinked.
        if (status == 1)
            p->OnLinked();
        else
            p->mLinked = false;
    }
    static void glValidateProgram(M* m, GLuint program) {
        if (Program* p = m->mState->mPrograms.Find(program); p && program != 0) p->mValidated = true;
        m->mWrapped->glValidateProgram(m->mState->GlProgram(program));
    }
    static void glUseProgram(M* m, GLuint program) {
        State& s = *m->mState;
        // Completes the deletion of a program that was deleted while current. This is done before
        // the new name is resolved and stored, while mCurrentProgram still tells which record is
        // meant.
        if (Program* current = s.mPrograms.Find(s.mCurrentProgram); current && current->mDeletePending)
            DropProgram(s, s.mCurrentProgram);
        const GLuint glName = s.GlProgram(program);
        // The unknown GL name marks a client name without a record. Such a name is not stored as
        // the current program, but GL still gets the call and can report it.
        s.mCurrentProgram = glName == kUnknownGlName ? 0 : program;
        m->mWrapped->glUseProgram(glName);
    }
    static void glGetAttachedShaders(M* m, GLuint program, GLsizei maxCount, GLsizei* count, GLuint* shaders) {
        State& s = *m->mState;
        Program* p = s.mPrograms.Find(program);
        if (p == nullptr) return m->mWrapped->glGetAttachedShaders(s.GlProgram(program), maxCount, count, shaders);
        // The caller gets its own names back, not GL's: the program's list holds them.
        GLsizei written = 0;
        for (GLuint name : p->mAttachedShaders) {
            // Stops at the size of the caller's array: with three shaders attached and maxCount 2,
            // two names are written and the count is 2.
            if (written >= maxCount || shaders == nullptr) break;
            shaders[written++] = name;
        }
        if (count) *count = written;
    }
    // Answers an index into the program's uniform list instead of GL's location. In an empty list,
    // names that GL places at 7 and 3 get 0 and 1, and asking for the first again gives 0. The
    // setters and queries turn the index back into the GL location.
    static GLint glGetUniformLocation(M* m, GLuint program, const GLchar* name) {
        State& s = *m->mState;
        Program* p = s.mPrograms.Find(program);
        const GLint location = m->mWrapped->glGetUniformLocation(s.GlProgram(program), name);
        // GL's -1 for an unknown uniform passes through, so the caller can use it as usual. A
        // program without a record gives GL's own answer.
        if (p == nullptr || location < 0 || name == nullptr) return location;
        // Entries are compared by GL location and not by name, so two spellings of one uniform,
        // such as `a` and `a[0]`, share an entry.
        for (size_t i = 0; i < p->mUniforms.size(); ++i)
            if (p->mUniforms[i] && p->mUniforms[i]->mLocation == location) return static_cast<GLint>(i);
        auto* uniform = new Uniform(m->mAllocator, name);
        uniform->mLocation = location;
        // An empty entry is used before the list grows. Entries in use are not moved, because
        // their positions are the locations that callers hold.
        auto empty = std::find(p->mUniforms.begin(), p->mUniforms.end(), nullptr);
        if (empty != p->mUniforms.end()) {
            *empty = uniform;
            return static_cast<GLint>(empty - p->mUniforms.begin());
        }
        p->mUniforms.push_back(uniform);
        return static_cast<GLint>(p->mUniforms.size() - 1);
    }
    // The question is settled by the shadow when it has no record. Otherwise the translated name
    // goes to GL, which can still answer no, for example for a name that was generated but never
    // bound.
    static GLboolean glIsBuffer(M* m, GLuint n) { return m->mState->IsBuffer(n) ? m->mWrapped->glIsBuffer(m->mState->GlBuffer(n)) : GL_FALSE; }
    // Zero is excluded by itself here, since the default textures are not texture objects in GL's
    // sense.
    static GLboolean glIsTexture(M* m, GLuint n) { return n != 0 && m->mState->IsTexture(n) ? m->mWrapped->glIsTexture(m->mState->GlTexture(n)) : GL_FALSE; }
    static GLboolean glIsProgram(M* m, GLuint n) { return m->mState->IsProgram(n) ? m->mWrapped->glIsProgram(m->mState->GlProgram(n)) : GL_FALSE; }
    static GLboolean glIsShader(M* m, GLuint n) { return m->mState->IsShader(n) ? m->mWrapped->glIsShader(m->mState->GlShader(n)) : GL_FALSE; }
    static GLboolean glIsFramebuffer(M* m, GLuint n) { return m->mState->IsFramebuffer(n) ? m->mWrapped->glIsFramebuffer(m->mState->GlFramebuffer(n)) : GL_FALSE; }
    static GLboolean glIsRenderbuffer(M* m, GLuint n) { return m->mState->IsRenderbuffer(n) ? m->mWrapped->glIsRenderbuffer(m->mState->GlRenderbuffer(n)) : GL_FALSE; }
    // This query and the ones below keep nothing: they only replace the program or shader name and
    // let GL write the result.
    static void glGetProgramiv(M* m, GLuint p, GLenum pname, GLint* params) { m->mWrapped->glGetProgramiv(m->mState->GlProgram(p), pname, params); }
    static void glGetProgramInfoLog(M* m, GLuint p, GLsizei size, GLsizei* length, GLchar* log) { m->mWrapped->glGetProgramInfoLog(m->mState->GlProgram(p), size, length, log); }
    static void glGetShaderiv(M* m, GLuint sh, GLenum pname, GLint* params) { m->mWrapped->glGetShaderiv(m->mState->GlShader(sh), pname, params); }
    static void glGetShaderInfoLog(M* m, GLuint sh, GLsizei size, GLsizei* length, GLchar* log) { m->mWrapped->glGetShaderInfoLog(m->mState->GlShader(sh), size, length, log); }
    static void glGetShaderSource(M* m, GLuint sh, GLsizei size, GLsizei* length, GLchar* source) { m->mWrapped->glGetShaderSource(m->mState->GlShader(sh), size, length, source); }
    static void glGetActiveAttrib(M* m, GLuint p, GLuint i, GLsizei b, GLsizei* l, GLint* sz, GLenum* t, GLchar* n) { m->mWrapped->glGetActiveAttrib(m->mState->GlProgram(p), i, b, l, sz, t, n); }
    static void glGetActiveUniform(M* m, GLuint p, GLuint i, GLsizei b, GLsizei* l, GLint* sz, GLenum* t, GLchar* n) { m->mWrapped->glGetActiveUniform(m->mState->GlProgram(p), i, b, l, sz, t, n); }

    // ---- uniforms

    // Records the value in the current program's uniform and answers the GL location.
    static GLint UniformLocation(M* m, GLint location, GLenum type, GLsizei count, GLboolean transpose, const void* values) {
        State& s = *m->mState;
        Program* p = s.mPrograms.Find(s.mCurrentProgram);
        // With no current program record, with uniforms not managed, or for -1, the location goes
        // on unchanged. GL ignores a uniform call at location -1, so that value must not be turned
        // into an error.
        if (p == nullptr || !s.Manages(kManageUniforms) || location == -1) return location;
        // GL ignores -1 without a word but raises GL_INVALID_OPERATION for other unknown
        // locations. Answering -2 keeps a bad index visible to the caller as an error.
        if (!State::IsUniform(*p, location)) return -2;
        Uniform* uniform = p->mUniforms[location];
        // The value is copied to the record without a comparison, so uniform calls are not
        // filtered, and an equal value is sent again.
        uniform->SetValue(type, count, transpose, values);
        return uniform->mLocation;
    }
// UniformLocation runs as an argument of the forwarded call, so the value is recorded before GL
// sees it. The 0 stands for the transpose flag, which vector uniforms lack.
#define ZAZI_UNIFORM_V(name, type, ctype)                                                      \
    static void name(M* m, GLint location, GLsizei count, const ctype* v) {                  \
        m->mWrapped->name(UniformLocation(m, location, type, count, 0, v), count, v);         \
    }
    // The GL type gives the size of one element: two elements of GL_FLOAT_VEC3 are six floats. It
    // has to match the setter's name, since the record learns the layout from nothing else.
    ZAZI_UNIFORM_V(glUniform1fv, GL_FLOAT, GLfloat)
    ZAZI_UNIFORM_V(glUniform2fv, GL_FLOAT_VEC2, GLfloat)
    ZAZI_UNIFORM_V(glUniform3fv, GL_FLOAT_VEC3, GLfloat)
    ZAZI_UNIFORM_V(glUniform4fv, GL_FLOAT_VEC4, GLfloat)
    ZAZI_UNIFORM_V(glUniform1iv, GL_INT, GLint)
    ZAZI_UNIFORM_V(glUniform2iv, GL_INT_VEC2, GLint)
    ZAZI_UNIFORM_V(glUniform3iv, GL_INT_VEC3, GLint)
    ZAZI_UNIFORM_V(glUniform4iv, GL_INT_VEC4, GLint)
#undef ZAZI_UNIFORM_V
#define ZAZI_UNIFORM_M(name, type)                                                             \
    static void name(M* m, GLint location, GLsizei count, GLboolean transpose, const GLfloat* v) { \
        m->mWrapped->name(UniformLocation(m, location, type, count, transpose, v), count, transpose, v); \
    }
    ZAZI_UNIFORM_M(glUniformMatrix2fv, GL_FLOAT_MAT2)
    ZAZI_UNIFORM_M(glUniformMatrix3fv, GL_FLOAT_MAT3)
    ZAZI_UNIFORM_M(glUniformMatrix4fv, GL_FLOAT_MAT4)
#undef ZAZI_UNIFORM_M
    static void glUniform1f(M* m, GLint l, GLfloat x) { const GLfloat v[] = {x}; glUniform1fv(m, l, 1, v); }
    // The scalar forms pack their arguments into an array and use the vector form with a count of
    // 1, so there is one path for recording and GL sees only vector calls.
    static void glUniform2f(M* m, GLint l, GLfloat x, GLfloat y) { const GLfloat v[] = {x, y}; glUniform2fv(m, l, 1, v); }
    static void glUniform3f(M* m, GLint l, GLfloat x, GLfloat y, GLfloat z) { const GLfloat v[] = {x, y, z}; glUniform3fv(m, l, 1, v); }
    static void glUniform4f(M* m, GLint l, GLfloat x, GLfloat y, GLfloat z, GLfloat w) { const GLfloat v[] = {x, y, z, w}; glUniform4fv(m, l, 1, v); }
    static void glUniform1i(M* m, GLint l, GLint x) { const GLint v[] = {x}; glUniform1iv(m, l, 1, v); }
    static void glUniform2i(M* m, GLint l, GLint x, GLint y) { const GLint v[] = {x, y}; glUniform2iv(m, l, 1, v); }
    static void glUniform3i(M* m, GLint l, GLint x, GLint y, GLint z) { const GLint v[] = {x, y, z}; glUniform3iv(m, l, 1, v); }
    static void glUniform4i(M* m, GLint l, GLint x, GLint y, GLint z, GLint w) { const GLint v[] = {x, y, z, w}; glUniform4iv(m, l, 1, v); }

    // ---- contents

    static Texture* BoundTextureRecord(State& s, GLenum target) {
        // Gives the record that an image call on this target works on, or null. A negative answer
        // means that the target has no binding, which is different from 0, the default texture.
        const int64_t bound = s.BoundTexture(target);
        if (bound < 0) return nullptr;
        // Images are uploaded to the faces of a cube map one by one, but the binding belongs to
        // the cube as a whole. The six face values follow each other, so a range test is enough.
        const GLenum base = (target >= GL_TEXTURE_CUBE_MAP_POSITIVE_X && target <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z) ? GL_TEXTURE_CUBE_MAP : target;
        return bound == 0 ? s.DefaultTexture(base) : s.mTextures.Find(static_cast<GLuint>(bound));
    }
    // The bytes of an uncompressed image as the caller lays them out in memory.
    static int64_t ImageBytes(GLsizei w, GLsizei h, GLsizei d, GLenum format, GLenum type, GLint alignment) {
        const int32_t pixel = PixelSize(format, type);
        // A format and type pair without a known pixel size, or an empty image, counts as 0 bytes.
        if (pixel <= 0 || w <= 0 || h <= 0 || d <= 0) return 0;
        const int64_t align = alignment > 0 ? alignment : 1;
        // Rounds the row up to the alignment. Three pixels of 3 bytes are 9 bytes; with alignment
        // 4 this gives (9 + 3) / 4 * 4 = 12, so two rows take 24. The cast comes before the
        // multiplication so that large images are computed in 64 bits.
        const int64_t row = (static_cast<int64_t>(w) * pixel + align - 1) / align * align;
        return row * h * d;
    }
    static bool FromUnpackBuffer(const State& s) {
        return s.IsEs3() && s.mBufferBindings[State::kPixelUnpackBuffer] != 0;
    }
    // Where the recording takes its bytes from. With a pixel-unpack buffer bound (ES 3 only) the
    // pointer is an offset into that buffer: the bytes come from the buffer's copy when it holds
    // the whole image there, and otherwise there are none to record.
    static const void* UnpackSource(State& s, const void* pixels, int64_t bytes) {
        // Without an unpack buffer the pointer is ordinary memory and is used as it is, null
        // included.
        if (!FromUnpackBuffer(s)) return pixels;
        const Buffer* buffer = s.mBuffers.Find(s.mBufferBindings[State::kPixelUnpackBuffer]);
        const uintptr_t offset = reinterpret_cast<uintptr_t>(pixels);
        // The offset is checked first, so the subtraction after it cannot go below zero. In a copy
        // of 100 bytes an image of 60 bytes at offset 40 just fits; at 41 it does not, and the
        // answer is null.
        if (buffer == nullptr || buffer->mData == nullptr || bytes <= 0 || buffer->mSize <= 0 ||
            offset > static_cast<uintptr_t>(buffer->mSize) || bytes > buffer->mSize - static_cast<int64_t>(offset))
            return nullptr;
        return static_cast<const unsigned char*>(buffer->mData) + offset;
    }
    // Marks an image whose bytes came from a pixel-unpack buffer.
    static void MarkUnpackSource(const State& s, Texture& t, GLenum target, GLint level) {
        // Does nothing for images from the caller's memory. It has to follow the call that records
        // the image, since it marks the level that call has just described.
        if (FromUnpackBuffer(s)) t.MarkLevel(target, level, 4);
    }
    static void glTexImage2D(M* m, GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h, GLint border, GLenum format, GLenum type, const void* pixels) {
        State& s = *m->mState;
        // A texture with immutable storage cannot be redefined this way, and GL answers with an
        // error. Its record is left alone, but the call still goes out so that the caller gets
        // that error.
        if (Texture* t = BoundTextureRecord(s, target); t && !t->mImmutable)
            {
            // The record gets the resolved source, while GL below receives the caller's pointer,
            // which it reads as an offset itself when an unpack buffer is bound.
            t->Image2D(target, level, static_cast<GLenum>(internalFormat), w, h, format, type,
                       UnpackSource(s, pixels, ImageBytes(w, h, 1, format, type, s.mUnpack[5])), s.mUnpack[5]);
            MarkUnpackSource(s, *t, target, level);
        }
        m->mWrapped->glTexImage2D(target, level, internalFormat, w, h, border, format, type, pixels);
    }
    static void glTexSubImage2D(M* m, GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, const void* pixels) {
        State& s = *m->mState;
        // An uncompressed update is recorded only on matching content: 1 here, while the
        // compressed counterpart asks for 2. An immutable texture whose content is still 0 accepts
        // either, because its storage exists before any image has been supplied.
        if (Texture* t = BoundTextureRecord(s, target); t && (t->mContent == 1 || (t->mImmutable && t->mContent == 0)))
            t->SubImage2D(target, level, x, y, w, h, format, type,
                          UnpackSource(s, pixels, ImageBytes(w, h, 1, format, type, s.mUnpack[5])), s.mUnpack[5]);
        m->mWrapped->glTexSubImage2D(target, level, x, y, w, h, format, type, pixels);
    }
    static void glCompressedTexImage2D(M* m, GLenum target, GLint level, GLenum internalFormat, GLsizei w, GLsizei h, GLint border, GLsizei size, const void* data) {
        State& s = *m->mState;
        if (Texture* t = BoundTextureRecord(s, target); t && !t->mImmutable)
            {
            // Depth 1 and the false flag say that this is a flat image; the 3D call passes its
            // real depth and true. The size comes from the caller because it cannot be worked out
            // from a pixel size.
            t->CompressedImage(target, level, internalFormat, w, h, 1, false, size, UnpackSource(s, data, size));
            MarkUnpackSource(s, *t, target, level);
        }
        m->mWrapped->glCompressedTexImage2D(target, level, internalFormat, w, h, border, size, data);
    }
    static void glCompressedTexSubImage2D(M* m, GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLsizei size, const void* data) {
        State& s = *m->mState;
        // The two zeros and ones around the size stand for the missing depth axis: offset 0 and
        // depth 1.
        if (Texture* t = BoundTextureRecord(s, target); t && (t->mContent == 2 || (t->mImmutable && t->mContent == 0)))
            t->CompressedSubImage(target, level, x, y, 0, w, h, 1, false, format, size, UnpackSource(s, data, size));
        m->mWrapped->glCompressedTexSubImage2D(target, level, x, y, w, h, format, size, data);
    }
    static void glGenerateMipmap(M* m, GLenum target) {
        // Levels that GL derives itself have no bytes from the caller, so the record is told about
        // the request instead of receiving images.
        if (Texture* t = BoundTextureRecord(*m->mState, target)) t->GenerateMipmap();
        m->mWrapped->glGenerateMipmap(target);
    }
    // Shared by the four setters. The value arrives both as an integer and as a float, and each
    // parameter takes the form that suits it.
    static void TexParameter(M* m, GLenum target, GLenum pname, GLint i, GLfloat f) {
        // The parameter belongs to the texture as a whole, so cube map faces are not accepted as
        // targets here, although the lookup would resolve them.
        if (Texture* t = BoundTextureRecord(*m->mState, target); t && m->mState->BoundTexture(target) >= 0 &&
                                                                  (target == GL_TEXTURE_2D || target == GL_TEXTURE_CUBE_MAP || target == GL_TEXTURE_3D || target == GL_TEXTURE_2D_ARRAY)) {
            switch (pname) {
            case GL_TEXTURE_MAG_FILTER: t->mMagFilter = i; break;
            case GL_TEXTURE_MIN_FILTER: t->mMinFilter = i; break;
            case GL_TEXTURE_WRAP_S: t->mWrapS = i; break;
            case GL_TEXTURE_WRAP_T: t->mWrapT = i; break;
            case GL_TEXTURE_WRAP_R: t->mWrapR = i; break;
            case GL_TEXTURE_COMPARE_MODE: t->mCompareMode = i; break;
            case GL_TEXTURE_COMPARE_FUNC: t->mCompareFunc = i; break;
            case GL_TEXTURE_BASE_LEVEL: t->mBaseLevel = i; break;
            case GL_TEXTURE_MAX_LEVEL: t->mMaxLevel = i; break;
            case GL_TEXTURE_SWIZZLE_R: t->mSwizzle[0] = i; break;
            case GL_TEXTURE_SWIZZLE_G: t->mSwizzle[1] = i; break;
            case GL_TEXTURE_SWIZZLE_B: t->mSwizzle[2] = i; break;
            case GL_TEXTURE_SWIZZLE_A: t->mSwizzle[3] = i; break;
            case GL_TEXTURE_MIN_LOD: t->mMinLod = f; break;
            case GL_TEXTURE_MAX_LOD: t->mMaxLod = f; break;
            default: break;
            }
        }
        // Level-of-detail limits can have fractions. A limit of 2.5 arrives as the integer 2 and
        // the float 2.5, and sending the integer would lose the half.
        if (pname == GL_TEXTURE_MIN_LOD || pname == GL_TEXTURE_MAX_LOD)
            m->mWrapped->glTexParameterf(target, pname, f);
        else
            m->mWrapped->glTexParameteri(target, pname, i);
    }
    static void glTexParameteri(M* m, GLenum t, GLenum p, GLint v) { TexParameter(m, t, p, v, static_cast<GLfloat>(v)); }
    static void glTexParameterf(M* m, GLenum t, GLenum p, GLfloat v) { TexParameter(m, t, p, static_cast<GLint>(v), v); }
    // Only the first element is used. A null pointer goes to GL as it is, because there is nothing
    // to record.
    static void glTexParameteriv(M* m, GLenum t, GLenum p, const GLint* v) { if (v) TexParameter(m, t, p, v[0], static_cast<GLfloat>(v[0])); else m->mWrapped->glTexParameteriv(t, p, v); }
    static void glTexParameterfv(M* m, GLenum t, GLenum p, const GLfloat* v) { if (v) TexParameter(m, t, p, static_cast<GLint>(v[0]), v[0]); else m->mWrapped->glTexParameterfv(t, p, v); }

    // Goes through BufferBinding, so the element array target leads to the buffer of the current
    // vertex array. Binding 0 has no record and gives null.
    static Buffer* BoundBuffer(M* m, GLenum target) {
        GLuint* binding = BufferBinding(m, target);
        return binding && *binding != 0 ? m->mState->mBuffers.Find(*binding) : nullptr;
    }
    static void glBufferData(M* m, GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
        // Replaces the whole recorded copy together with its usage. The call to GL follows in any
        // case, also when no buffer is bound.
        if (Buffer* b = BoundBuffer(m, target)) b->SetData(static_cast<int32_t>(size), data, usage);
        m->mWrapped->glBufferData(target, size, data, usage);
    }
    static void glBufferSubData(M* m, GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
        // The copy changes only if it exists and the range ends inside it. In a copy of 16 bytes,
        // 8 bytes at offset 8 are accepted and 8 bytes at offset 12 are not.
        if (Buffer* b = BoundBuffer(m, target); b && b->mData && offset >= 0 && offset + size <= b->mSize)
            b->SetSubData(static_cast<int32_t>(offset), static_cast<int32_t>(size), data);
        m->mWrapped->glBufferSubData(target, offset, size, data);
    }
    static void glReadPixels(M* m, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void* pixels) {
        // With a pack buffer bound, GL writes the pixels into that buffer and the recorded copy no
        // longer shows its contents. The mark says so; no bytes are read back here.
        if (Buffer* b = BoundBuffer(m, GL_PIXEL_PACK_BUFFER)) b->mWrittenByGl = true;
        m->mWrapped->glReadPixels(x, y, w, h, format, type, pixels);
    }

    // ---- framebuffers and renderbuffers

    static void glRenderbufferStorage(M* m, GLenum target, GLenum format, GLsizei w, GLsizei h) {
        State& s = *m->mState;
        // Storage belongs to whichever renderbuffer is bound. With 0 bound there is no record, and
        // GL gets the call alone.
        if (Renderbuffer* r = s.mRenderbufferBinding ? s.mRenderbuffers.Find(s.mRenderbufferBinding) : nullptr)
            r->SetStorage(format, w, h);
        m->mWrapped->glRenderbufferStorage(target, format, w, h);
    }
    // Finds the record of one attachment of the bound framebuffer. Places 0 to 7 are the colour
    // attachments, 8 is depth and 9 is stencil. Null comes back for framebuffer 0, which has no
    // record, and for a target or attachment that is not tracked.
    static Framebuffer::AttachmentPoint* Point(M* m, GLenum target, GLenum attachment) {
        State& s = *m->mState;
        const GLuint bound = target == GL_READ_FRAMEBUFFER ? s.mReadFramebuffer : s.mDrawFramebuffer;
        if (target != GL_FRAMEBUFFER && target != GL_DRAW_FRAMEBUFFER && target != GL_READ_FRAMEBUFFER) return nullptr;
        Framebuffer* fb = bound ? s.mFramebuffers.Find(bound) : nullptr;
        if (fb == nullptr) return nullptr;
        if (attachment == GL_DEPTH_ATTACHMENT) return &fb->mPoints[8];
        if (attachment == GL_STENCIL_ATTACHMENT) return &fb->mPoints[9];
        // The subtraction is unsigned, so a value below GL_COLOR_ATTACHMENT0 wraps to a huge
        // number and fails the test for 8. GL_COLOR_ATTACHMENT2 gives place 2.
        const GLuint colour = attachment - GL_COLOR_ATTACHMENT0;
        // Both limits are needed: 8 keeps the index inside the recorded places, and the second one
        // respects what the platform offers.
        if (colour < 8 && static_cast<int>(colour) < s.ColorAttachments(*m->mWrapped)) return &fb->mPoints[colour];
        return nullptr;
    }
    static void glFramebufferRenderbuffer(M* m, GLenum target, GLenum attachment, GLenum rbTarget, GLuint rb) {
        if (Framebuffer::AttachmentPoint* p = Point(m, target, attachment)) {
            *p = Framebuffer::AttachmentPoint();
            // The place was reset just before, so nothing of an earlier texture attachment, such
            // as its level, stays behind. Attaching 0 leaves kind 0, an empty place.
            p->mKind = rb != 0 ? 1 : 0;
            p->mName = rb;
        }
        m->mWrapped->glFramebufferRenderbuffer(target, attachment, rbTarget, m->mState->GlRenderbuffer(rb));
    }
    static void glFramebufferTexture2D(M* m, GLenum target, GLenum attachment, GLenum texTarget, GLuint texture, GLint level) {
        if (Framebuffer::AttachmentPoint* p = Point(m, target, attachment)) {
            *p = Framebuffer::AttachmentPoint();
            // Kind 2 is an image of a texture and uses the target and level fields. The number has
            // to agree with the test in ClearAttachments.
            p->mKind = texture != 0 ? 2 : 0;
            p->mName = texture;
            p->mTextureTarget = texTarget;
            p->mLevel = level;
        }
        // From now on GL may draw into this level, so its recorded bytes may stop matching. Mark 3
        // stands for that; uploads from a buffer use 4 and copies from the framebuffer 5.
        if (Texture* t = texture ? m->mState->mTextures.Find(texture) : nullptr) t->MarkLevel(texTarget, level, 3);
        m->mWrapped->glFramebufferTexture2D(target, attachment, texTarget, m->mState->GlTexture(texture), level);
    }
    static void glGetFramebufferAttachmentParameteriv(M* m, GLenum target, GLenum attachment, GLenum pname, GLint* params) {
        // GL would answer with its own object name, so this parameter comes from the record, with
        // 0 for a place that is empty or not tracked. The other parameters contain no names and go
        // to GL.
        if (pname == GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME && params) {
            Framebuffer::AttachmentPoint* p = Point(m, target, attachment);
            params[0] = p ? static_cast<GLint>(p->mName) : 0;
            return;
        }
        m->mWrapped->glGetFramebufferAttachmentParameteriv(target, attachment, pname, params);
    }

    // ---- ES 3 objects and bindings (reached only on ES 3 contexts)

    static void glGenVertexArrays(M* m, GLsizei n, GLuint* names) {
        m->mWrapped->glGenVertexArrays(n, names);
        // Names start at 1, because vertex array 0 is the default one and cannot be generated.
        if (n > 0 && names) Issue(m->mState->mVertexArrays, 1, n, names, [] { return new VertexArray(); });
    }
    static void glDeleteVertexArrays(M* m, GLsizei n, const GLuint* names) {
        if (n <= 0 || names == nullptr) return m->mWrapped->glDeleteVertexArrays(n, names);
        State& s = *m->mState;
        Remove(s.mVertexArrays, 1, n, names, [m](GLsizei c, const GLuint* g) { m->mWrapped->glDeleteVertexArrays(c, g); });
        // Deleting the current vertex array makes 0 current, as in GL. The element array binding
        // then comes from the context's own list again.
        if (Contains(n, names, s.mCurrentVertexArray)) s.mCurrentVertexArray = 0;
    }
    // Besides the binding itself this switches the place that BufferBinding gives for the element
    // array target. An undone bind therefore brings the former element buffer back into view too.
    static void glBindVertexArray(M* m, GLuint array) {
        State& s = *m->mState;
        if (s.mCurrentVertexArray == array) return;
        const GLuint previous = s.mCurrentVertexArray;
        s.mCurrentVertexArray = array;
        Drain(m);
        m->mWrapped->glBindVertexArray(s.GlVertexArray(array));
        if (Probe(m) != 0) s.mCurrentVertexArray = previous;
    }
    static GLboolean glIsVertexArray(M* m, GLuint n) { return m->mState->IsVertexArray(n) && n != 0 ? m->mWrapped->glIsVertexArray(m->mState->GlVertexArray(n)) : GL_FALSE; }
    static void glGenSamplers(M* m, GLsizei n, GLuint* names) {
        m->mWrapped->glGenSamplers(n, names);
        if (n > 0 && names) Issue(m->mState->mSamplers, 1, n, names, [] { return new Sampler(); });
    }
    static void glDeleteSamplers(M* m, GLsizei n, const GLuint* names) {
        if (n <= 0 || names == nullptr) return m->mWrapped->glDeleteSamplers(n, names);
        State& s = *m->mState;
        Remove(s.mSamplers, 1, n, names, [m](GLsizei c, const GLuint* g) { m->mWrapped->glDeleteSamplers(c, g); });
        // One sampler can be bound to several units, so the search does not stop at the first
        // match.
        for (int u = 0; u < 32; ++u)
            if (Contains(n, names, s.mUnits[u].mSampler)) s.mUnits[u].mSampler = 0;
    }
    static void glBindSampler(M* m, GLuint unit, GLuint sampler) {
        State& s = *m->mState;
        // Samplers are bound by plain unit number, independent of the active texture unit. A unit
        // of 32 or more has no place in the shadow and is passed to GL without a filter.
        GLuint* binding = unit < 32 ? &s.mUnits[unit].mSampler : nullptr;
        if (binding && *binding == sampler) return;
        const GLuint previous = binding ? *binding : 0;
        if (binding) *binding = sampler;
        Drain(m);
        m->mWrapped->glBindSampler(unit, s.GlSampler(sampler));
        if (Probe(m) != 0 && binding) *binding = previous;
    }
    static GLboolean glIsSampler(M* m, GLuint n) { return m->mState->IsSampler(n) ? m->mWrapped->glIsSampler(m->mState->GlSampler(n)) : GL_FALSE; }
    // Works like TexParameter, except that the sampler is named directly instead of being found
    // through a binding.
    static void SamplerParameter(M* m, GLuint sampler, GLenum pname, GLint i, GLfloat f) {
        if (Sampler* r = m->mState->mSamplers.Find(sampler)) {
            switch (pname) {
            case GL_TEXTURE_MAG_FILTER: r->mMagFilter = i; break;
            case GL_TEXTURE_MIN_FILTER: r->mMinFilter = i; break;
            case GL_TEXTURE_WRAP_S: r->mWrapS = i; break;
            case GL_TEXTURE_WRAP_T: r->mWrapT = i; break;
            case GL_TEXTURE_WRAP_R: r->mWrapR = i; break;
            case GL_TEXTURE_COMPARE_MODE: r->mCompareMode = i; break;
            case GL_TEXTURE_COMPARE_FUNC: r->mCompareFunc = i; break;
            case GL_TEXTURE_MIN_LOD: r->mMinLod = f; break;
            case GL_TEXTURE_MAX_LOD: r->mMaxLod = f; break;
            default: break;
            }
        }
        // Resolved once for both branches; a sampler without a record is still forwarded, so GL
        // can report the name.
        const GLuint glName = m->mState->GlSampler(sampler);
        if (pname == GL_TEXTURE_MIN_LOD || pname == GL_TEXTURE_MAX_LOD)
            m->mWrapped->glSamplerParameterf(glName, pname, f);
        else
            m->mWrapped->glSamplerParameteri(glName, pname, i);
    }
    static void glSamplerParameteri(M* m, GLuint s, GLenum p, GLint v) { SamplerParameter(m, s, p, v, static_cast<GLfloat>(v)); }
    static void glSamplerParameterf(M* m, GLuint s, GLenum p, GLfloat v) { SamplerParameter(m, s, p, static_cast<GLint>(v), v); }
    static void glSamplerParameteriv(M* m, GLuint s, GLenum p, const GLint* v) { if (v) SamplerParameter(m, s, p, v[0], static_cast<GLfloat>(v[0])); }
    static void glSamplerParameterfv(M* m, GLuint s, GLenum p, const GLfloat* v) { if (v) SamplerParameter(m, s, p, static_cast<GLint>(v[0]), v[0]); }
    static void glGetSamplerParameteriv(M* m, GLuint s, GLenum p, GLint* v) { m->mWrapped->glGetSamplerParameteriv(m->mState->GlSampler(s), p, v); }
    static void glGetSamplerParameterfv(M* m, GLuint s, GLenum p, GLfloat* v) { m->mWrapped->glGetSamplerParameterfv(m->mState->GlSampler(s), p, v); }

    static void glGenTransformFeedbacks(M* m, GLsizei n, GLuint* names) {
        m->mWrapped->glGenTransformFeedbacks(n, names);
        if (n > 0 && names) Issue(m->mState->mTransformFeedbacks, 1, n, names, [] { return new TransformFeedback(); });
    }
    static void glDeleteTransformFeedbacks(M* m, GLsizei n, const GLuint* names) {
        if (n <= 0 || names == nullptr) return m->mWrapped->glDeleteTransformFeedbacks(n, names);
        State& s = *m->mState;
        Remove(s.mTransformFeedbacks, 1, n, names, [m](GLsizei c, const GLuint* g) { m->mWrapped->glDeleteTransformFeedbacks(c, g); });
        // Without this the bind filter could take a later object that gets the same client name
        // for the one already bound.
        if (Contains(n, names, s.mCurrentTransformFeedback)) s.mCurrentTransformFeedback = 0;
    }
    static void glBindTransformFeedback(M* m, GLenum target, GLuint id) {
        State& s = *m->mState;
        if (s.mCurrentTransformFeedback == id) return;
        const GLuint previous = s.mCurrentTransformFeedback;
        s.mCurrentTransformFeedback = id;
        Drain(m);
        m->mWrapped->glBindTransformFeedback(target, s.GlTransformFeedback(id));
        if (Probe(m) != 0) s.mCurrentTransformFeedback = previous;
    }
    static GLboolean glIsTransformFeedback(M* m, GLuint n) { return m->mState->IsTransformFeedback(n) ? m->mWrapped->glIsTransformFeedback(m->mState->GlTransformFeedback(n)) : GL_FALSE; }

    // Serves both indexed bind calls. The range form has an offset and a size; the base form
    // passes 0 for both and uses `range` to choose the GL call.
    static void IndexedBinding(M* m, GLenum target, GLuint index, GLuint buffer, GLintptr offset, GLsizeiptr size, bool range) {
        State& s = *m->mState;
        // Transform feedback bindings are stored with the current transform feedback object,
        // uniform bindings with the current program. An index at or past the limit is not recorded
        // but still goes to GL.
        if (target == GL_TRANSFORM_FEEDBACK_BUFFER && index < 4) {
            if (TransformFeedback* tf = s.mCurrentTransformFeedback ? s.mTransformFeedbacks.Find(s.mCurrentTransformFeedback) : nullptr)
                tf->mBindings[index] = {buffer, offset, size};
        } else if (target == GL_UNIFORM_BUFFER && index < 84) {
            if (Program* p = s.mCurrentProgram ? s.mPrograms.Find(s.mCurrentProgram) : nullptr)
                p->mUniformBuffers[index] = {buffer, offset, size};
        }
        GLuint* binding = BufferBinding(m, target);
        const GLuint previous = binding ? *binding : 0;
        // An indexed bind also sets the general binding of the same target in GL, so the shadow
        // follows. Otherwise a later glBindBuffer with the same buffer or the former one would be
        // judged against an old value.
        if (binding && (target == GL_TRANSFORM_FEEDBACK_BUFFER || target == GL_UNIFORM_BUFFER)) *binding = buffer;
        Drain(m);
        if (range)
            m->mWrapped->glBindBufferRange(target, index, s.GlBuffer(buffer), offset, size);
        else
            m->mWrapped->glBindBufferBase(target, index, s.GlBuffer(buffer));
        if (Probe(m) != 0 && binding) *binding = previous;
    }
    static void glBindBufferRange(M* m, GLenum t, GLuint i, GLuint b, GLintptr o, GLsizeiptr s) { IndexedBinding(m, t, i, b, o, s, true); }
    // A whole buffer is recorded as offset 0 and size 0.
    static void glBindBufferBase(M* m, GLenum t, GLuint i, GLuint b) { IndexedBinding(m, t, i, b, 0, 0, false); }

    static void glVertexAttribIPointer(M* m, GLuint index, GLint size, GLenum type, GLsizei stride, const void* pointer) {
        m->mWrapped->glVertexAttribIPointer(index, size, type, stride, pointer);
        // This form has no normalized argument, so the field is set to GL_FALSE; the value of an
        // earlier glVertexAttribPointer would otherwise remain.
        if (VertexAttribArray* a = m->mState->Attrib(index)) {
            a->mSize = size, a->mType = type, a->mNormalized = GL_FALSE, a->mStride = stride;
            a->mPointer = pointer;
            a->mBuffer = m->mState->mBufferBindings[State::kArrayBuffer];
            a->mInteger = true;
        }
    }
    static void glVertexAttribDivisor(M* m, GLuint index, GLuint divisor) {
        m->mWrapped->glVertexAttribDivisor(index, divisor);
        // The divisor is kept beside the pointer fields but set on its own, so a new pointer call
        // leaves it unchanged.
        if (VertexAttribArray* a = m->mState->Attrib(index)) a->mDivisor = divisor;
    }

    static void glTexStorage2D(M* m, GLenum target, GLsizei levels, GLenum format, GLsizei w, GLsizei h) {
        State& s = *m->mState;
        // Immutable storage cannot be given to the default texture, so a binding of 0 is left out
        // here, unlike in glTexImage2D. A texture that already has such storage is not recorded
        // again, since GL refuses that as well.
        if (Texture* t = s.BoundTexture(target) > 0 ? BoundTextureRecord(s, target) : nullptr; t && !t->mImmutable)
            t->Storage(levels, format, w, h, 1);
        m->mWrapped->glTexStorage2D(target, levels, format, w, h);
    }
    static void glTexStorage3D(M* m, GLenum target, GLsizei levels, GLenum format, GLsizei w, GLsizei h, GLsizei d) {
        State& s = *m->mState;
        if (Texture* t = s.BoundTexture(target) > 0 ? BoundTextureRecord(s, target) : nullptr; t && !t->mImmutable)
            t->Storage(levels, format, w, h, d);
        m->mWrapped->glTexStorage3D(target, levels, format, w, h, d);
    }
    static void glTexImage3D(M* m, GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h, GLsizei d, GLint border, GLenum format, GLenum type, const void* pixels) {
        State& s = *m->mState;
        if (Texture* t = BoundTextureRecord(s, target); t && !t->mImmutable)
            {
            t->Image3D(target, level, static_cast<GLenum>(internalFormat), w, h, d, format, type,
                       UnpackSource(s, pixels, ImageBytes(w, h, d, format, type, s.mUnpack[5])), s.mUnpack[5]);
            MarkUnpackSource(s, *t, target, level);
        }
        m->mWrapped->glTexImage3D(target, level, internalFormat, w, h, d, border, format, type, pixels);
    }
    static void glTexSubImage3D(M* m, GLenum target, GLint level, GLint x, GLint y, GLint z, GLsizei w, GLsizei h, GLsizei d, GLenum format, GLenum type, const void* pixels) {
        State& s = *m->mState;
        if (Texture* t = BoundTextureRecord(s, target); t && (t->mContent == 1 || (t->mImmutable && t->mContent == 0)))
            t->SubImage3D(target, level, x, y, z, w, h, d, format, type,
                          UnpackSource(s, pixels, ImageBytes(w, h, d, format, type, s.mUnpack[5])), s.mUnpack[5]);
        m->mWrapped->glTexSubImage3D(target, level, x, y, z, w, h, d, format, type, pixels);
    }
    static void glRenderbufferStorageMultisample(M* m, GLenum target, GLsizei samples, GLenum format, GLsizei w, GLsizei h) {
        State& s = *m->mState;
        if (Renderbuffer* r = s.mRenderbufferBinding ? s.mRenderbuffers.Find(s.mRenderbufferBinding) : nullptr)
            r->SetStorageMultisample(samples, format, w, h);
        m->mWrapped->glRenderbufferStorageMultisample(target, samples, format, w, h);
    }
    static void glFramebufferTextureLayer(M* m, GLenum target, GLenum attachment, GLuint texture, GLint level, GLint layer) {
        if (Framebuffer::AttachmentPoint* p = Point(m, target, attachment)) {
            *p = Framebuffer::AttachmentPoint();
            // Kind 3 is a single layer, stored with its level and layer number. ClearAttachments
            // treats it as a texture, together with kind 2.
            p->mKind = texture != 0 ? 3 : 0;
            p->mName = texture;
            p->mLevel = level;
            p->mLayer = layer;
        }
        m->mWrapped->glFramebufferTextureLayer(target, attachment, m->mState->GlTexture(texture), level, layer);
    }
    static void glDrawBuffers(M* m, GLsizei n, const GLenum* buffers) {
        State& s = *m->mState;
        // All eight places are written each time, because GL sets outputs beyond n to GL_NONE,
        // which is 0. With n at 2, places 2 to 7 become 0.
        if (Framebuffer* fb = s.mDrawFramebuffer ? s.mFramebuffers.Find(s.mDrawFramebuffer) : nullptr)
            for (GLsizei i = 0; i < 8; ++i) fb->mDrawBuffers[i] = (i < n && buffers) ? buffers[i] : 0;
        m->mWrapped->glDrawBuffers(n, buffers);
    }
    static void glReadBuffer(M* m, GLenum mode) {
        State& s = *m->mState;
        // The read buffer is a property of the framebuffer bound for reading, while glDrawBuffers
        // changes the one bound for drawing.
        if (Framebuffer* fb = s.mReadFramebuffer ? s.mFramebuffers.Find(s.mReadFramebuffer) : nullptr) fb->mReadBuffer = mode;
        m->mWrapped->glReadBuffer(mode);
    }

    // ---- more uniform setters and program records
#define ZAZI_UNIFORM_UV(name, type)                                                            \
    static void name(M* m, GLint location, GLsizei count, const GLuint* v) {                 \
        m->mWrapped->name(UniformLocation(m, location, type, count, 0, v), count, v);         \
    }
    // The unsigned types have to differ from the signed ones even though the sizes agree, because
    // GL uses separate calls to set them.
    ZAZI_UNIFORM_UV(glUniform1uiv, GL_UNSIGNED_INT)
    ZAZI_UNIFORM_UV(glUniform2uiv, GL_UNSIGNED_INT_VEC2)
    ZAZI_UNIFORM_UV(glUniform3uiv, GL_UNSIGNED_INT_VEC3)
    ZAZI_UNIFORM_UV(glUniform4uiv, GL_UNSIGNED_INT_VEC4)
#undef ZAZI_UNIFORM_UV
    static void glUniform1ui(M* m, GLint l, GLuint x) { const GLuint v[] = {x}; glUniform1uiv(m, l, 1, v); }
    // As with the other scalar forms, the array path does the recording and the translation.
    static void glUniform2ui(M* m, GLint l, GLuint x, GLuint y) { const GLuint v[] = {x, y}; glUniform2uiv(m, l, 1, v); }
    static void glUniform3ui(M* m, GLint l, GLuint x, GLuint y, GLuint z) { const GLuint v[] = {x, y, z}; glUniform3uiv(m, l, 1, v); }
    static void glUniform4ui(M* m, GLint l, GLuint x, GLuint y, GLuint z, GLuint w) { const GLuint v[] = {x, y, z, w}; glUniform4uiv(m, l, 1, v); }
// The same body as for the square matrices; the type tells the record the shape. In GL's naming
// 2x3 means two columns of three rows, so one element has six floats.
#define ZAZI_UNIFORM_M3(name, type)                                                            \
    static void name(M* m, GLint location, GLsizei count, GLboolean transpose, const GLfloat* v) { \
        m->mWrapped->name(UniformLocation(m, location, type, count, transpose, v), count, transpose, v); \
    }
    ZAZI_UNIFORM_M3(glUniformMatrix2x3fv, GL_FLOAT_MAT2x3)
    ZAZI_UNIFORM_M3(glUniformMatrix3x2fv, GL_FLOAT_MAT3x2)
    ZAZI_UNIFORM_M3(glUniformMatrix2x4fv, GL_FLOAT_MAT2x4)
    ZAZI_UNIFORM_M3(glUniformMatrix4x2fv, GL_FLOAT_MAT4x2)
    ZAZI_UNIFORM_M3(glUniformMatrix3x4fv, GL_FLOAT_MAT3x4)
    ZAZI_UNIFORM_M3(glUniformMatrix4x3fv, GL_FLOAT_MAT4x3)
#undef ZAZI_UNIFORM_M3
    // The location of an uniform query: the GL location of that entry, or -2 for none.
    static GLint QueryLocation(M* m, GLuint program, GLint location) {
        // Unlike UniformLocation this uses the program the caller names and not the current one,
        // and it records nothing.
        Program* p = m->mState->mPrograms.Find(program);
        if (p == nullptr || location == -1) return location;
        // IsUniform is tested before the list is indexed, so an index outside the list or an empty
        // entry is not followed.
        return State::IsUniform(*p, location) ? p->mUniforms[location]->mLocation : -2;
    }
    // Uniform values are read from GL and not from the record; just the program name and the
    // location are translated.
    static void glGetUniformfv(M* m, GLuint p, GLint l, GLfloat* v) { m->mWrapped->glGetUniformfv(m->mState->GlProgram(p), QueryLocation(m, p, l), v); }
    static void glGetUniformiv(M* m, GLuint p, GLint l, GLint* v) { m->mWrapped->glGetUniformiv(m->mState->GlProgram(p), QueryLocation(m, p, l), v); }
    static void glGetUniformuiv(M* m, GLuint p, GLint l, GLuint* v) { m->mWrapped->glGetUniformuiv(m->mState->GlProgram(p), QueryLocation(m, p, l), v); }
    static void glTransformFeedbackVaryings(M* m, GLuint program, GLsizei count, const GLchar* const* varyings, GLenum mode) {
        // The list of outputs takes effect at the next link, so it is recorded with the program
        // for that time.
        if (Program* p = m->mState->mPrograms.Find(program)) p->SetVaryings(count, varyings, mode);
        m->mWrapped->glTransformFeedbackVaryings(m->mState->GlProgram(program), count, varyings, mode);
    }
    static void glProgramBinary(M* m, GLuint program, GLenum format, const void* binary, GLsizei length) {
        if (Program* p = m->mState->mPrograms.Find(program)) p->SetBinary(format, binary, length);
        m->mWrapped->glProgramBinary(m->mState->GlProgram(program), format, binary, length);
    }
    static void glShaderBinary(M* m, GLsizei n, const GLuint* shaders, GLenum format, const void* binary, GLsizei length) {
        // The shader names have to be translated as a group, which needs an array of its own.
        // Without names there is nothing to translate, and GL judges the arguments.
        if (n <= 0 || shaders == nullptr) return m->mWrapped->glShaderBinary(n, shaders, format, binary, length);
        State& s = *m->mState;
        // The caller's array is const and must keep its client names, so the GL names go into a
        // temporary block. It is freed after the GL call, the last place that reads it.
        auto* names = static_cast<GLuint*>(m->mAllocator->Alloc(static_cast<uint32_t>(n) * sizeof(GLuint), "ZaziGraphics::names", 0));
        if (names == nullptr) return;
        for (GLsizei i = 0; i < n; ++i) {
            Shader* shader = s.mShaders.Find(shaders[i]);
            names[i] = shader ? shader->mGlName : 0;
            // The same binary is recorded with each shader in the list, because one binary may
            // contain several shaders.
            if (shader) shader->SetBinary(format, binary, length);
        }
        m->mWrapped->glShaderBinary(n, names, format, binary, length);
        m->mAllocator->Free(names);
    }
    static void glGetTransformFeedbackVarying(M* m, GLuint p, GLuint i, GLsizei b, GLsizei* l, GLsizei* sz, GLenum* t, GLchar* n) { m->mWrapped->glGetTransformFeedbackVarying(m->mState->GlProgram(p), i, b, l, sz, t, n); }
    static GLint glGetFragDataLocation(M* m, GLuint p, const GLchar* n) { return m->mWrapped->glGetFragDataLocation(m->mState->GlProgram(p), n); }
    static GLuint glGetUniformBlockIndex(M* m, GLuint p, const GLchar* n) { return m->mWrapped->glGetUniformBlockIndex(m->mState->GlProgram(p), n); }
    static void glUniformBlockBinding(M* m, GLuint p, GLuint i, GLuint b) { m->mWrapped->glUniformBlockBinding(m->mState->GlProgram(p), i, b); }
    static void glProgramParameteri(M* m, GLuint p, GLenum n, GLint v) { m->mWrapped->glProgramParameteri(m->mState->GlProgram(p), n, v); }

    // ---- integer attributes, copies and compressed 3D images
    static void SetCurrentInt(M* m, GLuint index, const uint32_t* v, uint8_t type) {
        // The same limit as for the float values: attributes from 16 up are only forwarded.
        if (index >= 16) return;
        // Copies the bits of four integers into the float array without converting them. A
        // conversion would round large values; the type stored next tells a reader how to take the
        // bits.
        std::memcpy(m->mState->mCurrentAttrib[index], v, 16);
        m->mState->mCurrentAttribType[index] = type;
    }
    static void glVertexAttribI4i(M* m, GLuint i, GLint x, GLint y, GLint z, GLint w) {
        m->mWrapped->glVertexAttribI4i(i, x, y, z, w);
        const uint32_t v[4] = {static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(z), static_cast<uint32_t>(w)};
        // Type 1 means signed and 2 unsigned. The bits alone would not tell them apart: -1 and
        // 4294967295 look the same.
        SetCurrentInt(m, i, v, 1);
    }
    static void glVertexAttribI4ui(M* m, GLuint i, GLuint x, GLuint y, GLuint z, GLuint w) {
        m->mWrapped->glVertexAttribI4ui(i, x, y, z, w);
        const uint32_t v[4] = {x, y, z, w};
        SetCurrentInt(m, i, v, 2);
    }
    static void glVertexAttribI4iv(M* m, GLuint i, const GLint* v) {
        m->mWrapped->glVertexAttribI4iv(i, v);
        if (v) glVertexAttribI4iRecord(m, i, v);
    }
    static void glVertexAttribI4iRecord(M* m, GLuint i, const GLint* v) {
        // Copying through a local array turns the signed values into the unsigned type the
        // recorder takes, with the bits unchanged.
        uint32_t u[4];
        std::memcpy(u, v, sizeof(u));
        SetCurrentInt(m, i, u, 1);
    }
    static void glVertexAttribI4uiv(M* m, GLuint i, const GLuint* v) {
        m->mWrapped->glVertexAttribI4uiv(i, v);
        if (v) SetCurrentInt(m, i, v, 2);
    }
    // GL writes these levels itself; the mark tells a copy from the framebuffer.
    static void glCopyTexImage2D(M* m, GLenum target, GLint level, GLenum format, GLint x, GLint y, GLsizei w, GLsizei h, GLint border) {
        // The pixels come from the framebuffer and never pass through the caller's memory, so only
        // a mark is made and no bytes are stored.
        if (Texture* t = BoundTextureRecord(*m->mState, target)) t->MarkLevel(target, level, 5);
        m->mWrapped->glCopyTexImage2D(target, level, format, x, y, w, h, border);
    }
    static void glCopyTexSubImage2D(M* m, GLenum target, GLint level, GLint xo, GLint yo, GLint x, GLint y, GLsizei w, GLsizei h) {
        if (Texture* t = BoundTextureRecord(*m->mState, target)) t->MarkLevel(target, level, 5);
        m->mWrapped->glCopyTexSubImage2D(target, level, xo, yo, x, y, w, h);
    }
    static void glCopyTexSubImage3D(M* m, GLenum target, GLint level, GLint xo, GLint yo, GLint zo, GLint x, GLint y, GLsizei w, GLsizei h) {
        if (Texture* t = BoundTextureRecord(*m->mState, target)) t->MarkLevel(target, level, 5);
        m->mWrapped->glCopyTexSubImage3D(target, level, xo, yo, zo, x, y, w, h);
    }
    static void glCompressedTexImage3D(M* m, GLenum target, GLint level, GLenum format, GLsizei w, GLsizei h, GLsizei d, GLint border, GLsizei size, const void* data) {
        State& s = *m->mState;
        if (Texture* t = BoundTextureRecord(s, target); t && !t->mImmutable)
            {
            // The true flag and the depth set this apart from the flat form, which passes false
            // and 1.
            t->CompressedImage(target, level, format, w, h, d, true, size, UnpackSource(s, data, size));
            MarkUnpackSource(s, *t, target, level);
        }
        m->mWrapped->glCompressedTexImage3D(target, level, format, w, h, d, border, size, data);
    }
    static void glCompressedTexSubImage3D(M* m, GLenum target, GLint level, GLint x, GLint y, GLint z, GLsizei w, GLsizei h, GLsizei d, GLenum format, GLsizei size, const void* data) {
        State& s = *m->mState;
        if (Texture* t = BoundTextureRecord(s, target); t && (t->mContent == 2 || (t->mImmutable && t->mContent == 0)))
            t->CompressedSubImage(target, level, x, y, z, w, h, d, true, format, size, UnpackSource(s, data, size));
        m->mWrapped->glCompressedTexSubImage3D(target, level, x, y, z, w, h, d, format, size, data);
    }
    static void glCopyBufferSubData(M* m, GLenum readTarget, GLenum writeTarget, GLintptr readOffset, GLintptr writeOffset, GLsizeiptr size) {
        // GL copies between the two buffers on its side, and the shadow repeats the copy between
        // its own two blocks of memory. Either lookup may be null, and then only GL does the work.
        Buffer* from = BoundBuffer(m, readTarget);
        Buffer* to = BoundBuffer(m, writeTarget);
        // Both ranges have to lie inside the recorded sizes. Within one buffer they must not
        // overlap, which GL refuses too: 8 bytes from 0 to 8 are copied, from 0 to 4 they are not.
        if (from && to && from->mData && to->mData && readOffset >= 0 && writeOffset >= 0 && size >= 0 &&
            readOffset + size <= from->mSize && writeOffset + size <= to->mSize &&
            (from != to || readOffset + size <= writeOffset || writeOffset + size <= readOffset)) {
            std::memmove(static_cast<unsigned char*>(to->mData) + writeOffset,
                         static_cast<unsigned char*>(from->mData) + readOffset, static_cast<size_t>(size));
            // Bytes taken from a copy that no longer matches GL do not match either, so the mark
            // passes on to the target.
            if (from->mWrittenByGl) to->mWrittenByGl = true;
        }
        m->mWrapped->glCopyBufferSubData(readTarget, writeTarget, readOffset, writeOffset, size);
    }
    static void glBeginTransformFeedback(M* m, GLenum mode) {
        State& s = *m->mState;
        // From here GL may write vertex output into the buffers that IndexedBinding recorded for
        // the current object, so each is marked as written by GL. This happens at the start
        // because drawing may follow at once.
        if (TransformFeedback* tf = s.mCurrentTransformFeedback ? s.mTransformFeedbacks.Find(s.mCurrentTransformFeedback) : nullptr)
            for (const TransformFeedback::Binding& b : tf->mBindings)
                if (Buffer* buffer = b.mBuffer ? s.mBuffers.Find(b.mBuffer) : nullptr) buffer->mWrittenByGl = true;
        m->mWrapped->glBeginTransformFeedback(mode);
    }
};

// ------------------------------------------------------------------ the object

OpenGLES20Managed::OpenGLES20Managed(Allocator::ICoreAllocator* allocator, int creationFlags)
    : OpenGLES20Managed(allocator, creationFlags,
                        Make<OpenGLES20>(allocator, "ZaziGraphics::OpenGLES20Managed::mWrapped", allocator,
                                         creationFlags)) {}

// Takes ownership of `wrapped`, which the destructor destroys through the same allocator. The
// wrapped context has to come from Make, as in the public constructor, and a GL context must be
// current because GL is called below.
OpenGLES20Managed::OpenGLES20Managed(Allocator::ICoreAllocator* allocator, int creationFlags, OpenGLES20* wrapped)
    : mAllocator(allocator), mWrapped(wrapped) {
    mState = Make<State>(allocator, "ZaziGraphics::OpenGLES20Managed::mState", allocator, creationFlags,
                         static_cast<uint16_t>(0x7FF));
    GLint draw = 0, read = 0;
    // The query goes to the wrapped context, so `draw` is GL's own name. It need not be 0 on
    // platforms that render a view through a framebuffer object.
    mWrapped->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &draw);
    if (creationFlags != 0) mWrapped->glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    if (draw != 0) {
        // The framebuffer object the view renders into becomes client name 1.
        auto* fb = new Framebuffer();
        fb->mGlName = static_cast<GLuint>(draw);
        // The list position is the client name: null fills slot 0 and the record gets slot 1. If
        // GL reports framebuffer 7, the caller sees 1 and binding 1 sends 7. The live count is set
        // by hand because Issue is not involved.
        mState->mFramebuffers.mSlots.assign({nullptr, fb});
        mState->mFramebuffers.mLive = 1;
        mState->mDrawFramebuffer = mState->mReadFramebuffer = 1;
    }
    // The setters drop whatever equals the shadow, so GL has to hold the same values before the
    // first of them runs. The framebuffer record above must be in place by now, as it is part of
    // that state.
    mState->RestoreAll(*mWrapped);
    // Takes away an error that the queries or the restore may have left, so that the caller does
    // not receive it as its own.
    mWrapped->glGetError();
}

OpenGLES20Managed::~OpenGLES20Managed() {
    // The state goes first, while the wrapped context still exists, and both go back to the
    // allocator that supplied them.
    Destroy(mAllocator, mState);
    Destroy(mAllocator, mWrapped);
    mState = nullptr;
    mWrapped = nullptr;
}

// Finds an interface by its full name, compared exactly; null or an unknown name gives null.
// Nothing is counted or allocated, so the pointer is valid as long as this object lives.
void* OpenGLES20Managed::QueryInterface(const char* name) {
    if (!name) return nullptr;
    // Each base has its own address within the object, so the cast has to name the interface
    // before it becomes a void pointer. The caller must turn it back into that same interface and
    // no other.
    if (std::strcmp(name, "Zazi::Graphics::IGraphicsContext") == 0) return static_cast<IGraphicsContext*>(this);
    if (std::strcmp(name, "Zazi::Graphics::IOpenGLES20") == 0) return static_cast<IOpenGLES20*>(this);
    if (std::strcmp(name, "Zazi::Graphics::IOpenGLES20Ext") == 0) return static_cast<IOpenGLES20Ext*>(this);
    if (std::strcmp(name, "Zazi::Graphics::IOpenGLES20ManagedImpl") == 0)
        return static_cast<IOpenGLES20ManagedImpl*>(this);
    // This interface belongs to the plain context, so the wrapped object answers. Calls made
    // through it do not pass the shadow.
    if (std::strcmp(name, "Zazi::Graphics::IOpenGLES20Impl") == 0)
        return mWrapped ? mWrapped->QueryInterface(name) : nullptr;
    return nullptr;
}

void OpenGLES20Managed::DumpState() { mState->Dump(nullptr, nullptr); }

void OpenGLES20Managed::OnContextLost() {}

void OpenGLES20Managed::OnContextRestored() {
    // Names come first, because the restore that follows refers to objects by the GL names in
    // their records. The caller's client names are table positions and do not depend on GL's
    // numbers.
    mState->RegenerateNames(*mWrapped);
    mState->RestoreAll(*mWrapped);
}

OGLES20::State* OpenGLES20Managed::GetState() { return mState; }

// Takes the lock that the GL slots use. While it is held, GL calls from other threads wait, on
// every managed context of the process; each call has to be matched by UnlockAll.
void OpenGLES20Managed::LockAll() { gManagedLock.Lock(); }
void OpenGLES20Managed::UnlockAll() { gManagedLock.Unlock(); }

int OpenGLES20Managed::QueryValue(int key) {
    // The guard releases the lock when the function returns, after the answer has been fetched.
    Thread::AutoFutex guard(gManagedLock);
    return mWrapped->QueryValue(key);
}
int OpenGLES20Managed::GetCreationFlags() { return mWrapped->GetCreationFlags(); }
IOpenGLES20Ext* OpenGLES20Managed::GetExtensions() { return mWrapped->GetExtensions(); }

// Turns a parenthesised argument list into the tail of a longer one. For (cap) it gives a comma
// and cap, so the call becomes name(this, cap); for an empty list the comma disappears too and
// name(this) is left.
#define ZAZI_MANAGED_ARGS(...) __VA_OPT__(, ) __VA_ARGS__

// Every slot takes the lock; a slot with a Special routine runs it, every other one forwards.
#define ZAZI_MANAGED_BODY(ret, name, args)                                                    \
    return [&]<typename S>(S*) -> ret {                                                      \
        if constexpr (requires { S::name(this ZAZI_MANAGED_ARGS args); })                    \
            return S::name(this ZAZI_MANAGED_ARGS args);                                      \
        else                                                                                 \
            return mWrapped->name args;                                                       \
    }(static_cast<Special*>(nullptr));

// The guard is taken before the body, so the shadow and GL change together as seen from other
// threads. It is held until the wrapped call has returned.
#define ZAZI_GLES2_SLOT(slot, ret, name, params, args) \
    ret OpenGLES20Managed::name params {               \
        Thread::AutoFutex guard(gManagedLock);         \
        ZAZI_MANAGED_BODY(ret, name, args)             \
    }
// The ES 3.0 operations do nothing on an ES 2.0 context.
#define ZAZI_GLES3_SLOT(slot, ret, name, params, args) \
    ret OpenGLES20Managed::name params {               \
        Thread::AutoFutex guard(gManagedLock);         \
        if (!mState->IsEs3()) return Nothing<ret>();            \
        ZAZI_MANAGED_BODY(ret, name, args)             \
    }
#include "graphics/OpenGLES20Slots.inl"
#undef ZAZI_GLES2_SLOT
#undef ZAZI_GLES3_SLOT

// Extension entries reach the platform's extension table unchanged; objects made through
// them carry GL names and stay unknown to the shadow. Without a table they do nothing.
#define ZAZI_GLES2_EXT_SLOT(slot, ret, name, params, args) \
    ret OpenGLES20Managed::name params {                   \
        Thread::AutoFutex guard(gManagedLock);                                   \
        IOpenGLES20Ext* ext = mWrapped->GetExtensions();   \
        if (ext == nullptr) return Nothing<ret>();                  \
        return ext->name args;                             \
    }
// Reserved slots have no arguments and no result, so without a table there is no value to answer
// and the call simply ends.
#define ZAZI_GLES2_EXT_RESERVED(slot)                    \
    void OpenGLES20Managed::Reserved##slot() {           \
        Thread::AutoFutex guard(gManagedLock);                                 \
        if (IOpenGLES20Ext* ext = mWrapped->GetExtensions()) ext->Reserved##slot(); \
    }
#include "graphics/OpenGLES20ExtSlots.inl"
#undef ZAZI_GLES2_EXT_SLOT
#undef ZAZI_GLES2_EXT_RESERVED

} // namespace Zazi::Graphics
