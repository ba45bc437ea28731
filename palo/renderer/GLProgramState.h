#pragma once
// What a node or a render pass holds to draw with a program: the program, the values for its
// user uniforms, the pointers for its attributes and the texture units handed to its samplers.
// apply makes the program current, feeds the built-in uniforms, points and enables the
// attributes and uploads the values (through the program's value cache). States asked for by
// program are shared: the state cache keeps one per program. Main thread only.
#include "palo/runtime/Ref.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>
#include <functional>

namespace palo2d {

class GLProgram;
class Mat4;
class Node;
class Texture2D;
class Vec3;
class Vec4;
struct Uniform;
struct VertexAttrib;

// The value one user uniform gets at every apply.
class UniformValue {
public:
    enum class Type : int32_t { VALUE = 0, POINTER = 1, CALLBACK = 2 };
    using Callback = std::function<void(GLProgram*, Uniform*)>;

    UniformValue() = default;
    UniformValue(Uniform* uniform, GLProgram* glProgram) : mUniform(uniform), mGLProgram(glProgram) {}
    // A copy gets a function object of its own.
    UniformValue(const UniformValue& other);
    UniformValue& operator=(const UniformValue& other);
    ~UniformValue();

    // Through the program's value cache; the uniform's GL type decides how the stored value is
    // read. A sampler also binds its texture to its unit, every time.
    void apply();

    void setFloat(float value);
    void setVec3(const Vec3& value);
    void setVec4(const Vec4& value);
    void setMat4(const Mat4& value);
    // The array is read at every apply: the caller keeps it alive and in place.
    void setFloatv(int32_t count, const float* pointer);
    void setVec3v(int32_t count, const Vec3* pointer);
    void setVec4v(int32_t count, const Vec4* pointer);
    void setTexture(uint32_t textureId, uint32_t textureUnit);
    // Called with the program and the uniform at every apply instead of an upload.
    void setCallback(const Callback& callback);

    Uniform* getUniform() const { return mUniform; }
    void setUniform(Uniform* uniform) { mUniform = uniform; }
    Type getType() const { return mType; }
    // The stored bytes, as the setters left them (16 floats).
    const float* getFloats() const { return mValue.matrixValue; }
    int32_t getIntValue() const { return mValue.intValue; }
    uint32_t getTextureId() const { return mValue.tex.textureId; }
    uint32_t getTextureUnit() const { return mValue.tex.textureUnit; }
    const float* getPointer() const { return mValue.floatv.pointer; }
    int32_t getPointerCount() const { return mValue.floatv.size; }

private:
    void releaseCallback();

    Uniform* mUniform = nullptr;
    GLProgram* mGLProgram = nullptr;
    Type mType = Type::VALUE;
    union U {
        float floatValue;
        int32_t intValue;
        float v2Value[2];
        float v3Value[3];
        float v4Value[4];
        float matrixValue[16];
        struct {
            uint32_t textureId;
            uint32_t textureUnit;
        } tex;
        struct {
            const float* pointer;
            int32_t size;
        } floatv;
        Callback* callback;
        // Braces alone would set only the first member: the widest one is named, so that every
        // byte starts at zero and a value never set uploads as zero whichever member its type reads.
    } mValue = {.matrixValue = {}};
};

// The pointer one attribute gets at every apply.
class VertexAttribValue {
public:
    using Callback = std::function<void(VertexAttrib*)>;

    VertexAttribValue() = default;
    explicit VertexAttribValue(VertexAttrib* vertexAttrib) : mVertexAttrib(vertexAttrib) {}
    // A copy gets a function object of its own.
    VertexAttribValue(const VertexAttribValue& other);
    VertexAttribValue& operator=(const VertexAttribValue& other);
    ~VertexAttribValue();

    // Stores the description and marks the attribute as taking part in drawing.
    void setPointer(int32_t size, uint32_t type, bool normalized, int32_t stride, const void* pointer);
    void setCallback(const Callback& callback);
    // Nothing unless enabled; otherwise the callback or glVertexAttribPointer.
    void apply();

    VertexAttrib* getVertexAttrib() const { return mVertexAttrib; }
    void setVertexAttrib(VertexAttrib* vertexAttrib) { mVertexAttrib = vertexAttrib; }
    bool isEnabled() const { return mEnabled; }

private:
    void releaseCallback();

    VertexAttrib* mVertexAttrib = nullptr;
    bool mUseCallback = false;
    bool mEnabled = false;
    union U {
        struct {
            int32_t size;
            uint32_t type;
            uint8_t normalized;
            int32_t stride;
            const void* pointer;
        } pointer;
        Callback* callback;
    } mValue = {};
};

class GLProgramState : public Ref {
public:
    // Asked in the order they were made for every automatic binding of a state when it is bound
    // to a node; the first that answers true takes it. A resolver is in the class-wide list from
    // its construction to its destruction.
    class AutoBindingResolver {
    public:
        AutoBindingResolver();
        virtual ~AutoBindingResolver();
        AutoBindingResolver(const AutoBindingResolver&) = delete;
        AutoBindingResolver& operator=(const AutoBindingResolver&) = delete;
        virtual bool resolveAutoBinding(GLProgramState* state, Node* node, const kelvstl::string& uniformName,
                                        const kelvstl::string& autoBinding) = 0;
    };

    // A state of its own for the program, autoreleased; null for no program or when memory is
    // short.
    static GLProgramState* create(GLProgram* program);
    // The program's shared state.
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);
    // The shared state of the built-in program under the key; null for an unknown key.
    static GLProgramState* getOrCreateWithGLProgramName(const kelvstl::string& name);
    // The same, but a texture with a separate alpha texture takes the alpha-texture form of the
    // sprite and grey-scale programs.
    static GLProgramState* getOrCreateWithGLProgramName(const kelvstl::string& name, Texture2D* texture);

    // Retains the program and makes one value per attribute and user uniform; true.
    bool init(GLProgram* program);
    // A new state, autoreleased, with the same program and copies of every value, unit and
    // binding, and no node.
    GLProgramState* clone() const;

    void apply(const Mat4& modelView);
    void applyGLProgram(const Mat4& modelView);
    // Nothing when no attribute has data; otherwise enables the arrays when asked and points
    // every attribute that has data.
    void applyAttributes(bool enableArrays = true);
    void applyUniforms();

    uint32_t getVertexAttribsFlags() const { return mVertexAttribsFlags; }
    GLProgram* getGLProgram() const { return mGLProgram; }
    size_t getUniformCount() const { return mUniforms.size(); }
    // Null for a name that is not a user uniform of the program.
    UniformValue* getUniformValue(const kelvstl::string& name);

    // Each does nothing for a name the program lacks. The value is stored as given; the
    // uniform's GL type decides at apply time how it is read.
    void setUniformFloat(const kelvstl::string& name, float value);
    void setUniformVec3(const kelvstl::string& name, const Vec3& value);
    void setUniformVec4(const kelvstl::string& name, const Vec4& value);
    void setUniformMat4(const kelvstl::string& name, const Mat4& value);
    void setUniformFloatv(const kelvstl::string& name, int32_t count, const float* pointer);
    void setUniformVec3v(const kelvstl::string& name, int32_t count, const Vec3* pointer);
    void setUniformVec4v(const kelvstl::string& name, int32_t count, const Vec4* pointer);
    // The first sampler name set on a state gets unit 4, the next 5, and so on; a name keeps
    // its unit.
    void setUniformTexture(const kelvstl::string& name, uint32_t textureId);
    void setUniformTexture(const kelvstl::string& name, Texture2D* texture);

    // Does nothing for a name the program lacks.
    void setVertexAttribPointer(const kelvstl::string& name, int32_t size, uint32_t type, bool normalized,
                                int32_t stride, const void* pointer);

    // Remembers the node (not retained) and offers every automatic binding to the resolvers.
    void setNodeBinding(Node* node);
    Node* getNodeBinding() const { return mNodeBinding; }

protected:
    friend class GLProgramStateCache;
    GLProgramState() = default;
    // Releases the program.
    ~GLProgramState() override;

private:
    void refreshBindings();
    void applyAutoBinding(const kelvstl::string& uniformName, const kelvstl::string& autoBinding);

    bool mBindingsStale = true;
    kelvstl::hash_map<kelvstl::string, int32_t> mUniformsByName;
    kelvstl::hash_map<int32_t, UniformValue> mUniforms;
    kelvstl::hash_map<kelvstl::string, VertexAttribValue> mAttributes;
    kelvstl::hash_map<kelvstl::string, int32_t> mBoundTextureUnits;
    int32_t mNextTextureUnit = 4;
    uint32_t mVertexAttribsFlags = 0;
    GLProgram* mGLProgram = nullptr;
    Node* mNodeBinding = nullptr;
    kelvstl::hash_map<kelvstl::string, kelvstl::string> mAutoBindings;
};

// One shared state per program; the director's reset destroys it.
class GLProgramStateCache {
public:
    static GLProgramStateCache* getInstance();
    // Releases every state.
    static void destroyInstance();

    // The program's state, made and kept on first request; null for no program or when memory
    // is short.
    GLProgramState* getGLProgramState(GLProgram* program);

private:
    GLProgramStateCache() = default;
    ~GLProgramStateCache();

    kelvstl::hash_map<GLProgram*, GLProgramState*> mGLProgramStates;
};

} // namespace palo2d
