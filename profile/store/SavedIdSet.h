#pragma once
// Ids of payments made on this device and not yet known to the server, kept in one setting of
// the player record as comma-separated numbers: a payment is made once, whatever later answers
// list, and across a restart, until the server's answers no longer name it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zazi::RivoriApp {

class SavedIdSet {
public:
    explicit SavedIdSet(const char16_t* key) : mKey(key) {}
    bool Contains(int64_t id) const {
        const std::vector<int64_t> ids = Read();
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    void Add(int64_t id) const {
        std::vector<int64_t> ids = Read();
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        Write(ids);
    }
    std::vector<int64_t> Ids() const { return Read(); }
    // Adds each id not held yet; writes only when one is new.
    void AddAll(const std::vector<int64_t>& more) const {
        std::vector<int64_t> ids = Read();
        const size_t held = ids.size();
        for (int64_t id : more)
            if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        if (ids.size() != held) Write(ids);
    }
    // Adds the id, the oldest going first once `most` are held.
    void AddKeepingLatest(int64_t id, size_t most) const {
        std::vector<int64_t> ids = Read();
        if (std::find(ids.begin(), ids.end(), id) != ids.end()) return;
        ids.push_back(id);
        if (ids.size() > most) ids.erase(ids.begin(), ids.end() - static_cast<std::ptrdiff_t>(most));
        Write(ids);
    }
    // Keeps the ids `listed` answers true for; writes only when one goes.
    template <typename Listed>
    void KeepOnly(Listed listed) const {
        const std::vector<int64_t> ids = Read();
        std::vector<int64_t> kept;
        for (int64_t id : ids) {
            if (listed(id)) kept.push_back(id);
        }
        if (kept.size() != ids.size()) Write(kept);
    }

private:
    // The setting is a saved file: each piece that is a whole id counts, any other is passed
    // over, so a damaged piece costs no other payment its mark.
    std::vector<int64_t> Read() const;
    void Write(const std::vector<int64_t>& ids) const;

    const char16_t* mKey;
};

} // namespace Zazi::RivoriApp
