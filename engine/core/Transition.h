#pragma once

#include "engine/base/Color.h"
#include "engine/core/Scene.h"

namespace engine {

// Fades the running scene out to a colour, then the new scene in from it, over duration s.
// When it ends the new scene becomes the running scene and gets onEnterTransitionDidFinish().
class TransitionFade : public Scene {
  public:
    static TransitionFade* create(float duration, Scene* scene);
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);
    bool initWithDuration(float duration, Scene* scene, const Color3B& color);

    Scene* getInScene() const { return _inScene.get(); }
    // 0..1 progress of the whole fade.
    float getProgress() const;

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

  private:
    void tick(float dt);
    void finish();

    RefPtr<Scene> _inScene;
    RefPtr<Scene> _outScene;
    Color3B _color;
    float _duration = 0;
    float _elapsed = 0;
    bool _swapped = false;
    bool _started = false;
    bool _finished = false;
};

}  // namespace engine
