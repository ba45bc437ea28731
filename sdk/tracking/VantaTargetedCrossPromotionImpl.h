#pragma once
// Four yes/no targeting tags ("Y" or "N") kept in the application's defaults as one JSON
// object under "VantaTargetedCrossPromotion". The tracking services' session data report the
// "OMCURRENT" tag; nothing in this system changes the tags, so they keep their stored values,
// "N" from the first run on.
#include "sdk/core/VantaComponent.h"

#include <json/value.h>

#include <memory>
#include <optional>
#include <string>

namespace Zazi::Vanta {

class VantaTargetedCrossPromotion : public VantaComponent {
public:
    static constexpr const char* kComponentId = "com.zazi.vanta.tracking.targetedcrosspromotion";
    static constexpr int32_t kTagCount = 4;
    static constexpr int32_t kTagCurrent = 3;  // "OMCURRENT"

    const char* getComponentId() const override { return kComponentId; }
    // The registered component, or null.
    static std::shared_ptr<VantaTargetedCrossPromotion> getComponent();

    // Nothing for an index outside 0 to 3.
    virtual std::optional<std::string> getTagName(int32_t index) const = 0;
    // Nothing for such an index or a tag without a stored value.
    virtual std::optional<std::string> getTagValue(int32_t index) const = 0;
    // Stores and saves; an index outside 0 to 3 changes nothing.
    virtual void updateTag(int32_t index, const std::string& value) = 0;
    virtual const ::Json::Value& getTargetingTags() const = 0;
    // name="value"&name="value"... in the dictionary's order; empty without tags.
    virtual std::string getTargetingFlag() const = 0;
};

class VantaTargetedCrossPromotionImpl final : public VantaTargetedCrossPromotion {
public:
    static constexpr const char* kClassName = "VantaTargetedCrossPromotionImpl";
    static constexpr const char* kDefaultsKey = "VantaTargetedCrossPromotion";

    static std::shared_ptr<VantaComponent> create();

    // Reads the tags from the defaults; on a first run (or an empty value) all four are "N",
    // saved at once.
    void setup() override;

    std::optional<std::string> getTagName(int32_t index) const override;
    std::optional<std::string> getTagValue(int32_t index) const override;
    void updateTag(int32_t index, const std::string& value) override;
    const ::Json::Value& getTargetingTags() const override { return m_tags; }
    std::string getTargetingFlag() const override;
    void save();

private:
    ::Json::Value m_tags = ::Json::Value(::Json::objectValue);
};

} // namespace Zazi::Vanta
