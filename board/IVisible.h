#pragma once
// Anything a 3D-side view can show and hide as one: its quads, texts and sliced images.
namespace Zazi::RivoriApp {

class IVisible {
public:
    virtual ~IVisible() = default;
    virtual void SetVisible(bool visible) = 0;
    virtual bool IsVisible() = 0;
};

} // namespace Zazi::RivoriApp
