// How a label is visited and drawn, the program each effect takes, and the effects: outline,
// glow and shadow as extra passes over the same quads (or, for the system font, textures the
// device renders), italics as a skew, bold as a white shadow and wider letters, underline and
// strike-through as lines of a draw node.
#include "palo/renderer/FontAtlas.h"
#include "palo/renderer/GLProgram.h"
#include "palo/renderer/GLProgramState.h"
#include "palo/renderer/GLStateFunctions.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/renderer/Renderer.h"
#include "palo/renderer/TextureAtlas.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/VertexQuad.h"
#include "palo/scene/Camera.h"
#include "palo/scene/DrawNode.h"
#include "palo/scene/Label.h"
#include "palo/scene/Sprite.h"
#include "palo/scene/SpriteBatchNode.h"

#include <new>

namespace palo2d {

namespace {

// Maps each 0 to 255 channel onto 0 to 1, the form in which colours are handed to the shader
// uniforms.
Color4F LabelColourF(const Color4B& color) {
    return Color4F(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
}

} // namespace

// Null while there is no font atlas or it has no page yet; callers pass that result on as it is.
Texture2D* Label::firstAtlasTexture() const {
    if (!mFontAtlas || mFontAtlas->getPageCount() == 0) return nullptr;
    return mFontAtlas->getTexture(0);
}

// Picks the program from the current effect and the kind of font texture, then caches the uniform
// locations onDraw writes to. It must run again whenever the effect, the shadow flag or the font
// mode changes, since locations belong to one program. A missing program gives location -1, which
// OpenGL ignores in uniform calls.
void Label::updateShaderProgram() {
    switch (mCurrLabelEffect) {
    case LabelEffect::NORMAL:
        if (mUseDistanceField) {
            setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL));
        } else if (mUseA8Shader) {
            // A shadow needs a program that takes the matrix as a uniform, because onDraw draws
            // the same quads twice, once with mShadowTransform and once with the label's own
            // transform. Without a shadow, a bitmap font goes through the quad command in draw and
            // uses the NO_MVP variant.
            setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_LABEL_NORMAL));
        } else if (mShadowEnabled) {
            setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR,
                                                                           firstAtlasTexture()));
        } else {
            setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(
                GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, firstAtlasTexture()));
        }
        break;
    case LabelEffect::OUTLINE: {
        setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_LABEL_OUTLINE));
        GLProgram* program = getGLProgram();
        mUniformEffectColor = program ? program->getUniformLocation("u_effectColor") : -1;
        mUniformEffectType = program ? program->getUniformLocation("u_effectType") : -1;
        break;
    }
    // Without a distance field no glow program is chosen and the current one stays; enableGlow
    // therefore switches the field on first.
    case LabelEffect::GLOW:
        if (mUseDistanceField) {
            setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW));
            GLProgram* program = getGLProgram();
            mUniformEffectColor = program ? program->getUniformLocation("u_effectColor") : -1;
        }
        break;
    // Other effects have no program of their own, so the program and the cached locations stay as
    // they were.
    default: return;
    }
    GLProgram* program = getGLProgram();
    mUniformTextColor = program ? program->getUniformLocation("u_textColor") : -1;
}

// ---- Visiting and drawing ------------------------------------------------------------------

void Label::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!mVisible || (mUtf8Text.empty() && mChildren.empty())) return;
    ensureTextSprites();
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);

    if (!mUtf8Text.empty() && mShadowEnabled && (mShadowStale || (flags & FLAGS_DIRTY_MASK))) {
        // The shadow's model view is the label's own, moved by the offset in the parent.
        mPosition.x += mShadowOffset.width;
        mPosition.y += mShadowOffset.height;
        mTransformStale = mInverseStale = true;
        Mat4::multiply(parentTransform, getNodeToParentTransform(), &mShadowTransform);
        mPosition.x -= mShadowOffset.width;
        mPosition.y -= mShadowOffset.height;
        mTransformStale = mInverseStale = true;
        mShadowStale = false;
    }

    const bool visible = isVisitableByVisitingCamera();
    if (mChildren.empty() && !mTextSprite && !visible) return;

    // Each push needs the pop at the end of the method, so no return may be added in between.
    if (mDirector) {
        mDirector->pushMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
        mDirector->loadMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, mModelViewTransform);
    }
    const Mat4 transform = mModelViewTransform;
    auto drawSelf = [&] {
        if (mTextSprite) {
            // The shadow sprite is visited first so that it lies beneath the text at equal depth.
            if (mShadowNode) mShadowNode->visit(renderer, transform, flags);
            mTextSprite->visit(renderer, transform, flags);
        } else if (visible && !mUtf8Text.empty()) {
            draw(renderer, transform, flags);
        }
    };
    if (!mChildren.empty()) {
        // Sorting comes first because index splits the ordered children: the first call takes
        // those behind the label, and the second carries on from where index stopped.
        sortAllChildren();
        size_t index = 0;
        visitChildren(mChildren, index, true, renderer, transform, flags);
        drawSelf();
        visitChildren(mChildren, index, false, renderer, transform, flags);
    } else {
        drawSelf();
    }
    if (mDirector) mDirector->popMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

// Queues the label for rendering in one of two ways: a custom command that calls onDraw, or a quad
// command over the first page. The choice has to agree with the program picked in
// updateShaderProgram and enableShadow.
void Label::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (mBatchNodes.empty() || mLengthOfString < 1) return;
    Camera* camera = Camera::getVisitingCamera();
    // The visibility answer is kept in mInsideBounds and reused while the default camera and the
    // transform stand still. For other cameras it is worked out on each call, as the stored answer
    // may come from a different view.
    if (camera != Camera::getDefaultCamera() || (flags & FLAGS_TRANSFORM_DIRTY) ||
        (camera && camera->isViewProjectionUpdated())) {
        mInsideBounds = renderer->checkVisibility(transform, mContentSize);
    }
    if (!mInsideBounds) return;

    if (mShadowEnabled || (mLabelType != LabelType::BMFONT && mLabelType != LabelType::CHARMAP)) {
        mCustomCommand.init(mGlobalZOrder, transform, flags);
        // The function runs later, when the renderer reaches the command, so transform and flags
        // are captured by value. The label is captured as a bare pointer and must still exist by
        // then.
        mCustomCommand.func = [this, transform, flags] { onDraw(transform, (flags & FLAGS_TRANSFORM_DIRTY) != 0); };
        renderer->addCommand(&mCustomCommand);
        return;
    }
    // Letters write their pending changes into the atlas quads here, before the command takes the
    // quads and their count.
    for (auto& entry : mLetters) {
        if (entry.second) entry.second->updateTransform();
    }
    // Only the first page's quads go this way.
    TextureAtlas* atlas = mBatchNodes[0]->getTextureAtlas();
    if (!getGLProgramState() || atlas->getTotalQuads() < 1) return;
    mQuadCommand.init(mGlobalZOrder, atlas->getTexture(), getGLProgramState(), mBlendFunc, atlas->getQuads(),
                      atlas->getTotalQuads(), transform, flags);
    renderer->addCommand(&mQuadCommand);
}

// Draws directly with OpenGL: shadow, then outline, then the text itself, each over the previous
// one. The program must be in use before any uniform is set.
void Label::onDraw(const Mat4& transform, bool /*transformUpdated*/) {
    GLProgram* program = getGLProgram();
    if (!program) return;
    program->use();
    GL::blendFunc(mBlendFunc.src, mBlendFunc.dst);
    // For bold, the shadow pass takes the text colour, so the offset copy thickens the letters
    // instead of shading them.
    if (mShadowEnabled) onDrawShadow(program, mBoldEnabled ? mTextColorF : mShadowColor4F);
    // Comes after the shadow because onDrawShadow leaves mShadowTransform in the matrix uniforms.
    program->setBuiltinUniforms(transform);
    for (auto& entry : mLetters) {
        if (entry.second) entry.second->updateTransform();
    }
    if (mLabelType == LabelType::TTF) {
        switch (mCurrLabelEffect) {
        case LabelEffect::OUTLINE:
            // Effect type 1 draws the outline in the effect colour, and type 0 then draws the
            // letter faces in the text colour through the shared drawQuads loop at the end. With a
            // shadow, which uses type 2, the quads are drawn three times.
            program->setUniform1i(mUniformEffectType, 1);
            program->setUniform4f(mUniformEffectColor, mEffectColorF.r, mEffectColorF.g, mEffectColorF.b,
                                  mEffectColorF.a);
            for (SpriteBatchNode* batch : mBatchNodes) batch->getTextureAtlas()->drawQuads();
            program->setUniform1i(mUniformEffectType, 0);
            program->setUniform4f(mUniformTextColor, mTextColorF.r, mTextColorF.g, mTextColorF.b, mTextColorF.a);
            break;
        case LabelEffect::GLOW:
            program->setUniform4f(mUniformEffectColor, mEffectColorF.r, mEffectColorF.g, mEffectColorF.b,
                                  mEffectColorF.a);
            program->setUniform4f(mUniformTextColor, mTextColorF.r, mTextColorF.g, mTextColorF.b, mTextColorF.a);
            break;
        case LabelEffect::NORMAL:
            program->setUniform4f(mUniformTextColor, mTextColorF.r, mTextColorF.g, mTextColorF.b, mTextColorF.a);
            break;
        default: break;
        }
    }
    for (SpriteBatchNode* batch : mBatchNodes) batch->getTextureAtlas()->drawQuads();
}

// Draws the quads once with mShadowTransform in the given colour. Truetype labels take the colour
// from uniforms, which onDraw sets again afterwards; other labels need the quads recoloured and
// then restored.
void Label::onDrawShadow(GLProgram* program, const Color4F& color) {
    if (mLabelType == LabelType::TTF) {
        if (mCurrLabelEffect == LabelEffect::OUTLINE) {
            program->setUniform1i(mUniformEffectType, 2);
            program->setUniform4f(mUniformEffectColor, color.r, color.g, color.b, color.a);
        } else {
            program->setUniform4f(mUniformTextColor, color.r, color.g, color.b, color.a);
            // The glow takes the shadow colour too, otherwise the halo would appear in its own
            // colour around the shadow.
            if (mCurrLabelEffect == LabelEffect::GLOW) {
                program->setUniform4f(mUniformEffectColor, color.r, color.g, color.b, color.a);
            }
        }
        program->setBuiltinUniforms(mShadowTransform);
        for (auto& entry : mLetters) {
            if (entry.second) entry.second->updateTransform();
        }
        for (SpriteBatchNode* batch : mBatchNodes) batch->getTextureAtlas()->drawQuads();
        return;
    }
    // Bitmap fonts and character maps draw the shadow in the quads' own colour.
    const Color3B keptColour = getColor();
    const uint8_t keptOpacity = mDisplayedOpacity;
    // The displayed opacity is set directly, ahead of updateColor, which copies it and the
    // displayed colour into the quads.
    mDisplayedOpacity = static_cast<uint8_t>(color.a * 255.0f);
    setColor(Color3B(static_cast<uint8_t>(color.r * 255.0f), static_cast<uint8_t>(color.g * 255.0f),
                     static_cast<uint8_t>(color.b * 255.0f)));
    updateColor();
    program->setBuiltinUniforms(mShadowTransform);
    for (auto& entry : mLetters) {
        if (entry.second) entry.second->updateTransform();
    }
    for (SpriteBatchNode* batch : mBatchNodes) batch->getTextureAtlas()->drawQuads();
    // Colour and opacity go back only after drawQuads, and before onDraw draws the text from the
    // same quads.
    mDisplayedOpacity = keptOpacity;
    setColor(keptColour);
    updateColor();
}

// Writes the displayed colour and opacity into the quads of each page.
void Label::updateColor() {
    if (mBatchNodes.empty()) return;
    Color4B color(mDisplayedColor, mDisplayedOpacity);
    // With premultiplied alpha the channels are scaled by the opacity and the alpha is kept: at
    // opacity 128, a red of 200 becomes 100.
    if (mIsOpacityModifyRGB) {
        const float factor = mDisplayedOpacity / 255.0f;
        color.r = static_cast<uint8_t>(factor * color.r);
        color.g = static_cast<uint8_t>(factor * color.g);
        color.b = static_cast<uint8_t>(factor * color.b);
    }
    for (SpriteBatchNode* batch : mBatchNodes) {
        TextureAtlas* atlas = batch->getTextureAtlas();
        V3F_C4B_T2F_Quad* quads = atlas->getQuads();
        const int32_t count = atlas->getTotalQuads();
        for (int32_t i = 0; i < count; ++i) {
            quads[i].tl.colors = quads[i].bl.colors = quads[i].tr.colors = quads[i].br.colors = color;
            atlas->updateQuad(&quads[i], i);
        }
    }
}

// ---- Effects -------------------------------------------------------------------------------

void Label::enableShadow(const Color4B& color, const Size& offset, int /*blurRadius*/) {
    mShadowEnabled = true;
    // Makes the next visit recompute mShadowTransform even if the label hasn't moved.
    mShadowStale = true;
    mShadowOffset = offset;
    mShadowColor3B = Color3B(color.r, color.g, color.b);
    mShadowOpacity = color.a;
    if (!mSystemFontStale && !mContentStale && mTextSprite) {
        const FontDefinition definition = buildFontDefinition();
        if (mShadowNode) {
            // mShadowColor4F still holds the previous colour here, which is why it is assigned
            // only after this block. A changed colour needs a new texture.
            const bool differs = color.r != static_cast<uint8_t>(mShadowColor4F.r * 255) ||
                                 color.g != static_cast<uint8_t>(mShadowColor4F.g * 255) ||
                                 color.b != static_cast<uint8_t>(mShadowColor4F.b * 255) ||
                                 color.a != static_cast<uint8_t>(mShadowColor4F.a * 255);
            if (differs) {
                mShadowNode->release();
                mShadowNode = nullptr;
                createShadowSpriteForSystemFont(definition);
            } else {
                mShadowNode->setPosition(Vec2(mShadowOffset.width, mShadowOffset.height));
            }
        } else {
            createShadowSpriteForSystemFont(definition);
        }
    }
    mShadowColor4F = LabelColourF(color);
    // From now on draw sends these labels through onDraw, so they need the program that takes its
    // matrix from uniforms.
    if (mLabelType == LabelType::BMFONT || mLabelType == LabelType::CHARMAP) {
        setGLProgramState(
            GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, firstAtlasTexture()));
    }
}

// Builds the shadow sprite from mShadowColor3B and mShadowOpacity, which enableShadow sets
// beforehand. It overwrites mShadowNode without releasing it, so the caller must have released and
// cleared any earlier sprite.
void Label::createShadowSpriteForSystemFont(const FontDefinition& definition) {
    if (!mTextSprite) return;
    // When the text has no stroke and already has the shadow's colour and alpha, both would render
    // alike and the text's texture is shared.
    if (!definition._stroke._strokeEnabled && definition._fontFillColor == mShadowColor3B &&
        definition._fontAlpha == mShadowOpacity) {
        mShadowNode = Sprite::createWithTexture(mTextSprite->getTexture());
    } else {
        FontDefinition shadow = definition;
        shadow._fontFillColor = mShadowColor3B;
        shadow._fontAlpha = mShadowOpacity;
        // The stroke takes the shadow colour as well, so the shadow is a silhouette of a single
        // colour.
        shadow._stroke._strokeColor = mShadowColor3B;
        shadow._stroke._strokeAlpha = mShadowOpacity;
        auto* texture = new (std::nothrow) Texture2D();
        if (texture && texture->initWithString(mUtf8Text.c_str(), shadow)) {
            mShadowNode = Sprite::createWithTexture(texture);
        }
        // Drops the reference held since new; a sprite made from the texture keeps its own.
        if (texture) texture->release();
    }
    // Without a shadow texture the text shows alone.
    if (!mShadowNode) return;
    if (mBlendFuncExplicit) mShadowNode->setBlendFunc(mBlendFunc);
    mShadowNode->setCameraMask(getCameraMask(), true);
    mShadowNode->setGlobalZOrder(getGlobalZOrder());
    mShadowNode->setAnchorPoint(Vec2::ZERO);
    mShadowNode->setPosition(Vec2(mShadowOffset.width, mShadowOffset.height));
    // The sprite isn't added as a child, so the label holds this reference itself until
    // enableShadow replaces the sprite or disableEffect drops it. For the same reason the
    // displayed colour and opacity are passed on by hand below.
    mShadowNode->retain();
    mShadowNode->updateDisplayedColor(mDisplayedColor);
    mShadowNode->updateDisplayedOpacity(mDisplayedOpacity);
}

void Label::enableOutline(const Color4B& color, int size) {
    // A size below 1 does nothing unless an outline is already the current effect.
    if (size < 1 && mCurrLabelEffect != LabelEffect::OUTLINE) return;
    const Color4F colour = LabelColourF(color);
    if (mLabelType == LabelType::TTF) {
        mEffectColorF = colour;
        // The outline size is part of the font configuration, so a new size goes through
        // setTTFConfig, while a new colour alone only changes a uniform.
        if (size >= 1 && size != mFontConfig.outlineSize) {
            TTFConfig config = mFontConfig;
            config.outlineSize = size;
            setTTFConfig(config);
        }
    } else if (mEffectColorF != color || mOutlineSize != static_cast<float>(size)) {
        mEffectColorF = colour;
        mCurrLabelEffect = LabelEffect::OUTLINE;
        // Other label types have their content rebuilt when the colour or size differs; repeating
        // the same values costs nothing.
        mContentStale = true;
    }
    mOutlineSize = static_cast<float>(size);
}

// Works for truetype labels only. An outline in the font configuration is dropped when the
// distance field has to be switched on.
void Label::enableGlow(const Color4B& color) {
    if (mLabelType != LabelType::TTF) return;
    if (!mFontConfig.distanceFieldEnabled) {
        TTFConfig config = mFontConfig;
        config.outlineSize = 0;
        config.distanceFieldEnabled = true;
        setTTFConfig(config);
        mContentStale = true;
    }
    // Set after setTTFConfig, so that glow is the effect in force whatever that call leaves
    // behind, and before updateShaderProgram, which reads it.
    mCurrLabelEffect = LabelEffect::GLOW;
    mEffectColorF = LabelColourF(color);
    updateShaderProgram();
}

// Undoes one effect, mostly doing nothing if it isn't active. Some effects share state, so turning
// one off can turn off another: bold takes the shadow with it, and strike-through the underline.
void Label::disableEffect(LabelEffect effect) {
    switch (effect) {
    case LabelEffect::NORMAL: break;
    case LabelEffect::OUTLINE:
        if (mCurrLabelEffect == LabelEffect::OUTLINE) {
            if (mLabelType == LabelType::TTF) {
                TTFConfig config = mFontConfig;
                config.outlineSize = 0;
                setTTFConfig(config);
            }
            // Follows setTTFConfig for the same reason as in enableGlow; the stale flag then has
            // the content rebuilt.
            mCurrLabelEffect = LabelEffect::NORMAL;
            mContentStale = true;
        }
        break;
    case LabelEffect::SHADOW:
        if (mShadowEnabled) {
            mShadowEnabled = false;
            if (mShadowNode) mShadowNode->release();
            mShadowNode = nullptr;
            // With the flag already cleared, this puts a plain bitmap label back on the program
            // its quad command uses.
            updateShaderProgram();
        }
        break;
    case LabelEffect::GLOW:
        if (mCurrLabelEffect == LabelEffect::GLOW) {
            mCurrLabelEffect = LabelEffect::NORMAL;
            updateShaderProgram();
        }
        break;
    case LabelEffect::ITALICS: setRotationSkewX(0.0f); break;
    case LabelEffect::BOLD:
        if (mBoldEnabled) {
            mBoldEnabled = false;
            // Takes back the one unit of extra letter spacing that goes with bold, inside the flag
            // test so that a second call can't subtract it again.
            mAdditionalKerning -= 1.0f;
            disableEffect(LabelEffect::SHADOW);
        }
        break;
    case LabelEffect::UNDERLINE:
        if (mUnderlineNode) {
            DrawNode* underline = mUnderlineNode;
            // The member is cleared before removal, so nothing that runs during removeChild finds
            // a node that may be going away.
            mUnderlineNode = nullptr;
            removeChild(underline, true);
        }
        break;
    case LabelEffect::STRIKETHROUGH:
        mStrikethroughEnabled = false;
        // Both kinds of line are drawn by the same node, so removing it ends the underline as
        // well.
        disableEffect(LabelEffect::UNDERLINE);
        break;
    case LabelEffect::ALL:
        // The shadow goes before bold, whose own request to disable it then finds the flag cleared
        // and does nothing.
        disableEffect(LabelEffect::SHADOW);
        disableEffect(LabelEffect::GLOW);
        disableEffect(LabelEffect::OUTLINE);
        disableEffect(LabelEffect::ITALICS);
        disableEffect(LabelEffect::BOLD);
        disableEffect(LabelEffect::UNDERLINE);
        disableEffect(LabelEffect::STRIKETHROUGH);
        break;
    }
}

// Redraws the underline or strike-through, one segment per text line. mUnderlineNode must exist,
// and clearing it first keeps old segments from piling up.
void Label::drawTextLines() {
    mUnderlineNode->clear();
    if (mNumberOfLines > 0) {
        // For a height of 90 and 3 lines, each line is 30 high and the stroke 5 wide. The first
        // line's underline lies at y = 60, as y grows upwards, and its strike-through at 75.
        const float lineHeight = mTextDesiredHeight / static_cast<float>(mNumberOfLines);
        mUnderlineNode->setLineWidth(static_cast<int>(lineHeight / 6.0f));
        const Color4F colour(mDisplayedColor.r / 255.0f, mDisplayedColor.g / 255.0f, mDisplayedColor.b / 255.0f, 1.0f);
        for (int i = 0; i < mNumberOfLines; ++i) {
            const size_t line = static_cast<size_t>(i);
            // A line with no recorded offset or width falls back to 0, which avoids reading past
            // the arrays.
            const float offsetX = line < mLinesOffsetX.size() ? mLinesOffsetX[line] : 0.0f;
            const float width = line < mLinesWidth.size() ? mLinesWidth[line] : 0.0f;
            float y = static_cast<float>(mNumberOfLines - i - 1) * lineHeight;
            if (mStrikethroughEnabled) y += lineHeight / 2.0f;
            mUnderlineNode->drawLine(Vec2(offsetX, y), Vec2(offsetX + width, y), colour);
        }
    } else if (mTextSprite) {
        // System font text has no line data here, so one segment spans the whole sprite, at its
        // bottom edge or at half its height.
        const Size size = mTextSprite->getContentSize();
        mUnderlineNode->setLineWidth(static_cast<int>(size.height / 6.0f));
        const float y = mStrikethroughEnabled ? size.height / 2.0f : 0.0f;
        const Color3B& shown = mTextSprite->getDisplayedColor();
        mUnderlineNode->drawLine(Vec2(0, y), Vec2(size.width, y),
                                 Color4F(shown.r / 255.0f, shown.g / 255.0f, shown.b / 255.0f, 1.0f));
    }
}

} // namespace palo2d
