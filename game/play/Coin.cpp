/*
 * Makes coins and hands them out from a pool, each with an optional sequence that moves the coin
 * and then calls back. setFlight() comes before the pool is filled, because initObject() builds
 * the sequence when a coin is made, while get() only resets the coin's state.
 */
#include "game/play/Coin.h"

#include <utility>

#include "engine/actions/InstantActions.h"
#include "engine/base/Log.h"

GameSceneCoin* GameSceneCoin::createWithTexture(engine::Texture2D* texture,
                                                const engine::Rect& rect) {
    return engine::createVia<GameSceneCoin>(
        [&](GameSceneCoin* coin) { return coin->initWithTexture(texture, rect); });
}

// moveTo must be the move inside sequence: the reference to the sequence is what keeps this raw
// pointer valid.
void GameSceneCoin::setMoveAction(engine::Sequence* sequence, engine::MoveTo* moveTo) {
    _moveSequence = sequence;
    _moveTo = moveTo;
}

void GameSceneCoin::initMoveAction(float duration, const engine::Point& point) {
    if (_moveSequence && _moveTo) _moveTo->initWithDuration(duration, point);
}

void GameSceneCoin::resetForReuse() {
    _touched = false;
    _inFollowList = false;
    // A super coin's sparkle must not ride along into the next pick-up.
    setUserObject(nullptr);
    setVisible(true);
    setOpacity(255);
    setScale(1.0f);
    setRotation(0.0f);
    _velocity = engine::Point();
}

GameSceneCoinPool* GameSceneCoinPool::create(engine::Texture2D* texture, const engine::Rect& rect) {
    return engine::createWith<GameSceneCoinPool>(texture, rect);
}

bool GameSceneCoinPool::init(engine::Texture2D* texture, const engine::Rect& rect) {
    // Only logged: the base init still runs and decides the result.
    if (!texture) ENGINE_LOG_ERROR("coin pool: no texture");
    return TexturePool<GameSceneCoin>::init(texture, rect);
}

void GameSceneCoinPool::setFlight(float seconds, std::function<void(engine::Node*)> landed) {
    _flightTime = seconds;
    _landed = std::move(landed);
}

void GameSceneCoinPool::prepareFlight(GameSceneCoin* coin) const {
    // A coin that already has a flight keeps its first time and callback, even after a later
    // setFlight().
    if (!coin || coin->getMoveSequence() || !_landed) return;
    // Aimed again at every flight; only its length stays.
    auto* move = engine::MoveTo::create(_flightTime, engine::Point());
    // CallFuncN: the sequence must not keep its own coin alive.
    auto* done = engine::CallFuncN::create(_landed);
    coin->setMoveAction(engine::Sequence::create(move, done), move);
}

bool GameSceneCoinPool::initObject(GameSceneCoin* coin) {
    if (!TexturePool<GameSceneCoin>::initObject(coin)) return false;
    prepareFlight(coin);
    return true;
}

engine::Ref* GameSceneCoinPool::get() {
    auto* coin = static_cast<GameSceneCoin*>(TypedPool<GameSceneCoin>::get());
    // Reset on the way out, so a coin may lie in the pool in whatever state its last use left it.
    if (coin) coin->resetForReuse();
    return coin;
}
