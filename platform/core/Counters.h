// Named tallies that game code bumps (shots fired, hits, knock-outs...) and the
// run report prints. Looking up an existing name does not allocate.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace td {

class Counters {
public:
    void Add(std::string_view name, int64_t amount = 1) {
        auto it = values_.find(name);
        if (it == values_.end()) it = values_.emplace(std::string(name), 0).first;
        it->second += amount;
    }
    int64_t Get(std::string_view name) const {
        auto it = values_.find(name);
        return it == values_.end() ? 0 : it->second;
    }
    const std::map<std::string, int64_t, std::less<>>& All() const { return values_; }

private:
    std::map<std::string, int64_t, std::less<>> values_;
};

}  // namespace td
