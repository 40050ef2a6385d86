#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Action;
class Node;

// Runs actions on nodes. The director owns a shared one driven by its scheduler; a node may be
// given its own and step it by hand. Subclasses may override update() (for a time scale).
class ActionManager : public Ref {
  public:
    static ActionManager* create();
    bool init() { return true; }
    ~ActionManager() override;

    // Room for n actions at once (stopped ones keep their place until the step ends), so that
    // adding up to n grows nothing.
    void reserve(size_t n) { _entries.reserve(n); }
    // Starts action on target (retaining both); paused actions wait for resumeTarget().
    void addAction(Action* action, Node* target, bool paused);
    // Stops and removes one action.
    void removeAction(Action* action);
    // Stops and removes the first action of target with tag.
    void removeActionByTag(int tag, Node* target);
    // Stops and removes every action of target with tag.
    void removeAllActionsByTag(int tag, Node* target);
    // Stops and removes every action of target.
    void removeAllActionsFromTarget(Node* target);
    // Stops and removes everything.
    void removeAllActions();

    // The first running action of target with tag, or null.
    Action* getActionByTag(int tag, const Node* target) const;
    // Number of actions target has (running or paused).
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    // Number of actions target has with tag.
    size_t getNumberOfRunningActionsByTag(const Node* target, int tag) const;
    // Number of actions in this manager.
    size_t getNumberOfRunningActions() const;
    // Whether any action would be stepped next frame (one not paused).
    bool hasUnpausedActions() const;

    // Freezes the actions target has now; actions added afterwards still run.
    void pauseTarget(Node* target);
    // Thaws every action of target.
    void resumeTarget(Node* target);

    // Steps every unpaused action by dt (s); finished ones are stopped and removed.
    virtual void update(float dt);

  protected:
    struct Entry {
        Action* action;  // retained; null once removed
        Node* target;    // retained
        bool paused;
    };
    void removeAt(size_t index);
    void compact();

    std::vector<Entry> _entries;
    int _updating = 0;
    bool _dirty = false;
};

}  // namespace engine
