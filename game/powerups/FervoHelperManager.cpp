/*
 * Builds the two lists of definitions from the "helper.helpers" array and answers lookups by uId,
 * by power-up or finisher id and by index. The constructor and a data-file message both end in
 * Load, which asks IsHelperActive for each entry's list, then updates the definition found there
 * or creates one. The lists own their definitions, and only the destructor frees them. The edition
 * flag lives outside the object and is read while loading, so a change shows only after another
 * Load.
 */
#include "game/powerups/FervoHelperManager.h"
#include "data/json/OutsideAmount.h"

#include "data/json/JsonDomNode.h"
#include "game/powerups/FervoHelper.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "runtime/Trace.h"

#include <cstring>

namespace Zazi::RivoriApp {

namespace {

constexpr const char* kFervoHelperManagerTrace = "FervoHelperManager";

// Kept outside the class so that it can be set before the manager exists. The constructor loads at
// once, so the edition has to be set before the first use of the manager to count for the first
// load.
bool sNorthAmericaBuild = true;

} // namespace

FervoHelperManager::FervoHelperManager() {
    // Without a message server the manager still loads, but no message will then trigger a reload.
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->AddHandler(this, kMsgDataFileReplaced, false, 0);
    Load();
}

FervoHelperManager::~FervoHelperManager() {
    // Unregistered before the definitions are deleted, so that no message can start a Load on a
    // manager that is being torn down.
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->RemoveHandler(this, kMsgDataFileReplaced);
    DeleteAll();
}

bool FervoHelperManager::HandleMessage(unsigned int id, void* data) {
    // The payload is tested for null before strcmp reads it. The whole name has to match, so
    // "helper2" is left to other handlers by returning false.
    if (id != kMsgDataFileReplaced || !data || std::strcmp(static_cast<const char*>(data), "helper") != 0) return false;
    Load();
    return true;
}

// Adds a new definition to the first list and keeps the running maximum: adding uIds 12, 40 and 7
// leaves mMaxActiveId at 40. Load comes here only for definitions it has just created, as a reload
// in place changes no uId.
void FervoHelperManager::AddActiveHelper(VududaDezor::FervoHelper* helper) {
    if (!helper) return;
    if (helper->GetUId() > mMaxActiveId) mMaxActiveId = helper->GetUId();
    mActive.push_back(helper);
}

void FervoHelperManager::SetNorthAmericaBuild(bool northAmerica) { sNorthAmericaBuild = northAmerica; }

bool FervoHelperManager::IsNorthAmericaBuild() { return sNorthAmericaBuild; }

// Relies on each pointer being in exactly one list and there only once; a definition entered twice
// would be deleted twice. mMaxActiveId is not reset.
void FervoHelperManager::DeleteAll() {
    for (VududaDezor::FervoHelper* helper : mActive) delete helper;
    for (VududaDezor::FervoHelper* helper : mInactive) delete helper;
    mActive.clear();
    mInactive.clear();
}

// Load uses this to choose the list. In a North-America build, 1 and 2 give true and 3 gives
// false; in the other edition, 1 and 3 give true. Numbers outside these three, such as 0 or 4,
// fall to the default and put the entry among the inactive ones.
bool FervoHelperManager::IsHelperActive(Json::JsonDomNode* element) const {
    if (!element || element->mKind != Json::JsonDomNode::kKindObject) return false;
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    Json::JsonDomNode* active = store ? store->FindNode(u"active", element, true) : nullptr;
    int32_t where = 0;
    if (!Json::OutsideAmount::ReadField(active, INT32_MIN, INT32_MAX, where, "a helper's activity")) return false;
    switch (where) {
    case kActiveEverywhere:
        return true;
    case kActiveNorthAmerica:
        return sNorthAmericaBuild;
    case kActiveRestOfWorld:
        return !sNorthAmericaBuild;
    default:
        return false;
    }
}

void FervoHelperManager::Load() {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    Json::JsonDomArray* helpers = store ? store->GetArray(u"helper.helpers", nullptr, true) : nullptr;
    // Leaving here keeps the definitions of the last good load, so a missing store or an empty
    // array never empties the lists.
    if (!helpers || helpers->mElements.empty()) return;

    Profile::LevelingManager* leveling = Profile::LevelingManager::GetInstance();
    for (Json::JsonDomNode* element : helpers->mElements) {
        if (!element || element->mKind != Json::JsonDomNode::kKindObject) {
            ZAZI_TRACE(Trace::kTraceKindTrace, kFervoHelperManagerTrace, 0, "Skipping a helper entry that is not an object");
            continue;
        }
        // The uId is the identity that ties an entry to its definition across reloads; the
        // position in the array plays no part.
        const int32_t uId = store->GetGain(u"uId", Zazi::Json::OutsideAmount::Kind::kId, element);
        const bool active = IsHelperActive(element);
        HelperList& list = active ? mActive : mInactive;

        // Searching before creating is what keeps pointers held elsewhere valid. It also means
        // that two entries with the same uId in one list share one definition, and the later
        // entry's values win.
        VududaDezor::FervoHelper* helper = FindByUId(list, uId);
        if (helper) {
            // The new node has to be set before Load, which reads from the node the definition
            // holds.
            helper->SetJson(element);
            helper->Load();
        } else {
            helper = new VududaDezor::FervoHelper(uId, element);
            if (!helper) {
                ZAZI_TRACE(Trace::kTraceKindTrace, kFervoHelperManagerTrace, 0, "Out of memory for helper %d", uId);
                continue;
            }
            if (active)
                AddActiveHelper(helper);
            else
                mInactive.push_back(helper);
        }
        // Done for new and reloaded definitions alike, so a change in the level rewards is picked
        // up with the next load. Inactive definitions are not given a level here; without a
        // leveling manager, active ones get -1.
        if (active) {
            helper->SetUnlockLevel(leveling ? leveling->FindLevelForUnlock(uId) : -1);
            helper->SetSecondFlag(false);
        }
    }
}

// A linear search that returns the first match, or null. Load runs it once for each entry.
VududaDezor::FervoHelper* FervoHelperManager::FindByUId(const HelperList& list, int32_t uId) {
    for (VududaDezor::FervoHelper* helper : list)
        if (helper->GetUId() == uId) return helper;
    return nullptr;
}

// The kind is tested as well as the id because GetPowerUpId gives -1 for other kinds; on the id
// alone, a search for -1 would return the first definition that is not a power-up.
VududaDezor::FervoHelper* FervoHelperManager::FindPowerUpIn(const HelperList& list, int32_t powerUpId) {
    for (VududaDezor::FervoHelper* helper : list)
        if (helper->IsPowerUp() && helper->GetPowerUpId() == powerUpId) return helper;
    return nullptr;
}

VududaDezor::FervoHelper* FervoHelperManager::FindPowerUp(int32_t powerUpId) const {
    return FindPowerUpIn(mActive, powerUpId);
}

VududaDezor::FervoHelper* FervoHelperManager::FindPowerUpInSecondList(int32_t powerUpId) const {
    return FindPowerUpIn(mInactive, powerUpId);
}

// Finisher ids are separate from power-up ids: a power-up with type id 5 is not an answer to a
// search for finisher 5.
VududaDezor::FervoHelper* FervoHelperManager::FindFinisherIn(const HelperList& list, int32_t finisherId) {
    for (VududaDezor::FervoHelper* helper : list)
        if (helper->IsFinisher() && helper->GetFinisherId() == finisherId) return helper;
    return nullptr;
}

VududaDezor::FervoHelper* FervoHelperManager::FindFinisher(int32_t finisherId) const { return FindFinisherIn(mActive, finisherId); }

VududaDezor::FervoHelper* FervoHelperManager::FindFinisherInSecondList(int32_t finisherId) const {
    return FindFinisherIn(mInactive, finisherId);
}

VududaDezor::FervoHelper* FervoHelperManager::FindByDefinition(int32_t id) const { return FindByUId(mActive, id); }

VududaDezor::FervoHelper* FervoHelperManager::FindInactiveById(int32_t id) const { return FindByUId(mInactive, id); }

// The index is checked for being negative before the cast to size_t, which would turn -1 into a
// huge number. In a list of three, 0 to 2 give a definition, while -1 and 3 give null.
VududaDezor::FervoHelper* FervoHelperManager::HelperAt(const HelperList& list, int32_t index) {
    return index >= 0 && index < static_cast<int32_t>(list.size()) ? list[static_cast<size_t>(index)] : nullptr;
}

VududaDezor::FervoHelper* FervoHelperManager::GetAt(int32_t index) const { return HelperAt(mActive, index); }

VududaDezor::FervoHelper* FervoHelperManager::GetInactiveAt(int32_t index) const { return HelperAt(mInactive, index); }

bool FervoHelperManager::AreGoldenMinosUnlocked() const {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    Json::JsonDomArray* unlocks = store ? store->GetArray(u"PlayerData.Unlocks", nullptr, true) : nullptr;
    if (!unlocks) return false;
    for (const Json::JsonDomNode* element : unlocks->mElements) {
        int64_t id = 0;
        // An element that cannot be read as an integer is passed over and the search goes on; one
        // matching id is enough. The full 64-bit range is accepted, so a large id is compared
        // whole.
        if (Json::OutsideAmount::ReadField(element, INT64_MIN, INT64_MAX, id, "an unlock") && id == kGoldenMinoUnlockId) return true;
    }
    return false;
}

} // namespace Zazi::RivoriApp
