// The table of component type numbers (see ComponentType.h). Filled as types are
// first seen, when pools are filled and scenes built; a lock, as tests and tools may
// build worlds on more than one thread.
#include "platform/core/ComponentType.h"

#include <mutex>
#include <string>
#include <unordered_map>

namespace td {

int ComponentTypeNumber(const std::type_info& type) {
    static std::mutex lock;
    static std::unordered_map<const char*, int> byPointer;
    static std::unordered_map<std::string, int> byName;
    std::lock_guard<std::mutex> hold(lock);
    const char* name = type.name();
    if (auto it = byPointer.find(name); it != byPointer.end()) return it->second;
    int next = static_cast<int>(byPointer.size());
    int number = next;
    if (name[0] != '*') number = byName.try_emplace(name, next).first->second;
    byPointer.emplace(name, number);
    return number;
}

}  // namespace td
