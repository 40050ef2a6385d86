#pragma once

#include <algorithm>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// An array of Ref objects that retains what it holds (the engine's object array).
template <typename T>
class Vector {
  public:
    Vector() = default;
    Vector(const Vector& o) : _items(o._items) {
        for (T item : _items)
            item->retain();
    }
    Vector& operator=(const Vector& o) {
        if (this != &o) {
            for (T item : o._items)
                item->retain();
            clear();
            _items = o._items;
        }
        return *this;
    }
    ~Vector() { clear(); }

    // Appends and retains item.
    void pushBack(T item) {
        item->retain();
        _items.push_back(item);
    }
    // Inserts and retains item at index.
    void insert(size_t index, T item) {
        item->retain();
        _items.insert(_items.begin() + static_cast<long>(index), item);
    }
    // Removes the first occurrence of item and releases it; false when absent.
    bool eraseObject(T item) {
        auto it = std::find(_items.begin(), _items.end(), item);
        if (it == _items.end()) return false;
        _items.erase(it);
        item->release();
        return true;
    }
    // Removes and releases the element at index.
    void erase(size_t index) {
        T item = _items[index];
        _items.erase(_items.begin() + static_cast<long>(index));
        item->release();
    }
    // Removes and releases the last element.
    void popBack() {
        T item = _items.back();
        _items.pop_back();
        item->release();
    }
    // Releases every element; the capacity is kept.
    void clear() {
        for (T item : _items)
            item->release();
        _items.clear();
    }
    void reserve(size_t n) { _items.reserve(n); }
    bool contains(T item) const {
        return std::find(_items.begin(), _items.end(), item) != _items.end();
    }
    long indexOf(T item) const {
        auto it = std::find(_items.begin(), _items.end(), item);
        return it == _items.end() ? -1 : static_cast<long>(it - _items.begin());
    }
    T at(size_t i) const { return _items[i]; }
    T operator[](size_t i) const { return _items[i]; }
    T front() const { return _items.front(); }
    T back() const { return _items.back(); }
    size_t size() const { return _items.size(); }
    bool empty() const { return _items.empty(); }
    auto begin() const { return _items.begin(); }
    auto end() const { return _items.end(); }
    // The raw list (for sorting in place by the owner).
    std::vector<T>& raw() { return _items; }

  private:
    std::vector<T> _items;
};

}  // namespace engine
