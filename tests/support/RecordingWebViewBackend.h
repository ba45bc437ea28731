#pragma once
// A web view backend that shows nothing and keeps what it was asked (the view made, the frames,
// visibility, bounces, scale-to-fit, the loads) for the web view's tests, which also play its
// engine: they ask the delegate about navigations as a page would cause them.
#include "palo/widgets/WebViewBackend.h"

#include <string>
#include <vector>

namespace TestSupport {

class RecordingWebViewBackend : public palo2d::experimental::ui::WebViewBackend {
public:
    struct Record {
        int viewsMade = 0;
        std::vector<std::string> frames;
        std::vector<bool> visibility;
        std::vector<bool> bounces;
        std::vector<bool> scalesToFit;
        std::vector<std::string> loads;
    };

    RecordingWebViewBackend(palo2d::experimental::ui::WebViewBackendDelegate* delegate, Record* record, float scale)
        : mDelegate(delegate), mRecord(record), mScale(scale) {}

    float screenScale() const override { return mScale; }
    void createView() override { ++mRecord->viewsMade; }
    void setFrame(float x, float y, float width, float height) override {
        mRecord->frames.push_back(Format(x) + "," + Format(y) + " " + Format(width) + "x" + Format(height));
    }
    void setVisible(bool visible) override { mRecord->visibility.push_back(visible); }
    void setBounces(bool bounces) override { mRecord->bounces.push_back(bounces); }
    void setScalesPageToFit(bool scales) override { mRecord->scalesToFit.push_back(scales); }
    void loadURL(const kelvstl::string& url) override { mRecord->loads.push_back(url.c_str()); }

    palo2d::experimental::ui::WebViewBackendDelegate* delegate() const { return mDelegate; }

private:
    static std::string Format(float value) {
        std::string text = std::to_string(value);
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.') text.pop_back();
        return text;
    }

    palo2d::experimental::ui::WebViewBackendDelegate* mDelegate;
    Record* mRecord;
    float mScale;
};

} // namespace TestSupport
