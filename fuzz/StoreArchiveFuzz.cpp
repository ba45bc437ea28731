// What the store reads back from its own files: the persisted transaction lists, the catalogue
// cache, the sandbox's kept queue and archived errors. Every record read back archives again to
// the same record.
#include "fuzz/FuzzSupport.h"

#include "sdk/core/VantaErrorArchive.h"
#include "sdk/core/VantaLog.h"
#include "sdk/core/VantaUtility.h"
#include "sdk/store/VantaMTXITunes.h"
#include "sdk/store/VantaStoreSandbox.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
void QuietStoreArchiveConsole(const char*, void*) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Zazi::Vanta;
    // The initialiser runs on the first input only, so the silent sink is in place before anything
    // is parsed and stays for later inputs.
    static const bool started = [] {
        VantaLogImpl::setConsoleSink(&QuietStoreArchiveConsole, nullptr);
        return true;
    }();
    (void)started;
    const ::Json::Value archive = VantaUtility::convertJSONStringToObject(std::string(reinterpret_cast<const char*>(data), size));
    // An object gives each reader its own section, a missing key reading as null; any other JSON
    // value goes whole to all four readers, so a bare array is tried as every format.
    const ::Json::Value& lists = archive.isObject() ? archive["transactions"] : archive;
    for (const auto& [id, transaction] : VantaMTXITunes::decodeTransactions(lists)) {
        if (id != transaction->transactionId()) std::abort();
        // Encoded forms are compared, not the input, so whatever decoding drops or normalises is
        // no mismatch; only a second trip that changes the record aborts.
        const VantaMTXTransactionPtr again = VantaMTXITunesTransaction::decode(transaction->encode());
        if (!again || again->encode() != transaction->encode()) std::abort();
    }
    const ::Json::Value& cache = archive.isObject() ? archive["itemCache"] : archive;
    for (const auto& [sku, item] : VantaMTXITunes::decodeCatalog(cache)) {
        if (sku != item->sku) std::abort();
    }
    // The limit must hold however many entries the input lists.
    if (VantaStoreSandbox::readQueue(archive.isObject() ? archive["queue"] : archive).size() > VantaStoreSandbox::kMaxKeptTransactions) std::abort();
    // A null result is accepted; an error that was rebuilt must still be able to describe itself.
    if (std::shared_ptr<const VantaError> error = VantaErrorArchive::unarchive(archive.isObject() ? archive["error"] : archive)) (void)error->description();
    return 0;
}
