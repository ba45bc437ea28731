#pragma once
// A node that gathers coloured geometry (filled polygons with an optional border, and lines) in
// client-side buffers and draws each kind with one draw call through a custom render command;
// and the drawing primitives, which draw a polyline at once with a shared program.
#include "palo/renderer/CustomCommand.h"
#include "palo/runtime/BlendFunc.h"
#include "palo/runtime/Colors.h"
#include "palo/runtime/VertexQuad.h"
#include "palo/scene/Node.h"

#include <cstdint>

namespace palo2d {

class DrawNode : public Node {
public:
    // Autoreleased; none when init fails.
    static DrawNode* create(int lineWidth = 2);

    bool init() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
    // count is at least 3; the fill is a fan from the first vertex, right for convex polygons.
    void drawPolygon(const Vec2* vertices, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    // Forgets the geometry (keeping the buffers) and gives back the first line width.
    void clear();
    void setLineWidth(int width) { mLineWidth = width; }
    int getLineWidth() const { return mLineWidth; }
    void setBlendFunc(const BlendFunc& blendFunc) { mBlendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const { return mBlendFunc; }

    virtual void onDraw(const Mat4& transform, uint32_t flags);
    virtual void onDrawGLLine(const Mat4& transform, uint32_t flags);
    virtual void onDrawGLPoint(const Mat4& transform, uint32_t flags);

    int getTriangleVertexCount() const { return mBufferCount; }
    int getTriangleVertexCapacity() const { return mBufferCapacity; }
    int getLineVertexCount() const { return mBufferCountGLLine; }
    const V2F_C4B_T2F* getTriangleVertices() const { return mBuffer; }

protected:
    explicit DrawNode(int lineWidth);
    ~DrawNode() override;

private:
    // Grows (never shrinks) so that n more vertices fit; false when memory is short.
    static bool ensureCapacity(V2F_C4B_T2F** buffer, int* capacity, int count, int n);
    // Draws one client buffer as the primitive with the attributes of the node's vertex record.
    void drawBuffer(uint32_t vbo, const V2F_C4B_T2F* buffer, int capacity, int count, bool* uploadPending,
                    uint32_t primitive);

    uint32_t mVertexBuffer = 0;
    uint32_t mVertexBufferGLPoint = 0;
    uint32_t mVertexBufferGLLine = 0;
    int mBufferCapacity = 0;
    int mBufferCount = 0;
    V2F_C4B_T2F* mBuffer = nullptr;
    int mBufferCapacityGLPoint = 0;
    int mBufferCountGLPoint = 0;
    V2F_C4B_T2F* mBufferGLPoint = nullptr;
    int mBufferCapacityGLLine = 0;
    int mBufferCountGLLine = 0;
    V2F_C4B_T2F* mBufferGLLine = nullptr;
    BlendFunc mBlendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    CustomCommand mCustomCommand;
    CustomCommand mCustomCommandGLPoint;
    CustomCommand mCustomCommandGLLine;
    bool mUploadPending = false;
    bool mUploadPendingGLPoint = false;
    bool mUploadPendingGLLine = false;
    int mLineWidth;
    int mDefaultLineWidth;
};

namespace DrawingPrimitives {

// Takes the shared program on first use.
void ensureInitialised();
// Lets go of the shared program; the next drawing takes it again.
void releaseShader();
void setDrawColor4F(float r, float g, float b, float a);
// Draws count points (tightly packed) at once as a line loop when closed, else a line strip,
// with the director's current matrices.
void drawPolyline(const Vec2* points, unsigned int count, bool closed);

} // namespace DrawingPrimitives

} // namespace palo2d
