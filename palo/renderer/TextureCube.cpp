/*
 * Builds one cube map from six image files in two stages: all faces are decoded into memory, and
 * only then is the GL texture made and filled. The base class holds the GL name, which init
 * replaces and setTexParameters reads. Both methods work on texture unit 0 and leave it active
 * with no cube map bound.
 */
#include "palo/renderer/TextureCube.h"

#include "graphics/PaloGlEntryPoints.h"
#include "palo/renderer/GLStateFunctions.h"
#include "palo/renderer/PLImage.h"
#include "palo/runtime/FileUtils.h"

#include <GLES2/gl2.h>
#include <new>

namespace palo2d {

TextureCube* TextureCube::create(const kelvstl::string& positiveX, const kelvstl::string& negativeX,
                                 const kelvstl::string& positiveY, const kelvstl::string& negativeY,
                                 const kelvstl::string& positiveZ, const kelvstl::string& negativeZ) {
    auto* texture = new (std::nothrow) TextureCube();
    if (!texture) return nullptr;
    if (!texture->init(positiveX, negativeX, positiveY, negativeY, positiveZ, negativeZ)) {
        texture->release();
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

bool TextureCube::init(const kelvstl::string& positiveX, const kelvstl::string& negativeX,
                       const kelvstl::string& positiveY, const kelvstl::string& negativeY,
                       const kelvstl::string& positiveZ, const kelvstl::string& negativeZ) {
    // Stored before loading, so the paths are those last asked for even when init fails.
    mImgPath = {positiveX, negativeX, positiveY, negativeY, positiveZ, negativeZ};
    // Every face is loaded before any GL object is made: a face that is missing would leave the
    // cube map incomplete, and it samples as black everywhere.
    Image* images[6] = {};
    bool loaded = true;
    for (size_t i = 0; i < 6 && loaded; ++i) {
        const kelvstl::string fullPath = FileUtils::getInstance()->fullPathForFilename(mImgPath[i]);
        if (fullPath.empty()) {
            loaded = false;
            break;
        }
        images[i] = new (std::nothrow) Image();
        // A face counts as loaded only if it also has pixels. The first failure ends the loop and
        // leaves the later slots null.
        loaded = images[i] && images[i]->initWithImageFile(fullPath) && images[i]->getPixels();
    }
    if (loaded) {
        GLuint name = 0;
        Zazi::palo2dx::glGenTextures(1, &name);
        GL::bindTexture2DToUnit(0, 0);
        Zazi::palo2dx::glActiveTexture(GL_TEXTURE0);
        Zazi::palo2dx::glBindTexture(GL_TEXTURE_CUBE_MAP, name);
        for (int i = 0; i < 6; ++i) {
            Image* image = images[i];
            // The six face targets are consecutive in GL, in the same order as the paths: i = 3
            // gives the -Y face.
            const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(i);
            if (image->hasAlpha()) {
                Zazi::palo2dx::glTexImage2D(target, 0, GL_RGBA, image->getWidth(), image->getHeight(), 0, GL_RGBA,
                                            GL_UNSIGNED_BYTE, image->getPixels());
            } else {
                Zazi::palo2dx::glTexImage2D(target, 0, GL_RGB, image->getWidth(), image->getHeight(), 0, GL_RGB,
                                            GL_UNSIGNED_BYTE, image->getPixels());
            }
        }
        Zazi::palo2dx::glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Only level 0 is uploaded, and GL's default minifying filter needs mipmaps: without this
        // line the texture would be incomplete.
        Zazi::palo2dx::glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        Zazi::palo2dx::glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        Zazi::palo2dx::glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // On a repeated init the old texture goes only now, after the new one is filled; a failed
        // init keeps the old one.
        if (getName() != 0) GL::deleteTexture(getName());
        adoptName(name);
        Zazi::palo2dx::glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    }
    // Runs on success and failure alike. GL has copied the pixels by now, so the images are no
    // longer needed.
    for (Image* image : images) {
        if (image) image->release();
    }
    return loaded;
}

// The settings are stored in the texture object and so outlast the unbinding. A mipmap minFilter
// does not suit a map from init, which has level 0 only.
void TextureCube::setTexParameters(uint32_t minFilter, uint32_t magFilter, uint32_t wrapS, uint32_t wrapT) {
    Zazi::palo2dx::glActiveTexture(GL_TEXTURE0);
    Zazi::palo2dx::glBindTexture(GL_TEXTURE_CUBE_MAP, getName());
    Zazi::palo2dx::glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    Zazi::palo2dx::glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(magFilter));
    Zazi::palo2dx::glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrapS));
    Zazi::palo2dx::glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrapT));
    Zazi::palo2dx::glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
}

} // namespace palo2d
