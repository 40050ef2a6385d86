/*
 * Builds the craft sprite from one rectangle of a texture.
 */
#include "game/player/Player.h"

Player* Player::createWithTexture(engine::Texture2D* texture, const engine::Rect& rect) {
    return engine::createVia<Player>([&](Player* p) { return p->initWithTexture(texture, rect); });
}
