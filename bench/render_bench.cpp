// One whole frame of the start menu drawn by the software renderer at 640 x 960: with every text
// texture already made (the steady state of the window), with the text cache emptied before each
// frame, and from a new renderer that still has to open fonts and load the artwork.

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "device/letterbox.h"
#include "menu/start_control.h"
#include "platform/headless/headless_platform.h"
#include "platform/sdl/renderer.h"
#include "ports/display_list.h"
#include "save/save_file.h"
#include "shell/runtime.h"
#include "software_target.h"

namespace {

namespace fs = std::filesystem;
using platform::sdl::Renderer;

// The display list of the start menu's first frame, from the real start screen.
platform::DisplayList start_menu_frame() {
    const fs::path dir = fs::temp_directory_path() / "bw_render_bench";
    fs::create_directories(dir);
    save::SaveFile save(dir / "savedata.ini");
    platform::headless::HeadlessPlatform headless({});
    shell::Runtime runtime(save, headless.platform());
    runtime.set_scene(shell::Scene::start,
                      [](shell::Runtime& r) { r.create<menu::StartControl>(); });
    runtime.launch();
    runtime.frame();
    return runtime.last_frame();
}

void start_menu_warm(benchmark::State& state) {
    const platform::DisplayList frame = start_menu_frame();
    bench::SoftwareTarget target;
    Renderer renderer(target.renderer(), BW_ASSET_DIR);
    renderer.draw(frame);
    for (auto _ : state) {
        renderer.draw(frame);
        SDL_RenderPresent(target.renderer());
    }
    state.counters["items"] = static_cast<double>(frame.items().size());
}
BENCHMARK(start_menu_warm)->Unit(benchmark::kMicrosecond);

void start_menu_cold_text(benchmark::State& state) {
    const platform::DisplayList frame = start_menu_frame();
    bench::SoftwareTarget target;
    Renderer renderer(target.renderer(), BW_ASSET_DIR);
    renderer.draw(frame);
    for (auto _ : state) {
        state.PauseTiming();
        renderer.clear_text_cache();
        state.ResumeTiming();
        renderer.draw(frame);
        SDL_RenderPresent(target.renderer());
    }
}
BENCHMARK(start_menu_cold_text)->Unit(benchmark::kMicrosecond);

void start_menu_new_renderer(benchmark::State& state) {
    const platform::DisplayList frame = start_menu_frame();
    bench::SoftwareTarget target;
    for (auto _ : state) {
        Renderer renderer(target.renderer(), BW_ASSET_DIR);
        renderer.draw(frame);
        SDL_RenderPresent(target.renderer());
    }
}
BENCHMARK(start_menu_new_renderer)->Unit(benchmark::kMillisecond);

}  // namespace
