#include "sdk/core/VantaVentrixEnvironmentImpl.h"

#include "platform/NotificationCenter.h"
#include "sdk/core/VantaBaseCore.h"

namespace Zazi::Vanta {

namespace {
std::optional<std::string> EnvironmentText(const std::optional<::Json::Value>& data, const char* key) {
    if (!data || !data->isObject() || !data->isMember(key)) return std::nullopt;
    const ::Json::Value& value = (*data)[key];
    if (value.isString()) return value.asString();
    if (value.isInt64()) return std::to_string(value.asInt64());
    if (value.isUInt64()) return std::to_string(value.asUInt64());
    return std::nullopt;
}
} // namespace

std::shared_ptr<VantaVentrixEnvironmentImpl> VantaVentrixEnvironmentImpl::getComponent() {
    return std::dynamic_pointer_cast<VantaVentrixEnvironmentImpl>(VantaBase::getComponent(kComponentId));
}

bool VantaVentrixEnvironmentImpl::isDataAvailable() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_data.has_value();
}

bool VantaVentrixEnvironmentImpl::isUpdateInProgress() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_updating;
}

std::shared_ptr<const VantaError> VantaVentrixEnvironmentImpl::checkAndInitiateVentrixEnvironmentUpdate() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_updating) return nullptr;
    return VantaError::errorWithErrorCode(kVantaErrorUpdateNotStarted, "No backend environment update can run yet");
}

std::optional<std::string> VantaVentrixEnvironmentImpl::getSellId() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return EnvironmentText(m_data, "sellId");
}

std::optional<std::string> VantaVentrixEnvironmentImpl::getZaziHardwareId() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return EnvironmentText(m_data, "hwId");
}

bool VantaVentrixEnvironmentImpl::lastStartupSucceeded() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_lastSucceeded;
}

std::shared_ptr<const VantaError> VantaVentrixEnvironmentImpl::lastStartupError() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_lastError;
}

void VantaVentrixEnvironmentImpl::beginUpdate() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_updating = true;
}

void VantaVentrixEnvironmentImpl::finishUpdate(std::optional<::Json::Value> data, std::shared_ptr<const VantaError> error) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_updating = false;
        m_lastSucceeded = data.has_value() && !error;
        m_lastError = std::move(error);
        if (m_lastSucceeded) m_data = std::move(data);
    }
    Brasq::NotificationCenter::Post(kVantaEnvironmentStartupRequestsFinished);
}

} // namespace Zazi::Vanta
