// Every screen of the app, one case each: reached from the start menu by pressing its buttons, as a
// user does, on a record of 10,000 training days, then run frame after frame by the frame loop and
// drawn each frame by the software renderer with the ad banner, as the window draws a frame that
// changed. The counters give the screen's opening: the slowest frame from the press that leads
// there, on the case's first visit, and the app's part of it. Prints the slowest screen's time per
// frame last.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "loop/frame_loop.h"
#include "platform/headless/headless_platform.h"
#include "platform/sdl/ad_banner.h"
#include "platform/sdl/renderer.h"
#include "save/save_file.h"
#include "save/save_session.h"
#include "screen_routes.h"
#include "shell/runtime.h"
#include "software_target.h"

namespace {

namespace fs = std::filesystem;
using screens::newest_screen;
using screens::screen_cases;
using screens::ScreenCase;

constexpr int logged_days = 10'000;
constexpr double today = 20'809.375;  // 2026-12-22T09:00, in days since 1970
// A press waits this long, so that the screen it opened takes the next one.
constexpr int frames_after_tap = 16;
// Frames timed before the screen is reached afresh: well short of the shortest rest (60 s), so
// every timed frame shows the screen the case is named after.
constexpr int frames_per_visit = 900;

// One folder per process: two runs at once (two checkouts, a test and a benchmark) never share it.
fs::path bench_dir() {
    static const fs::path dir =
        fs::temp_directory_path() / ("bw_screens_bench_" + std::to_string(::getpid()));
    return dir;
}

// d/m/yyyy, as the app logs a day.
std::string log_date(int days_ago) {
    using namespace std::chrono;
    const year_month_day d{sys_days{days{static_cast<int>(today)}} - days{days_ago}};
    return std::to_string(static_cast<unsigned>(d.day())) + "/" +
           std::to_string(static_cast<unsigned>(d.month())) + "/" +
           std::to_string(static_cast<int>(d.year()));
}

// A record of daily workouts up to yesterday, at the given plan code; written once per code and
// run.
fs::path record(double progress) {
    static std::set<double> written;
    const fs::path path =
        bench_dir() / ("record_" + std::to_string(static_cast<int>(progress))) / "savedata.ini";
    if (!written.insert(progress).second) {
        return path;
    }
    fs::create_directories(path.parent_path());
    save::SaveFile file(path);
    file.remove();
    save::SaveSession s(file);
    double total = 0;
    for (int i = 0; i < logged_days; ++i) {
        const int reps = 20 + i % 40;
        s.write_log(i, log_date(logged_days - i), reps);
        total += reps;
    }
    s.write(save::keys::firsttime, 0);
    s.write(save::keys::progress, progress);
    s.write(save::keys::total, total);
    s.write(save::keys::day, logged_days);
    s.write(save::keys::nextworkout, today - 0.5);
    return path;
}

double milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// What the window draws a frame with, and the frame drawn: the display list, then the ad banner.
class Drawing {
public:
    Drawing() : renderer_(target_.renderer(), BW_ASSET_DIR) {}
    void draw(const platform::DisplayList& frame, bool banner) {
        renderer_.draw(frame);
        if (banner) {
            platform::sdl::draw_ad_banner(renderer_);
        }
        SDL_RenderPresent(target_.renderer());
    }

private:
    bench::SoftwareTarget target_;
    platform::sdl::Renderer renderer_;
};

// One run of the app on a fresh copy of the record, with the case's buttons pressed on the way and
// each frame that changed drawn, as the window goes there.
class Visit {
public:
    Visit(const ScreenCase& c, Drawing& drawing)
        : dir_(bench_dir() / "run"),
          headless_({today, false, 1, {}, {}, "en"}),
          loop_(prepare(c), headless_.platform()),
          drawing_(drawing) {
        if (!c.taps.empty()) {
            go_on(frames_after_tap);
            for (std::size_t i = 0; i + 1 < c.taps.size(); ++i) {
                tap(c.taps[i]);
                go_on(frames_after_tap);
            }
            tap(c.taps.back());
        }
        // The screen opens in the frames after the last press (a scene a frame later), or after
        // the launch; the slowest of them is its opening.
        for (int i = 0; i < frames_after_tap; ++i) {
            using clock = std::chrono::steady_clock;
            const auto start = clock::now();
            const bool changed = loop_.step();
            const auto ran = clock::now();
            if (changed) {
                drawing_.draw(loop_.last_frame(), headless_.state().banner);
            }
            const auto drawn = clock::now();
            headless_.advance_frame();
            if (const double ms = milliseconds(drawn - start); ms > opening_.ms) {
                opening_ = {ms, milliseconds(ran - start)};
            }
        }
    }

    // One frame, drawn whether or not it changed.
    void frame() {
        loop_.step();
        headless_.advance_frame();
        drawing_.draw(loop_.last_frame(), headless_.state().banner);
    }
    const platform::DisplayList& last_frame() const { return loop_.last_frame(); }
    std::string screen() { return newest_screen(loop_.runtime()); }
    struct Opening {
        double ms = 0;      // the slowest frame after the last press, run and drawn
        double run_ms = 0;  // of which the app's own part
    };
    const Opening& opening() const { return opening_; }

private:
    const fs::path& prepare(const ScreenCase& c) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::copy_file(record(c.progress), dir_ / "savedata.ini");
        return dir_;
    }
    void go_on(int frames) {
        for (int i = 0; i < frames; ++i) {
            if (loop_.step()) {
                drawing_.draw(loop_.last_frame(), headless_.state().banner);
            }
            headless_.advance_frame();
        }
    }
    void tap(const std::string& name) {
        for (const auto& live : loop_.runtime().live_buttons()) {
            if (live.button.name == name) {
                loop_.press(live.button.area.centre());
                return;
            }
        }
        throw std::runtime_error("no button \"" + name + "\" on " + screen());
    }

    fs::path dir_;
    platform::headless::HeadlessPlatform headless_;
    loop::FrameLoop loop_;
    Drawing& drawing_;
    Opening opening_;
};

void screen_frame(benchmark::State& state, const ScreenCase& c) {
    Drawing drawing;
    std::unique_ptr<Visit> visit;
    std::optional<Visit::Opening> opening;
    int left = 0;
    for (auto _ : state) {
        if (left == 0) {
            state.PauseTiming();
            try {
                if (visit && visit->screen() != c.expected) {
                    throw std::runtime_error("left for " + visit->screen());
                }
                // The old run goes first: the new one starts on the same folder.
                visit.reset();
                visit = std::make_unique<Visit>(c, drawing);
                if (visit->screen() != c.expected) {
                    throw std::runtime_error("reached " + visit->screen());
                }
            } catch (const std::exception& e) {
                state.SkipWithError(e.what());
                break;
            }
            // Only the first visit opens the screen with nothing of it made yet.
            if (!opening) {
                opening = visit->opening();
            }
            left = frames_per_visit;
            state.ResumeTiming();
        }
        visit->frame();
        --left;
    }
    if (visit) {
        state.counters["items"] = static_cast<double>(visit->last_frame().items().size());
        state.counters["open_ms"] = opening->ms;
        state.counters["open_run_ms"] = opening->run_ms;
    }
}

// The mean time per frame of each screen: the library's mean over the repetitions when it gives
// one (the only figure with --benchmark_report_aggregates_only), else the runs' own average.
class Collector : public benchmark::ConsoleReporter {
public:
    // Colours only for a terminal, as the library's own reporter does by default.
    Collector() : ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            const std::string& name = r.run_name.function_name;
            const double ms =
                r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e3;
            if (r.error_occurred) {
                failed.insert(name);
            } else if (r.run_type == Run::RT_Iteration) {
                Times& t = times[name];
                t.sum += ms;
                ++t.runs;
            } else if (r.aggregate_name == "mean") {
                times[name].mean = ms;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    struct Times {
        double sum = 0;
        int runs = 0;
        double mean = -1;
        double ms() const { return mean >= 0 ? mean : sum / runs; }
    };
    std::map<std::string, Times> times;
    std::set<std::string> failed;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::vector<ScreenCase> cases = screen_cases();
    for (const ScreenCase& c : cases) {
        benchmark::RegisterBenchmark(c.name.c_str(), screen_frame, c)
            ->Unit(benchmark::kMicrosecond);
    }
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    std::string worst;
    double worst_ms = -1;
    for (const auto& [name, t] : collector.times) {
        const double mean = t.ms();
        if (mean > worst_ms) {
            worst = name;
            worst_ms = mean;
        }
    }
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(bench_dir(), ec);
    for (const std::string& name : collector.failed) {
        std::cout << "not measured: " << name << '\n';
    }
    if (worst.empty()) {
        std::cout << "worst screen: none measured\n";
        return 1;
    }
    std::cout << "worst screen: " << worst << ' ' << worst_ms << " ms\n";
    return collector.failed.empty() ? 0 : 1;
}
