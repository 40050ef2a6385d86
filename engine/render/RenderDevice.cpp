#include "engine/render/RenderDevice.h"

namespace engine {
namespace {

DeviceDestroyedHook g_destroyedHook = nullptr;

}  // namespace

void setDeviceDestroyedHook(DeviceDestroyedHook hook) {
    g_destroyedHook = hook;
}

RenderDevice::~RenderDevice() {
    if (g_destroyedHook) g_destroyedHook(this);
}

}  // namespace engine
