#include "game/player/LifeGauge.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Ref.h"

LifeGauge* LifeGauge::create(engine::Sprite* sprite, ProgressDirection direction, float maxLife,
                             float life) {
    return engine::createWith<LifeGauge>(sprite, direction, maxLife, life);
}

bool LifeGauge::init(engine::Sprite* sprite, ProgressDirection direction, float maxLife,
                     float life) {
    if (!initWithSprite(sprite)) return false;
    // Made with the gauge (each run sets its values again), so no change in play makes one.
    _progress.prepare([] { return engine::ProgressFromTo::create(0, 0, 0); });
    setType(engine::ProgressTimerType::BAR);
    setDirection(direction);
    _duration = DEFAULT_DURATION;
    _maxLife = maxLife;
    _life = 0;
    setLife(life, false);
    return true;
}

void LifeGauge::addLife(float delta, bool animated) {
    const float old = _life;
    _life = std::clamp(old + delta, 0.0f, _maxLife);
    // A gauge without room reads as empty rather than dividing by zero.
    const float p = _maxLife > 0 ? calcPercentage(_maxLife, _life) : 0.0f;
    if (animated) {
        // A zero change over an unchanged bar would only queue a no-op action every frame.
        if (delta != 0 || getPercentage() != p) {
            const float seconds =
                _maxLife > 0 ? (std::fabs(delta) / _maxLife * 100.0f) / 100.0f * _duration : 0;
            runProgress(seconds, getPercentage(), p);
        }
    } else {
        setPercentage(p);
    }
    for (LifeAddDelegate* listener : _listeners)
        listener->onLifeAdd(this, old, _life);
}

void LifeGauge::runProgress(float seconds, float from, float to) {
    // A kept progress action is reused once the action manager has let it go, so a bar that
    // changes every frame allocates nothing; while one still runs, another starts beside it,
    // as it always has.
    engine::ProgressFromTo* progress = _progress.get(
        [&] { return engine::ProgressFromTo::create(seconds, from, to); },
        [&](engine::ProgressFromTo* kept) { kept->initWithDuration(seconds, from, to); });
    if (progress) runAction(progress);
}

void LifeGauge::setMaxLife(float maxLife) {
    _maxLife = maxLife;
    setLife(_life, false);
}

void LifeGauge::setDirection(ProgressDirection direction) {
    switch (direction) {
        case PROGRESS_DIRECTION_BOTTOM_TO_TOP:
            setMidpoint({0, 0});
            setBarChangeRate({0, 1});
            break;
        case PROGRESS_DIRECTION_TOP_TO_BOTTOM:
            setMidpoint({0, 1});
            setBarChangeRate({0, 1});
            break;
        case PROGRESS_DIRECTION_LEFT_TO_RIGHT:
            setMidpoint({0, 0});
            setBarChangeRate({1, 0});
            break;
        case PROGRESS_DIRECTION_LEFT_TO_RIGHT_FROM_TOP:
            setMidpoint({0, 1});
            setBarChangeRate({1, 0});
            break;
        default:
            return;
    }
    _direction = direction;
}

void LifeGauge::addLifeAddDelegate(LifeAddDelegate* delegate) {
    if (delegate) _listeners.push_back(delegate);
}

void LifeGauge::setPercentage(float p) {
    engine::ProgressTimer::setPercentage(p);
    _life = calcValue(_maxLife, p);
    setLife(_life, true);
}
