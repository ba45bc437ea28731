#include "sdk/tracking/VantaTargetedCrossPromotionImpl.h"

#include "sdk/core/VantaBaseCore.h"
#include "sdk/core/VantaPersistenceServiceImpl.h"
#include "sdk/core/VantaUtility.h"

namespace Zazi::Vanta {

namespace {

constexpr const char* kTagNames[VantaTargetedCrossPromotion::kTagCount] = {"SP", "OM", "FB", "OMCURRENT"};

std::shared_ptr<VantaPersistenceImpl> ApplicationDefaults() {
    return VantaPersistenceService::getAppPersistence(kVantaStorageDocument);
}

} // namespace

std::shared_ptr<VantaTargetedCrossPromotion> VantaTargetedCrossPromotion::getComponent() {
    return std::dynamic_pointer_cast<VantaTargetedCrossPromotion>(VantaBase::getComponent(kComponentId));
}

std::shared_ptr<VantaComponent> VantaTargetedCrossPromotionImpl::create() {
    return std::make_shared<VantaTargetedCrossPromotionImpl>();
}

void VantaTargetedCrossPromotionImpl::setup() {
    std::shared_ptr<VantaPersistenceImpl> defaults = ApplicationDefaults();
    const ::Json::Value stored = defaults ? defaults->getValue(kDefaultsKey) : ::Json::Value();
    if (stored.isString() && !stored.asString().empty()) {
        // A text that is not a JSON object leaves no tags rather than stray values.
        const ::Json::Value parsed = VantaUtility::convertJSONStringToObject(stored.asString());
        m_tags = parsed.isObject() ? parsed : ::Json::Value(::Json::objectValue);
        return;
    }
    m_tags = ::Json::Value(::Json::objectValue);
    for (const char* name : kTagNames) m_tags[name] = "N";
    save();
}

std::optional<std::string> VantaTargetedCrossPromotionImpl::getTagName(int32_t index) const {
    if (index < 0 || index >= kTagCount) return std::nullopt;
    return std::string(kTagNames[index]);
}

std::optional<std::string> VantaTargetedCrossPromotionImpl::getTagValue(int32_t index) const {
    const std::optional<std::string> name = getTagName(index);
    if (!name) return std::nullopt;
    const ::Json::Value& value = m_tags[*name];
    if (!value.isString()) return std::nullopt;
    return value.asString();
}

void VantaTargetedCrossPromotionImpl::updateTag(int32_t index, const std::string& value) {
    const std::optional<std::string> name = getTagName(index);
    if (!name) return;
    m_tags[*name] = value;
    save();
}

std::string VantaTargetedCrossPromotionImpl::getTargetingFlag() const {
    std::string flag;
    for (auto member = m_tags.begin(); member != m_tags.end(); ++member) {
        flag += member.name() + "=\"" + VantaUtility::safeString(*member) + "\"&";
    }
    if (!flag.empty()) flag.pop_back();
    return flag;
}

void VantaTargetedCrossPromotionImpl::save() {
    std::shared_ptr<VantaPersistenceImpl> defaults = ApplicationDefaults();
    const std::optional<std::string> text = VantaUtility::convertObjectToJSONString(m_tags);
    if (!defaults || !text) return;
    defaults->setValue(::Json::Value(*text), kDefaultsKey);
    defaults->synchronize();
}

} // namespace Zazi::Vanta
