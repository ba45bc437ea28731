#pragma once
// Identified screen regions that touches are routed by.
#include <cstdint>

namespace Zazi::GameFoundation {

class Zone {
public:
    Zone() = default;
    virtual ~Zone();

    virtual bool Contains(int32_t x, int32_t y) const = 0;

    void SetId(int32_t id) { mId = id; }
    int32_t GetId() const { return mId; }

    int32_t mId = 0;
};

// A rectangle; both edges of each side belong to it.
class ZoneRect : public Zone {
public:
    bool Contains(int32_t x, int32_t y) const override;

    void SetTop(int32_t top) { mTop = top; }
    void SetLeft(int32_t left) { mLeft = left; }
    void SetWidth(int32_t width) { mWidth = width; }
    void SetHeight(int32_t height) { mHeight = height; }
    int32_t GetWidth() const { return mWidth; }

    int32_t mTop = 0;
    int32_t mLeft = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
};

} // namespace Zazi::GameFoundation
