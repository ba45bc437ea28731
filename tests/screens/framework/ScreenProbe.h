#pragma once
// A screen class of the screen tests, made as the game's are: it keeps what its hooks saw, can
// hold its hide, and writes every hook to a shared log as "<node name> <hook>". One class and one
// log for the whole test program, whichever compile units include it; its reader is registered
// once, in ScreenProbe.cpp, as a reader registered by two units would build only one unit's class.
#include "screens/framework/PaloScreenWidget.h"
#include "palo/widgets/Text.h"

#include <string>
#include <vector>

namespace ScreenTesting {

inline std::vector<std::string>& ScreenProbeLog() {
    static std::vector<std::string> log;
    return log;
}

// A screen class as the game's are made: it keeps what its hooks saw.
class ScreenProbe : public Zazi::RivoriApp::PaloScreenWidget<ScreenProbe> {
public:
    void LoadMembers() override {
        mCaption = FindMember<palo2d::ui::Text>("Caption");
        mWrongType = FindMember<palo2d::ui::Text>("Go");
        LoadTimeline(mTimelineFile);
        Note("load");
    }
    void AttachToScene() override { Note("attach"); }
    void BeginHide() override {
        Note("begin hide");
        if (!mHoldHide) PaloScreenWidget::BeginHide();
    }
    void OnViewShown() override { Note("shown"); }
    void OnViewHidden() override { Note("hidden"); }
    void OnNavigatedBack() override { Note("back"); }
    void OnViewUnload() override {
        Note("unload");
        PaloScreenWidget::OnViewUnload();
    }
    void OnPopupClosed(const kelvstl::string& name) override { Note(std::string("popup closed ") + name.c_str()); }
    bool OnBackPressed() override {
        Note("back key");
        return mKeepBackKey;
    }
    void Note(const std::string& hook) {
        mHooks.push_back(hook);
        ScreenProbeLog().push_back(std::string(getName().c_str()) + " " + hook);
    }
    bool mKeepBackKey = false;
    void Play(const char* name, int repeat) { PlayAnimation(name, repeat); }

    palo2d::ui::Text* mCaption = nullptr;
    palo2d::ui::Text* mWrongType = nullptr;
    bool mHoldHide = false;
    kelvstl::string mTimelineFile = "probe.csb";
    std::vector<std::string> mHooks;
};

// A screen with no part of its own, for the views a test only moves between.
class PlainScreen : public Zazi::RivoriApp::PaloScreenWidget<PlainScreen> {};

} // namespace ScreenTesting

using ScreenTesting::ScreenProbe;
using ScreenTesting::ScreenProbeLog;
