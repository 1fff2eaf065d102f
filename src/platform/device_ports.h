#pragma once

#include <memory>

#include "platform/platform.h"

namespace platform {

// The ports a device answers itself (the click, links, the system, the log); a DeviceSession
// provides the rest.
struct DevicePorts {
    std::unique_ptr<Sound> sound;
    std::unique_ptr<Links> links;
    std::unique_ptr<System> system;
    std::unique_ptr<DebugLog> log;
};

}  // namespace platform
