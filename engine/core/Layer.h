#pragma once

#include "engine/core/Keypad.h"
#include "engine/core/Node.h"
#include "engine/core/Touch.h"

namespace engine {

// How a touch-enabled layer receives touches.
enum class TouchMode { AllAtOnce, OneByOne };

// A full-window node that can receive touches (sets or one by one) and the back key.
class Layer : public Node, public TouchReceiver, public TouchesReceiver, public KeypadReceiver {
  public:
    static Layer* create() { return engine::createWith<Layer>(); }
    bool init() override;

    // Registers for touches while running (priority: lower is asked first).
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    void setTouchMode(TouchMode mode);
    void setTouchPriority(int priority);
    int getTouchPriority() const { return _touchPriority; }
    // One-by-one mode: whether a claimed touch is hidden from multi-touch receivers.
    void setSwallowsTouches(bool swallows) { _swallowsTouches = swallows; }
    // Receives the back key while running.
    virtual void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return _keypadEnabled; }

    bool onTouchBegan(Touch* touch) override;

    void onEnter() override;
    void onExit() override;

  protected:
    void registerTouch();
    void unregisterTouch();

    bool _touchEnabled = false;
    bool _keypadEnabled = false;
    bool _swallowsTouches = true;
    TouchMode _touchMode = TouchMode::AllAtOnce;
    int _touchPriority = 0;
};

// A layer filled with one colour (opacity from the colour's alpha).
class LayerColor : public Layer {
  public:
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);
    void draw(Renderer& renderer, const AffineTransform& transform) override;
    void setBlendMode(BlendMode mode) { _blend = mode; }

  protected:
    BlendMode _blend = BlendMode::Alpha;
};

// A layer filled with a vertical gradient from start (bottom) to end (top) by default;
// vector gives the direction the gradient runs towards the end colour.
class LayerGradient : public LayerColor {
  public:
    static LayerGradient* create(const Color4B& start, const Color4B& end);
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Point& vector);
    bool initWithColors(const Color4B& start, const Color4B& end, const Point& vector);
    void setStartColor(const Color4B& c) { _start = c; }
    void setEndColor(const Color4B& c) { _end = c; }
    void setVector(const Point& v) { _vector = v; }
    // Draws the layer as horizontal bands this many points high (0: one quad), so that the
    // renderer can leave out the bands something opaque drawn later hides.
    void setBandHeight(float height) { _bandHeight = height; }
    void draw(Renderer& renderer, const AffineTransform& transform) override;

  private:
    Color4B _start, _end;
    Point _vector{0, 1};
    float _bandHeight = 0;
};

}  // namespace engine
