#pragma once
// What a tutorial arrow needs of a view it points at: where to point and from which angle.
namespace Zazi::RivoriApp {

struct HighlightPoint {
    float mX = 0.0f;
    float mY = 0.0f;
};

class CoHighlightableView {
public:
    explicit CoHighlightableView(bool highlightEnabled) : mHighlightEnabled(highlightEnabled) {}
    virtual ~CoHighlightableView() = default;
    CoHighlightableView(const CoHighlightableView&) = delete;
    CoHighlightableView& operator=(const CoHighlightableView&) = delete;

    virtual void GetHighlightPoint(HighlightPoint& out) = 0;
    // Degrees.
    virtual float GetHighlightAngle() = 0;

    bool IsHighlightEnabled() const { return mHighlightEnabled; }

protected:
    bool mHighlightEnabled;
};

} // namespace Zazi::RivoriApp
