/*
 * Registers a single scene, start, whose callback creates a shell::StartControl in the runtime
 * passed to it.
 */
#include "app/wiring.h"

#include "shell/runtime.h"
#include "shell/start_control.h"

namespace app {

void wire(shell::Runtime& runtime) {
    using shell::Scene;
    runtime.set_scene(Scene::start, [](shell::Runtime& r) { r.create<shell::StartControl>(); });
}

}  // namespace app
