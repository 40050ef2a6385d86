/*
 * One mutex guards a single first-in, first-out queue, so posting, taking and clearing never
 * overlap.
 */
#include "game/bridge/ServicePanels.h"

#include <deque>
#include <mutex>

namespace bridge {

namespace {
std::mutex g_mutex;
std::deque<PanelRequest>& queue() {
    static std::deque<PanelRequest> requests;
    return requests;
}
}  // namespace

void postPanel(const PanelRequest& request) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // With 8 already waiting, a ninth request pushes out the oldest before it joins, so the queue
    // never passes the limit.
    if (queue().size() >= MAX_PENDING_PANELS) queue().pop_front();
    queue().push_back(request);
}

bool takePanel(PanelRequest& request) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (queue().empty()) return false;
    request = std::move(queue().front());
    queue().pop_front();
    return true;
}

void clearPanels() {
    std::lock_guard<std::mutex> lock(g_mutex);
    queue().clear();
}

}  // namespace bridge
