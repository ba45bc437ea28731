// The displayed opacity and colour cascade: random sequences of sets (the same value again as
// often as a new one), cascade switches, children added, removed and moved, protected children,
// values handed down directly as a button hands its renderers their colour, sprites turned from
// their rectangle to a mesh and back, and nodes drawing from what no walk reaches, on small trees,
// checked after every step against a model that walks the whole way every time.
#include "SpriteTestFixtures.h"
#include "palo/scene/Node.h"
#include "palo/scene/ProtectedNode.h"
#include "palo/scene/Sprite.h"
#include "palo/scene/SpriteFrame.h"

#include <algorithm>
#include <random>
#include <sstream>

namespace PaloSceneTests {
namespace {

using palo2d::Color3B;
using palo2d::Color4B;
using palo2d::Node;

// The kind decides which class is built for a tree position and which extra checks it gets.
// Protected nodes are the ones that may take protected children, and Drawing and Outside nodes
// record what they last drew.
enum class Kind { Plain, Protected, Sprite, Drawing, Outside };

// What a drawing subclass shows: the displayed values as its last updateColor saw them.
class DrawingNode : public Node {
public:
    // The node is returned autoreleased, so a caller that keeps it beyond the current pool must
    // retain it.
    static DrawingNode* create() {
        auto* node = new DrawingNode();
        node->init();
        node->autorelease();
        return node;
    }
    // Keeps a copy instead of reading the values when checked, so a displayed value that changes
    // without a redraw leaves a visible difference.
    void updateColor() override {
        mShownOpacity = getDisplayedOpacity();
        mShownColour = getDisplayedColor();
    }
    // These starting values match those of Model::Entry, so a node that has not been redrawn yet
    // already agrees with its record.
    uint8_t mShownOpacity = 255;
    Color3B mShownColour = Color3B::WHITE;
};

// Draws its displayed opacity scaled by a value no walk reaches, as a progress timer draws its
// inner sprite's colours: a walk over it must happen whenever the original would walk.
int gOutsideScale = 255;
// A change of gOutsideScale does not call updateColor, so mShownScaled keeps the old result until
// a walk passes the node, even one that leaves its displayed opacity the same.
class OutsideNode : public DrawingNode {
public:
    // Needed besides the inherited create, which would build a plain DrawingNode and make the
    // later cast to OutsideNode invalid.
    static OutsideNode* create() {
        auto* node = new OutsideNode();
        node->init();
        node->autorelease();
        return node;
    }
    void updateColor() override {
        DrawingNode::updateColor();
        // Multiplying first matters in whole numbers: 200 * 100 / 255 is 78, while 100 / 255 alone
        // would be 0. The model uses the same formula.
        mShownScaled = getDisplayedOpacity() * gOutsideScale / 255;
    }
    int mShownScaled = 255;
};

// The result is cut, not rounded: 200 under 128 is 100.39 and gives 100. A parent value of 255
// leaves the own value as it is, and 0 gives 0.
uint8_t Scaled(uint8_t own, uint8_t parent) { return static_cast<uint8_t>(static_cast<double>(own) * parent / 255.0); }

// Each channel is scaled by itself: (200, 100, 50) under (128, 128, 128) becomes (100, 50, 25).
Color3B Scaled(const Color3B& own, const Color3B& parent) {
    return Color3B(Scaled(own.r, parent.r), Scaled(own.g, parent.g), Scaled(own.b, parent.b));
}

// The cascade as it runs without shortcuts, on plain records, with the same history (a child
// added under a parent that does not cascade keeps the values it had, a switched-off colour
// cascade keeps the node's own displayed colour, protected children always hear their parent).
struct Model {
    // parent and the child lists hold indexes into nodes, which match the positions in the test's
    // own node list; a parent of -1 means none. real is the value set on the node, shown the one
    // after its ancestors' share.
    struct Entry {
        Kind kind;
        uint8_t real = 255, shown = 255;
        Color3B realColour = Color3B::WHITE, shownColour = Color3B::WHITE;
        bool cascadeOpacity = false, cascadeColour = false;
        int parent = -1;
        bool isProtected = false;  // a protected child of its parent
        std::vector<int> children, protectedChildren;
        // What updateColor last drew from.
        uint8_t drawnOpacity = 255;
        Color3B drawnColour = Color3B::WHITE;
        int drawnScaled = 255;
        // Sprites: whether a mesh is drawn, and the colours of the quad and of the mesh.
        bool meshed = false;
        // One of the two is refreshed per redraw, depending on meshed. The other keeps its old
        // colour and shows again when the sprite switches back.
        Color4B quadColour{255, 255, 255, 255}, meshColour{255, 255, 255, 255};
        bool opacityModifiesColour = true;
    };
    // Filled completely before the first step. The functions below keep references into it, which
    // a later push_back could invalidate.
    std::vector<Entry> nodes;

    // Copies the shown values into the drawn ones. The two can differ in between, because some
    // changes alter shown without a redraw.
    void updateColor(int n) {
        Entry& e = nodes[n];
        e.drawnOpacity = e.shown;
        e.drawnColour = e.shownColour;
        e.drawnScaled = e.shown * gOutsideScale / 255;
        if (e.kind != Kind::Sprite) return;
        Color4B colour(e.shownColour.r, e.shownColour.g, e.shownColour.b, e.shown);
        // The colour is multiplied by its opacity here: a channel of 200 at opacity 128 is drawn
        // as 100. The alpha itself stays 128.
        if (e.opacityModifiesColour) {
            const float factor = e.shown / 255.0f;
            colour.r = static_cast<uint8_t>(colour.r * factor);
            colour.g = static_cast<uint8_t>(colour.g * factor);
            colour.b = static_cast<uint8_t>(colour.b * factor);
        }
        (e.meshed ? e.meshColour : e.quadColour) = colour;
    }
    // Starts from real, not from shown, so repeated walks do not darken further: 200 under 128
    // gives 100 each time. The node is redrawn before its children receive the new value.
    void updateDisplayedOpacity(int n, uint8_t parentOpacity) {
        Entry& e = nodes[n];
        e.shown = Scaled(e.real, parentOpacity);
        updateColor(n);
        if (e.cascadeOpacity) {
            for (int c : std::vector<int>(e.children)) updateDisplayedOpacity(c, nodes[n].shown);
        }
        // Outside the cascade test above, so protected children get the value even when ordinary
        // children do not.
        for (int c : std::vector<int>(nodes[n].protectedChildren)) updateDisplayedOpacity(c, nodes[n].shown);
    }
    // Follows its own switch, separate from the opacity one, but the redraw uses the current shown
    // opacity as well.
    void updateDisplayedColour(int n, const Color3B& parentColour) {
        Entry& e = nodes[n];
        e.shownColour = Scaled(e.realColour, parentColour);
        updateColor(n);
        if (e.cascadeColour) {
            for (int c : std::vector<int>(e.children)) updateDisplayedColour(c, nodes[n].shownColour);
        }
        for (int c : std::vector<int>(nodes[n].protectedChildren)) updateDisplayedColour(c, nodes[n].shownColour);
    }
    void updateCascadeOpacity(int n) {
        const int p = nodes[n].parent;
        // A parent that does not cascade counts as 255, for protected children too. Such a child
        // with 200 set on it shows 200 under a parent showing 128, until a walk from that parent
        // makes it 100.
        updateDisplayedOpacity(n, p >= 0 && nodes[p].cascadeOpacity ? nodes[p].shown : 255);
    }
    void updateCascadeColour(int n) {
        const int p = nodes[n].parent;
        updateDisplayedColour(n, p >= 0 && nodes[p].cascadeColour ? nodes[p].shownColour : Color3B::WHITE);
    }
    // Walks even when the value is the same. A parentless node of 255 that was handed 128 shows
    // 128, and setting 255 again must bring it back to 255 together with all that cascades from
    // it.
    void setOpacity(int n, uint8_t value) {
        nodes[n].real = nodes[n].shown = value;
        updateCascadeOpacity(n);
    }
    void setColour(int n, const Color3B& value) {
        nodes[n].realColour = nodes[n].shownColour = value;
        updateCascadeColour(n);
    }
    void setCascadeOpacity(int n, bool on) {
        Entry& e = nodes[n];
        // Switching to the present state does nothing at all, so it does not undo a value handed
        // down directly.
        if (e.cascadeOpacity == on) return;
        e.cascadeOpacity = on;
        if (on) {
            updateCascadeOpacity(n);
            return;
        }
        // The node goes back to its own value but is not redrawn, so drawnOpacity keeps the
        // earlier value until the next updateColor. Its children are walked as if under 255.
        e.shown = e.real;
        for (int c : std::vector<int>(e.children)) updateDisplayedOpacity(c, 255);
        for (int c : std::vector<int>(nodes[n].protectedChildren)) updateDisplayedOpacity(c, 255);
    }
    void setCascadeColour(int n, bool on) {
        Entry& e = nodes[n];
        if (e.cascadeColour == on) return;
        e.cascadeColour = on;
        if (on) {
            updateCascadeColour(n);
            return;
        }
        // Unlike the opacity switch, nothing resets shownColour of the node itself before this;
        // keep the two functions different.
        for (int c : std::vector<int>(e.children)) updateDisplayedColour(c, Color3B::WHITE);
        for (int c : std::vector<int>(nodes[n].protectedChildren)) updateDisplayedColour(c, Color3B::WHITE);
    }
    // The walk starts at the parent, so the child's new siblings and the parent itself are redrawn
    // too. That also replaces a value the parent had been handed directly.
    void add(int parent, int child, bool asProtected) {
        (asProtected ? nodes[parent].protectedChildren : nodes[parent].children).push_back(child);
        nodes[child].parent = parent;
        nodes[child].isProtected = asProtected;
        if (nodes[parent].cascadeColour) updateCascadeColour(parent);
        if (nodes[parent].cascadeOpacity) updateCascadeOpacity(parent);
    }
    // The child must have a parent, since its index is used unchecked. Shown and drawn values stay
    // as they were under that parent; removal starts no walk.
    void remove(int child) {
        Entry& p = nodes[nodes[child].parent];
        auto& list = nodes[child].isProtected ? p.protectedChildren : p.children;
        list.erase(std::find(list.begin(), list.end(), child));
        nodes[child].parent = -1;
    }
};

class DisplayedCascadeTest : public SpriteRecordingTest {
protected:
    void TearDown() override {
        // The scale is a global, so it is put back for later tests. This also runs when a failed
        // ASSERT leaves the test body early.
        gOutsideScale = 255;
        SpriteRecordingTest::TearDown();
    }

    // A frame over the sprite's texture with a two-triangle mesh of its own colour.
    static palo2d::SpriteFrame* MeshFrame(palo2d::Texture2D* texture, const Color4B& colour) {
        palo2d::SpriteFrame* frame =
            palo2d::SpriteFrame::createWithTexture(texture, palo2d::Rect(0, 0, 4, 4), false, palo2d::Vec2::ZERO,
                                                   palo2d::Size(4, 4));
        auto* verts = new palo2d::V3F_C4B_T2F[4];
        for (int i = 0; i < 4; ++i) verts[i].colors = colour;
        // Two triangles over four corners, sharing the edge between corners 1 and 2.
        auto* indices = new uint16_t[6]{0, 1, 2, 1, 3, 2};
        palo2d::PolygonInfo mesh;
        // The counts are four vertices and six indices and must match the arrays above. This
        // function does not free the arrays after handing them over.
        mesh.setOwnedTriangles(verts, indices, 4, 6);
        frame->setPolygonInfo(mesh);
        return frame;
    }
};

bool SameColour(const Color4B& a, const Color4B& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// The casts to int make the channels print as numbers; a uint8_t would be written as a character.
std::string Describe(const Color4B& c) {
    std::ostringstream out;
    out << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a);
    return out.str();
}

TEST_F(DisplayedCascadeTest, RandomChangesShowWhatAFullWalkShows) {
    // Protected and Sprite appear twice, so that such nodes can also end up below one another.
    const Kind kinds[] = {Kind::Plain, Kind::Protected, Kind::Sprite, Kind::Drawing,
                          Kind::Protected, Kind::Sprite, Kind::Outside, Kind::Plain};
    // 255 and white leave a child's value unchanged and 0 wipes it out, while the values between
    // show the cutting of fractions.
    const uint8_t opacities[] = {255, 200, 128, 0};
    const Color3B colours[] = {Color3B::WHITE, Color3B(200, 100, 50), Color3B(128, 128, 128), Color3B(0, 255, 10)};
    palo2d::Texture2D* texture = PlainTexture(4, 4);
    for (unsigned seed = 1; seed <= 60; ++seed) {
        // The generator's numbers are fixed by the C++ standard, and the plain remainder below
        // avoids distributions, whose results differ between libraries. A seed named in a failure
        // therefore repeats the same picks.
        std::mt19937 random(seed);
        const auto pick = [&](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
        std::vector<Node*> nodes;
        Model model;
        for (Kind kind : kinds) {
            Node* node = nullptr;
            switch (kind) {
            case Kind::Plain: node = Node::create(); break;
            case Kind::Protected: node = palo2d::ProtectedNode::create(); break;
            case Kind::Sprite: node = palo2d::Sprite::createWithTexture(texture); break;
            case Kind::Drawing: node = DrawingNode::create(); break;
            case Kind::Outside: node = OutsideNode::create(); break;
            }
            // Keeps the node alive while it has no parent; the matching release is at the end of
            // the seed.
            node->retain();
            nodes.push_back(node);
            Model::Entry entry;
            entry.kind = kind;
            if (kind == Kind::Sprite) {
                // Taken from the sprite itself, as is its first quad colour, so the model does not
                // assume how a new sprite starts.
                entry.opacityModifiesColour = node->isOpacityModifyRGB();
                entry.quadColour = static_cast<palo2d::Sprite*>(node)->getQuad().tl.colors;
            }
            model.nodes.push_back(entry);
        }
        // Climbs from b to the root. It is also true when a and b are the same node, so a node
        // cannot be put under itself.
        const auto isAncestor = [&](int a, int b) {
            for (int n = b; n >= 0; n = model.nodes[n].parent) {
                if (n == a) return true;
            }
            return false;
        };
        std::string history;
        for (int step = 0; step < 300; ++step) {
            const int n = pick(static_cast<int>(nodes.size()));
            Node* node = nodes[n];
            // The reference stays valid through the step because no entry is added to the model
            // after the setup.
            Model::Entry& entry = model.nodes[n];
            std::ostringstream what;
            // Gives 0 to 12, with 12 landing in the default branch. Opacity, colour and moves have
            // two numbers each and so come up twice as often as the rest.
            const int action = pick(13);
            switch (action) {
            case 0:
            case 1: {
                // As often the value it has as a new one, as a timeline's frames set it.
                const uint8_t value = pick(2) ? entry.real : opacities[pick(4)];
                what << "opacity " << int(value);
                node->setOpacity(value);
                model.setOpacity(n, value);
                break;
            }
            case 2:
            case 3: {
                const Color3B value = pick(2) ? entry.realColour : colours[pick(4)];
                // Red alone is enough to tell the four listed colours apart: 255, 200, 128 and 0.
                what << "colour " << int(value.r);
                node->setColor(value);
                model.setColour(n, value);
                break;
            }
            case 4: {
                // On in two of three picks, so that cascades are in force more often than not.
                const bool on = pick(3) != 0;
                what << "cascade opacity " << on;
                node->setCascadeOpacityEnabled(on);
                model.setCascadeOpacity(n, on);
                break;
            }
            case 5: {
                const bool on = pick(3) != 0;
                what << "cascade colour " << on;
                node->setCascadeColorEnabled(on);
                model.setCascadeColour(n, on);
                break;
            }
            case 6:
            case 7: {
                // Added, or moved from where it was, under a node that is not below it.
                const int p = pick(static_cast<int>(nodes.size()));
                // Putting a node under itself or its own descendant would close a loop. Leaving
                // here keeps what empty, and the step is skipped below.
                if (isAncestor(n, p)) break;
                const bool asProtected = model.nodes[p].kind == Kind::Protected && pick(2);
                // The node leaves its old parent first, through the list that holds it, even if
                // the new parent is the same one. The model does the same, since add overwrites
                // the parent index that remove needs.
                if (entry.parent >= 0) {
                    Node* old = nodes[entry.parent];
                    if (entry.isProtected) {
                        static_cast<palo2d::ProtectedNode*>(old)->removeProtectedChild(node);
                    } else {
                        old->removeChild(node);
                    }
                    model.remove(n);
                }
                what << "under " << p << (asProtected ? " protected" : "");
                if (asProtected) {
                    static_cast<palo2d::ProtectedNode*>(nodes[p])->addProtectedChild(node);
                } else {
                    nodes[p]->addChild(node);
                }
                model.add(p, n, asProtected);
                break;
            }
            case 8: {
                if (entry.parent < 0) break;
                what << "removed";
                if (entry.isProtected) {
                    static_cast<palo2d::ProtectedNode*>(nodes[entry.parent])->removeProtectedChild(node);
                } else {
                    node->removeFromParent();
                }
                model.remove(n);
                break;
            }
            case 9: {
                // Handed a value directly, as a button hands its renderers the pressed colour.
                if (pick(2)) {
                    // The value acts as a parent's opacity and does not change the node's own: a
                    // node set to 200 and handed 128 shows 100 until the next walk over it.
                    const uint8_t value = opacities[pick(4)];
                    what << "handed opacity " << int(value);
                    node->updateDisplayedOpacity(value);
                    model.updateDisplayedOpacity(n, value);
                } else {
                    const Color3B value = colours[pick(4)];
                    what << "handed colour " << int(value.r);
                    node->updateDisplayedColor(value);
                    model.updateDisplayedColour(n, value);
                }
                break;
            }
            case 10: {
                if (entry.kind != Kind::Sprite) break;
                auto* sprite = static_cast<palo2d::Sprite*>(node);
                const int how = pick(3);
                if (how < 2) {
                    // The mesh's own colours show until the next walk over the sprite.
                    const Color4B meshColour(1, 2, 3, static_cast<uint8_t>(4 + step % 200));
                    // The alpha depends on the step, for example 11 at step 7, so a new mesh can
                    // be told from one set a few steps before.
                    palo2d::SpriteFrame* frame = MeshFrame(texture, meshColour);
                    if (how == 0) {
                        what << "mesh frame";
                        sprite->setSpriteFrame(frame);
                    } else {
                        what << "mesh";
                        sprite->setPolygonInfo(frame->getPolygonInfo());
                    }
                    // The fields are set without updateColor, because the swap itself must not
                    // tint the mesh.
                    entry.meshed = true;
                    entry.meshColour = meshColour;
                } else {
                    what << "rectangle";
                    sprite->setTextureRect(palo2d::Rect(0, 0, 4, 4));
                    // quadColour is left alone: the rectangle shows the colour of its last redraw
                    // as a rectangle, not that of walks made while the mesh was drawn.
                    entry.meshed = false;
                }
                break;
            }
            case 11: {
                // No node is told, so the checks after this step still expect the old scaled
                // values.
                gOutsideScale = pick(2) ? 255 : 100;
                what << "outside " << gOutsideScale;
                break;
            }
            default: {
                // The cascades switched off and on again.
                what << "cascades reset";
                // Leaves the opacity cascade on whatever it was before. Switching on always
                // follows an off state here, so it always causes a walk from this node.
                node->setCascadeOpacityEnabled(false);
                model.setCascadeOpacity(n, false);
                node->setCascadeOpacityEnabled(true);
                model.setCascadeOpacity(n, true);
                break;
            }
            }
            // A step that did nothing is neither recorded nor checked.
            if (what.str().empty()) continue;
            history += "\n  " + std::to_string(n) + ": " + what.str();
            // Every node is compared, not just the one acted on, since a change can reach its
            // descendants and must leave the others alone. The history lists the steps that led to
            // a failure.
            for (size_t i = 0; i < nodes.size(); ++i) {
                const Model::Entry& want = model.nodes[i];
                Node* have = nodes[i];
                const std::string where = "seed " + std::to_string(seed) + " node " + std::to_string(i);
                ASSERT_EQ(int(have->getDisplayedOpacity()), int(want.shown)) << where << history;
                ASSERT_EQ(have->getDisplayedColor(), want.shownColour) << where << history;
                if (want.kind == Kind::Drawing || want.kind == Kind::Outside) {
                    auto* drawing = static_cast<DrawingNode*>(have);
                    ASSERT_EQ(int(drawing->mShownOpacity), int(want.drawnOpacity)) << where << history;
                    ASSERT_EQ(drawing->mShownColour, want.drawnColour) << where << history;
                }
                if (want.kind == Kind::Outside) {
                    ASSERT_EQ(static_cast<OutsideNode*>(have)->mShownScaled, want.drawnScaled) << where << history;
                }
                if (want.kind == Kind::Sprite) {
                    auto* sprite = static_cast<palo2d::Sprite*>(have);
                    // One corner is enough to compare, because a redraw in the model gives the
                    // whole shape a single colour and a new mesh has the same colour at each
                    // corner.
                    const Color4B drawn = sprite->getPolygonInfo().triangles.verts[0].colors;
                    const Color4B expected = want.meshed ? want.meshColour : want.quadColour;
                    ASSERT_TRUE(SameColour(drawn, expected))
                        << where << " draws " << Describe(drawn) << ", expected " << Describe(expected) << history;
                }
            }
        }
        // All links between the nodes are cut before any is released. Ordinary and protected
        // children sit in separate lists, so each needs its own pass.
        for (Node* node : nodes) node->removeAllChildren();
        for (Node* node : nodes) {
            if (auto* owner = dynamic_cast<palo2d::ProtectedNode*>(node)) owner->removeAllProtectedChildren();
        }
        for (Node* node : nodes) node->release();
    }
}

} // namespace
} // namespace PaloSceneTests
