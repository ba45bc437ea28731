/*
 * Checks the key and value store of engine and GPU facts against a recorded GL, and the limits of
 * the engine's log. Each fixture test installs a driver over the recording first, since the GPU
 * facts are absent until gatherGPUInfo asks the GL for them. The configuration is a singleton, so
 * it is destroyed after every test to keep facts from leaking into the next.
 */
#include "palo/runtime/Configuration.h"
#include "graphics/PLDriverOpenGLES20.h"
#include "graphics/PaloGlEntryPoints.h"
#include "support/RecordingGl.h"
#include "support/TestFiles.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using palo2d::Configuration;
using palo2d::Value;

// The GL answers of a device: texts by name, integers by query.
class ConfigurationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The answer is worked out at call time from the fixture's current members, so a test can
        // change mExtensions and gather again.
        mGl.mLog.mAnswer = [this](const TestSupport::GlCall& call) -> intptr_t {
            if (call.mName == "glGetString") {
                const int name = std::stoi(call.mArgs[0]);
                if (name == GL_VENDOR) return reinterpret_cast<intptr_t>("Test Vendor");
                if (name == GL_EXTENSIONS) return reinterpret_cast<intptr_t>(mExtensions.c_str());
                // A null text: the renderer query ends here, and the configuration must turn it
                // into an empty string.
                return 0;
            }
            return 0;
        };
        Zazi::palo2dx::InstallDriver(new Zazi::palo2dx::PLDriverOpenGLES20(&mGl));
    }
    // Runs before mGl is destroyed, so the driver is gone before the recording it points to.
    void TearDown() override {
        Configuration::destroyInstance();
        Zazi::palo2dx::UninstallDriver();
    }

    TestSupport::RecordingGl mGl;
    // The first name carries a suffix on purpose, to show that a match inside a longer name is
    // enough.
    std::string mExtensions = "GL_OES_compressed_ETC1_RGB8_texture_extra GL_OES_vertex_array_object GL_OES_depth24";
};

TEST_F(ConfigurationTest, BuildFactsAndDefaults) {
    Configuration* configuration = Configuration::getInstance();
    // A stored value wins over the default passed in, which is returned only for a key that is
    // absent, as with the fps below.
    EXPECT_EQ(configuration->getValue("palo2d.x.build_type", Value("DEBUG")).asString(), "RELEASE");
    EXPECT_EQ(configuration->getValue("palo2d.x.version").asString(), "palo2d-x-3.13");
    EXPECT_EQ(configuration->getValue("palo2d.x.fps", Value(60)).asInt(), 60) << "never stored";
    EXPECT_EQ(configuration->getValue("gl.vendor").getType(), Value::Type::NONE) << "before the GL is asked";
    EXPECT_EQ(configuration->getMaxSupportPointLightInShader(), 1);
}

TEST_F(ConfigurationTest, GpuFactsComeFromTheGl) {
    Configuration* configuration = Configuration::getInstance();
    configuration->gatherGPUInfo();
    EXPECT_EQ(configuration->getValue("gl.vendor").asString(), "Test Vendor");
    EXPECT_EQ(configuration->getValue("gl.renderer").asString(), "") << "a text the GL does not give";
    // The extension search is a plain substring search, as it always was.
    EXPECT_TRUE(configuration->supportsETC()) << "a prefix of a longer name counts";
    EXPECT_FALSE(configuration->supportsS3TC());
    EXPECT_TRUE(configuration->supportsNPOT());
    EXPECT_TRUE(configuration->getValue("gl.supports_vertex_array_object").asBool());
    EXPECT_FALSE(configuration->supportsShareableVAO()) << "never used, whatever the GPU offers";
    EXPECT_TRUE(configuration->getValue("gl.supports_OES_depth24").asBool());
    // The recording keeps arguments as decimal text, so the queries are compared as strings.
    for (const char* query : {"3379", "35661", "36183"}) {
        bool asked = false;
        for (const auto& call : mGl.mLog.mCalls) asked |= call.mName == "glGetIntegerv" && call.mArgs[0] == query;
        EXPECT_TRUE(asked) << query;
    }

    mExtensions = "GL_EXT_texture_compression_s3tc";
    configuration->gatherGPUInfo();
    EXPECT_TRUE(configuration->supportsS3TC()) << "a second gathering overwrites the first";
    EXPECT_FALSE(configuration->getValue("gl.supports_OES_depth24").asBool());

    Configuration::destroyInstance();
    EXPECT_EQ(Configuration::getInstance()->getValue("gl.vendor").getType(), Value::Type::NONE);
}

// The engine's log is diagnostics: standard output is the program's own (the headless summary).
TEST(PaloLog, OneLineCutTo16380CharactersOnStandardError) {
    TestSupport::StdoutCapture output;
    TestSupport::StderrCapture capture;
    const std::string longText(20000, 'x');
    palo2d::log("%s", longText.c_str());
    palo2d::log("score %d", 42);
    const std::string out = capture.Take();
    // The cut applies to the text alone: 16380 of the 20000 characters remain, and the line end is
    // still added after them.
    EXPECT_EQ(out, std::string(16380, 'x') + "\nscore 42\n");
    EXPECT_EQ(output.Take(), "");
}

} // namespace
