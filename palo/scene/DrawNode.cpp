/*
 * Collects coloured vertices in growing client arrays, one per GL primitive kind, and hands them
 * to the renderer as deferred commands. The add methods only append and mark their array as
 * pending; draw queues a command for each kind that has vertices, and the upload and GL calls
 * happen when the renderer runs that command. Geometry stays from frame to frame until clear, so
 * an unchanged node draws again without a new upload. The drawing primitives at the end skip this
 * path: they send the caller's points to GL during the call, using a program and a colour shared
 * through file-level variables.
 */
#include "palo/scene/DrawNode.h"

#include "graphics/PaloGlEntryPoints.h"
#include "palo/renderer/GLProgram.h"
#include "palo/renderer/GLProgramCache.h"
#include "palo/renderer/GLProgramState.h"
#include "palo/renderer/GLStateFunctions.h"
#include "palo/renderer/Renderer.h"
#include "palo/runtime/DisplayLinkDirector.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace palo2d {

namespace {

// Gives null when there is no director or it has no renderer, so callers must test the result.
Renderer* DirectorRenderer() {
    Director* director = Director::peekInstance();
    return director ? director->getRenderer() : nullptr;
}

// Only statistics: without a renderer the draw has still happened and simply goes uncounted.
void CountDraw(size_t vertices) {
    if (Renderer* renderer = DirectorRenderer()) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(vertices);
    }
}

// Turns the vector a quarter turn counter-clockwise with its length unchanged: (1,0) becomes
// (0,1).
Vec2 Perp(const Vec2& v) { return Vec2(-v.y, v.x); }

// A zero vector stays zero instead of dividing by zero, so two equal neighbouring polygon points
// give an edge with a zero normal rather than NaN coordinates.
Vec2 Normalized(const Vec2& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.0f ? Vec2(v.x / length, v.y / length) : Vec2(0.0f, 0.0f);
}

V2F_C4B_T2F DrawVertex(const Vec2& position, const Color4B& color, const Vec2& tex) {
    V2F_C4B_T2F vertex;
    vertex.vertices = position;
    vertex.colors = color;
    vertex.texCoords.u = tex.x;
    vertex.texCoords.v = tex.y;
    return vertex;
}

} // namespace

// Two floats of position, four colour bytes and two floats of texture coordinates make 8 + 4 + 8 =
// 20. The records go to GL as raw memory, so padding or a changed field would alter what the
// buffers hold.
static_assert(sizeof(V2F_C4B_T2F) == 20, "the draw node's stride is 20 bytes");

DrawNode::DrawNode(int lineWidth) : mLineWidth(lineWidth), mDefaultLineWidth(lineWidth) {}

// Also runs for a node whose init failed early: free accepts null, and buffer names still zero are
// skipped. The GL context that made the buffers must be current here.
DrawNode::~DrawNode() {
    std::free(mBuffer);
    std::free(mBufferGLLine);
    std::free(mBufferGLPoint);
    const GLuint buffers[3] = {mVertexBuffer, mVertexBufferGLLine, mVertexBufferGLPoint};
    for (GLuint buffer : buffers) {
        if (buffer) Zazi::palo2dx::glDeleteBuffers(1, &buffer);
    }
}

DrawNode* DrawNode::create(int lineWidth) {
    auto* node = new (std::nothrow) DrawNode(lineWidth);
    if (!node) return nullptr;
    // A node that fails here was not yet handed to autorelease, so it is deleted directly.
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

// Works on whichever array the caller names. The block may move when it grows, so pointers into
// it, including one from getTriangleVertices, must be taken again after an add.
bool DrawNode::ensureCapacity(V2F_C4B_T2F** buffer, int* capacity, int count, int n) {
    if (n < 0) return false;
    if (*capacity >= count + n) return true;
    // At least doubles, which keeps repeated small adds cheap. Since count never exceeds the
    // capacity, the result always holds count + n: capacity 512 with 510 used and 30 wanted grows
    // to 1024, while 1000 wanted grows to 1512.
    const int grown = *capacity + std::max(*capacity, n);
    void* memory = std::realloc(*buffer, static_cast<size_t>(grown) * sizeof(V2F_C4B_T2F));
    // The old block and capacity are still untouched here, so after a failed growth the geometry
    // gathered so far remains drawable.
    if (!memory) return false;
    *buffer = static_cast<V2F_C4B_T2F*>(memory);
    *capacity = grown;
    return true;
}

bool DrawNode::init() {
    mBlendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR));
    // From an empty start the capacity becomes exactly the number asked for, so the arrays begin
    // at 512, 64 and 256 vertices.
    if (!ensureCapacity(&mBuffer, &mBufferCapacity, mBufferCount, 512) ||
        !ensureCapacity(&mBufferGLPoint, &mBufferCapacityGLPoint, mBufferCountGLPoint, 64) ||
        !ensureCapacity(&mBufferGLLine, &mBufferCapacityGLLine, mBufferCountGLLine, 256)) {
        return false;
    }
    namespace gl = Zazi::palo2dx;
    struct Target {
        GLuint* vbo;
        const V2F_C4B_T2F* data;
        int capacity;
    };
    // Filled only after the three calls above, because those set the array pointers and capacities
    // copied here.
    const Target targets[3] = {{&mVertexBuffer, mBuffer, mBufferCapacity},
                               {&mVertexBufferGLLine, mBufferGLLine, mBufferCapacityGLLine},
                               {&mVertexBufferGLPoint, mBufferGLPoint, mBufferCapacityGLPoint}};
    for (const Target& target : targets) {
        gl::glGenBuffers(1, target.vbo);
        gl::glBindBuffer(GL_ARRAY_BUFFER, *target.vbo);
        gl::glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(target.capacity * sizeof(V2F_C4B_T2F)), target.data,
                         GL_STREAM_DRAW);
    }
    // Leaves no array buffer bound, as a later draw from client memory would otherwise have its
    // pointer taken for an offset.
    gl::glBindBuffer(GL_ARRAY_BUFFER, 0);
    mUploadPending = true;
    mUploadPendingGLPoint = true;
    mUploadPendingGLLine = true;
    return true;
}

// GL_LINES reads vertices in pairs, so each line adds its own two and shares none with its
// neighbours. When the array cannot grow, the line is dropped without a report.
void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) {
    if (!ensureCapacity(&mBufferGLLine, &mBufferCapacityGLLine, mBufferCountGLLine, 2)) return;
    const Color4B bytes(color);
    mBufferGLLine[mBufferCountGLLine] = DrawVertex(from, bytes, Vec2(0.0f, 0.0f));
    mBufferGLLine[mBufferCountGLLine + 1] = DrawVertex(to, bytes, Vec2(0.0f, 0.0f));
    mBufferCountGLLine += 2;
    mUploadPendingGLLine = true;
}

void DrawNode::drawPolygon(const Vec2* vertices, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
    // Fewer than three vertices make no polygon: the vertex count below would go negative.
    if (!vertices || count < 3) return;
    // A border of no width or full transparency costs no vertices at all.
    const bool outline = borderWidth > 0.0f && borderColor.a > 0.0f;
    // The fan needs count - 2 triangles and the border two per edge. For a square with a border
    // that is (3 * 4) * 3 - 6 = 30: 6 fill vertices and 24 border vertices; without a border it is
    // 4 * 3 - 6 = 6. The loops below must write exactly this many.
    const int n = (outline ? 3 * count : count) * 3 - 6;
    if (!ensureCapacity(&mBuffer, &mBufferCapacity, mBufferCount, n)) return;
    // Taken after the growth above, which may have moved the array.
    V2F_C4B_T2F* cursor = mBuffer + mBufferCount;
    const Color4B fill(fillColor);
    const Vec2 zero(0.0f, 0.0f);
    // Four vertices give the triangles 0,1,2 and 0,2,3.
    for (int i = 0; i < count - 2; ++i) {
        *cursor++ = DrawVertex(vertices[0], fill, zero);
        *cursor++ = DrawVertex(vertices[i + 1], fill, zero);
        *cursor++ = DrawVertex(vertices[i + 2], fill, zero);
    }
    if (outline) {
        struct Extrude {
            Vec2 offset;
            Vec2 normal;
        };
        auto* extrude = static_cast<Extrude*>(std::calloc(static_cast<size_t>(count), sizeof(Extrude)));
        // The fill vertices already written lie beyond mBufferCount, which has not moved, so they
        // are never drawn and the next polygon overwrites them.
        if (!extrude) return;
        for (int i = 0; i < count; ++i) {
            // Adding count before the remainder keeps the index from going negative: for i = 0 of
            // 4 it picks vertex 3.
            const Vec2& p = vertices[(i - 1 + count) % count];
            const Vec2& q = vertices[i];
            const Vec2& r = vertices[(i + 1) % count];
            const Vec2 a = Normalized(Perp(Vec2(q.x - p.x, q.y - p.y)));
            const Vec2 b = Normalized(Perp(Vec2(r.x - q.x, r.y - q.y)));
            // Lengthens the sum of the two edge normals so that the shifted corner lies one unit
            // from both edges. On a straight run the normals are equal, the scale is 1/2 and the
            // offset is the normal itself; at a right angle the dot product is 0, the scale is 1
            // and the offset is about 1.414 long.
            const float scale = 1.0f / (a.x * b.x + a.y * b.y + 1.0f);
            extrude[i].offset = Vec2((a.x + b.x) * scale, (a.y + b.y) * scale);
            extrude[i].normal = b;
        }
        const Color4B border(borderColor);
        const float w = borderWidth;
        for (int i = 0; i < count; ++i) {
            const int j = (i + 1) % count;
            const Vec2& vi = vertices[i];
            const Vec2& vj = vertices[j];
            const Vec2& oi = extrude[i].offset;
            const Vec2& oj = extrude[j].offset;
            // The band reaches borderWidth to both sides of the edge, so it is twice that wide.
            // Which side lies inside the polygon depends on the winding, but the area covered is
            // the same. Neighbouring edges share their corner offsets, so their bands meet without
            // a gap.
            const Vec2 inner0(vi.x - oi.x * w, vi.y - oi.y * w);
            const Vec2 inner1(vj.x - oj.x * w, vj.y - oj.y * w);
            const Vec2 outer0(vi.x + oi.x * w, vi.y + oi.y * w);
            const Vec2 outer1(vj.x + oj.x * w, vj.y + oj.y * w);
            // The texture coordinates carry the edge normal on one side and its opposite on the
            // other, so across the band they pass through zero at the edge itself. Fill vertices
            // carry zero throughout.
            const Vec2 out = extrude[i].normal;
            const Vec2 in(-out.x, -out.y);
            *cursor++ = DrawVertex(inner0, border, in);
            *cursor++ = DrawVertex(inner1, border, in);
            *cursor++ = DrawVertex(outer1, border, out);
            *cursor++ = DrawVertex(inner0, border, in);
            *cursor++ = DrawVertex(outer0, border, out);
            *cursor++ = DrawVertex(outer1, border, out);
        }
        std::free(extrude);
    }
    // Advancing the count last is what makes the new vertices visible, fill and border together.
    mBufferCount += n;
    mUploadPending = true;
}

// The flags make the next draw upload again, since geometry added after this overwrites the arrays
// from the start.
void DrawNode::clear() {
    mBufferCount = 0;
    mBufferCountGLLine = 0;
    mBufferCountGLPoint = 0;
    mUploadPending = true;
    mUploadPendingGLLine = true;
    mUploadPendingGLPoint = true;
    mLineWidth = mDefaultLineWidth;
}

void DrawNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!renderer) return;
    if (mBufferCount) {
        mCustomCommand.init(mGlobalZOrder, transform, flags);
        // The function reads the arrays and counts through this when it runs, so geometry added
        // after queuing is still drawn, and the node must be alive by then. The transform is
        // captured by value.
        mCustomCommand.func = [this, transform, flags] { onDraw(transform, flags); };
        renderer->addCommand(&mCustomCommand);
    }
    if (mBufferCountGLPoint) {
        mCustomCommandGLPoint.init(mGlobalZOrder, transform, flags);
        mCustomCommandGLPoint.func = [this, transform, flags] { onDrawGLPoint(transform, flags); };
        renderer->addCommand(&mCustomCommandGLPoint);
    }
    if (mBufferCountGLLine) {
        mCustomCommandGLLine.init(mGlobalZOrder, transform, flags);
        mCustomCommandGLLine.func = [this, transform, flags] { onDrawGLLine(transform, flags); };
        renderer->addCommand(&mCustomCommandGLLine);
    }
}

void DrawNode::drawBuffer(uint32_t vbo, const V2F_C4B_T2F* buffer, int capacity, int count, bool* uploadPending,
                          uint32_t primitive) {
    namespace gl = Zazi::palo2dx;
    // Sends the whole capacity rather than just count, so the GL storage follows the client array
    // whenever that has grown.
    if (*uploadPending) {
        gl::glBindBuffer(GL_ARRAY_BUFFER, vbo);
        gl::glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity * sizeof(V2F_C4B_T2F)), buffer,
                         GL_STREAM_DRAW);
        *uploadPending = false;
    }
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    // Needed even when nothing was uploaded: glVertexAttribPointer records whichever buffer is
    // bound at that moment.
    gl::glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // With a buffer bound, GL takes the "pointer" as an offset into it; arithmetic on a null
    // pointer would be undefined, so the offsets become pointers directly.
    const auto offset = [](size_t bytes) { return reinterpret_cast<const void*>(bytes); };
    gl::glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, sizeof(V2F_C4B_T2F),
                              offset(offsetof(V2F_C4B_T2F, vertices)));
    // GL_TRUE normalises the bytes, so 255 reaches the shader as 1.0.
    gl::glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V2F_C4B_T2F),
                              offset(offsetof(V2F_C4B_T2F, colors)));
    gl::glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, sizeof(V2F_C4B_T2F),
                              offset(offsetof(V2F_C4B_T2F, texCoords)));
    gl::glDrawArrays(primitive, 0, count);
    gl::glBindBuffer(GL_ARRAY_BUFFER, 0);
    CountDraw(static_cast<size_t>(count));
}

void DrawNode::onDraw(const Mat4& transform, uint32_t /*flags*/) {
    GLProgramState* state = getGLProgramState();
    if (!state) return;
    state->apply(transform);
    GL::blendFunc(mBlendFunc.src, mBlendFunc.dst);
    drawBuffer(mVertexBuffer, mBuffer, mBufferCapacity, mBufferCount, &mUploadPending, GL_TRIANGLES);
}

// Takes its program from the cache, not from the node's program state, so setting another state on
// the node changes the triangles only.
void DrawNode::onDrawGLLine(const Mat4& transform, uint32_t /*flags*/) {
    GLProgramCache* cache = GLProgramCache::getInstance();
    GLProgram* program = cache ? cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR) : nullptr;
    if (!program) return;
    program->use();
    program->setBuiltinUniforms(transform);
    GL::blendFunc(mBlendFunc.src, mBlendFunc.dst);
    // Read at render time and applied to the whole batch: every line of the node gets the width
    // last set, not the one in force when it was added.
    Zazi::palo2dx::glLineWidth(static_cast<GLfloat>(mLineWidth));
    drawBuffer(mVertexBufferGLLine, mBufferGLLine, mBufferCapacityGLLine, mBufferCountGLLine, &mUploadPendingGLLine,
               GL_LINES);
}

void DrawNode::onDrawGLPoint(const Mat4& transform, uint32_t /*flags*/) {
    GLProgramCache* cache = GLProgramCache::getInstance();
    GLProgram* program = cache ? cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR_TEXASPOINTSIZE) : nullptr;
    if (!program) return;
    program->use();
    program->setBuiltinUniforms(transform);
    GL::blendFunc(mBlendFunc.src, mBlendFunc.dst);
    drawBuffer(mVertexBufferGLPoint, mBufferGLPoint, mBufferCapacityGLPoint, mBufferCountGLPoint,
               &mUploadPendingGLPoint, GL_POINTS);
}

// ---- Drawing primitives -------------------------------------------------------------------

namespace DrawingPrimitives {

namespace {

// Holds one retained reference from ensureInitialised until releaseShader; the locations below
// belong to this program.
GLProgram* gPrimitiveProgram = nullptr;
int32_t gColorLocation = -1;
int32_t gPointSizeLocation = -1;
bool gPrimitivesReady = false;
Color4F gPrimitiveColor(1.0f, 1.0f, 1.0f, 1.0f);

} // namespace

// When the program cannot be had, the ready flag stays false and the next call tries again.
void ensureInitialised() {
    if (gPrimitivesReady) return;
    GLProgramCache* cache = GLProgramCache::getInstance();
    GLProgram* program = cache ? cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_U_COLOR) : nullptr;
    if (!program) return;
    program->retain();
    gPrimitiveProgram = program;
    gColorLocation = program->getUniformLocation("u_color");
    gPointSizeLocation = program->getUniformLocation("u_pointSize");
    // Taking the program puts the colour back to white, so a colour counts only when set after
    // this has run.
    gPrimitiveColor = Color4F(1.0f, 1.0f, 1.0f, 1.0f);
    gPrimitivesReady = true;
}

// May be called repeatedly or before any drawing. Clearing the flag along with the pointer is what
// lets ensureInitialised fetch the program anew.
void releaseShader() {
    if (gPrimitiveProgram) gPrimitiveProgram->release();
    gPrimitiveProgram = nullptr;
    gPrimitivesReady = false;
}

void setDrawColor4F(float r, float g, float b, float a) { gPrimitiveColor = Color4F(r, g, b, a); }

void drawPolyline(const Vec2* points, unsigned int count, bool closed) {
    if (!points || count == 0) return;
    ensureInitialised();
    if (!gPrimitiveProgram) return;
    namespace gl = Zazi::palo2dx;
    // The program must be in use before its uniforms are set, because GL writes them to the
    // current one.
    gPrimitiveProgram->use();
    gPrimitiveProgram->setBuiltinUniforms();
    const float color[4] = {gPrimitiveColor.r, gPrimitiveColor.g, gPrimitiveColor.b, gPrimitiveColor.a};
    gPrimitiveProgram->setUniform4fv(gColorLocation, color, 1);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION);
    // With no buffer bound, GL reads points as client memory during glDrawArrays, so the array
    // need only last for this call.
    gl::glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl::glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, points);
    // Four points give four segments as a loop and three as a strip.
    gl::glDrawArrays(closed ? GL_LINE_LOOP : GL_LINE_STRIP, 0, static_cast<GLsizei>(count));
    CountDraw(count);
}

} // namespace DrawingPrimitives

} // namespace palo2d
