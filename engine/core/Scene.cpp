/*
 * Gives a scene the window's size and a central pivot for scaling and turning.
 */
#include "engine/core/Scene.h"

#include "engine/core/Director.h"

namespace engine {

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine
