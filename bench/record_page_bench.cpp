// Record page 2 (twenty reads of the day log a frame) run by the runtime and drawn by the software
// renderer, on a file of 10 logged days and on one of 10,000: the log is read from the in-memory
// copy, so the long file should cost no more a frame. Prints the ratio of the two.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include "platform/headless/headless_platform.h"
#include "platform/sdl/renderer.h"
#include "records/record_control.h"
#include "save/save_file.h"
#include "save/save_session.h"
#include "shell/runtime.h"
#include "software_target.h"

namespace {

namespace fs = std::filesystem;

fs::path fixture(int days) {
    const fs::path dir = fs::temp_directory_path() / ("bw_record_bench_" + std::to_string(days));
    fs::create_directories(dir);
    const fs::path path = dir / "savedata.ini";
    save::SaveFile file(path);
    file.remove();
    {
        save::SaveSession s(file);
        s.write(save::keys::firsttime, 0);
        s.write(save::keys::progress, 532);
        s.write(save::keys::total, 31.0 * days);
        s.write(save::keys::day, days);
        for (int i = 0; i < days; ++i) {
            s.write_log(i, "28/12/2026", 31);
        }
    }
    return path;
}

void record_page_2(benchmark::State& state) {
    const auto days = static_cast<int>(state.range(0));
    save::SaveFile save(fixture(days));
    platform::headless::HeadlessPlatform headless({});
    shell::Runtime runtime(save, headless.platform());
    runtime.globals().daysfollowed = days;
    runtime.create<records::RecordControl>(2);
    bench::SoftwareTarget target;
    platform::sdl::Renderer renderer(target.renderer(), BW_ASSET_DIR);
    runtime.frame();
    renderer.draw(runtime.last_frame());
    for (auto _ : state) {
        runtime.frame();
        renderer.draw(runtime.last_frame());
        SDL_RenderPresent(target.renderer());
    }
    state.counters["items"] = static_cast<double>(runtime.last_frame().items().size());
}
BENCHMARK(record_page_2)->Arg(10)->Arg(10'000)->Unit(benchmark::kMicrosecond);

// Keeps the time of each run so the two sizes can be compared at the end.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            times[r.benchmark_name()] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    const auto small = collector.times.find("record_page_2/10");
    const auto large = collector.times.find("record_page_2/10000");
    if (small != collector.times.end() && large != collector.times.end() && small->second > 0) {
        std::cout << "10,000 days over 10 days: " << large->second / small->second << '\n';
    }
    benchmark::Shutdown();
    return 0;
}
