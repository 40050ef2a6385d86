#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace desktop {

// Writes the state log: one JSON object per logged frame, keys in a fixed order. Buffered, and
// nothing is computed for frames that are not logged; a line waits in the buffer at most
// MAX_LINE_DELAY, so a reader following the file live sees it within a second.
class StateLog final {
  public:
    // Longest a written line stays in memory before it reaches the file.
    static constexpr double MAX_LINE_DELAY = 0.25;  // s

    ~StateLog();
    bool open(const std::string& path, int every);
    bool isOpen() const { return _file != nullptr; }
    // Whether this frame is logged (every K-th frame, counting from 0).
    bool wants(uint64_t frame) const { return _file && frame % static_cast<uint64_t>(_every) == 0; }
    // Writes one line for the frame from the game's current state and this frame's events.
    void write(uint64_t frame, double playSeconds);
    // Writes out buffered lines that have waited MAX_LINE_DELAY; call once a frame.
    void flushIfStale();
    // Writes out every buffered line now (before the runner sleeps).
    void flushBuffer();
    // Writes what is buffered and closes the file; false when any line could not be written.
    bool close();

  private:
    std::FILE* _file = nullptr;
    bool _failed = false;
    std::string _buffer;
    std::chrono::steady_clock::time_point _bufferedSince;  // when the oldest buffered line came
    int _every = 1;
};

}  // namespace desktop
