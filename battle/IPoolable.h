// What a pooled object does each time the pool hands it out again.
#pragma once

namespace td {

class IPoolable {
public:
    virtual ~IPoolable() = default;
    virtual void ResetObject() = 0;
};

}  // namespace td
