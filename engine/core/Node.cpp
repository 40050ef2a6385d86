/*
 * Implements the scene tree: transforms, child order, life cycle, drawing, and access to actions
 * and scheduled callbacks. Setters mark the cached transform dirty, and changes of z mark the
 * child list dirty until visit() sorts it. The running flag ties the parts together: onEnter sets
 * it and resumes the node's callbacks and actions, onExit pauses them and clears it, and anything
 * started in between runs is registered paused. Walks that call life-cycle methods use a retained
 * snapshot, since those callbacks may edit the tree.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/InsertionSort.h"
#include "engine/core/Director.h"

namespace engine {
namespace {

constexpr float DEG_TO_RAD = std::numbers::pi_v<float> / 180.0f;

// Global insertion counter: children with equal z draw in the order they were added.
unsigned g_orderOfArrival = 0;

// A retained copy of a node's children to walk while callbacks may change the real list. The
// copies' storage is kept between walks (one per depth of nesting), so walking allocates
// nothing once warm.
class ChildSnapshot {
  public:
    // Retaining each child keeps it alive until the walk ends, even if a callback removes it from
    // the tree. An empty family borrows no storage.
    explicit ChildSnapshot(const Vector<Node*>& children) {
        if (children.empty()) return;
        std::vector<std::vector<Node*>>& spare = spareLists();
        if (!spare.empty()) {
            _list = std::move(spare.back());
            spare.pop_back();
        } else {
            // Roomy from the start: the lists trade places between walks of different depths,
            // and a small one handed to a big family would grow during play.
            _list.reserve(MIN_CAPACITY);
        }
        _list.assign(children.begin(), children.end());
        for (Node* child : _list)
            child->retain();
    }
    // An empty list means nothing was borrowed. The storage goes back only after the releases,
    // because a release may destroy a node and start another walk; clear() keeps the capacity for
    // reuse.
    ~ChildSnapshot() {
        if (_list.empty()) return;
        for (Node* child : _list)
            child->release();
        _list.clear();
        spareLists().push_back(std::move(_list));
    }
    ChildSnapshot(const ChildSnapshot&) = delete;
    ChildSnapshot& operator=(const ChildSnapshot&) = delete;
    auto begin() const { return _list.begin(); }
    auto end() const { return _list.end(); }

  private:
    static constexpr size_t MIN_CAPACITY = 256;  // children

    // Never destroyed: nodes may still be released while statics are torn down.
    static std::vector<std::vector<Node*>>& spareLists() {
        static auto* lists = new std::vector<std::vector<Node*>>();
        return *lists;
    }
    std::vector<Node*> _list;
};

}  // namespace

Node* Node::create() {
    return createWith<Node>();
}

Node::Node() = default;

// Children may outlive this node if something else retains them, so their parent pointers are
// cleared. peekInstance() avoids creating a director during process exit.
Node::~Node() {
    for (Node* child : _children)
        child->setParent(nullptr);
    // A node dropped without cleanup() must not leave callbacks pointing at it.
    if (Director* director = Director::peekInstance()) {
        director->getScheduler()->unscheduleAllForTarget(this);
    }
}

// --- transform ---------------------------------------------------------------------------

void Node::setPosition(const Point& position) {
    _position = position;
    markTransformDirty();
}

void Node::setAnchorPoint(const Point& anchor) {
    _anchorPoint = anchor;
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    _contentSize = size;
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    _ignoreAnchor = ignore;
    markTransformDirty();
}

void Node::setScale(float scale) {
    _scaleX = _scaleY = scale;
    markTransformDirty();
}

void Node::setScaleX(float sx) {
    _scaleX = sx;
    markTransformDirty();
}

void Node::setScaleY(float sy) {
    _scaleY = sy;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    _rotation = degrees;
    markTransformDirty();
}

void Node::setSkewX(float degrees) {
    _skewX = degrees;
    markTransformDirty();
}

void Node::setSkewY(float degrees) {
    _skewY = degrees;
    markTransformDirty();
}

void Node::updateTransform() const {
    _transform = computeTransform();
    _transformDirty = false;
}

// The minus sign makes positive degrees turn clockwise with y pointing up: 90 gives cos 0 and sin
// -1. _sinCosRotation records the angle this pair belongs to.
void Node::updateSinCos() const {
    const float r = -_rotation * DEG_TO_RAD;
    _cos = std::cos(r);
    _sin = std::sin(r);
    _sinCosRotation = _rotation;
}

// Skew is applied in local space, ahead of t. A skewX of 45 degrees has tangent 1, moving a point
// at height 10 sideways by 10.
AffineTransform Node::skewed(const AffineTransform& t) const {
    const AffineTransform skew{
        1, std::tan(_skewY * DEG_TO_RAD), std::tan(_skewX * DEG_TO_RAD), 1, 0, 0};
    return skew.then(t);
}

// Applies the node's own transform first, then each ancestor's up to the root, so the cost grows
// with depth.
AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    for (const Node* p = _parent; p; p = p->_parent)
        t = t.then(p->nodeToParentTransform());
    return t;
}

Point Node::convertToNodeSpace(const Point& world) const {
    return worldToNodeTransform().apply(world);
}

Point Node::convertToWorldSpace(const Point& local) const {
    return nodeToWorldTransform().apply(local);
}

// The AR variants measure from the anchor point instead of the bottom-left corner. With the anchor
// at (50, 50), local point (60, 50) becomes (10, 0).
Point Node::convertToNodeSpaceAR(const Point& world) const {
    return convertToNodeSpace(world) - getAnchorPointInPoints();
}

Point Node::convertToWorldSpaceAR(const Point& local) const {
    return convertToWorldSpace(local + getAnchorPointInPoints());
}

// The result is in the parent's coordinates and covers this node's content size, not its children.
Rect Node::boundingBox() const {
    return nodeToParentTransform().applyToRect(Rect(0, 0, _contentSize.width, _contentSize.height));
}

// --- tree --------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    // The shorter overloads keep the child's own z and tag. They test for null themselves because
    // they read the child before the full overload can reject it.
    addChild(child, child ? child->_zOrder : 0, child ? child->_tag : NODE_TAG_INVALID);
}

void Node::addChild(Node* child, int zOrder) {
    addChild(child, zOrder, child ? child->_tag : NODE_TAG_INVALID);
}

// A null child or one that already has a parent is ignored; remove it from the old parent first.
// The parent is set before onEnter so the callback can use it. Under a parent that is not running,
// the child enters later with that parent.
void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child || child->_parent) return;  // a node has one parent
    child->_tag = tag;
    insertChild(child, zOrder);
    child->setParent(this);
    if (_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// After z values 0 and 5, adding another 5 needs no sort, while adding 3 marks the list dirty. The
// test must precede the push, while back() is still the previous last child.
void Node::insertChild(Node* child, int z) {
    // Arrival order only grows, so a child that does not go below the last one's z is already
    // in place: only the others need a sort.
    if (!_children.empty() && z < _children.back()->_zOrder) _reorderDirty = true;
    child->_zOrder = z;
    child->_orderOfArrival = ++g_orderOfArrival;
    _children.pushBack(child);
}

// Exit callbacks and cleanup run while the child still has its parent. With cleanup false, its
// actions and callbacks are kept, paused by onExit if it was running, and resume when it enters
// again.
void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->_parent != this) return;
    // Hold the child through its exit callbacks.
    child->retain();
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->setParent(nullptr);
    _children.eraseObject(child);
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    // Walk a copy: exit callbacks may touch the list.
    ChildSnapshot children(_children);
    // removeChild() checks the parent again, so a child already removed by an earlier callback is
    // skipped.
    for (Node* child : children)
        removeChild(child, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

// Searches direct children only; with duplicate tags the first in the current list order wins.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : _children) {
        if (child->_tag == tag) return child;
    }
    return nullptr;
}

// The fresh arrival number places the child after siblings of equal z, even when its z does not
// change.
void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->_parent != this) return;
    _reorderDirty = true;
    child->_orderOfArrival = ++g_orderOfArrival;
    child->_zOrder = zOrder;
}

// Without a parent the value is just stored, and addChild(child) uses it later.
void Node::setZOrder(int z) {
    if (_parent) {
        _parent->reorderChild(this, z);
    } else {
        _zOrder = z;
    }
}

// Ties in z fall back to arrival, so no two children compare equal. Insertion sort suits a list
// that is mostly in order already.
void Node::sortAllChildren() {
    if (!_reorderDirty) return;
    insertionSort(_children.raw().begin(), _children.raw().end(), [](Node* a, Node* b) {
        return a->_zOrder < b->_zOrder ||
               (a->_zOrder == b->_zOrder && a->_orderOfArrival < b->_orderOfArrival);
    });
    _reorderDirty = false;
}

// Counts a leading run, so the list must be sorted first, as visit() does.
size_t Node::negativeChildCount() const {
    size_t n = 0;
    while (n < _children.size() && _children[n]->_zOrder < 0)
        ++n;
    return n;
}

// --- life cycle --------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the walk: a child added by a callback is not in the snapshot, so addChild() must
    // see a running parent and enter it itself.
    _running = true;
    resumeSchedulerAndActions();
    // Copy: a child's onEnter may add or remove siblings.
    ChildSnapshot children(_children);
    for (Node* child : children)
        child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    ChildSnapshot children(_children);
    for (Node* child : children)
        child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    ChildSnapshot children(_children);
    for (Node* child : children)
        child->onExitTransitionDidStart();
}

void Node::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the children exit, so a child added by their callbacks is not entered.
    _running = false;
    ChildSnapshot children(_children);
    for (Node* child : children)
        child->onExit();
}

// Drops actions and callbacks for the whole subtree, where onExit merely pauses them.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    ChildSnapshot children(_children);
    for (Node* child : children)
        child->cleanup();
}

// --- drawing -----------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    // A hidden node hides its whole subtree, whatever the children's own flags say.
    if (!_visible) return;
    AffineTransform world = nodeToParentTransform().then(parentTransform);
    // Read once, so beforeDraw and afterDraw stay paired even if the grid's state changes while
    // the subtree draws.
    bool gridActive = _grid && _grid->isActive();
    if (gridActive) _grid->beforeDraw(renderer, this);
    sortAllChildren();
    // Children at z -1 are drawn behind this node's own content, those at 0 and above in front of
    // it.
    size_t negatives = negativeChildCount();
    for (size_t i = 0; i < negatives; ++i)
        _children[i]->visit(renderer, world);
    draw(renderer, world);
    for (size_t i = negatives; i < _children.size(); ++i)
        _children[i]->visit(renderer, world);
    if (gridActive) _grid->afterDraw(renderer, this);
}

void Node::draw(Renderer& renderer, const AffineTransform& transform) {
    (void)renderer;
    (void)transform;
}

// --- actions -----------------------------------------------------------------------------

ActionManager* Node::getActionManager() const {
    if (_actionManager) return _actionManager.get();
    return Director::getInstance()->getActionManager();
}

// Null returns the node to the director's shared manager. Actions already added stay in the
// manager that received them, so set this before running any.
void Node::setActionManager(ActionManager* manager) {
    _actionManager = manager;
}

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // On a node that is not running the action is added paused, and onEnter's resume starts it.
    getActionManager()->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() {
    getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    getActionManager()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return getActionManager()->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// --- scheduling --------------------------------------------------------------------------

Scheduler* Node::getScheduler() const {
    return Director::getInstance()->getScheduler();
}

void Node::scheduleUpdateWithPriority(int priority) {
    // The lambda holds a raw this; unscheduling in the destructor keeps it from being called on a
    // dead node.
    getScheduler()->scheduleUpdate(this, priority, !_running, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    getScheduler()->unscheduleUpdate(this);
}

void Node::schedule(SEL_SCHEDULE selector, float interval) {
    schedule(selector, interval, REPEAT_FOREVER, 0);
}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned repeat, float delay) {
    getScheduler()->schedule(selector, this, interval, repeat, delay, !_running);
}

void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) {
    // Zero repeats after the first call, so the callback runs once when the delay is over.
    schedule(selector, 0, 0, delay);
}

void Node::unschedule(SEL_SCHEDULE selector) {
    getScheduler()->unschedule(selector, this);
}

bool Node::isScheduled(SEL_SCHEDULE selector) const {
    return getScheduler()->isScheduled(selector, this);
}

// std::function objects cannot be compared, so the key is what identifies this callback to
// unschedule().
void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    getScheduler()->schedule(std::move(callback), this, interval, REPEAT_FOREVER, 0, !_running,
                             key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    getScheduler()->schedule(std::move(callback), this, 0, 0, delay, !_running, key);
}

void Node::unschedule(const std::string& key) {
    getScheduler()->unschedule(key, this);
}

void Node::unscheduleAllSelectors() {
    getScheduler()->unscheduleAllForTarget(this);
}

// Entries stay registered while paused, so resuming continues them; onExit and onEnter rely on
// this pair.
void Node::pauseSchedulerAndActions() {
    getScheduler()->pauseTarget(this);
    getActionManager()->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    getScheduler()->resumeTarget(this);
    getActionManager()->resumeTarget(this);
}

}  // namespace engine
