#pragma once

#include <vector>

namespace engine {

class Ref;

// Objects handed over by autorelease(); the director drains the pool after every frame.
class AutoreleasePool final {
  public:
    static AutoreleasePool& shared();

    AutoreleasePool();

    // Takes over one reference of object.
    void addObject(Ref* object);
    // Releases every object added so far (objects added while draining wait for the next drain).
    void drain();
    // Number of pending objects.
    size_t size() const { return _objects.size(); }
    // Whether object is pending (for tests).
    bool contains(const Ref* object) const;

  private:
    // More than a busy frame hands over (a few finished effects), so play never grows them.
    static constexpr size_t RESERVED = 64;

    std::vector<Ref*> _objects;
    std::vector<Ref*> _draining;
};

}  // namespace engine
