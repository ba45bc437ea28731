#include "palo/scene/JsonValueHelper.h"

#include "data/json/JsonDomNode.h"

namespace palostudio {

bool JsonValueHelper::checkArrayIndex(const Zazi::Json::JsonDomNode* value, int32_t index) {
    if (!value || value->mKind == Zazi::Json::JsonDomNode::kKindNull || index < 0) return false;
    if (value->mKind != Zazi::Json::JsonDomNode::kKindArray) return false;
    const auto& elements = static_cast<const Zazi::Json::JsonDomArray*>(value)->mElements;
    return static_cast<size_t>(index) < elements.size();
}

} // namespace palostudio
