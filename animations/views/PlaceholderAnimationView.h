#pragma once
// Stand-in until the remaining board animation views land: one idle view under the name of each,
// with the effect kind and type it will answer. It plays nothing and takes no start request, so
// that whatever plays those effects now keeps doing so.
#include "animations/BasePowerUpAnimationView.h"

namespace Zazi::RivoriApp {

class PlaceholderAnimationView : public BasePowerUpAnimationView {
public:
    // Kind and type -1: a view of the game's own events (line clears, time up), not of an effect.
    PlaceholderAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager, const char* viewName,
                             int32_t kind, int32_t typeId)
        : BasePowerUpAnimationView(engine, manager), mViewName(viewName), mKind(kind), mTypeId(typeId) {}

    int32_t GetCategory() override { return mKind; }
    int32_t GetTypeId() override { return mTypeId; }
    bool Accepts(VududaDezor::MatrixAnimatorBase*) override { return false; }
    void Reset() override {}
    const char* GetViewName() const { return mViewName; }

private:
    const char* mViewName;
    int32_t mKind;
    int32_t mTypeId;
};

} // namespace Zazi::RivoriApp
