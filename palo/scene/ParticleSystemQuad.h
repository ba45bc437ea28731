#pragma once
// The particle system that draws: one textured quad per particle slot, written after every
// simulation step and drawn with one quad command, so that the renderer can batch a system with
// other quads of its texture, program and blend.
#include "palo/renderer/QuadCommand.h"
#include "palo/scene/ParticleSystem.h"

namespace palo2d {

struct V3F_C4B_T2F_Quad;

class ParticleSystemQuad : public ParticleSystem {
public:
    // A system from a definition file (autoreleased); none when the definition is refused.
    static ParticleSystemQuad* create(const kelvstl::string& path);
    // An empty system of that many particles, to be set up in code (autoreleased).
    static ParticleSystemQuad* createWithTotalParticles(int count);

    ~ParticleSystemQuad() override;

    kelvstl::string getDescription() const override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void updateParticleQuads() override;
    // Growing allocates anew and keeps the old capacity when it cannot; false then. Either way
    // the live particles die at the next update.
    void setTotalParticles(int count) override;
    bool trySetTotalParticles(int count);
    void setTexture(Texture2D* texture) override;
    void setTextureWithRect(Texture2D* texture, const Rect& rect, bool rotated) override;
    bool initWithTotalParticles(int count) override;

    const V3F_C4B_T2F_Quad* getQuads() const { return mQuads; }
    bool isTextureRectRotated() const { return mTextureRectRotated; }

protected:
    ParticleSystemQuad() = default;

    bool allocateMemory(int count);
    void initTexCoordsWithRect(const Rect& rect);

    V3F_C4B_T2F_Quad* mQuads = nullptr;
    bool mTextureRectRotated = false;
    QuadCommand mQuadCommand;
};

} // namespace palo2d
