/*
 * Fetches missing CA certificates through a table of shared slots served by one HTTP client.
 * QueueFetch joins a slot that already asks for the same issuer or takes a free one; the caller
 * polls FetchStatus with the id and gives its share back with ReleaseFetch. Update receives the
 * running answer, feeds its certificates to the CA store and starts the next queued slot. The
 * module lock guards slots and client, the global lock the module pointer and the two settings;
 * where both are held, the module lock is taken first.
 */
#include "net/MurkCert.h"

#include "net/MurkMem.h"
#include "net/NetCore.h"
#include "net/NetIdle.h"
#include "net/NetLock.h"
#include "net/NetText.h"
#include "net/XmlScan.h"
#include "net/crypto/Base64.h"
#include "net/crypto/ProtoTlsCAStore.h"
#include "net/http/ProtoHttp.h"
#include "runtime/StringFunctions.h"

#include <cstring>

namespace Zazi::Net {
namespace {

// A slot goes from free to queued, running, then done or failed, and keeps that outcome until its
// last holder lets go. A request that cannot start goes from queued straight to failed.
enum SlotState : int32_t { kSlotFree = 0, kSlotQueued = 1, kSlotRunning = 2, kSlotDone = 3, kSlotFailed = 4 };

struct MurkCertSlot {
    ProtoTls::FailingCertInfo mIssuer{};
    char mHost[256] = {};
    int32_t mPort = 0;
    bool mPreload = false;
    int32_t mState = kSlotFree;
    int32_t mHolders = 0;
};

// mRunning is the index of the slot the client works for, or -1. mPending counts occupied slots
// from queueing to freeing, finished ones included, so it does not tell how many still wait.
// mDecoded has 6144 bytes, just what 8192 characters of Base64 can yield (8192 / 4 * 3).
struct MurkCertState {
    NetMemGroup mGroup;
    NetLock mLock;
    ProtoHttp::Client* mHttp = nullptr;
    int32_t mTimeout = 30000;
    int32_t mRunning = -1;
    int32_t mPending = 0;
    bool mPreloadNeeded = true;
    char mQuery[2048] = {};
    char mResponse[24576] = {};
    char mCertificateText[8192] = {};
    uint8_t mDecoded[6144] = {};
    MurkCertSlot mSlots[MurkCert::kSlots];
};

// The settings live beside the module: the service name is given before the module starts.
char gMurkCertServiceName[MurkCert::kServiceNameSize] = {};
char gMurkCertBaseUrl[MurkCert::kBaseUrlSize] = {};
MurkCertState* gMurkCert = nullptr;

// The module, read under the library-wide lock, which is let go again before the module's own
// lock is taken: the module's idle pass holds its lock while its HTTP client's connection may
// queue a fetch, so holding both in the other order could deadlock.
MurkCertState* Module() {
    NetLockScope scope(NetLock::Global());
    return gMurkCert;
}

// Host and port play no part: two servers whose chains stop at the same issuer share one fetch,
// which is sent with the first one's host.
bool SameIssuer(const ProtoTls::FailingCertInfo& a, const ProtoTls::FailingCertInfo& b) {
    const ProtoTls::CertName& x = a.mIssuer;
    const ProtoTls::CertName& y = b.mIssuer;
    return a.mSignatureLength == b.mSignatureLength && std::strcmp(x.mCountry, y.mCountry) == 0 &&
           std::strcmp(x.mState, y.mState) == 0 && std::strcmp(x.mCity, y.mCity) == 0 &&
           std::strcmp(x.mOrganisation, y.mOrganisation) == 0 && std::strcmp(x.mUnit, y.mUnit) == 0 &&
           std::strcmp(x.mCommonName, y.mCommonName) == 0;
}

// Call it with the global lock held. "game" becomes "game-2015-ios", while "game-test" is kept as
// given.
void SetServiceName(const char* text) {
    if (text[0] == '\0' || std::strchr(text, '-') != nullptr) {
        NetText::CopyZ(gMurkCertServiceName, text, sizeof(gMurkCertServiceName));
    } else {
        NetText::Format(gMurkCertServiceName, sizeof(gMurkCertServiceName), "%s-%d-%s", text, 2015, "ios");
    }
}

// Call it with the module lock held. Freeing the running slot aborts its request, so that a late
// answer is not credited to whoever takes the slot next; freeing the last occupied slot leaves the
// client idle.
void FreeSlot(MurkCertState* state, int32_t index) {
    if (state->mRunning == index) {
        ProtoHttp::Abort(state->mHttp);
        state->mRunning = -1;
    }
    state->mSlots[index] = MurkCertSlot{};
    if (--state->mPending <= 0) {
        state->mPending = 0;
        ProtoHttp::Abort(state->mHttp);
    }
}

// Each text of a name is a fixed field; a field the peer filled to its end is cut, never read
// past.
void AppendField(char* query, int32_t size, const char* prefix, const char* field, int32_t fieldSize) {
    char value[256];
    NetText::CopyRangeZ(value, sizeof(value), field, fieldSize);
    if (value[0] != '\0') ProtoHttp::AppendQueryTextStrict(query, size, prefix, value);
}

void StartRequest(MurkCertState* state, int32_t index) {
    // With a request in flight the slot just stays queued; Update starts it once the client is
    // free.
    if (state->mRunning >= 0) return;
    MurkCertSlot& slot = state->mSlots[index];
    char* query = state->mQuery;
    const int32_t size = sizeof(state->mQuery);
    // The settings may change on another thread: read once, under the lock that guards them.
    char baseUrl[MurkCert::kBaseUrlSize];
    char serviceName[MurkCert::kServiceNameSize];
    {
        NetLockScope global(NetLock::Global());
        NetText::CopyZ(baseUrl, gMurkCertBaseUrl, sizeof(baseUrl));
        NetText::CopyZ(serviceName, gMurkCertServiceName, sizeof(serviceName));
    }
    NetText::Format(query, size, "%s/%s", baseUrl, slot.mPreload ? "getCACertificates" : "findCACertificates");
    char version[32];
    NetText::Format(version, sizeof(version), "%d.%d.%d.%d.%d", 15, 1, 2, 3, 0);
    ProtoHttp::AppendQueryText(query, size, "?v=", version);
    ProtoHttp::AppendQueryInt(query, size, "&vers=", 257);
    ProtoHttp::AppendQueryText(query, size, "&name=", serviceName);
    if (!slot.mPreload) {
        const ProtoTls::CertName& name = slot.mIssuer.mIssuer;
        ProtoHttp::AppendQueryText(query, size, "&host=", slot.mHost);
        ProtoHttp::AppendQueryInt(query, size, "&port=", slot.mPort);
        // The signature length is in bytes: 256 is sent as 2048 bits.
        ProtoHttp::AppendQueryInt(query, size, "&bits=", slot.mIssuer.mSignatureLength * 8);
        AppendField(query, size, "&entr|CN=", name.mCommonName, sizeof(name.mCommonName));
        AppendField(query, size, "&entr|C=", name.mCountry, sizeof(name.mCountry));
        AppendField(query, size, "&entr|O=", name.mOrganisation, sizeof(name.mOrganisation));
        AppendField(query, size, "&entr|OU=", name.mUnit, sizeof(name.mUnit));
        AppendField(query, size, "&entr|L=", name.mCity, sizeof(name.mCity));
        AppendField(query, size, "&entr|ST=", name.mState, sizeof(name.mState));
    }
    // The time-out bounds the whole fetch as well as each pause: an answer that drips a byte
    // at a time never pauses.
    ProtoHttp::Control(state->mHttp, FourCc("time"), state->mTimeout, 0, nullptr);
    ProtoHttp::Control(state->mHttp, FourCc("tmax"), state->mTimeout, 0, nullptr);
    if (slot.mPreload) ProtoHttp::Control(state->mHttp, FourCc("keep"), 1, 0, nullptr);
    // Leftovers of a longer earlier answer must not reach the parser.
    std::memset(state->mResponse, 0, sizeof(state->mResponse));
    if (ProtoHttp::Get(state->mHttp, query, false) >= 0) {
        slot.mState = kSlotRunning;
        state->mRunning = index;
    } else {
        // mRunning stays -1 after a failed start, so the next pass of Update can go on to another
        // queued slot.
        slot.mState = kSlotFailed;
    }
}

// The first free slot with the issuer (or the preload), or -1.
int32_t TakeSlot(MurkCertState* state) {
    for (int32_t i = 0; i < MurkCert::kSlots; ++i) {
        if (state->mSlots[i].mHolders == 0 && state->mSlots[i].mState == kSlotFree) return i;
    }
    return -1;
}

void QueuePreload(MurkCertState* state) {
    // mPreloadNeeded stays set until the preload ends, so fetches queued meanwhile come here again
    // and must not start a second one.
    for (const MurkCertSlot& slot : state->mSlots) {
        if (slot.mPreload && (slot.mState == kSlotQueued || slot.mState == kSlotRunning)) return;
    }
    const int32_t index = TakeSlot(state);
    if (index < 0) return;
    MurkCertSlot& slot = state->mSlots[index];
    slot.mPreload = true;
    slot.mState = kSlotQueued;
    // The one holder is the module itself: no id is handed out, and FinishRunning releases it.
    slot.mHolders = 1;
    ++state->mPending;
    StartRequest(state, index);
}

// Adds every certificate of the answer to the CA store; each is verified there first.
void AddCertificates(MurkCertState* state) {
    const char* element = XmlScan::Find(state->mResponse, "cacertificate.certificatelist.certificatelist");
    // At most 256 elements are taken from one answer; an element without usable text is skipped
    // and does not end the loop.
    for (int32_t count = 0; element != nullptr && count < 256; element = XmlScan::Next(element), ++count) {
        const int32_t length = XmlScan::GetText(element, state->mCertificateText, sizeof(state->mCertificateText), nullptr);
        if (length <= 0) continue;
        char encoding[32];
        XmlScan::GetAttribute(element, "enc", encoding, sizeof(encoding), "");
        if (Zazi::StdC::Stricmp(encoding, "base64") == 0) {
            const int32_t decoded = Base64::Decode(state->mCertificateText, length, state->mDecoded, sizeof(state->mDecoded));
            if (decoded > 0) ProtoTls::SetCACert(state->mDecoded, decoded);
        } else {
            ProtoTls::SetCACert(reinterpret_cast<const uint8_t*>(state->mCertificateText), length);
        }
    }
}

// Call it only while mRunning is a valid index. A fetch keeps its slot so that its holders can
// read the outcome. The preload drops its own hold at once, and its flag is cleared on failure
// too, so it is not asked for again until 'prld' sets the flag.
void FinishRunning(MurkCertState* state, int32_t slotState) {
    const int32_t index = state->mRunning;
    MurkCertSlot& slot = state->mSlots[index];
    slot.mState = slotState;
    state->mRunning = -1;
    if (slot.mPreload) {
        state->mPreloadNeeded = false;
        if (--slot.mHolders <= 0) FreeSlot(state, index);
    }
}

} // namespace

int32_t MurkCert::Create() {
    if (gMurkCert != nullptr) return -1;
    const NetMemGroup group = NetCore::CurrentMemGroup();
    MurkCertState* state = MurkNew<MurkCertState>(kMemTagCertFetch, group);
    if (state == nullptr) return -3;
    state->mGroup = group;
    state->mHttp = ProtoHttp::Create(sizeof(state->mResponse));
    if (state->mHttp == nullptr) {
        MurkDelete(state, kMemTagCertFetch, group);
        return -4;
    }
    state->mLock.Init("MurkCert");
    {
        NetLockScope scope(NetLock::Global());
        gMurkCert = state;
    }
    NetIdle::Add(&MurkCert::Update, state);
    return 0;
}

int32_t MurkCert::Destroy() {
    MurkCertState* state = nullptr;
    {
        // The order matters: the pointer goes first so that new calls find no module, then the
        // idle callback, and only then the client and the lock which that callback uses.
        NetLockScope scope(NetLock::Global());
        state = gMurkCert;
        gMurkCert = nullptr;
    }
    if (state == nullptr) return -1;
    NetIdle::Remove(&MurkCert::Update, state);
    NetIdle::Sync();
    ProtoHttp::Destroy(state->mHttp);
    state->mLock.Destroy();
    MurkDelete(state, kMemTagCertFetch, state->mGroup);
    return 0;
}

int32_t MurkCert::Control(uint32_t selector, int32_t value, void*, const char* text) {
    // These two live in the module's state, the others in globals, hence the different locks.
    // Without a module they change nothing and still answer 0. A new timeout counts from the next
    // request started.
    if (selector == FourCc("prld") || selector == FourCc("time")) {
        MurkCertState* state = Module();
        if (state == nullptr) return 0;
        NetLockScope scope(state->mLock);
        if (selector == FourCc("prld")) state->mPreloadNeeded = value != 0;
        else state->mTimeout = value;
        return 0;
    }
    NetLockScope scope(NetLock::Global());
    switch (selector) {
    case FourCc("snam"):
        if (text == nullptr) return -1;
        SetServiceName(text);
        return 0;
    case FourCc("base"):
        if (text == nullptr) return -1;
        NetText::CopyZ(gMurkCertBaseUrl, text, sizeof(gMurkCertBaseUrl));
        return 0;
    default: return -1;
    }
}

int32_t MurkCert::Status(uint32_t selector, void* buffer, int32_t size) {
    NetLockScope scope(NetLock::Global());
    const char* text = nullptr;
    if (selector == FourCc("snam")) text = gMurkCertServiceName;
    if (selector == FourCc("base")) text = gMurkCertBaseUrl;
    if (text == nullptr) return -1;
    if (buffer != nullptr && size > 0) NetText::CopyZ(static_cast<char*>(buffer), text, size);
    return text[0] != '\0' ? 0 : -1;
}

int32_t MurkCert::QueueFetch(const ProtoTls::FailingCertInfo& issuer, const char* host, int32_t port) {
    MurkCertState* state = Module();
    {
        NetLockScope global(NetLock::Global());
        if (state == nullptr || gMurkCertBaseUrl[0] == '\0') return -1;
        if (gMurkCertServiceName[0] == '\0') return -2;
    }
    NetLockScope scope(state->mLock);
    // The preload is queued first and so gets the client first: on an empty table it takes slot 0,
    // and this fetch takes slot 1, answers id 2 and waits while the preload runs.
    if (state->mPreloadNeeded) QueuePreload(state);
    for (int32_t i = 0; i < kSlots; ++i) {
        MurkCertSlot& slot = state->mSlots[i];
        if (slot.mHolders > 0 && !slot.mPreload && SameIssuer(slot.mIssuer, issuer)) {
            // The shared slot may be finished already; its outcome, failure included, then holds
            // for the new caller too. Each id returned needs its own ReleaseFetch.
            ++slot.mHolders;
            return i + 1;
        }
    }
    const int32_t index = TakeSlot(state);
    if (index < 0) return -1;
    MurkCertSlot& slot = state->mSlots[index];
    slot.mIssuer = issuer;
    NetText::CopyZ(slot.mHost, host != nullptr ? host : "", sizeof(slot.mHost));
    slot.mPort = port;
    slot.mPreload = false;
    slot.mState = kSlotQueued;
    slot.mHolders = 1;
    ++state->mPending;
    StartRequest(state, index);
    return index + 1;
}

int32_t MurkCert::FetchStatus(int32_t id) {
    MurkCertState* state = Module();
    if (state == nullptr) return -1;
    if (id < 1 || id > kSlots) return -2;
    NetLockScope scope(state->mLock);
    const MurkCertSlot& slot = state->mSlots[id - 1];
    if (slot.mHolders == 0) return -3;
    if (slot.mState == kSlotFailed) return -4;
    // Done means that an answer with a 2xx code came, not that it held the wanted issuer: the
    // caller has to verify the chain again.
    return slot.mState == kSlotDone ? 1 : 0;
}

int32_t MurkCert::ReleaseFetch(int32_t id) {
    MurkCertState* state = Module();
    if (state == nullptr) return -1;
    if (id < 1 || id > kSlots) return -2;
    NetLockScope scope(state->mLock);
    MurkCertSlot& slot = state->mSlots[id - 1];
    if (slot.mHolders == 0) return -3;
    // With two holders the first release answers 0; the second frees the slot, aborts its request
    // if that is running, and answers 1. The id may then come to stand for another fetch.
    if (--slot.mHolders > 0) return 0;
    FreeSlot(state, id - 1);
    return 1;
}

void MurkCert::Update(void* data) {
    MurkCertState* state = static_cast<MurkCertState*>(data);
    NetLockScope scope(state->mLock);
    if (state->mRunning >= 0 && state->mSlots[state->mRunning].mState == kSlotRunning) {
        ProtoHttp::Update(state->mHttp);
        // The body is gathered as it comes: it may be larger than the client's buffer.
        const int32_t received = ProtoHttp::RecvAll(state->mHttp, state->mResponse, sizeof(state->mResponse));
        const int32_t code = ProtoHttp::Status(state->mHttp, FourCc("code"), nullptr, 0);
        // A 404 with a body fails just as an empty 200 does; kRecvNoBodyYet is the one result that
        // does not go through FinishRunning.
        if (received > 0 && code >= 200 && code <= 299) {
            AddCertificates(state);
            FinishRunning(state, kSlotDone);
        } else if (received >= 0 || (received != ProtoHttp::kRecvNoBodyYet)) {
            FinishRunning(state, kSlotFailed);
        } else if (ProtoHttp::Status(state->mHttp, FourCc("cfip"), nullptr, 0) > 0) {
            // The fetch's own connection waits for a fetch: it can never be answered.
            state->mSlots[state->mRunning].mState = kSlotFailed;
        }
    }
    // Tested after the answer is handled, so a slot finished in this pass makes way for the next
    // at once. One start at most is tried per pass, by lowest index and not by order of queueing.
    if (state->mRunning < 0 && state->mPending > 0) {
        for (int32_t i = 0; i < kSlots; ++i) {
            if (state->mSlots[i].mHolders > 0 && state->mSlots[i].mState == kSlotQueued) {
                StartRequest(state, i);
                break;
            }
        }
    }
}

} // namespace Zazi::Net
