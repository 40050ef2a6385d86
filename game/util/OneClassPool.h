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

// A pool handing out objects of type T (casts get()).
template <typename T>
class TypedPool : public OneClassPool {
  public:
    T* getObject() { return static_cast<T*>(get()); }
};
