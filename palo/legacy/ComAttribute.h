#pragma once
// A component that holds a JSON document of its own, loaded from the file its scene record names:
// values a scene attaches to a node for the game to read.
#include "palo/scene/Component.h"

#include <memory>

namespace Zazi::GameFoundation::JsonUtil {
class JsonDocument;
}

namespace palostudio {

class ComAttribute : public palo2d::Component {
public:
    static const char* const COMPONENT_NAME;

    // Null when the allocation fails. Also what the object factory creates for "ComAttribute".
    static ComAttribute* create();
    ~ComAttribute() override;

    // Reads the record (a SerializeSource): a plain file (resource type 0) named in its file data
    // is loaded. False for a refused record or a file that does not read as JSON.
    bool serialize(void* data) override;
    // Loads the whole file into the document; true when it read as JSON.
    bool parse(const kelvstl::string& path);
    // Empty until a file has been read.
    const Zazi::GameFoundation::JsonUtil::JsonDocument& getDocument() const { return *mDocument; }

protected:
    ComAttribute();

private:
    std::unique_ptr<Zazi::GameFoundation::JsonUtil::JsonDocument> mDocument;
};

} // namespace palostudio
