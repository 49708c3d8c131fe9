// The tests link the network transports in, instead of opening the module.
#include "platform/net/NetBackends.h"

namespace {
const bool kLinked = (td::SetLinkedNetBackends(td::LinkedNetBackends()), true);
}  // namespace
