#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Vector.h"

// A last-in, first-out store of reference-counted objects of one class. It builds a new object
// only when it is empty, never shrinks by itself and has no upper bound.
class OneClassPool : public engine::Ref {
  public:
    OneClassPool() = default;
    ~OneClassPool() override;

    // An object the caller now owns (one reference): the last one stored, or a new one.
    virtual engine::Ref* get();
    // Takes an object back (detached from any parent) and drops the caller's reference.
    virtual void free(engine::Ref* object);
    // Number of stored objects.
    virtual size_t size() const { return _store.size(); }
    // Releases every stored object.
    virtual void clear() { _store.clear(); }
    // Builds objects until n are stored (fewer if one cannot be built), so play that needs up
    // to n at once builds none.
    void fill(size_t n);

  protected:
    // Builds one new object with one reference owned by the caller.
    virtual engine::Ref* allocate() = 0;

  private:
    engine::Vector<engine::Ref*> _store;
};

// A pool handing out objects of type T (casts get()). take() and put() pass the one reference
// in an owning handle, so a hand-off cannot leak it or release it twice: the handle releases
// what nobody took over, and put() hands the pool exactly the reference it holds.
template <typename T>
class TypedPool : public OneClassPool {
  public:
    T* getObject() { return static_cast<T*>(get()); }
    // get() in a handle: give the object to a parent or list, and the handle drops its
    // reference when it goes.
    engine::RefPtr<T> take() { return engine::RefPtr<T>::adopt(getObject()); }
    // free() of the handle's reference. Hold an object that a parent or list keeps alive in a
    // handle before taking it out of them, then put() the handle.
    void put(engine::RefPtr<T> object) {
        if (T* p = object.detach()) free(p);
    }
};
