/*
 * Builds the tractor beam's collision shape: a stack of invisible bands that widen downwards and
 * switch on one after another as the beam extends. The gauge's percentage is the one shared state,
 * read by each band and by the bounding box on every query, so nothing has to be updated when the
 * beam moves in or out. Bands exist only after setUfoBeam has been called with the gauge.
 */
#include "game/player/UfoBeam.h"

namespace {

const char* const BEAM_IMAGE = "ufo_beam.png";
constexpr double BEAM_REACH = 0.85;            // share of the picture's height the bands cover
constexpr float NARROWEST_BAND_SHARE = 0.25f;  // top band's share of the picture's width
constexpr float BOX_WIDTH_SHARE = 0.5f;        // the bounding box keeps the middle half

}  // namespace

// --- BeamRect -----------------------------------------------------------------------------

BeamRect* BeamRect::create() {
    return engine::createWith<BeamRect>();
}

bool BeamRect::init() {
    return engine::Sprite::init();
}

void BeamRect::draw(engine::Renderer& renderer, const engine::AffineTransform& transform) {
    (void)renderer;
    (void)transform;
}

// A threshold of 30 counts at 30 percent and above, not at 29.9; without a gauge the band never
// counts.
bool BeamRect::isEnableForCollision() const {
    return _gauge && _threshold > 0 && _threshold <= _gauge->getPercentage();
}

// --- UfoBeamSprite ------------------------------------------------------------------------

UfoBeamSprite* UfoBeamSprite::create() {
    return engine::createWith<UfoBeamSprite>();
}

bool UfoBeamSprite::init() {
    return initWithFile(BEAM_IMAGE);
}

void UfoBeamSprite::setUfoBeam(UfoBeam* gauge) {
    _gauge = gauge;
    for (BeamRect* rect : _rects)
        removeChild(rect, true);
    _rects.clear();

    // With w = 200 and h = 400, each band is 34 high; the top one is 50 wide at y = 366, the last
    // 185 wide at y = 60, leaving the lowest 15 percent uncovered.
    const double w = getContentSize().width;
    const double h = getContentSize().height;
    const double reach = BEAM_REACH * h;
    const double margin = h - reach;
    const double bandHeight = reach / BAND_COUNT;
    const double narrowest = w * NARROWEST_BAND_SHARE;
    const double widthStep = (w - narrowest) / BAND_COUNT;
    for (int i = 0; i < BAND_COUNT; ++i) {
        BeamRect* rect = BeamRect::create();
        if (!rect) continue;
        rect->setUfoBeam(gauge);
        const double width = narrowest + i * widthStep;
        rect->setContentSize(
            engine::Size(static_cast<float>(width), static_cast<float>(bandHeight)));
        // Worked out in double so the bottom band's threshold is exactly 100.
        rect->setThreshold(static_cast<float>((i + 1) * 100.0 / BAND_COUNT));
        rect->setAnchorPoint(engine::Point(0, 0));
        rect->setPosition(static_cast<float>((w - width) * 0.5),
                          static_cast<float>(reach - bandHeight * (i + 1) + margin));
        addChild(rect);
        _rects.pushBack(rect);
    }
}

engine::Rect UfoBeamSprite::boundingBox() const {
    const engine::Rect box = engine::Sprite::boundingBox();
    const float bw = box.size.width;
    const float bh = box.size.height;
    // The box hangs from the top edge: 400 high at 40 percent gives a height of 160 starting 240
    // above the picture's bottom. Without a gauge the height is 0.
    const float percentage = _gauge ? _gauge->getPercentage() : 0.0f;
    const float extended = bh * percentage * 0.01f;
    return engine::Rect(box.origin.x + (bw - bw * BOX_WIDTH_SHARE) * 0.5f,
                        box.origin.y + bh - extended, bw * BOX_WIDTH_SHARE, extended);
}

// --- UfoBeam ------------------------------------------------------------------------------

UfoBeam* UfoBeam::create() {
    return engine::createWith<UfoBeam>();
}

bool UfoBeam::init() {
    // This sprite is only the bar picture; it gets no bands and no reference back to the gauge.
    UfoBeamSprite* sprite = UfoBeamSprite::create();
    if (!sprite) return false;
    return LifeGauge::init(sprite, PROGRESS_DIRECTION_TOP_TO_BOTTOM, MAX_EXTENSION, 0);
}
