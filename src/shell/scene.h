#pragma once

#include <string_view>

namespace shell {

enum class Scene { start, training, record, setting };

constexpr std::string_view scene_name(Scene scene) {
    switch (scene) {
        case Scene::start: return "start";
        case Scene::training: return "training";
        case Scene::record: return "record";
        case Scene::setting: return "setting";
    }
    return "start";
}

}  // namespace shell
