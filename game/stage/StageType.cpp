/*
 * Turns a single-bit stage type into its 1-based order, or 0.
 */
#include "game/stage/StageType.h"

int StageType::orderOf(int stageType) {
    int order = 1;
    for (int bit = Space; bit <= Ground; bit <<= 1, ++order) {
        if (stageType == bit) return order;
    }
    return 0;
}
