#pragma once

// The stages of a descent as single bits, in play order, so that a set of stages fits in one
// int mask (the enemy rosters use such masks).
struct StageType final {
    static constexpr int Space = 1;
    static constexpr int Aurora = 2;
    static constexpr int Laputa = 4;
    static constexpr int Cloud = 8;
    static constexpr int Sky = 16;
    static constexpr int Ground = 32;
    // Number of stages in a descent.
    static constexpr int COUNT = 6;

    // The 1-based play order of a single stage value (Space 1 .. Ground 6); 0 for anything
    // that is not exactly one stage.
    static int orderOf(int stageType);
};
