#pragma once

namespace shell {

enum class Scene { start, training, record, setting };

}  // namespace shell
