#include "profile/store/SavedIdSet.h"

#include "profile/store/JsonSettingsStore.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace Zazi::RivoriApp {

std::vector<int64_t> SavedIdSet::Read() const {
    std::vector<int64_t> ids;
    kelvstl::string text;
    if (!JsonSettingsStore::GetInstance()->TryGetString(mKey, text)) return ids;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == kelvstl::string::npos) end = text.size();
        const kelvstl::string piece = text.substr(start, end - start);
        if (!piece.empty()) {
            errno = 0;
            char* stop = nullptr;
            const long long id = std::strtoll(piece.c_str(), &stop, 10);
            if (errno == 0 && stop == piece.c_str() + piece.size()) ids.push_back(static_cast<int64_t>(id));
        }
        start = end + 1;
    }
    return ids;
}

void SavedIdSet::Write(const std::vector<int64_t>& ids) const {
    kelvstl::string text;
    for (int64_t id : ids) {
        if (!text.empty()) text += ',';
        text += std::to_string(id).c_str();
    }
    JsonSettingsStore::GetInstance()->SetString(mKey, text.c_str());
}

} // namespace Zazi::RivoriApp
