#include "sdk/core/VantaErrorArchive.h"
#include "data/json/OutsideAmount.h"

namespace Zazi::Vanta {

namespace {

std::shared_ptr<const VantaError> UnarchiveErrorAt(const ::Json::Value& value, int32_t depth) {
    int32_t code = 0;
    if (!value.isObject() || !value["domain"].isString() ||
        !Zazi::Json::OutsideAmount::ValueField(value["code"], INT32_MIN, INT32_MAX, code, "an archived error's code"))
        return nullptr;
    std::shared_ptr<const VantaError> cause;
    if (depth < VantaErrorArchive::kMaxCauseDepth && value.isMember("cause")) cause = UnarchiveErrorAt(value["cause"], depth + 1);
    const ::Json::Value& reason = value["reason"];
    return std::make_shared<VantaError>(std::move(cause), value["domain"].asString(), code,
                                        reason.isString() ? reason.asCString() : nullptr);
}

} // namespace

::Json::Value VantaErrorArchive::archive(const VantaError& error) {
    ::Json::Value value(::Json::objectValue);
    value["domain"] = error.domain();
    value["code"] = error.code();
    if (error.cause()) value["cause"] = archive(*error.cause());
    if (error.hasReason()) value["reason"] = error.reason();
    return value;
}

std::shared_ptr<const VantaError> VantaErrorArchive::unarchive(const ::Json::Value& value) { return UnarchiveErrorAt(value, 0); }

} // namespace Zazi::Vanta
