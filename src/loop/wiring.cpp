#include "loop/wiring.h"

#include "agents/ad_control.h"
#include "menu/start_control.h"
#include "records/record_control.h"
#include "records/setting_control.h"
#include "shell/runtime.h"
#include "workout/training_control.h"

namespace loop {

void wire(shell::Runtime& runtime) {
    using shell::Scene;
    runtime.set_scene(Scene::start, [](shell::Runtime& r) { r.create<menu::StartControl>(); });
    runtime.set_scene(Scene::training,
                      [](shell::Runtime& r) { r.create<workout::TrainingControl>(); });
    runtime.set_scene(Scene::record, [](shell::Runtime& r) { r.create<records::RecordControl>(); });
    runtime.set_scene(Scene::setting,
                      [](shell::Runtime& r) { r.create<records::SettingControl>(); });
    // Once per run, so that a run shows one banner and at most one interstitial.
    runtime.create_persistent<agents::AdControl>();
}

}  // namespace loop
