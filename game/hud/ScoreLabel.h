#pragma once

#include "engine/nodes/LabelAtlas.h"
#include "game/app/PlayerStatus.h"

// A number drawn from a digit strip: one row of twelve equal glyphs ". / 0 1 ... 9". Every
// number the game shows (coins, records, levels, prices) is one of these.
class ScoreLabel : public engine::LabelAtlas {
  public:
    // The format of update(): five digits, zero padded (longer numbers keep all their digits).
    static constexpr const char* DEFAULT_FORMAT = "%05d";

    // A label over the strip image (through the texture cache) showing "00000"; null when the
    // image is too narrow to hold twelve glyphs.
    static ScoreLabel* create(const char* image);
    bool init(const char* image);

    // Stores value and shows it printed with format (a printf format taking one int).
    void updateWithFormat(int value, const char* format);
    // updateWithFormat(value, "%05d").
    void update(int value);
    using engine::LabelAtlas::update;
    // Adds delta (nothing at all for 0), never going below 0, and shows the result padded.
    void add(int delta);
    // update(0).
    void reset() { update(0); }
    // The stored value.
    int value() const { return _value->value(); }
    // value + delta, raised to 0 when negative and held below overflow of the stored form.
    static int addClamped(int value, int delta);

  private:
    engine::RefPtr<CCScoreInt> _value;
};
