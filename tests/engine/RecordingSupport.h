#pragma once

// Helpers for tests that draw onto the recording device.
#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/core/Node.h"
#include "engine/nodes/Texture2D.h"
#include "engine/render/RecordingDevice.h"
#include "engine/render/Renderer.h"

namespace test_support {

// Draws node as a scene root would and returns the recorded calls of that frame.
inline const std::vector<engine::RecordingDevice::DrawCommand>& renderOnto(
    engine::RecordingDevice& device, engine::Node* node) {
    device.beginFrame();
    engine::Renderer renderer(&device);
    node->visit(renderer, engine::AffineTransform::identity());
    renderer.flush();
    return device.commands();
}

// A plain white w x h texture (autoreleased).
inline engine::Texture2D* whiteTexture(int w, int h) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4), 255);
    return engine::Texture2D::createWithPixels(w, h, rgba.data());
}

}  // namespace test_support
