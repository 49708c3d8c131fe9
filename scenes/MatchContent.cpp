#include "scenes/MatchContent.h"

namespace td {

void AddMatchContent(World&, bool) {}
void AddPersistentMatchObjects(World&) {}

}  // namespace td
