/*
 * Passes program, blend, texture and attribute-array changes straight to the GL entry points,
 * without comparing them with earlier values. The texture binds all end in bindTextureToUnit,
 * which selects the unit before binding and leaves it active. Blend changes are also written to
 * the default state block when there is one, so that GL and that record move together.
 */
#include "palo/renderer/GLStateFunctions.h"

#include "graphics/PaloGlEntryPoints.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/renderer/RenderState.h"
#include "palo/runtime/Configuration.h"
#include "palo/runtime/DisplayLinkDirector.h"

#include <GLES2/gl2.h>

namespace palo2d::GL {

namespace gles = Zazi::palo2dx;

void useProgram(uint32_t program) { gles::glUseProgram(program); }

void deleteProgram(uint32_t program) { gles::glDeleteProgram(program); }

void blendFunc(uint32_t source, uint32_t destination) {
    RenderState::StateBlock* record = RenderState::StateBlock::getDefaultState();
    if (source == GL_ONE && destination == GL_ZERO) {
        // The factors of the last blended call stay as they were, in GL and in the record; only
        // the switch changes.
        gles::glDisable(GL_BLEND);
        if (record) record->setBlend(false);
        return;
    }
    gles::glEnable(GL_BLEND);
    gles::glBlendFunc(source, destination);
    if (record) {
        record->setBlend(true);
        record->setBlendSrc(source);
        record->setBlendDst(destination);
    }
}

void bindTexture2D(uint32_t textureId) { bindTexture2DToUnit(0, textureId); }

void bindTexture2D(Texture2D* texture) {
    // Comes before getName, so the name bound is the one the texture has after preparing.
    if (texture) texture->prepareToDraw();
    bindTexture2DToUnit(0, texture ? texture->getName() : 0);
    const uint32_t alphaName = texture ? texture->getAlphaTextureName() : 0;
    if (alphaName != 0) bindTexture2DToUnit(1, alphaName);
}

void bindTexture2DToUnit(uint32_t textureUnit, uint32_t textureId) {
    bindTextureToUnit(textureUnit, textureId, GL_TEXTURE_2D);
}

void bindTextureToUnit(uint32_t textureUnit, uint32_t textureId, uint32_t target) {
    gles::glActiveTexture(GL_TEXTURE0 + textureUnit);
    gles::glBindTexture(target, textureId);
}

void deleteTexture(uint32_t textureId) {
    const GLuint name = textureId;
    gles::glDeleteTextures(1, &name);
}

void bindVAO(uint32_t vaoId) {
    if (Configuration::getInstance()->supportsShareableVAO()) gles::glBindVertexArray(vaoId);
}

void enableVertexAttribs(uint32_t flags) {
    if (Configuration::getInstance()->supportsShareableVAO()) bindVAO(0);
    // Bits 16 and up are ignored. VERTEX_ATTRIB_FLAG_POS_COLOR_TEX is 7, so it enables locations
    // 0, 1 and 2.
    for (GLuint index = 0; index < 16; ++index) {
        if (flags & (1u << index)) gles::glEnableVertexAttribArray(index);
    }
}

void resetState() {
    if (DisplayLinkDirector* director = DisplayLinkDirector::peekInstance()) director->resetMatrixStack();
}

void markProjectionChanged() {}

} // namespace palo2d::GL
