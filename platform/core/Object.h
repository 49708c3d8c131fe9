// Base of everything that lives in a world (game objects and components), and
// Ref<T>, the handle that game code keeps across frames. A Ref reads as none
// once its target has been destroyed, so nothing kept in a field or a routine
// local can dangle.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

#define TD_ASSERT(cond, msg)                                                              \
    do {                                                                                  \
        if (!(cond)) {                                                                    \
            std::fprintf(stderr, "%s:%d: assertion failed: %s\n", __FILE__, __LINE__, msg); \
            std::abort();                                                                 \
        }                                                                                 \
    } while (0)

namespace td {

// Liveness record shared between an object and the handles to it. Main thread only,
// so the count is a plain integer.
struct LifeBlock {
    int refs = 1;
    bool alive = true;
};

class Object {
public:
    Object() : life_(new LifeBlock) {}
    virtual ~Object() {
        life_->alive = false;
        if (--life_->refs == 0) delete life_;
    }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    LifeBlock* Life() const { return life_; }

private:
    LifeBlock* life_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target), life_(target ? target->Life() : nullptr) { Acquire(); }
    Ref(T& target) : Ref(&target) {}
    Ref(const Ref& o) : ptr_(o.ptr_), life_(o.life_) { Acquire(); }
    Ref(Ref&& o) noexcept : ptr_(o.ptr_), life_(o.life_) { o.ptr_ = nullptr; o.life_ = nullptr; }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(o.get()) {}
    ~Ref() { Release(); }

    Ref& operator=(const Ref& o) {
        if (this != &o) { Release(); ptr_ = o.ptr_; life_ = o.life_; Acquire(); }
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) { Release(); ptr_ = o.ptr_; life_ = o.life_; o.ptr_ = nullptr; o.life_ = nullptr; }
        return *this;
    }
    Ref& operator=(std::nullptr_t) { Release(); ptr_ = nullptr; life_ = nullptr; return *this; }

    // The target, or nullptr when it was never set or has been destroyed.
    T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    T* operator->() const {
        T* p = get();
        TD_ASSERT(p, "a Ref was used after its target was destroyed (or was never set); test it first");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    void Acquire() { if (life_) ++life_->refs; }
    void Release() {
        if (life_ && --life_->refs == 0) delete life_;
        life_ = nullptr;
    }
    T* ptr_ = nullptr;
    LifeBlock* life_ = nullptr;
};

}  // namespace td
