#include "game/core/EngineMessages.h"

#include "runtime/ICoreAllocator.h"
#include "runtime/MessageServer.h"
#include "runtime/Trace.h"

#include <new>

namespace Zazi::RivoriCore {

namespace EngineMessaging {

namespace {

Allocator::ICoreAllocator* gpAllocator = nullptr;
Messaging::Server* gpServer = nullptr;

} // namespace

bool CreateServer() {
    if (gpServer) {
        // A second server would orphan every subscription made on the first.
        ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriCore", 0, "EngineMessaging: the engine server already exists");
        return false;
    }
    Allocator::ICoreAllocator* allocator = Allocator::GetDefaultAllocator();
    void* block = allocator->Alloc(sizeof(Messaging::Server), "RivoriCore::Messaging::gpServer", 0, 8, 0);
    if (!block) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriCore", 0, "EngineMessaging: out of memory for the engine server");
        return false;
    }
    gpAllocator = allocator;
    gpServer = new (block) Messaging::Server(allocator);
    return gpServer->Init();
}

void DestroyServer() {
    Messaging::Server* server = gpServer;
    if (!server) return;
    server->Shutdown();
    // Cleared first: whatever is torn down with the server and reaches for it finds none.
    gpServer = nullptr;
    server->~Server();
    gpAllocator->Free(server, 0);
    gpAllocator = nullptr;
}

Messaging::Server* GetServer() { return gpServer; }

bool HasServer() { return gpServer != nullptr; }

void Send(uint32_t id, void* data) {
    if (gpServer) gpServer->MessageSend(id, data);
}

} // namespace EngineMessaging

LineClearInfo::LineClearInfo() : mClearedRows(kelvstl::allocator<int32_t>("LineClearInfo")) {}

void LineClearInfo::AddClearedRow(int32_t row) { mClearedRows.push_back(row); }

int32_t LineClearInfo::GetClearedRow(int32_t index) const {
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
