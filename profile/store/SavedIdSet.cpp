/*
 * Converts between a list of 64-bit ids and the comma-separated text of one setting, keeping their
 * order. Both directions go through the shared JsonSettingsStore under mKey, and no ids are cached
 * between calls.
 */
#include "profile/store/SavedIdSet.h"
#include "data/json/OutsideAmount.h"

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
    // The end is included so that an empty last piece also ends the loop normally. "5,,7" yields 5
    // and 7.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == kelvstl::string::npos) end = text.size();
        const kelvstl::string piece = text.substr(start, end - start);
        // A piece is an id when it is one whole, within 64 bits; another is passed over.
        const std::string_view view(piece.c_str(), piece.size());
        // Skips leading blanks and signs; from there on only digits may follow, so "12x" and "1.5"
        // are dropped before conversion.
        const size_t digits = view.find_first_not_of(" \t+-");
        int64_t id = 0;
        if (digits != std::string_view::npos && view.find_first_not_of("0123456789", digits) == std::string_view::npos &&
            Zazi::Json::OutsideAmount::TextField(view, INT64_MIN, INT64_MAX, id, "a saved id"))
            ids.push_back(id);
        start = end + 1;
    }
    return ids;
}

void SavedIdSet::Write(const std::vector<int64_t>& ids) const {
    kelvstl::string text;
    for (int64_t id : ids) {
        // The comma goes before every id but the first, so an empty list is stored as empty text.
        if (!text.empty()) text += ',';
        text += std::to_string(id).c_str();
    }
    JsonSettingsStore::GetInstance()->SetString(mKey, text.c_str());
}

} // namespace Zazi::RivoriApp
