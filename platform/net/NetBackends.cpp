/*
 * Finds the table of network backends: one set by the program wins, otherwise the module's is
 * looked up once and kept.
 */
#include "platform/net/NetBackends.h"

#include "platform/core/Modules.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace td {

namespace {
std::atomic<const NetBackends*> linked{nullptr};
}  // namespace

void SetLinkedNetBackends(const NetBackends* backends) { linked = backends; }

const NetBackends* LoadNetBackends(std::string& error) {
    // Looked at on each call, so backends set after a failed opening still count.
    if (const NetBackends* b = linked.load()) return b;
    // Opened once for the process; its answer (or its failure) holds from then on.
    static std::once_flag once;
    static const NetBackends* fromModule = nullptr;
    // Static like the result, so callers after the first also get the reason.
    static std::string failure;
    std::call_once(once, [] {
        using Entry = const NetBackends* (*)();
        auto entry = reinterpret_cast<Entry>(
            OpenModuleSymbol(ModuleCandidates(ProgramDir(), std::getenv(kNetModuleVariable), kNetModuleFile), kNetBackendsSymbol,
                             "network backends", failure));
        if (entry) fromModule = entry();
    });
    if (!fromModule) error = failure;
    return fromModule;
}

}  // namespace td
