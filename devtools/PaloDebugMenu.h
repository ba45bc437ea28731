#pragma once
// The small debug overlay the cheat menu opens ("PaloDebugMenu"): the frame rate, the process's
// memory while its check box is ticked, and a crash button shown while the crash check box is
// ticked, which ends the program by SIGABRT so that the crash report can be tried.
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class Button;
class CheckBox;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloDebugMenu : public PaloScreenWidget<PaloDebugMenu> {
public:
    static constexpr const char* kViewName = "PaloDebugMenu";
    static bool IsRegistered();
    // The process's resident memory in whole megabytes, -1 when it cannot be read.
    static int32_t ResidentMegabytes();

    void LoadMembers() override;
    void OnViewShown() override;
    void OnViewHidden() override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;
    // Counts frames; once a second the frame rate (and the memory, while asked for) is written.
    void update(float delta) override;

    palo2d::ui::Button* GetCrashButton() const { return mCrashButton; }
    palo2d::ui::Text* GetFpsLabel() const { return mFpsLabel; }
    palo2d::ui::Text* GetMemoryLabel() const { return mMemoryLabel; }

private:
    void RefreshMemory();

    palo2d::ui::CheckBox* mCrashBox = nullptr;
    palo2d::ui::Button* mCrashButton = nullptr;
    palo2d::ui::Text* mFpsLabel = nullptr;
    palo2d::ui::Text* mMemoryLabel = nullptr;
    palo2d::ui::CheckBox* mMemoryBox = nullptr;
    float mSeconds = 0.0f;
    int32_t mFrames = 0;
};

} // namespace Zazi::RivoriApp
