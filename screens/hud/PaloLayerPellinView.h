#pragma once
// The UI-engine layer of the Pellin power-up's vortex: a deploy animation, then six particle
// emitters bursting, later an exit animation after which the layer hides. It pairs with no effect
// and hears no message: the Pellin vortex view of the board makes it, keeps it and tells it what
// to play; the game-scene overlay puts it on screen when that view hands it over.
#include "palo/loader/WidgetCallBackHandlerProtocol.h"
#include "palo/loader/WidgetReader.h"
#include "palo/widgets/Widget.h"
#include "runtime/IHandler.h"
#include "screens/framework/IPaloViewLifeCycle.h"
#include "screens/hud/PaloPowerupBase.h"

#include <array>

namespace palo2d {
class ParticleSystemQuad;
}

namespace palostudio::timeline {
class ActionTimeline;
}

namespace Zazi::RivoriApp {

class PaloLayerPellinView : public palo2d::ui::Widget,
                            public palostudio::WidgetCallBackHandlerProtocol,
                            public IPaloViewLifeCycle,
                            public Messaging::IHandler,
                            public PaloPowerupBase {
public:
    static constexpr const char* kSceneFile = "Scene_Pellan/Layer_PellanFx.csb";
    static constexpr int kEmitterCount = 6;

    static PaloLayerPellinView* create();
    ~PaloLayerPellinView() override;

    palo2d::ui::Widget::TouchCallback onLocateTouchCallback(const kelvstl::string& name);
    palo2d::ui::Widget::TouchCallback findTouchCallback(const kelvstl::string& name) override { return onLocateTouchCallback(name); }
    palo2d::ui::Widget::ClickCallback findClickCallback(const kelvstl::string&) override { return {}; }
    palo2d::ui::Widget::StudioEventCallback findEventCallback(const kelvstl::string&) override { return {}; }

    void LoadMembers() override;
    virtual void UnloadMembers() {}
    void OnViewUnload() override { UnloadMembers(); }
    bool HandleMessage(unsigned int, void*) override { return true; }

    void PlayAnimation(const kelvstl::string& name) override;
    void Hide() override { setVisible(false); }
    void PlayExitAnimation(const kelvstl::string& name) override { PlayAnimation(name); }
    void LoadTimeline() override;
    void OnAnimationStarted(const kelvstl::string& name) override;
    void OnAnimationFinished(const kelvstl::string& name) override;

    void visit(palo2d::Renderer* renderer, const palo2d::Mat4& parentTransform, uint32_t parentFlags) override;
    void pause() override;
    void resume() override;

    bool IsSuspended() const { return mSuspended; }
    palostudio::timeline::ActionTimeline* GetTimeline() const { return mTimeline; }
    palo2d::ParticleSystemQuad* GetEmitter(int index) const { return mEmitters[static_cast<size_t>(index)]; }

private:
    palostudio::timeline::ActionTimeline* mTimeline = nullptr;
    bool mSuspended = false;
    std::array<palo2d::ParticleSystemQuad*, kEmitterCount> mEmitters{};
};

class PaloLayerPellinViewReader : public palostudio::WidgetReader {
public:
    static PaloLayerPellinViewReader* getInstance();
    static palo2d::Ref* createInstance() { return getInstance(); }
    palo2d::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
};

} // namespace Zazi::RivoriApp
