#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/nodes/Texture2D.h"
#include "game/util/OneClassPool.h"

// A pool of sprites cut from one rectangle of a texture (retained). Without a texture it hands
// out nothing. A new object is made by initObject(), by default initWithTexture(texture, rect).
template <typename T>
class TexturePool : public TypedPool<T> {
  public:
    bool init(engine::Texture2D* texture, const engine::Rect& rect) {
        _texture = texture;
        _rect = rect;
        return true;
    }
    engine::Texture2D* getTexture() const { return _texture; }
    const engine::Rect& getRect() const { return _rect; }

  protected:
    virtual bool initObject(T* object) { return object->initWithTexture(_texture, _rect); }

    engine::Ref* allocate() override {
        if (!_texture) return nullptr;
        auto* object = new T();
        if (!initObject(object)) {
            object->release();
            return nullptr;
        }
        return object;
    }

  private:
    engine::RefPtr<engine::Texture2D> _texture;
    engine::Rect _rect;
};
