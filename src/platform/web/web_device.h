#pragma once

#include "device/device_ports.h"

namespace platform::web {

// The browser's own ports, through the page script: the click through Web Audio, links in a new
// tab, the screen kept awake, the console and the notifications.
DevicePorts web_device();

}  // namespace platform::web
