#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/RenderDevice.h"

namespace engine {

// Writes w*h RGBA8 pixels (rows top to bottom) to a PNG file; false (logged) on failure.
bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

// Reads the device's screen and writes it to a PNG file; false (logged) when the device cannot
// read pixels or the file cannot be written.
bool savePng(RenderDevice& device, const std::string& path);

}  // namespace engine
