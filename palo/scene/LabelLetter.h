#pragma once
// A sprite a label hands out for one of its letters. It is never drawn itself (the node stays
// invisible): it stands for the letter's quad in the label's batch-node atlas, so moving,
// turning, scaling, recolouring or hiding it rewrites that quad, and single letters animate with
// ordinary node actions while the label still draws all its letters in one pass.
#include "palo/scene/Sprite.h"

namespace palo2d {

class LabelLetter : public Sprite {
public:
    // Invisible as a node; null when the sprite's initialisation fails.
    static LabelLetter* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    // A letter of a glyph without size: no texture rectangle and no atlas.
    static LabelLetter* create();

    // Shows or hides the letter's quad (alpha 0 when hidden); the node stays invisible.
    void setVisible(bool visible) override;
    bool isLetterVisible() const { return mLetterVisible; }
    void draw(Renderer*, const Mat4&, uint32_t) override {}
    void updateTransform() override;
    void updateColor() override;

protected:
    LabelLetter() = default;

    bool mLetterVisible = true;
};

} // namespace palo2d
