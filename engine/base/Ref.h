#pragma once

#include <cstdint>
#include <utility>

namespace engine {

// Intrusive reference-counted base. A new object has a count of 1; release() to 0 deletes it.
class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    // Adds one owner.
    void retain() { ++_referenceCount; }
    // Drops one owner; the last one deletes the object.
    void release();
    // Hands the caller's reference to the current autorelease pool (released at frame end).
    Ref* autorelease();
    // Number of owners.
    unsigned referenceCount() const { return _referenceCount; }

  protected:
    Ref() = default;

  private:
    unsigned _referenceCount = 1;
};

// Owning smart pointer for Ref objects: retains on assignment, releases on reset/destruction.
template <typename T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : _p(p) {
        if (_p) _p->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o._p) {}
    RefPtr(RefPtr&& o) noexcept : _p(std::exchange(o._p, nullptr)) {}
    template <typename U>
    RefPtr(const RefPtr<U>& o) : RefPtr(static_cast<T*>(o.get())) {}
    ~RefPtr() {
        if (_p) _p->release();
    }
    RefPtr& operator=(const RefPtr& o) {
        reset(o._p);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) {
            T* old = _p;
            _p = std::exchange(o._p, nullptr);
            if (old) old->release();
        }
        return *this;
    }
    RefPtr& operator=(T* p) {
        reset(p);
        return *this;
    }
    // Retains p, then releases the old object (safe when p is the old object).
    void reset(T* p = nullptr) {
        if (p) p->retain();
        T* old = _p;
        _p = p;
        if (old) old->release();
    }
    // Takes over a reference the caller already owns (no retain): the RefPtr releases it.
    static RefPtr adopt(T* p) {
        RefPtr r;
        r._p = p;
        return r;
    }
    // Gives up the reference without releasing it, to whoever takes the returned pointer.
    T* detach() { return std::exchange(_p, nullptr); }
    T* get() const { return _p; }
    T* operator->() const { return _p; }
    T& operator*() const { return *_p; }
    explicit operator bool() const { return _p != nullptr; }
    operator T*() const& { return _p; }
    // Not from a temporary: the pointer would outlive the only reference it had.
    operator T*() const&& = delete;

  private:
    T* _p = nullptr;
};

// Makes an object, runs its init(args...) and returns it autoreleased, or null when init
// fails (the object is then destroyed). The shape of every create(); a plain Ref with no
// init() at all is only made and autoreleased.
template <typename T, typename... Args>
T* createWith(Args&&... args) {
    T* object = new T();
    bool ready = true;
    if constexpr (sizeof...(Args) > 0 || requires { object->init(); })
        ready = object->init(std::forward<Args>(args)...);
    if (ready) {
        object->autorelease();
        return object;
    }
    object->release();
    return nullptr;
}

// The same for an initialiser with another name: createVia<T>([&](T* o) { return o->initX(...); }).
template <typename T, typename Init>
T* createVia(Init&& init) {
    T* object = new T();
    if (init(object)) {
        object->autorelease();
        return object;
    }
    object->release();
    return nullptr;
}

}  // namespace engine
