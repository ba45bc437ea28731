/*
 * Keeps a view's name, sizes and policy number as plain values for later reading; no setter
 * computes a scale or calls GL.
 */
#pragma once
// The UI engine's GL view: its name, frame size and design resolution.
#include <string>

namespace palo2d {

class GLViewImpl {
public:
    explicit GLViewImpl(std::string name) : mName(std::move(name)) {}
    // Made with plain new and recorded nowhere, so the caller owns the view.
    static GLViewImpl* create(const std::string& name) { return new GLViewImpl(name); }

    void setFrameSize(float width, float height) {
        mFrameWidth = width;
        mFrameHeight = height;
    }
    // Values are stored unchecked, and the frame size is left alone, so the two setters can be
    // called in either order.
    void setDesignResolutionSize(float width, float height, int policy) {
        mDesignWidth = width;
        mDesignHeight = height;
        mPolicy = policy;
    }
    const std::string& getViewName() const { return mName; }
    float getFrameWidth() const { return mFrameWidth; }
    float getFrameHeight() const { return mFrameHeight; }
    float getDesignWidth() const { return mDesignWidth; }
    float getDesignHeight() const { return mDesignHeight; }
    int getResolutionPolicy() const { return mPolicy; }

private:
    std::string mName;
    float mFrameWidth = 0.0f;
    float mFrameHeight = 0.0f;
    float mDesignWidth = 0.0f;
    float mDesignHeight = 0.0f;
    int mPolicy = 0;
};

} // namespace palo2d
