#pragma once
// The readers of tab controls: the control's header layout and its tabs, each tab a header (read
// by the tab header reader) and a content panel (a node tree the scene loader builds). On the
// design side a tab item element becomes one tab: its header and its container panel, the tab's
// own children moved into the panel. There is no legacy form of these widgets.
#include "palo/loader/NodeReaderProtocol.h"
#include "palo/runtime/Ref.h"

namespace palostudio {

class TabHeaderReader : public palo2d::Ref, public NodeReaderProtocol {
public:
    // Made on first use and never destroyed; not registered with the factory.
    static TabHeaderReader* getInstance();

    uint32_t buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(palo2d::Node* node, const flatbuffers::Table* options) override;
    // A new tab header; a missing table gives a plain one.
    palo2d::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

private:
    TabHeaderReader() = default;
};

class TabItemReader {
public:
    // One tab: the "Header" child (the last of them) by the tab header reader, the "Container"
    // child (the last of them; an empty panel without one) by the scene converter as a panel.
    static uint32_t buildTabItemFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder);
};

class TabControlReader : public palo2d::Ref, public NodeReaderProtocol {
public:
    // Made on first use and never destroyed; also what the factory answers for "TabControlReader".
    static TabControlReader* getInstance();
    static palo2d::Ref* createInstance();

    uint32_t buildOptionsFromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    // The header layout, then the tabs in order (the first selected on insertion), then the
    // stored selection. A tab whose panel cannot be built is left out.
    void applyOptions(palo2d::Node* node, const flatbuffers::Table* options) override;
    palo2d::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    // The tabs' headers and panels are verified too, each panel's nodes as their readers read them.
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

private:
    TabControlReader() = default;
};

} // namespace palostudio
