#include "app/Bots.h"

namespace td {

bool MakeBots(const std::string& spec, uint64_t, World&, std::vector<std::unique_ptr<InputSource>>&, std::string& error) {
    error = "bots are not available yet (asked for '" + spec + "')";
    return false;
}

}  // namespace td
