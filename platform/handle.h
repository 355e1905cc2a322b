#pragma once
// Weak handles. Everything the game keeps of the runtime (objects, components, bodies, assets) is a
// Handle that tests false from the moment its target is destroyed, so "tested before use" is
// `if (handle)`.

#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace pf {

struct LifeToken {
    bool alive = true;
};

// Base of everything a handle can point at. Not copyable: identity matters.
class Trackable {
public:
    Trackable() : token_(std::make_shared<LifeToken>()) {}
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;
    virtual ~Trackable() { token_->alive = false; }

    bool alive() const { return token_->alive; }
    const std::shared_ptr<LifeToken>& life_token() const { return token_; }

protected:
    void mark_dead() { token_->alive = false; }

private:
    std::shared_ptr<LifeToken> token_;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : ptr_(target), token_(target ? target->life_token() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : ptr_(other.get()), token_(other.get() ? other.token() : nullptr) {}

    explicit operator bool() const { return token_ && token_->alive; }
    T* get() const { return *this ? ptr_ : nullptr; }
    T* operator->() const {
        assert(*this && "handle used after its target was destroyed");
        return ptr_;
    }
    T& operator*() const { return *operator->(); }
    // Same target; a destroyed target compares equal to an empty handle.
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    const std::shared_ptr<LifeToken>& token() const { return token_; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

}  // namespace pf
