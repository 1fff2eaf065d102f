#pragma once

namespace shell {
class Runtime;
}

namespace loop {

// The scene table and the screens that live for the whole run.
void wire(shell::Runtime& runtime);

}  // namespace loop
