/*
 * Gives board effects their shared state and default behaviour: start and stop flags, elapsed
 * time, stacking counters, cell preparation and parameter lookup. The view hooks do nothing here,
 * so an effect gets its behaviour by overriding them, while RequestAnimationView sends the
 * animator itself out as the message data. PrepareCellForEffect readies one board cell, handing
 * any carried power-up to the manager before the mino is detached. The parameter getters search
 * the helper definitions by kind and type id and fall back to the caller's default when nothing
 * usable is found.
 */
#include "game/powerups/MatrixAnimatorBase.h"
#include "game/powerups/MatrixAnimatorMessages.h"

#include "data/json/JsonDomNode.h"
#include "game/core/EngineMessages.h"
#include "game/core/GameTypes.h"
#include "game/powerups/IEffectEngine.h"
#include "game/core/FervoMatrix.h"
#include "game/core/Mino.h"
#include "game/core/RivoriRand.h"
#include "game/powerups/MatrixAnimatorManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/Trace.h"
#include "game/powerups/FervoHelperManager.h"

namespace Zazi::VududaDezor {

namespace {

// Divisor for the random draw that recolours garbage, giving colours 0 to 6.
constexpr int32_t kPlainColours = 7;

} // namespace

MatrixAnimatorBase::MatrixAnimatorBase(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : mId(id), mDetails(details), mEngine(engine) {}

// A virtual call in a destructor resolves to this class's own LeaveGameTime, so an override in a
// derived effect does not run here.
MatrixAnimatorBase::~MatrixAnimatorBase() { LeaveGameTime(); }

bool MatrixAnimatorBase::HandleMessage(unsigned int id, void* data) {
    (void)id;
    (void)data;
    return false;
}

void MatrixAnimatorBase::Update(int64_t nowMs, int32_t dtMs) {
    (void)nowMs;
    mElapsedMs += dtMs;
}

void MatrixAnimatorBase::Start() {
    // A repeated Start must not put the stack counters back to 1 after BumpStack has raised them.
    if (mStarted) return;
    mStackCount = 1;
    mStackIndex = 1;
    mStarted = true;
}

void MatrixAnimatorBase::Activate() { mActivated = true; }

void MatrixAnimatorBase::LeaveGameTime() {
    // The check lets Stop and the destructor both come through here without unregistering twice.
    if (IsRegistered()) Unregister();
}

void MatrixAnimatorBase::Stop() {
    LeaveGameTime();
    mStopped = true;
}

void MatrixAnimatorBase::OnViewStep(int32_t step) { (void)step; }

void MatrixAnimatorBase::Finish() {}

void MatrixAnimatorBase::Notify(int32_t event) { (void)event; }

int32_t MatrixAnimatorBase::GetEffectiveType() const {
    // The target stays -1 until the wild card is resolved; until then the wild card reports its
    // own type id.
    if (mDetails.mTypeId == MatrixAnimatorManager::kWildCardTypeId && mWildCardTarget >= 0) return mWildCardTarget;
    return mDetails.mTypeId;
}

bool MatrixAnimatorBase::AddCell(int32_t column, int32_t row) { return mDetails.AddCell(column, row); }

// The count grows on each call, but the index moves only for a new entry. After Start both are 1;
// BumpStack(false) gives count 2, index 1, and a following BumpStack(true) gives count 3, index 3.
void MatrixAnimatorBase::BumpStack(bool isNew) {
    ++mStackCount;
    if (isNew) mStackIndex = mStackCount;
}

void MatrixAnimatorBase::RequestAnimationView() {
    RivoriCore::EngineMessaging::Send(kMsgEffectRequestView, this);
}

// A null matrix, a cell outside it or an empty cell returns early, so neither message below is
// sent for it.
void MatrixAnimatorBase::PrepareCellForEffect(FervoMatrix* matrix, int32_t column, int32_t row, bool announce) {
    if (!matrix || !matrix->IsInside(column, row)) return;
    RivoriCore::Mino* mino = matrix->GetMino(column, row);
    if (!mino) return;

    if (mino->GetKind() == RivoriCore::Mino::kKindGarbage) {
        // Garbage turns into a plain coloured mino; the colour depends only on the board, so a
        // replay of the same game paints it the same.
        RivoriCore::RivoriRand random(static_cast<uint32_t>(matrix->GetBoardSignature()));
        // The seed was taken while the garbage mino was still on the board, so it must stay ahead
        // of Remove, which alters that board.
        const uint32_t r = random.Next();
        matrix->Remove(column, row);
        RivoriCore::Mino* plain = matrix->CreateInGroup(RivoriCore::Mino::kKindNormal, column, row, Zazi::RivoriCore::kNoGroup);
        // Creation may yield null, which leaves the cell without a new mino. A draw of 16, for
        // example, gives 16 % 7 = colour 2.
        if (plain) plain->mColour = static_cast<int32_t>(r % kPlainColours);
    } else {
        // Must precede Detach, because the hand-over looks the mino up in its cell.
        TriggerCarriedPowerUp(matrix, column, row);
        // The power-up hand-over may have changed the cell; detach whatever is there now.
        RivoriCore::Mino* current = matrix->GetMino(column, row);
        if (current) matrix->Detach(current, column, row);
    }

    if (announce) {
        CellPayload cell{column, row};
        RivoriCore::EngineMessaging::Send(kMsgEffectCellReached, &cell);
    }
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgMatrixChanged);
}

void MatrixAnimatorBase::TriggerCarriedPowerUp(FervoMatrix* matrix, int32_t column, int32_t row) {
    if (!matrix) return;
    RivoriCore::Mino* mino = matrix->GetMino(column, row);
    if (!mino || mino->mPowerUpCount != 1) return;
    // Copied before the trigger, since the mino may no longer be valid once the manager has
    // handled it.
    const int32_t tag = mino->mPowerUpSerial;
    MatrixAnimatorManager* manager = mEngine ? mEngine->GetAnimatorManager() : nullptr;
    if (manager) manager->TriggerPowerUpMino(mino, column, row, false, false);
    // The marks are cleared even when there is no manager to trigger the power-up. The engine's
    // matrix takes precedence over the one passed in.
    FervoMatrix* engineMatrix = mEngine ? mEngine->GetFervoMatrix() : nullptr;
    (engineMatrix ? engineMatrix : matrix)->ClearPowerUpMarks(tag);
}

Json::JsonDomNode* MatrixAnimatorBase::FindHelperDefinition() const {
    ::JsonSettingsStore* store = ::JsonSettingsStore::GetInstance();
    if (!store) return nullptr;
    Json::JsonDomArray* helpers = store->GetArray(u"helper.helpers", nullptr, true);
    if (!helpers || helpers->mElements.empty()) return nullptr;
    RivoriApp::FervoHelperManager* helperManager = RivoriApp::FervoHelperManager::GetInstance();
    // The animators read their parameters every step: the entry's kind is looked at first, its
    // id and whether it is active only for an entry of the animator's kind.
    for (Json::JsonDomNode* entry : helpers->mElements) {
        if (!entry) continue;
        int32_t type = 0;
        store->ReadField(u"type", INT32_MIN, INT32_MAX, type, entry);
        if (type != mDetails.mKind) continue;
        int32_t typeId = 0;
        store->ReadGain(u"typeId", Zazi::Json::OutsideAmount::Kind::kId, typeId, entry);
        // The first active match wins; an inactive entry with the same ids is passed over and the
        // search goes on.
        if (typeId == mDetails.mTypeId && helperManager->IsHelperActive(entry)) return entry;
    }
    return nullptr;
}

Json::JsonDomNode* MatrixAnimatorBase::GetParamsNode() const {
    Json::JsonDomNode* definition = FindHelperDefinition();
    if (!definition) return nullptr;
    return ::JsonSettingsStore::GetInstance()->FindNode(u"params", definition, true);
}

int32_t MatrixAnimatorBase::ParamReader::Int(const char16_t* key, int32_t defaultValue) const {
    int32_t value = defaultValue;
    // Non-null params were found through the store, so the short-circuit keeps the instance from
    // being dereferenced when there is no store.
    if (mParams && key && ::JsonSettingsStore::GetInstance()->ReadField(key, INT32_MIN, INT32_MAX, value, mParams)) return value;
    return defaultValue;
}

bool MatrixAnimatorBase::ParamReader::Bool(const char16_t* key, bool defaultValue) const {
    bool value = defaultValue;
    if (mParams && key && ::JsonSettingsStore::GetInstance()->TryGetBool(key, value, mParams)) return value;
    return defaultValue;
}

int32_t MatrixAnimatorBase::GetIntParam(const char16_t* key, int32_t defaultValue) const {
    // Each call searches the definitions afresh; keep one ParamReader when reading several values.
    return ParamReader(*this).Int(key, defaultValue);
}

double MatrixAnimatorBase::GetDoubleParam(const char16_t* key, double defaultValue) const {
    // A time, a speed or a scale of the replaceable definitions: one below zero, past any real
    // one or no finite number is refused, and the default stands.
    constexpr double kMaxDecimalParam = 1.0e6;
    Json::JsonDomNode* params = GetParamsNode();
    double value = defaultValue;
    if (params && key && ::JsonSettingsStore::GetInstance()->ReadFactor(key, kMaxDecimalParam, value, params)) return value;
    return defaultValue;
}

bool MatrixAnimatorBase::GetBoolParam(const char16_t* key, bool defaultValue) const {
    return ParamReader(*this).Bool(key, defaultValue);
}

kelvstl::string16 MatrixAnimatorBase::GetStringParam(const char16_t* key, const char16_t* defaultValue) const {
    Json::JsonDomNode* params = GetParamsNode();
    kelvstl::string16 value;
    if (params && key && ::JsonSettingsStore::GetInstance()->TryGetWideString(key, value, params))
        return value;
    return kelvstl::string16(defaultValue ? defaultValue : u"");
}

// The caller's default is clamped too. With a range of 1 to 10, a value of 0 returns 1 and 25
// returns 10.
int32_t MatrixAnimatorBase::GetIntParamInRange(const char16_t* key, int32_t defaultValue, int32_t low,
                                               int32_t high) const {
    const int32_t value = GetIntParam(key, defaultValue);
    if (value >= low && value <= high) return value;
    ZAZI_TRACE(Trace::kTraceKindTrace, "VududaDezor", 0, "power-up %d: parameter %d out of range %d..%d",
               mDetails.mTypeId, value, low, high);
    return value < low ? low : high;
}

int32_t MatrixAnimatorBase::GetColourParam(const char16_t* key, int32_t defaultValue) const {
    const int32_t value = GetIntParam(key, defaultValue);
    if (RivoriCore::Mino::IsValidColour(value)) return value;
    ZAZI_TRACE(Trace::kTraceKindTrace, "VududaDezor", 0, "power-up %d: colour %d is no mino colour", mDetails.mTypeId,
               value);
    // The default is returned without a validity check, so callers may pass a value that is no
    // mino colour.
    return defaultValue;
}

} // namespace Zazi::VududaDezor
