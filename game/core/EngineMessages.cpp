/*
 * Keeps the single engine message server in a file-local holder and implements the row list that
 * line-clear messages carry. CreateServer has to run before Send can reach a handler; without a
 * server the message is dropped.
 */
#include "game/core/EngineMessages.h"

#include "runtime/MessageServer.h"
#include "runtime/ServerHolder.h"


namespace Zazi::RivoriCore {

namespace EngineMessaging {

namespace {

constinit Messaging::ServerHolder gServer("RivoriCore::Messaging::gpServer", 0);

} // namespace

bool CreateServer() { return gServer.Create(nullptr, "EngineMessaging"); }

void DestroyServer() { gServer.Destroy(); }

Messaging::Server* GetServer() { return gServer.Get(); }

bool HasServer() { return gServer.Get() != nullptr; }

void Send(uint32_t id, void* data) {
    if (Messaging::Server* server = gServer.Get()) server->MessageSend(id, data);
}

} // namespace EngineMessaging

LineClearInfo::LineClearInfo() : mClearedRows(kelvstl::allocator<int32_t>("LineClearInfo")) {}

// Appends without looking for duplicates, so a row added twice is counted twice.
void LineClearInfo::AddClearedRow(int32_t row) { mClearedRows.push_back(row); }

int32_t LineClearInfo::GetClearedRow(int32_t index) const {
    // With rows 18 and 19 stored, index 1 gives 19 and index 2 gives -1. Negative indexes must be
    // stopped before the cast to size_t makes them huge.
    if (index < 0 || index >= GetClearedRowCount()) return -1;
    return mClearedRows[static_cast<size_t>(index)];
}

bool LineClearInfo::HasClearedRow(int32_t row) const {
    for (int32_t cleared : mClearedRows) {
        if (cleared == row) return true;
    }
    return false;
}

void LineClearInfo::Clear() {
    mClearedRows.clear();
    mLineClearX = kUnsetPoint;
    mLineClearY = kUnsetPoint;
    mLockX = kUnsetPoint;
    mLockY = kUnsetPoint;
    mAllClear = false;
}

} // namespace Zazi::RivoriCore
