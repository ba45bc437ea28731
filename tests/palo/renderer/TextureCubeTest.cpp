// Cube textures on the pbuffer: six face files make one complete cube map with linear filters
// and clamped edges, the parameters can be changed without leaving a cube map bound, and a face
// that does not load refuses the texture.
#include "PaloRendererFixtures.h"
#include "palo/renderer/TextureCube.h"
#include "support/ImageFileWriters.h"
#include "support/ModelFolder.h"

#include <string>
#include <vector>

namespace {

using PaloRendererTests::PaloGlTest;

class TextureCubeTest : public PaloGlTest {
protected:
    // Six 4 x 4 faces, each its own grey level; the file paths in face order.
    std::vector<std::string> WriteFaces() {
        std::vector<std::string> paths;
        for (int face = 0; face < 6; ++face) {
            const std::vector<uint8_t> pixels(4 * 4 * 4, static_cast<uint8_t>(40 * face));
            const TestSupport::ImageBytes png = TestSupport::PngFile(4, 4, pixels);
            paths.push_back(mFolder.Write("face" + std::to_string(face) + ".png", std::string(png.begin(), png.end())));
        }
        return paths;
    }
    palo2d::TextureCube* Create(const std::vector<std::string>& p) {
        return palo2d::TextureCube::create(p[0].c_str(), p[1].c_str(), p[2].c_str(), p[3].c_str(), p[4].c_str(),
                                           p[5].c_str());
    }
    GLint CubeParameter(GLuint name, GLenum parameter) const {
        GLint value = 0;
        Managed()->glBindTexture(GL_TEXTURE_CUBE_MAP, name);
        Managed()->glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, parameter, &value);
        Managed()->glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        return value;
    }

    TestSupport::ModelFolder mFolder;
};

TEST_F(TextureCubeTest, SixFacesMakeOneCubeMapWithLinearFiltersAndClampedEdges) {
    palo2d::TextureCube* cube = Create(WriteFaces());
    ASSERT_NE(cube, nullptr);
    ASSERT_NE(cube->getName(), 0u);
    EXPECT_EQ(::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(CubeParameter(cube->getName(), GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(CubeParameter(cube->getName(), GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(cube->getImagePaths().size(), 6u);

    cube->setTexParameters(GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_REPEAT);
    GLint bound = -1;
    Managed()->glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &bound);
    EXPECT_EQ(bound, 0) << "no cube map is left bound";
    EXPECT_EQ(CubeParameter(cube->getName(), GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(CubeParameter(cube->getName(), GL_TEXTURE_WRAP_T), GL_REPEAT);
}

TEST_F(TextureCubeTest, AFaceThatDoesNotLoadRefusesTheTexture) {
    std::vector<std::string> paths = WriteFaces();
    paths[3] = mFolder.Root() + "/missing.png";
    EXPECT_EQ(Create(paths), nullptr);
    paths[3] = mFolder.Write("broken.png", "not an image");
    EXPECT_EQ(Create(paths), nullptr);
}

} // namespace
