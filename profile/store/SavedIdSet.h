#pragma once
// Ids of payments made on this device, kept in one setting of the player record as
// comma-separated numbers: a payment is made once, whatever later answers list, and across a
// restart. A listing that drops an id and names it again later pays nothing more either, so the
// ids are kept, the latest kLatestKept of them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zazi::RivoriApp {

class SavedIdSet {
public:
    // The most marks of one kind kept: the oldest go first.
    static constexpr size_t kLatestKept = 1000;

    explicit SavedIdSet(const char16_t* key) : mKey(key) {}
    bool Contains(int64_t id) const {
        const std::vector<int64_t> ids = Read();
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    std::vector<int64_t> Ids() const { return Read(); }
    // Adds each id not held yet, after those held, then keeps the latest `most`; writes only when
    // the set changed.
    void AddAll(const std::vector<int64_t>& more, size_t most) const {
        std::vector<int64_t> ids = Read();
        const size_t held = ids.size();
        for (int64_t id : more)
            if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        const bool added = ids.size() != held;
        const bool over = ids.size() > most;
        if (over) ids.erase(ids.begin(), ids.end() - static_cast<std::ptrdiff_t>(most));
        if (added || over) Write(ids);
    }
    // Adds the id, the oldest going first once `most` are held.
    void AddKeepingLatest(int64_t id, size_t most) const {
        std::vector<int64_t> ids = Read();
        if (std::find(ids.begin(), ids.end(), id) != ids.end()) return;
        ids.push_back(id);
        if (ids.size() > most) ids.erase(ids.begin(), ids.end() - static_cast<std::ptrdiff_t>(most));
        Write(ids);
    }
private:
    // The setting is a saved file: each piece that is a whole id counts, any other is passed
    // over, so a damaged piece costs no other payment its mark.
    std::vector<int64_t> Read() const;
    void Write(const std::vector<int64_t>& ids) const;

    const char16_t* mKey;
};

} // namespace Zazi::RivoriApp
