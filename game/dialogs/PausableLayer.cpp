/*
 * Freezes or thaws a node tree in one recursive walk, parent before children; a null node ends it
 * at once.
 */
#include "game/dialogs/PausableLayer.h"

void PausableLayer::walk(engine::Node* node, bool pause) {
    if (!node) return;
    if (!_leaveRunning.contains(node)) {
        if (pause)
            node->pauseSchedulerAndActions();
        else
            node->resumeSchedulerAndActions();
    }
    // A listed node is spared alone: its children are still visited.
    for (engine::Node* child : node->getChildren())
        walk(child, pause);
}

void PausableLayer::pauseAllChildren(engine::Node* node) {
    walk(node, true);
    _leaveRunning.clear();
}

void PausableLayer::resumeAllChildren(engine::Node* node) {
    walk(node, false);
    _leaveRunning.clear();
}
