#pragma once
// The views of the screen registry ("PaloViews.Views") as the window walks over the registry
// read them: each view's name, the state it belongs to and whether it is a popup.
#include "data/json/JsonUtil.h"
#include "profile/store/JsonSettingsStore.h"

#include <string>
#include <vector>

namespace ShellTest {

struct RegistryView {
    std::string name;
    std::string state;
    bool popup = false;
};

inline std::vector<RegistryView> ReadRegistryViews() {
    namespace JsonUtil = Zazi::GameFoundation::JsonUtil;
    std::vector<RegistryView> views;
    auto* store = ::JsonSettingsStore::GetInstance();
    auto* entries = reinterpret_cast<Zazi::Json::JsonDomNode*>(store ? store->GetArray("PaloViews.Views") : nullptr);
    for (int32_t i = 0; i < JsonUtil::GetArraySize(entries); ++i) {
        auto* entry = reinterpret_cast<Zazi::Json::JsonDomNode*>(JsonUtil::GetArrayObject(entries, i));
        RegistryView view;
        kelvstl::string text;
        if (JsonUtil::GetString(JsonUtil::GetMember(entry, "viewName"), text)) view.name = text.c_str();
        if (JsonUtil::GetString(JsonUtil::GetMember(entry, "stateID"), text)) view.state = text.c_str();
        JsonUtil::GetBool(JsonUtil::GetMember(entry, "isPopup"), view.popup);
        views.push_back(view);
    }
    return views;
}

} // namespace ShellTest
