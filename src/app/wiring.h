#pragma once

namespace shell {
class Runtime;
}

namespace app {

// The scene table and the screens that live for the whole run.
void wire(shell::Runtime& runtime);

}  // namespace app
