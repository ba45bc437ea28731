// Custom node entries of any bytes, read as the data store reads "PaloViews.CustomNodes" and
// applied to a small screen tree: a root with named children, a text, a layout and an image
// view. Every attribute text, nested entry and new child runs through the applier; the tree
// that comes back is walked.
#include "data/json/JsonUtil.h"
#include "palo/renderer/RenderServices.h"
#include "palo/runtime/AutoreleasePool.h"
#include "palo/scene/Node.h"
#include "palo/scene/SceneGraphServices.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "screens/framework/PaloCustomNodeAttributes.h"

#include <cstddef>
#include <cstdint>

namespace {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

size_t Walk(palo2d::Node* node) {
    size_t count = 1;
    for (palo2d::Node* child : node->getChildren()) count += Walk(child);
    return count;
}

palo2d::Node* ScreenTree() {
    palo2d::Node* root = palo2d::Node::create();
    root->setName("root");
    root->setContentSize(palo2d::Size(320, 480));
    palo2d::ui::Layout* panel = palo2d::ui::Layout::create();
    panel->setName("Panel");
    palo2d::ui::Text* caption = palo2d::ui::Text::create();
    caption->setName("Caption");
    palo2d::ui::ImageView* picture = palo2d::ui::ImageView::create();
    picture->setName("Picture");
    panel->addChild(caption);
    panel->addChild(picture);
    root->addChild(panel);
    return root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    static const bool installed = (palo2d::SceneGraphServices::install(), palo2d::RenderServices::install(), true);
    (void)installed;
    JsonUtil::JsonDocument document;
    JsonUtil::LoadDocumentFromBuffer(&document, data, size, true);
    auto* top = reinterpret_cast<Zazi::Json::JsonDomNode*>(JsonUtil::GetRootObject(&document));
    palo2d::Node* root = ScreenTree();
    root->retain();
    // Each node of the tree takes the entry, as the scene manager hands an entry to the node of its name.
    for (const char* name : {"root", "Panel", "Caption", "Picture"}) {
        palo2d::Node* node = root->getName() == name ? root : root->getChildByName(name);
        if (palo2d::Node* result = Zazi::RivoriApp::PaloSceneHelpers::ApplyCustomNode(node, top)) Walk(result);
    }
    Walk(root);
    root->release();
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
