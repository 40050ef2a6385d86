#pragma once

#include <functional>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Vector.h"
#include "engine/core/Scheduler.h"

namespace engine {

class Action;
class ActionManager;
class Renderer;
class Node;

// A grid effect drawn around a node (the ripple): the node is drawn into a target between
// beforeDraw() and afterDraw(), which then shows it through a displaced grid.
class GridEffect : public Ref {
  public:
    virtual bool isActive() const = 0;
    virtual void beforeDraw(Renderer& renderer, Node* node) = 0;
    virtual void afterDraw(Renderer& renderer, Node* node) = 0;
};

// Tag meaning "no tag".
constexpr int NODE_TAG_INVALID = -1;

// The scene-graph element: a transform, a look (opacity, colour, visibility) and children.
// Children are owned (retained) by their parent and drawn in z order, then insertion order.
// Rotation is in degrees, clockwise on screen. Opacity and colour are not cascaded.
class Node : public Ref {
  public:
    static Node* create();
    virtual bool init() { return true; }
    ~Node() override;

    // --- transform -----------------------------------------------------------------------
    virtual void setPosition(const Point& position);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    const Point& getPosition() const { return _position; }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    void setPositionX(float x) { setPosition(Point(x, _position.y)); }
    void setPositionY(float y) { setPosition(Point(_position.x, y)); }
    // Anchor in fractions of the content size (0,0 bottom-left .. 1,1 top-right).
    virtual void setAnchorPoint(const Point& anchor);
    const Point& getAnchorPoint() const { return _anchorPoint; }
    // The anchor in points.
    Point getAnchorPointInPoints() const {
        return {_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height};
    }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }
    // When set (layers, scenes), the anchor does not offset the node's content.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchor; }
    virtual void setScale(float scale);
    void setScaleX(float sx);
    void setScaleY(float sy);
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return _rotation; }
    // Skew in degrees along x and y.
    void setSkewX(float degrees);
    void setSkewY(float degrees);
    float getSkewX() const { return _skewX; }
    float getSkewY() const { return _skewY; }

    // Node space -> parent space.
    const AffineTransform& nodeToParentTransform() const {
        if (_transformDirty) [[unlikely]]
            updateTransform();
        return _transform;
    }
    AffineTransform parentToNodeTransform() const { return nodeToParentTransform().inverted(); }
    // Node space -> world (screen design points).
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }
    Point convertToNodeSpace(const Point& world) const;
    Point convertToWorldSpace(const Point& local) const;
    // Like the above, measured from the anchor point.
    Point convertToNodeSpaceAR(const Point& world) const;
    Point convertToWorldSpaceAR(const Point& local) const;
    // The node's content rectangle in its parent's space.
    virtual Rect boundingBox() const;

    // --- look ------------------------------------------------------------------------------
    virtual void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }
    virtual void setOpacity(uint8_t opacity) { _opacity = opacity; }
    uint8_t getOpacity() const { return _opacity; }
    virtual void setColor(const Color3B& color) { _color = color; }
    const Color3B& getColor() const { return _color; }

    // --- tree ------------------------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    // Removes child; with cleanup its actions and callbacks are stopped too.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    Node* getChildByTag(int tag) const;
    const Vector<Node*>& getChildren() const { return _children; }
    size_t getChildrenCount() const { return _children.size(); }
    // Room for n children, for a node that is known to take more later.
    void reserveChildren(size_t n) { _children.reserve(n); }
    Node* getParent() const { return _parent; }
    // Changes a child's z order (it moves after its new z peers).
    virtual void reorderChild(Node* child, int zOrder);
    void setZOrder(int z);
    int getZOrder() const { return _zOrder; }
    // Sorts children by z then insertion if needed.
    void sortAllChildren();
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    // An object kept with the node (retained).
    Ref* getUserObject() const { return _userObject; }
    void setUserObject(Ref* object) { _userObject = object; }
    void* getUserData() const { return _userData; }
    void setUserData(void* data) { _userData = data; }

    // --- life cycle --------------------------------------------------------------------------
    // The node joined a running scene: its callbacks and actions resume. Overrides call the base.
    virtual void onEnter();
    // The scene transition into this node's scene ended.
    virtual void onEnterTransitionDidFinish();
    // The node is leaving the running scene: its callbacks and actions pause.
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    // Stops every action and callback of the node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return _running; }

    // --- drawing -------------------------------------------------------------------------
    // Draws the node and its children (children with z < 0 first) under parentTransform.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform);
    // Draws the node's own content with its world transform.
    virtual void draw(Renderer& renderer, const AffineTransform& transform);
    // Sets or removes (null) the node's grid effect.
    void setGrid(GridEffect* grid) { _grid = grid; }
    GridEffect* getGrid() const { return _grid; }

    // --- actions ---------------------------------------------------------------------------
    // Starts action on this node (paused until the node runs). Returns the action.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;
    // Gives the node its own action manager (null: the director's again). Its running actions
    // are not moved.
    void setActionManager(ActionManager* manager);
    ActionManager* getActionManager() const;

    // --- scheduling ------------------------------------------------------------------------
    // Calls update(dt) every frame.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    // The per-frame step when scheduleUpdate() is on.
    virtual void update(float dt) { (void)dt; }
    // Calls selector every interval s (0: every frame).
    void schedule(SEL_SCHEDULE selector, float interval = 0);
    void schedule(SEL_SCHEDULE selector, float interval, unsigned repeat, float delay);
    // Calls selector once after delay s.
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(SEL_SCHEDULE selector);
    bool isScheduled(SEL_SCHEDULE selector) const;
    // Keyed callables.
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllSelectors();
    // Freezes what this node has scheduled and running now (not what starts later).
    virtual void pauseSchedulerAndActions();
    // Thaws it.
    virtual void resumeSchedulerAndActions();
    Scheduler* getScheduler() const;

    Node();

  protected:
    void insertChild(Node* child, int z);
    void setParent(Node* parent) { _parent = parent; }
    void markTransformDirty() { _transformDirty = true; }
    // Works out the node-to-parent transform from position, anchor, scale, turn and skew (batch
    // nodes inline it in their loop). Keeps the turn's sine and cosine for the next call.
    [[gnu::always_inline]] AffineTransform computeTransform() const {
        // Local point p maps to: position + R * S * (p - anchor), with clockwise rotation. A
        // node that ignores its anchor for position (a layer) sits with its origin at position
        // but still turns and scales about its anchor: position + anchor + R * S * (p - anchor).
        const Point anchor = getAnchorPointInPoints();
        // A node that only moves keeps its turn: its sine and cosine are kept with it.
        if (_rotation != _sinCosRotation) [[unlikely]]
            updateSinCos();
        const float c = _cos, s = _sin;
        AffineTransform t{c * _scaleX, s * _scaleX, -s * _scaleY, c * _scaleY, 0, 0};
        if (_skewX != 0 || _skewY != 0) [[unlikely]]
            t = skewed(t);
        const Point offset = t.apply(anchor);
        const Point origin = _ignoreAnchor ? _position + anchor : _position;
        t.tx = origin.x - offset.x;
        t.ty = origin.y - offset.y;
        return t;
    }
    // Stores computeTransform() and clears the dirty mark.
    void updateTransform() const;
    void updateSinCos() const;
    // t after this node's skew.
    AffineTransform skewed(const AffineTransform& t) const;
    // Number of children with z < 0 after sorting (drawn before the node itself).
    size_t negativeChildCount() const;

    Point _position;
    Point _anchorPoint;
    Size _contentSize;
    float _scaleX = 1, _scaleY = 1;
    float _rotation = 0;
    float _skewX = 0, _skewY = 0;
    bool _ignoreAnchor = false;
    bool _visible = true;
    bool _running = false;
    bool _reorderDirty = false;
    mutable bool _transformDirty = true;
    uint8_t _opacity = 255;
    Color3B _color;
    int _zOrder = 0;
    unsigned _orderOfArrival = 0;
    int _tag = NODE_TAG_INVALID;
    mutable AffineTransform _transform;
    mutable float _sinCosRotation = 0, _cos = 1, _sin = -0.0f;  // of the last turn worked out
    Node* _parent = nullptr;
    Vector<Node*> _children;
    RefPtr<Ref> _userObject;
    void* _userData = nullptr;
    RefPtr<ActionManager> _actionManager;
    RefPtr<GridEffect> _grid;
};

}  // namespace engine
