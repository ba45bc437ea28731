#pragma once
// Whoever keeps a loading state on screen while the next state loads. The state machine lives
// below the engines that draw, so the drawing side registers itself here and the machine only
// tells it which state to keep showing.
namespace Zazi::GameFoundation {

class BaseState;

class ILoadingStateObserver {
public:
    virtual ~ILoadingStateObserver() = default;
    virtual void SetLoadingState(BaseState* state) = 0;
    // Forgets the state; the next one set is drawn on its first refresh.
    virtual void ClearLoadingState() = 0;
    virtual BaseState* GetLoadingState() const = 0;
};

// Null until the drawing side registers; the machine then keeps its loading state to itself.
void SetLoadingStateObserver(ILoadingStateObserver* observer);
ILoadingStateObserver* GetLoadingStateObserver();

} // namespace Zazi::GameFoundation
