#include "palo/widgets/WidgetHelper.h"

#include "palo/scene/Node.h"
#include "palo/widgets/LayoutComponent.h"
#include "palo/widgets/Widget.h"

namespace palo2d {
namespace ui {

namespace {

// The number of bytes of the character led by the byte; 0 when it cannot lead one.
size_t Utf8CharacterBytes(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

} // namespace

Widget* WidgetHelper::findWidgetByActionTag(Widget* root, int actionTag) {
    if (!root) return nullptr;
    if (root->getActionTag() == actionTag) return root;
    for (Node* child : root->getChildren()) {
        if (auto* widget = dynamic_cast<Widget*>(child)) {
            if (Widget* found = findWidgetByActionTag(widget, actionTag)) return found;
        }
    }
    return nullptr;
}

kelvstl::string WidgetHelper::getSubStringOfUTF8String(const kelvstl::string& text, size_t start, size_t length) {
    if (length == 0 || text.empty()) return kelvstl::string();
    kelvstl::vector<size_t> offsets;
    for (size_t at = 0; at < text.size();) {
        const size_t bytes = Utf8CharacterBytes(static_cast<unsigned char>(text[at]));
        // A character whose bytes run past the text's end would be read beyond it.
        if (bytes == 0 || bytes > text.size() - at) return kelvstl::string();
        offsets.push_back(at);
        at += bytes;
    }
    const size_t count = offsets.size();
    if (start >= count) return kelvstl::string();
    const size_t begin = offsets[start];
    const size_t end = length >= count - start ? text.size() : offsets[start + length];
    return text.substr(begin, end - begin);
}

void WidgetHelper::refreshChildLayouts(Node* rootNode) {
    if (!rootNode) return;
    // A refresh may resize children, never add or remove them; a copy keeps the walk safe anyway.
    const kelvstl::vector<Node*> children = rootNode->getChildren();
    for (Node* child : children) {
        if (auto* component = dynamic_cast<LayoutComponent*>(child->getComponent(LayoutComponent::COMPONENT_NAME))) {
            component->refreshLayout();
        }
    }
}

Rect WidgetHelper::restrictCapInsetRect(const Rect& capInsets, const Size& textureSize) {
    float x = capInsets.origin.x;
    float y = capInsets.origin.y;
    float width = capInsets.size.width;
    float height = capInsets.size.height;
    if (textureSize.width < width) {
        x = textureSize.width * 0.5f;
        width = textureSize.width > 0.0f ? 1.0f : 0.0f;
    }
    if (textureSize.height < height) {
        y = textureSize.height * 0.5f;
        height = textureSize.height > 0.0f ? 1.0f : 0.0f;
    }
    return Rect(x, y, width, height);
}

} // namespace ui
} // namespace palo2d
