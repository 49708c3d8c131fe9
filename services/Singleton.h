// The one instance of T for the whole program, made with T's parameterless
// constructor on first access (the diagnostic network classes share it).
#pragma once

namespace td {

template <class T>
class Singleton {
public:
    static T& Instance() {
        static T instance;
        return instance;
    }

protected:
    Singleton() = default;
};

}  // namespace td
