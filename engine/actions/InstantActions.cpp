/*
 * Applies one change to a node, or makes one call, in update; the progress argument is ignored
 * because there is nothing in between. Actions that change the node do nothing without a target,
 * while those that call a function call it either way. clone builds a new action from the stored
 * settings by going through create again.
 */
#include "engine/actions/InstantActions.h"

#include "engine/actions/ActionHelpers.h"
#include "engine/core/Node.h"

namespace engine {

Show* Show::create() {
    return createVia<Show>([](Show*) { return true; });
}
void Show::update(float) {
    if (_target) _target->setVisible(true);
}
Show* Show::clone() const {
    return Show::create();
}
// A fixed opposite, not an undo: a node that was already visible before the Show is hidden by the
// reverse.
FiniteTimeAction* Show::reverse() const {
    return Hide::create();
}

Hide* Hide::create() {
    return createVia<Hide>([](Hide*) { return true; });
}
void Hide::update(float) {
    if (_target) _target->setVisible(false);
}
Hide* Hide::clone() const {
    return Hide::create();
}
FiniteTimeAction* Hide::reverse() const {
    return Show::create();
}

ToggleVisibility* ToggleVisibility::create() {
    return createVia<ToggleVisibility>([](ToggleVisibility*) { return true; });
}
void ToggleVisibility::update(float) {
    // The visibility is read when the action fires, so two toggles in a row cancel out.
    if (_target) _target->setVisible(!_target->isVisible());
}
ToggleVisibility* ToggleVisibility::clone() const {
    return ToggleVisibility::create();
}
ToggleVisibility* ToggleVisibility::reverse() const {
    return ToggleVisibility::create();
}

Place* Place::create(const Point& position) {
    return createVia<Place>([&](Place* a) { return a->initWithPosition(position); });
}
bool Place::initWithPosition(const Point& position) {
    _position = position;
    return true;
}
void Place::update(float) {
    if (_target) _target->setPosition(_position);
}
Place* Place::clone() const {
    return Place::create(_position);
}

CallFunc* CallFunc::create(std::function<void()> function) {
    return createVia<CallFunc>(
        [&](CallFunc* a) { return a->initWithFunction(std::move(function)); });
}
bool CallFunc::initWithFunction(std::function<void()> function) {
    // Calling an empty std::function throws, so it is refused here. The check comes before the
    // assignment, so a kept instance then still has its old function.
    if (!function) return false;
    _function = std::move(function);
    return true;
}
void CallFunc::update(float) {
    // A copy: the call may re-initialise or release this action.
    auto function = _function;
    // Nothing may touch a member after this call, as the action may be gone by then.
    function();
}
CallFunc* CallFunc::clone() const {
    return CallFunc::create(_function);
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    return createVia<CallFuncN>(
        [&](CallFuncN* a) { return a->initWithFunction(std::move(function)); });
}
bool CallFuncN::initWithFunction(std::function<void(Node*)> function) {
    if (!function) return false;
    _function = std::move(function);
    return true;
}
void CallFuncN::update(float) {
    auto function = _function;
    // There is no check for a target: the function is handed null when there is none.
    function(_target);
}
CallFuncN* CallFuncN::clone() const {
    return CallFuncN::create(_function);
}

CallFuncO* CallFuncO::create(std::function<void(Ref*)> function, Ref* object) {
    return createVia<CallFuncO>(
        [&](CallFuncO* a) { return a->initWithFunction(std::move(function), object); });
}
bool CallFuncO::initWithFunction(std::function<void(Ref*)> function, Ref* object) {
    if (!function) return false;
    _function = std::move(function);
    // Replacing the reference lets go of the object held before.
    _object = object;
    return true;
}
void CallFuncO::update(float) {
    auto function = _function;
    RefPtr<Ref> object = _object;  // alive through the call even if we are re-initialised
    function(object.get());
}
CallFuncO* CallFuncO::clone() const {
    return CallFuncO::create(_function, _object.get());
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return createVia<RemoveSelf>([&](RemoveSelf* a) { return a->initWithCleanup(cleanup); });
}
bool RemoveSelf::initWithCleanup(bool cleanup) {
    _cleanup = cleanup;
    return true;
}
void RemoveSelf::update(float) {
    if (!_target) return;
    // The parent may hold the last reference; keep the node alive until we are out of here.
    RefPtr<Node> keep(_target);
    // Called through keep rather than _target, since cleanup stops the node's actions, this one
    // perhaps among them. The node may be destroyed as keep goes out of scope.
    keep->removeFromParentAndCleanup(_cleanup);
}
RemoveSelf* RemoveSelf::clone() const {
    return RemoveSelf::create(_cleanup);
}

}  // namespace engine
