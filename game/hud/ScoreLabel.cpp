#include "game/hud/ScoreLabel.h"

#include <climits>
#include <cstdio>
#include <string>

#include "engine/nodes/TextureCache.h"

namespace {
// Glyphs in a strip: "." "/" then the ten digits.
constexpr int GLYPH_COUNT = 12;
constexpr char FIRST_GLYPH = '.';
}  // namespace

ScoreLabel* ScoreLabel::create(const char* image) {
    return engine::createWith<ScoreLabel>(image);
}

bool ScoreLabel::init(const char* image) {
    if (!image) return false;
    engine::Texture2D* texture = engine::TextureCache::shared().addImage(image);
    if (!texture) return false;
    const int glyphWidth = texture->getPixelsWide() / GLYPH_COUNT;
    const int glyphHeight = texture->getPixelsHigh();
    _value = CCScoreInt::create(0);
    if (!_value || !initWithString("", texture, glyphWidth, glyphHeight, FIRST_GLYPH)) return false;
    update(0);
    return true;
}

void ScoreLabel::updateWithFormat(int value, const char* format) {
    if (!format) format = DEFAULT_FORMAT;
    _value->setValue(value);
    char text[32];
    const int length = std::snprintf(text, sizeof text, format, value);
    if (length < 0) {
        setString("");
    } else if (static_cast<size_t>(length) < sizeof text) {
        setString(std::string(text, static_cast<size_t>(length)));
    } else {
        // A caller's format with text around the number may not fit the short buffer.
        std::string longer(static_cast<size_t>(length) + 1, '\0');
        std::snprintf(longer.data(), longer.size(), format, value);
        longer.resize(static_cast<size_t>(length));
        setString(longer);
    }
}

void ScoreLabel::update(int value) {
    updateWithFormat(value, DEFAULT_FORMAT);
}

void ScoreLabel::add(int delta) {
    if (delta == 0) return;
    update(addClamped(_value->value(), delta));
}

int ScoreLabel::addClamped(int value, int delta) {
    // Summed wide so a huge delta saturates instead of wrapping round to a negative score.
    long long sum = static_cast<long long>(value) + delta;
    if (sum < 0) sum = 0;
    if (sum > INT_MAX - CCScoreInt::BIAS) sum = INT_MAX - CCScoreInt::BIAS;
    return static_cast<int>(sum);
}
