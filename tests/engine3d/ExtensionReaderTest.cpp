/*
 * Feeds small .x3g documents to ExtensionReader and checks which texture and colour animations end
 * up on the buffers of a registered mesh. The fixture registers the geometry "board", Load writes
 * a side file and has the reader open it, and Texture and Color look up the result by mesh buffer.
 * Log lines show how often something was attached or refused. The parse tests at the end call the
 * reader's static functions directly and need no fixture.
 */
#include "EngineLogCapture.h"
#include "engine3d/device/EngineGlobals.h"
#include "engine3d/io/CFileSystem.h"
#include "engine3d/scene/CAnimation.h"
#include "engine3d/scene/ExtensionReader.h"
#include "engine3d/scene/MaterialAnimations.h"
#include "engine3d/scene/SMeshVertexMap.h"
#include "support/EngineFolders.h"
#include "support/X3gDocuments.h"

#include <CMeshBuffer.h>
#include <SMesh.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Zazi::Engine3D;
using TestSupport::EngineFolders;

namespace {

// These texts have to match the reader's log lines in full, since the capture compares complete
// lines.
const char kOpened[] = "ExtensionReader (.x3g) - opening file.";
const char kTextureAdded[] = "ExtensionReader (.x3g) - added texture animation to mesh material.";
const char kColorAdded[] = "ExtensionReader (.x3g) - added color animation to mesh material.";
const char kInvalidChannel[] = "ExtensionReader - Warning: invalid texture channel.";

std::string Document(const std::string& body) { return TestSupport::X3gDocument(body); }

// A geometry "board" of two stock buffers with four vertices each; its vertex map sends corner
// c of buffer b to vertex (c + 1) % 4, and corners past 7 do not exist.
class ExtensionReaderTest : public ::testing::Test {
protected:
    // The engine interface is set up first, with the temporary asset folder as its root, before
    // the file system and reader are made. The buffers are dropped once the mesh holds them. The
    // vertex map goes to the reader, and the fixture keeps no pointer to it.
    ExtensionReaderTest() {
        IrrInitZaziBrasqInterface(nullptr, nullptr, nullptr, mFolders.EngineAssets().c_str(), nullptr);
        mFiles = new CFileSystem();
        mReader = new ExtensionReader(mFiles);
        mMesh = new irr::scene::SMesh();
        for (int b = 0; b < 2; ++b) {
            auto* buffer = new irr::scene::SMeshBuffer();
            buffer->Vertices.set_used(4);
            mMesh->addMeshBuffer(buffer);
            buffer->drop();
        }
        auto* map = new SMeshVertexMap();
        map->Tables.assign(2, {1, 2, 3, 0, 1, 2, 3, 0});
        mReader->registerGeometry("board", mMesh, map);
    }
    // Attached animations are found through a registry shared by the whole process, so it is
    // cleared here to keep them out of the next test. The file system goes after the reader that
    // uses it, and the interface is shut down last.
    ~ExtensionReaderTest() override {
        mReader->drop();
        mMesh->drop();
        MaterialAnimationRegistry::Get().Clear();
        mFiles->drop();
        IrrUninitZaziBrasqInterface();
    }

    // The loader gets the mesh file's resolved name from the file it was handed.
    std::string Asset(const std::string& name) const { return mFolders.EngineAssets() + "/" + name; }
    // Writes the side file of Meshes/board.dae and reads it.
    bool Load(const std::string& text) {
        EngineFolders::Write(Asset("Meshes/board.x3g"), text);
        // The reader is given the name of the mesh, not of the side file, and has to derive
        // board.x3g from board.dae itself. Board.dae is never written, so the mesh file need not
        // exist.
        return mReader->openSideFile(Asset("Meshes/board.dae").c_str());
    }
    // Null means that the buffer has no animations at all or none of this kind on the layer. An
    // animation without keys is not null, and several tests rely on that difference.
    CTextureAnimation* Texture(irr::u32 buffer, uint32_t layer) const {
        MaterialAnimations* animations = FindMaterialAnimations(mMesh->getMeshBuffer(buffer));
        return animations ? dynamic_cast<CTextureAnimation*>(animations->GetTexture(layer)) : nullptr;
    }
    CColorAnimation* Color(irr::u32 buffer) const {
        MaterialAnimations* animations = FindMaterialAnimations(mMesh->getMeshBuffer(buffer));
        return animations ? dynamic_cast<CColorAnimation*>(animations->GetColor()) : nullptr;
    }

    EngineFolders mFolders;
    EngineLogCapture mLog;
    CFileSystem* mFiles = nullptr;
    ExtensionReader* mReader = nullptr;
    irr::scene::SMesh* mMesh = nullptr;
};

using TestSupport::kX3gColors;
using TestSupport::kX3gScrolling;

// A texture channel names no buffer, so it is applied to both buffers of the mesh, which gives two
// log lines. Key times are stored in milliseconds.
TEST_F(ExtensionReaderTest, TextureKeysReachEveryBufferOfTheGeometry) {
    ASSERT_TRUE(Load(Document(kX3gScrolling)));
    EXPECT_EQ(mLog.Count(kOpened), 1u);
    EXPECT_EQ(mLog.Count(kTextureAdded), 2u);
    for (irr::u32 b = 0; b < 2; ++b) {
        CTextureAnimation* animation = Texture(b, 0);
        ASSERT_NE(animation, nullptr);
        ASSERT_EQ(animation->KeyTimes, (std::vector<uint32_t>{0, 500, 1000}));
        for (const irr::core::matrix4& matrix : animation->KeyMatrices) {
            EXPECT_FLOAT_EQ(matrix.getTranslation().X, 0.25f);
            EXPECT_FLOAT_EQ(matrix.getTranslation().Y, -0.5f);
            EXPECT_FLOAT_EQ(matrix.getTranslation().Z, 0.0f);
        }
        EXPECT_TRUE(animation->isPlaying());
        EXPECT_EQ(animation->getEndTime(), 1000);
        // The other layers get empty animations.
        for (uint32_t layer = 1; layer < 4; ++layer) {
            ASSERT_NE(Texture(b, layer), nullptr);
            EXPECT_EQ(Texture(b, layer)->getKeyCount(), 0u);
        }
    }
}

TEST_F(ExtensionReaderTest, SideFileNameFollowsTheMeshFileName) {
    EngineFolders::Write(Asset("a/b/c.x3g"), Document(kX3gScrolling));
    // Registering the same id again replaces the fixture's entry. Texture channels work without a
    // vertex map, so null is enough here.
    mReader->registerGeometry("board", mMesh, nullptr);
    EXPECT_TRUE(mReader->openSideFile(Asset("a/b/c.dae").c_str()));
    // Backslashes lead to the same side file. Two successful loads on two buffers make the four
    // log lines expected below.
    EXPECT_TRUE(mReader->openSideFile(Asset("a\\b\\c.dae").c_str()));
    EXPECT_EQ(mLog.Count(kOpened), 2u);
    EXPECT_EQ(mLog.Count(kTextureAdded), 4u);
    mLog.Clear();
    EXPECT_FALSE(mReader->openSideFile(Asset("a/b/missing.dae").c_str()));
    EXPECT_FALSE(mReader->openSideFile("c.dae")); // ./c.x3g does not exist
    // A missing side file is an ordinary case: the reader returns false and logs nothing.
    EXPECT_TRUE(mLog.Lines().empty());
    ExtensionReader* unbound = new ExtensionReader(nullptr);
    // Without a file system the reader refuses, although the side file exists.
    EXPECT_FALSE(unbound->openSideFile(Asset("a/b/c.dae").c_str()));
    unbound->drop();
}

// Attaching a texture channel gives all four layers new animations, so the two keys of channel 0
// are gone once channel 2 arrives. Layer 0 is left with an animation of zero keys, and layer 2 has
// the time 0.25 s as 250 ms. A KeyFrame without content still counts as a key.
TEST_F(ExtensionReaderTest, ASecondTextureChannelReplacesTheFirst) {
    ASSERT_TRUE(Load(Document(
        "<Geometry id=\"board\"><TextureChannel id=\"0\"><KeyFrame timestamp=\"0\"/><KeyFrame timestamp=\"1\"/>"
        "</TextureChannel><TextureChannel id=\"2\"><KeyFrame timestamp=\"0.25\"/></TextureChannel></Geometry>")));
    ASSERT_NE(Texture(0, 0), nullptr);
    EXPECT_EQ(Texture(0, 0)->getKeyCount(), 0u);
    ASSERT_NE(Texture(1, 2), nullptr);
    EXPECT_EQ(Texture(1, 2)->KeyTimes, (std::vector<uint32_t>{250}));
}

// Corners pass through the vertex map first, and corners that land on the same vertex share one
// track instead of making two. A component of 0.5 becomes 127, hence 0x7F7F7F7F.
TEST_F(ExtensionReaderTest, ColorChannelsAddKeysToTheMappedVertices) {
    ASSERT_TRUE(Load(Document(kX3gColors)));
    CColorAnimation* animation = Color(1);
    ASSERT_NE(animation, nullptr);
    // Corners 3 and 7 are vertex 0 of the buffer, corner 1 vertex 2; -1 and 8 are skipped.
    ASSERT_EQ(animation->getTracks().size(), 2u);
    const CColorAnimation::SColorTrack& first = animation->getTracks()[0];
    EXPECT_EQ(first.Vertex, 0u);
    EXPECT_EQ(first.Times, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(first.Colors, (std::vector<uint32_t>{0xFFFF0000u, 0x7F7F7F7Fu}));
    EXPECT_EQ(first.Linear, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(animation->getTracks()[1].Vertex, 2u);
    EXPECT_EQ(animation->getTracks()[1].Colors, (std::vector<uint32_t>{0xFF0000FFu}));
    EXPECT_EQ(animation->getEndTime(), 2000);
    EXPECT_EQ(mLog.Count(kColorAdded), 3u);
    // Channel 2 attaches an animation without keys; material 2 is outside the mesh.
    ASSERT_NE(Color(0), nullptr);
    EXPECT_TRUE(Color(0)->getTracks().empty());
}

// A value tag fills in the current key, and before the first KeyFrame there is none. The white
// colour is dropped and the later green one is stored as 0xFF00FF00. The texture channel is still
// attached, but its lone Translation creates no key.
TEST_F(ExtensionReaderTest, ValueTagsBeforeTheFirstKeyFrameAreIgnored) {
    ASSERT_TRUE(Load(Document(
        "<Geometry id=\"board\"><ColorChannel id=\"0\" material_id=\"0\" vertex_id=\"0\">"
        "<Color>1 1 1 1</Color><Translation>1 2 3</Translation><Rotation>1 2 3</Rotation>"
        "<KeyFrame timestamp=\"1\"><Color>0 1 0 1</Color></KeyFrame></ColorChannel>"
        "<TextureChannel id=\"1\"><Translation>9 9 9</Translation></TextureChannel></Geometry>")));
    ASSERT_NE(Color(0), nullptr);
    ASSERT_EQ(Color(0)->getTracks().size(), 1u);
    EXPECT_EQ(Color(0)->getTracks()[0].Colors, (std::vector<uint32_t>{0xFF00FF00u}));
    ASSERT_NE(Texture(0, 1), nullptr);
    EXPECT_EQ(Texture(0, 1)->getKeyCount(), 0u);
}

TEST_F(ExtensionReaderTest, AValueTagAtTheEndStopsReadingAndKeepsWhatWasDone) {
    // The appended text leaves elements open, but each tag has its closing bracket, so the
    // completeness check lets it through. Reading stops at the Color tag, which has no data after
    // it, and the load still reports success with the three earlier keys in place.
    ASSERT_TRUE(Load(Document(kX3gScrolling) + "<Graphics3DExtension><KeyFrame/><Color>"));
    EXPECT_EQ(mLog.Count("ExtensionReader - Warning: No data associated with color tag."), 1u);
    ASSERT_NE(Texture(0, 0), nullptr);
    EXPECT_EQ(Texture(0, 0)->getKeyCount(), 3u);
}

// Geometries count only directly under the expected root: those inside Other or Nodes are passed
// over. Ids are case-sensitive, so "Board" finds nothing. Texture channel 4 lies past the last
// layer, 3, and colour channel -1 is negative, which gives the two warnings.
TEST_F(ExtensionReaderTest, UnknownGeometriesBadChannelsAndSkippedElementsChangeNothing) {
    ASSERT_TRUE(Load(
        "<?xml version=\"1.0\"?><Other><Graphics3DExtension><Geometry id=\"board\"><TextureChannel id=\"0\">"
        "<KeyFrame/></TextureChannel></Geometry></Graphics3DExtension></Other>" +
        Document("<Nodes><Geometry id=\"board\"><TextureChannel id=\"1\"/></Geometry></Nodes><Files/>"
                 "<Geometry id=\"Board\"><TextureChannel id=\"0\"><KeyFrame/></TextureChannel></Geometry>"
                 "<Geometry id=\"board\"><TextureChannel id=\"4\"><KeyFrame/></TextureChannel>"
                 "<ColorChannel id=\"-1\" material_id=\"0\" vertex_id=\"0\"><KeyFrame/></ColorChannel></Geometry>")));
    EXPECT_EQ(mLog.Count(kInvalidChannel), 2u);
    EXPECT_EQ(Texture(0, 0), nullptr);
    EXPECT_EQ(Texture(0, 1), nullptr);
    EXPECT_EQ(Color(0), nullptr);
}

TEST_F(ExtensionReaderTest, ADocumentEndingInsideATagIsRefused) {
    const std::string whole = Document(kX3gColors);
    // Cuts eight characters into the attribute name, so the text ends in "interpol" within an open
    // tag. The whole document is refused before any of its channels is applied.
    const std::string cut = whole.substr(0, whole.find("interpolation") + 8);
    EXPECT_FALSE(Load(cut));
    EXPECT_EQ(mLog.Count("ExtensionReader (.x3g) - could not open file with XMLReaderUTF8."), 1u);
    EXPECT_EQ(Color(1), nullptr);
}

// Two separate limits are tested: one on the colour keys that a side file may add, where loading
// succeeds with the surplus left out, and one on the file size, where the load fails.
TEST_F(ExtensionReaderTest, WhatOneSideFileCanCostIsBounded) {
    // A geometry whose one buffer has a vertex for each of 6000 corners: a channel naming them
    // all asks for more colour keys than one side file may add.
    auto* wide = new irr::scene::SMesh();
    auto* buffer = new irr::scene::SMeshBuffer();
    buffer->Vertices.set_used(6000);
    wide->addMeshBuffer(buffer);
    buffer->drop();
    auto* map = new SMeshVertexMap();
    map->Tables.resize(1);
    std::string corners;
    // Builds the list "0;1;2" and so on up to 5999, with a map that sends each corner to the
    // vertex of the same number. No two corners share a track, so the number of tracks equals the
    // number of keys added.
    for (uint32_t c = 0; c < 6000; ++c) {
        map->Tables[0].push_back(c);
        corners += (c ? ";" : "") + std::to_string(c);
    }
    mReader->registerGeometry("wide", wide, map);
    // The reader holds its own reference, so the mesh can still be used below, until clear
    // releases it.
    wide->drop();
    ASSERT_TRUE(Load(Document("<Geometry id=\"wide\"><ColorChannel id=\"0\" material_id=\"0\" vertex_id=\"" + corners +
                              "\"><KeyFrame timestamp=\"0\"><Color>1 0 0 1</Color></KeyFrame></ColorChannel></Geometry>")));
    MaterialAnimations* animations = FindMaterialAnimations(wide->getMeshBuffer(0));
    auto* color = animations ? dynamic_cast<CColorAnimation*>(animations->GetColor()) : nullptr;
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->getTracks().size(), ExtensionReader::kMaxColorKeys);

    // A side file larger than the bound is not read at all.
    mReader->clear();
    mReader->registerGeometry("board", mMesh, nullptr);
    const std::string body = Document(kX3gColors);
    // Pads the document with spaces to one byte over the limit. Trailing spaces do not change its
    // content, so size alone decides. The body itself has to be shorter than the limit, or the
    // unsigned subtraction would wrap.
    EXPECT_FALSE(Load(body + std::string(static_cast<size_t>(ExtensionReader::kMaxSideFileBytes) + 1 - body.size(), ' ')));
    EXPECT_EQ(Color(1), nullptr);
}

TEST(ExtensionReaderParseTest, CompleteMarkup) {
    struct Case {
        const char* text;
        bool complete;
    };
    // A '>' inside quotes does not end a tag, and a '<' inside CDATA does not start one. After
    // "<!" the cases refuse one to three characters before the '>' and accept four, even where the
    // "<!" sits in a quoted value. Brackets inside such a declaration have to balance: in
    // "<!xxxx<b></a>" the depth goes 1, 2, 1, 2, 1 and never reaches 0, while "<!xxxx<b>>" gets
    // there.
    const Case cases[] = {
        {"", true},
        {"plain text", true},
        {"<a b=\"x>y\"/><c/>", true},
        {"<!-- a \" quote --><a/>", true},
        {"<?xml version=\"1.0\"?><![CDATA[<]]><a/>", true},
        {"<a b=\"1", false},
        {"<a b='1>", false},
        {"<a/><b", false},
        {"<!-- open", false},
        {"<![CDATA[ open >", false},
        {"<?xml ", false},
        // Declarations too short for the reader's comment scan (found by fuzzing).
        {"<a><!x></a>", false},
        {"<a><!--></a>", false},
        {"<a><!-x-></a>", false},
        {"<a><!----></a>", true},
        {"<a><!ABCD></a>", true},
        {"<a><!A<B>C></a>", true},
        {"<!DOCTYPE x><a/>", true},
        {"<a b=\"<!x>\"/>", false},
        {"<a><!xxxx<b></a>", false}, // no '>' balances it
        {"<a><!xxxx<b>></a>", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtensionReader::IsCompleteMarkup(c.text, std::strlen(c.text)), c.complete) << c.text;
}

// One reference belongs to the fixture and one to the reader. Registering the same id again
// releases the old entry, so the count stays at 2, and clear brings it down to 1. A later load
// still succeeds, but "board" is no longer known and nothing is attached.
TEST_F(ExtensionReaderTest, ClearReleasesTheGeometries) {
    EXPECT_EQ(mMesh->getReferenceCount(), 2);
    mReader->registerGeometry("board", mMesh, new SMeshVertexMap());
    EXPECT_EQ(mMesh->getReferenceCount(), 2);
    mReader->clear();
    EXPECT_EQ(mMesh->getReferenceCount(), 1);
    ASSERT_TRUE(Load(Document(kX3gScrolling)));
    EXPECT_EQ(Texture(0, 0), nullptr);
}

TEST(ExtensionReaderParseTest, VertexListsAndColours) {
    struct ListCase {
        const char* text;
        std::vector<int32_t> expected;
    };
    // An empty entry counts as 0 and ends the list, so ";5;6" gives just 0 and "1;;2" gives 1 and
    // 0, while a trailing separator adds nothing. Numbers are read up to the first other
    // character, so "4x" is 4 and "abc" is 0. Values too large for 32 bits stop at 2147483647 with
    // either sign.
    const ListCase lists[] = {
        {"12;13;40", {12, 13, 40}},  {"", {}},
        {nullptr, {}},               {"+7;-8", {7, -8}},
        {";5;6", {0}},               {"1;;2", {1, 0}},
        {"1;", {1}},                 {"4x;abc", {4, 0}},
        {"99999999999", {2147483647}}, {"-99999999999", {-2147483647}},
    };
    for (const ListCase& c : lists)
        EXPECT_EQ(ExtensionReader::ParseVertexList(c.text), c.expected) << (c.text ? c.text : "(null)");
    // Arguments come as red, green, blue, alpha, and the result has alpha in its top byte. Each
    // component is multiplied by 255 and cut to a whole number. A negative one becomes 0, but a
    // large one is not capped: 2 * 255 is 510, or 0x1FE, which leaves 0xFE.
    EXPECT_EQ(ExtensionReader::ConvertColor(1, 0, 0, 1), 0xFFFF0000u);
    EXPECT_EQ(ExtensionReader::ConvertColor(0.5f, 0.5f, 0.5f, 0.5f), 0x7F7F7F7Fu);
    EXPECT_EQ(ExtensionReader::ConvertColor(-1, 2, 0, 0), 0x0000FE00u); // 510 keeps its low byte
}

} // namespace
