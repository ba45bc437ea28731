#pragma once
// The game's screen classes: the callbacks that widgets of a scene file name are looked up here,
// in the nearest enclosing screen of the file. An empty callable means the screen has none under
// that name.
#include "palo/widgets/Widget.h"
#include "runtime/kelvstl/containers.h"

namespace palostudio {

class WidgetCallBackHandlerProtocol {
public:
    virtual ~WidgetCallBackHandlerProtocol() = default;

    virtual palo2d::ui::Widget::TouchCallback findTouchCallback(const kelvstl::string& callBackName) = 0;
    virtual palo2d::ui::Widget::ClickCallback findClickCallback(const kelvstl::string& callBackName) = 0;
    virtual palo2d::ui::Widget::StudioEventCallback findEventCallback(const kelvstl::string& callBackName) = 0;
};

} // namespace palostudio
