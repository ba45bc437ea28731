/*
 * Stores per-program drawing inputs and sends them to GL on each apply. A state builds its value
 * tables from the program's attribute and user uniform lists in init; the setters then look a name
 * up and only record a value, so no uniform or vertex pointer reaches GL until apply runs. Apply
 * makes the program current first, then handles attributes, then uniforms, and each of these steps
 * first brings stale bindings up to date. Values keep bare pointers to the program and its
 * uniforms, which hold because the state retains the program. Shared states live in one lazily
 * made cache, which owns a reference to each.
 */
#include "palo/renderer/GLProgramState.h"

#include "graphics/PaloGlEntryPoints.h"
#include "palo/renderer/GLProgram.h"
#include "palo/renderer/GLProgramCache.h"
#include "palo/renderer/GLStateFunctions.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/runtime/Mat4.h"
#include "palo/runtime/Vec3.h"
#include "palo/runtime/Vec4.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace palo2d {

namespace {

// The list is a function-local static so that it exists as soon as the first resolver registers,
// even one constructed during static initialisation. Being complete before that resolver is, it is
// also destroyed after it, so the resolver's destructor still finds a live list.
kelvstl::vector<GLProgramState::AutoBindingResolver*>& AutoBindingResolvers() {
    static kelvstl::vector<GLProgramState::AutoBindingResolver*> resolvers;
    return resolvers;
}

GLProgramStateCache* gProgramStateCache = nullptr;

} // namespace

// ---------------------------------------------------------------------------------------------
// UniformValue

UniformValue::UniformValue(const UniformValue& other)
    : mUniform(other.mUniform), mGLProgram(other.mGLProgram), mType(other.mType), mValue(other.mValue) {
    // The member-wise copy above has taken over the other value's callback address. It is replaced
    // with a new function object here, since two values holding one address would both delete it.
    if (mType == Type::CALLBACK) mValue.callback = new Callback(*other.mValue.callback);
}

UniformValue& UniformValue::operator=(const UniformValue& other) {
    // Without this check a self-assignment would delete the function object in releaseCallback and
    // then try to copy from it.
    if (this == &other) return *this;
    // Has to come before the union is overwritten, because the union holds the sole pointer to the
    // old function object.
    releaseCallback();
    mUniform = other.mUniform;
    mGLProgram = other.mGLProgram;
    mType = other.mType;
    mValue = other.mValue;
    if (mType == Type::CALLBACK) mValue.callback = new Callback(*other.mValue.callback);
    return *this;
}

UniformValue::~UniformValue() { releaseCallback(); }

// Every setter calls this before writing, since the callback pointer shares its bytes with the
// other members. Setting the type back to VALUE makes a second call do nothing, so the object is
// deleted once.
void UniformValue::releaseCallback() {
    if (mType == Type::CALLBACK) {
        delete mValue.callback;
        mValue.callback = nullptr;
        mType = Type::VALUE;
    }
}

void UniformValue::apply() {
    // A value without a uniform is skipped silently; refreshBindings stores whatever getUniform
    // returns, so a null from there ends here.
    if (!mUniform || !mGLProgram) return;
    const int32_t location = mUniform->location;
    switch (mType) {
    case Type::CALLBACK:
        (*mValue.callback)(mGLProgram, mUniform);
        return;
    case Type::POINTER: {
        // The count must not be negative: -1 would turn into 4294967295 in this cast.
        const uint32_t count = static_cast<uint32_t>(mValue.floatv.size);
        // Arrays are uploaded for float scalars and vectors only. An array stored for a matrix,
        // integer or sampler uniform reaches the default case and sends nothing.
        switch (mUniform->type) {
        case GL_FLOAT: mGLProgram->setUniform1fv(location, mValue.floatv.pointer, count); break;
        case GL_FLOAT_VEC2: mGLProgram->setUniform2fv(location, mValue.floatv.pointer, count); break;
        case GL_FLOAT_VEC3: mGLProgram->setUniform3fv(location, mValue.floatv.pointer, count); break;
        case GL_FLOAT_VEC4: mGLProgram->setUniform4fv(location, mValue.floatv.pointer, count); break;
        default: break;
        }
        return;
    }
    case Type::VALUE:
        // The stored bytes are reinterpreted, not converted. A 1.0f left by setFloat in a GL_INT
        // uniform is read as its bit pattern, 1065353216, while a vec4 stored for a GL_FLOAT_VEC2
        // uniform supplies its x and y.
        switch (mUniform->type) {
        case GL_INT: mGLProgram->setUniform1i(location, mValue.intValue); break;
        case GL_FLOAT: mGLProgram->setUniform1f(location, mValue.floatValue); break;
        case GL_FLOAT_VEC2: mGLProgram->setUniform2f(location, mValue.v2Value[0], mValue.v2Value[1]); break;
        case GL_FLOAT_VEC3:
            mGLProgram->setUniform3f(location, mValue.v3Value[0], mValue.v3Value[1], mValue.v3Value[2]);
            break;
        case GL_FLOAT_VEC4:
            mGLProgram->setUniform4f(location, mValue.v4Value[0], mValue.v4Value[1], mValue.v4Value[2],
                                     mValue.v4Value[3]);
            break;
        case GL_FLOAT_MAT4: mGLProgram->setUniformMatrix4fv(location, mValue.matrixValue, 1); break;
        case GL_SAMPLER_2D:
            // The sampler uniform receives the unit number, not the texture name; the texture
            // itself is attached to that unit by the bind that follows.
            mGLProgram->setUniform1i(location, static_cast<int32_t>(mValue.tex.textureUnit));
            // Bound every time: the unit's binding may have changed since the last draw.
            GL::bindTexture2DToUnit(mValue.tex.textureUnit, mValue.tex.textureId);
            break;
        case GL_SAMPLER_CUBE:
            mGLProgram->setUniform1i(location, static_cast<int32_t>(mValue.tex.textureUnit));
            GL::bindTextureToUnit(mValue.tex.textureUnit, mValue.tex.textureId, GL_TEXTURE_CUBE_MAP);
            break;
        default: break;
        }
        return;
    }
}

void UniformValue::setFloat(float value) {
    releaseCallback();
    mValue.floatValue = value;
    mType = Type::VALUE;
}

void UniformValue::setVec3(const Vec3& value) {
    releaseCallback();
    mValue.v3Value[0] = value.x;
    mValue.v3Value[1] = value.y;
    mValue.v3Value[2] = value.z;
    mType = Type::VALUE;
}

void UniformValue::setVec4(const Vec4& value) {
    releaseCallback();
    mValue.v4Value[0] = value.x;
    mValue.v4Value[1] = value.y;
    mValue.v4Value[2] = value.z;
    mValue.v4Value[3] = value.w;
    mType = Type::VALUE;
}

void UniformValue::setMat4(const Mat4& value) {
    releaseCallback();
    // All 16 floats are copied, so the caller's matrix may change or go away afterwards, unlike
    // the arrays given to setFloatv.
    std::memcpy(mValue.matrixValue, value.m, sizeof(mValue.matrixValue));
    mType = Type::VALUE;
}

void UniformValue::setFloatv(int32_t count, const float* pointer) {
    releaseCallback();
    mValue.floatv.pointer = pointer;
    mValue.floatv.size = count;
    mType = Type::POINTER;
}

void UniformValue::setVec3v(int32_t count, const Vec3* pointer) {
    // Relies on Vec3 being exactly three packed floats, x, y, z, so that an array of them reads as
    // one run of floats. The count is passed on unchanged, and the uniform's GL type picks the
    // upload call later. Adding a member or a virtual method to Vec3 would break this.
    setFloatv(count, reinterpret_cast<const float*>(pointer));
}

void UniformValue::setVec4v(int32_t count, const Vec4* pointer) {
    setFloatv(count, reinterpret_cast<const float*>(pointer));
}

void UniformValue::setTexture(uint32_t textureId, uint32_t textureUnit) {
    releaseCallback();
    mValue.tex.textureId = textureId;
    mValue.tex.textureUnit = textureUnit;
    mType = Type::VALUE;
}

void UniformValue::setCallback(const Callback& callback) {
    releaseCallback();
    mValue.callback = new Callback(callback);
    mType = Type::CALLBACK;
}

// ---------------------------------------------------------------------------------------------
// VertexAttribValue

VertexAttribValue::VertexAttribValue(const VertexAttribValue& other)
    : mVertexAttrib(other.mVertexAttrib), mUseCallback(other.mUseCallback), mEnabled(other.mEnabled),
      mValue(other.mValue) {
    // As with uniform values, the copied address belongs to the other object, so a separate
    // function object is made. For a plain pointer description the copied union is already
    // complete, and both copies refer to the same vertex data.
    if (mUseCallback) mValue.callback = new Callback(*other.mValue.callback);
}

VertexAttribValue& VertexAttribValue::operator=(const VertexAttribValue& other) {
    if (this == &other) return *this;
    releaseCallback();
    mVertexAttrib = other.mVertexAttrib;
    mUseCallback = other.mUseCallback;
    mEnabled = other.mEnabled;
    mValue = other.mValue;
    if (mUseCallback) mValue.callback = new Callback(*other.mValue.callback);
    return *this;
}

VertexAttribValue::~VertexAttribValue() { releaseCallback(); }

// Leaves mEnabled alone; the two setters that call this turn it on themselves, and assignment
// copies it from the other value.
void VertexAttribValue::releaseCallback() {
    if (mUseCallback) {
        delete mValue.callback;
        mValue.callback = nullptr;
        mUseCallback = false;
    }
}

void VertexAttribValue::setPointer(int32_t size, uint32_t type, bool normalized, int32_t stride, const void* pointer) {
    // The pointer description and a function object share their storage.
    releaseCallback();
    mValue.pointer.size = size;
    mValue.pointer.type = type;
    mValue.pointer.normalized = normalized ? 1 : 0;
    mValue.pointer.stride = stride;
    mValue.pointer.pointer = pointer;
    mEnabled = true;
}

void VertexAttribValue::setCallback(const Callback& callback) {
    releaseCallback();
    mValue.callback = new Callback(callback);
    mUseCallback = true;
    mEnabled = true;
}

void VertexAttribValue::apply() {
    if (!mEnabled || !mVertexAttrib) return;
    if (mUseCallback) {
        (*mValue.callback)(mVertexAttrib);
        return;
    }
    // GL ties this call to the buffer bound to GL_ARRAY_BUFFER at this moment: with one bound, the
    // stored pointer is a byte offset into it, otherwise a client memory address. The caller
    // therefore binds the right buffer before the attributes are applied.
    Zazi::palo2dx::glVertexAttribPointer(mVertexAttrib->index, mValue.pointer.size, mValue.pointer.type,
                                         mValue.pointer.normalized ? GL_TRUE : GL_FALSE, mValue.pointer.stride,
                                         mValue.pointer.pointer);
}

// ---------------------------------------------------------------------------------------------
// GLProgramState

GLProgramState::AutoBindingResolver::AutoBindingResolver() { AutoBindingResolvers().push_back(this); }

GLProgramState::AutoBindingResolver::~AutoBindingResolver() {
    auto& resolvers = AutoBindingResolvers();
    resolvers.erase(std::remove(resolvers.begin(), resolvers.end(), this), resolvers.end());
}

GLProgramState* GLProgramState::create(GLProgram* program) {
    if (!program) return nullptr;
    auto* state = new (std::nothrow) GLProgramState();
    if (!state) return nullptr;
    if (!state->init(program)) {
        delete state;
        return nullptr;
    }
    state->autorelease();
    return state;
}

// The result is owned by the cache, not autoreleased; a caller that keeps it past destroyInstance
// must retain it. Values set on it are seen by all users of the same program, so private values
// call for create or clone.
GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program) {
    GLProgramStateCache* cache = GLProgramStateCache::getInstance();
    return cache ? cache->getGLProgramState(program) : nullptr;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const kelvstl::string& name) {
    GLProgramCache* programs = GLProgramCache::getInstance();
    GLProgram* program = programs ? programs->getGLProgram(name) : nullptr;
    return program ? getOrCreateWithGLProgram(program) : nullptr;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const kelvstl::string& name, Texture2D* texture) {
    if (texture && texture->getAlphaTextureName() != 0) {
        if (name == GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR) {
            // Switches to the overload without a texture, so the replaced key is looked up as it
            // stands and the alpha test is not run again.
            return getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_ETC1AS_POSITION_TEXTURE_COLOR);
        }
        if (name == GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP) {
            return getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_ETC1AS_POSITION_TEXTURE_COLOR_NO_MVP);
        }
        // Grey-scale sprites draw with world-space vertices.
        if (name == GLProgram::SHADER_NAME_POSITION_GRAYSCALE) {
            return getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_ETC1AS_POSITION_TEXTURE_GRAY_NO_MVP);
        }
    }
    return getOrCreateWithGLProgramName(name);
}

GLProgramState::~GLProgramState() {
    if (mGLProgram) mGLProgram->release();
}

bool GLProgramState::init(GLProgram* program) {
    // Retaining before releasing matters when the state already holds this same program: the other
    // order could drop its last reference and destroy it before it is taken again.
    program->retain();
    if (mGLProgram) mGLProgram->release();
    mGLProgram = program;
    for (const auto& entry : program->getVertexAttribs()) {
        // Attributes start disabled and count for nothing in drawing until setVertexAttribPointer
        // gives them data.
        mAttributes[entry.first] = VertexAttribValue(program->getVertexAttrib(entry.first));
    }
    for (const auto& entry : program->getUserUniforms()) {
        Uniform* uniform = program->getUniform(entry.first);
        // Values are keyed by location and names map to locations, so a name is resolved in two
        // lookups. Both maps are filled together here, which lets later code index mUniforms with
        // a location from mUniformsByName without creating an empty entry.
        mUniforms[uniform->location] = UniformValue(uniform, program);
        mUniformsByName[entry.first] = uniform->location;
    }
    return true;
}

GLProgramState* GLProgramState::clone() const {
    auto* state = new (std::nothrow) GLProgramState();
    if (!state) return nullptr;
    // Needs a state that has been through init, as the program pointer is used unchecked. The
    // clone takes its own reference because its destructor releases one.
    mGLProgram->retain();
    state->mGLProgram = mGLProgram;
    state->mAttributes = mAttributes;
    state->mVertexAttribsFlags = mVertexAttribsFlags;
    state->mUniformsByName = mUniformsByName;
    // Copying the map copies each value, so callbacks are duplicated, but array values still point
    // at the same caller-owned memory as the original.
    state->mUniforms = mUniforms;
    state->mBindingsStale = mBindingsStale;
    state->mNextTextureUnit = mNextTextureUnit;
    state->mBoundTextureUnits = mBoundTextureUnits;
    state->mAutoBindings = mAutoBindings;
    state->autorelease();
    return state;
}

void GLProgramState::refreshBindings() {
    if (!mBindingsStale) return;
    for (const auto& entry : mUniformsByName) {
        UniformValue& value = mUniforms[entry.second];
        value.setUniform(mGLProgram->getUniform(entry.first));
    }
    // The mask is rebuilt from zero, one bit per enabled attribute at its index: indices 0 and 2
    // give 1 | 4 = 5. Attributes the program does not report keep their data but add no bit.
    mVertexAttribsFlags = 0;
    for (auto& entry : mAttributes) {
        VertexAttrib* attribute = mGLProgram->getVertexAttrib(entry.first);
        entry.second.setVertexAttrib(attribute);
        if (entry.second.isEnabled() && attribute) mVertexAttribsFlags |= 1u << attribute->index;
    }
    mBindingsStale = false;
}

void GLProgramState::apply(const Mat4& modelView) {
    applyGLProgram(modelView);
    applyAttributes(true);
    applyUniforms();
}

void GLProgramState::applyGLProgram(const Mat4& modelView) {
    refreshBindings();
    // GL uniform uploads go to the current program, so this precedes the built-in uniforms here
    // and must also have happened before applyUniforms is called on its own.
    mGLProgram->use();
    mGLProgram->setBuiltinUniforms(modelView);
}

void GLProgramState::applyAttributes(bool enableArrays) {
    refreshBindings();
    if (mVertexAttribsFlags == 0) return;
    // When false is passed, the caller is responsible for having enabled the arrays in
    // getVertexAttribsFlags.
    if (enableArrays) GL::enableVertexAttribs(mVertexAttribsFlags);
    for (auto& entry : mAttributes) entry.second.apply();
}

void GLProgramState::applyUniforms() {
    refreshBindings();
    for (auto& entry : mUniforms) entry.second.apply();
}

UniformValue* GLProgramState::getUniformValue(const kelvstl::string& name) {
    refreshBindings();
    const auto found = mUniformsByName.find(name);
    if (found == mUniformsByName.end()) return nullptr;
    return &mUniforms[found->second];
}

void GLProgramState::setUniformFloat(const kelvstl::string& name, float value) {
    if (UniformValue* uniform = getUniformValue(name)) uniform->setFloat(value);
}

void GLProgramState::setUniformVec3(const kelvstl::string& name, const Vec3& value) {
    if (UniformValue* uniform = getUniformValue(name)) uniform->setVec3(value);
}

void GLProgramState::setUniformVec4(const kelvstl::string& name, const Vec4& value) {
    if (UniformValue* uniform = getUniformValue(name)) uniform->setVec4(value);
}

void GLProgramState::setUniformMat4(const kelvstl::string& name, const Mat4& value) {
    if (UniformValue* uniform = getUniformValue(name)) uniform->setMat4(value);
}

void GLProgramState::setUniformFloatv(const kelvstl::string& name, int32_t count, const float* pointer) {
    if (UniformValue* uniform = getUniformValue(name)) uniform->setFloatv(count, pointer);
}

void GLProgramState::setUniformVec3v(const kelvstl::string& name, int32_t count, const Vec3* pointer) {
    if (UniformValue* uniform = getUniformValue(name)) uniform->setVec3v(count, pointer);
}

void GLProgramState::setUniformVec4v(const kelvstl::string& name, int32_t count, const Vec4* pointer) {
    if (UniformValue* uniform = getUniformValue(name)) uniform->setVec4v(count, pointer);
}

void GLProgramState::setUniformTexture(const kelvstl::string& name, uint32_t textureId) {
    UniformValue* uniform = getUniformValue(name);
    // An unknown name leaves before a unit is taken, so it does not use up a number. Setting two
    // samplers A, B and then A again gives units 4, 5 and 4, with 6 next.
    if (!uniform) return;
    const auto bound = mBoundTextureUnits.find(name);
    if (bound != mBoundTextureUnits.end()) {
        uniform->setTexture(textureId, static_cast<uint32_t>(bound->second));
        return;
    }
    // Units are handed out in the order names are first set; the GL's unit count is not asked.
    uniform->setTexture(textureId, static_cast<uint32_t>(mNextTextureUnit));
    mBoundTextureUnits[name] = mNextTextureUnit;
    ++mNextTextureUnit;
}

void GLProgramState::setUniformTexture(const kelvstl::string& name, Texture2D* texture) {
    // The name is bound at every draw of the state from now on.
    if (texture) texture->prepareToDraw();
    // A null texture still goes through as name 0, which unbinds the sampler's unit at apply and
    // reserves a unit if the sampler had none.
    setUniformTexture(name, texture ? texture->getName() : 0u);
}

void GLProgramState::setVertexAttribPointer(const kelvstl::string& name, int32_t size, uint32_t type,
                                            bool normalized, int32_t stride, const void* pointer) {
    // Runs before the bit is added below; a later first refresh would recompute the whole mask.
    refreshBindings();
    const auto found = mAttributes.find(name);
    if (found == mAttributes.end()) return;
    found->second.setPointer(size, type, normalized, stride, pointer);
    if (VertexAttrib* attribute = found->second.getVertexAttrib()) mVertexAttribsFlags |= 1u << attribute->index;
}

void GLProgramState::setNodeBinding(Node* node) {
    // Stored first because applyAutoBinding hands mNodeBinding to the resolvers. A null node is
    // offered to them as well, so they must cope with it.
    mNodeBinding = node;
    for (const auto& entry : mAutoBindings) applyAutoBinding(entry.first, entry.second);
}

void GLProgramState::applyAutoBinding(const kelvstl::string& uniformName, const kelvstl::string& autoBinding) {
    // A binding no resolver takes stays unresolved.
    for (AutoBindingResolver* resolver : AutoBindingResolvers()) {
        // A resolver must not create or destroy resolvers from within this call, since that
        // changes the list being walked.
        if (resolver->resolveAutoBinding(this, mNodeBinding, uniformName, autoBinding)) return;
    }
}

// ---------------------------------------------------------------------------------------------
// GLProgramStateCache

GLProgramStateCache* GLProgramStateCache::getInstance() {
    if (!gProgramStateCache) gProgramStateCache = new (std::nothrow) GLProgramStateCache();
    return gProgramStateCache;
}

void GLProgramStateCache::destroyInstance() {
    // Deleting null does nothing, so a repeated call is harmless. The next getInstance starts with
    // an empty cache.
    delete gProgramStateCache;
    gProgramStateCache = nullptr;
}

GLProgramStateCache::~GLProgramStateCache() {
    // Drops the cache's reference only; a state retained elsewhere lives on, along with its
    // program.
    for (auto& entry : mGLProgramStates) entry.second->release();
}

GLProgramState* GLProgramStateCache::getGLProgramState(GLProgram* program) {
    // The key is a bare address, yet it cannot be reused by another program while the entry
    // exists, because the state stored under it retains the program. Null is never stored as a
    // key, so it misses here and returns null below.
    const auto found = mGLProgramStates.find(program);
    if (found != mGLProgramStates.end()) return found->second;
    if (!program) return nullptr;
    auto* state = new (std::nothrow) GLProgramState();
    if (!state) return nullptr;
    state->init(program);
    // The cache holds the one reference from here on.
    mGLProgramStates[program] = state;
    return state;
}

} // namespace palo2d
