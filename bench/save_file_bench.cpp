// The record pages' access pattern: open, 20 reads, close, every frame, on a file of 10,000 logged
// days; from the in-memory cache, beside reading and parsing the file from disk each time. And the
// store that a finished set makes on the same file.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "save/ini_document.h"
#include "save/save_file.h"

namespace {

namespace fs = std::filesystem;
constexpr int logged_days = 10'000;

const fs::path& fixture() {
    static const fs::path path = [] {
        const fs::path p = fs::temp_directory_path() / "bw-bench-savedata.ini";
        save::SaveFile file(p);
        file.remove();
        file.open();
        file.write_number("save1", "Firsttime", 0);
        file.write_number("save1", "Progress", 532);
        file.write_number("save1", "Total", 250'000);
        file.write_number("save1", "Day", logged_days);
        file.write_number("save1", "Nextworkout", 20445.39513888);
        for (int i = 0; i < logged_days; ++i) {
            file.write_text("Date", std::to_string(i), "22/12/2026");
        }
        for (int i = 0; i < logged_days; ++i) {
            file.write_number("Dailytotal", std::to_string(i), 31);
        }
        file.close();
        return p;
    }();
    return path;
}

// The keys of record page 2 for the newest days.
template <class Read>
void page_reads(Read&& read) {
    for (int i = logged_days - 6; i > logged_days - 16; --i) {
        const std::string key = std::to_string(i);
        read(key);
    }
}

void BM_RecordPageFromCache(benchmark::State& state) {
    save::SaveFile file(fixture());
    file.open();
    file.close();
    for (auto _ : state) {
        file.open();
        page_reads([&](const std::string& key) {
            benchmark::DoNotOptimize(file.read_text("Date", key, "None"));
            benchmark::DoNotOptimize(file.read_number("Dailytotal", key, 0));
        });
        file.close();
    }
}
BENCHMARK(BM_RecordPageFromCache);

void BM_RecordPageFromDisk(benchmark::State& state) {
    for (auto _ : state) {
        std::ifstream in(fixture(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        const auto doc = save::IniDocument::parse(text);
        page_reads([&](const std::string& key) {
            benchmark::DoNotOptimize(doc.get("Date", key));
            benchmark::DoNotOptimize(doc.get("Dailytotal", key));
        });
    }
}
BENCHMARK(BM_RecordPageFromDisk)->Unit(benchmark::kMicrosecond);

// What a finished set costs the frame it happens in: the durable store of the whole file (a unique
// temporary file, fsync, rename, fsync of the folder) on the fixture's 10,000 logged days.
void BM_StoreAfterASet(benchmark::State& state) {
    save::SaveFile file(fixture());
    double total = 250'000;
    for (auto _ : state) {
        file.open();
        file.write_number("save1", "Total", ++total);
        if (!file.close()) {
            state.SkipWithError("the store failed");
            break;
        }
    }
}
BENCHMARK(BM_StoreAfterASet)->Unit(benchmark::kMillisecond);

// Prints as usual and keeps the seconds per iteration of each benchmark for the ratio line.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // With repetitions, the mean stands for the benchmark.
            const bool counts = run.run_type == Run::RT_Iteration || run.aggregate_name == "mean";
            if (counts && run.iterations > 0) {
                seconds_[run.run_name.function_name] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    const std::map<std::string, double>& seconds() const { return seconds_; }

private:
    std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto& s = reporter.seconds();
    const auto cache = s.find("BM_RecordPageFromCache");
    const auto disk = s.find("BM_RecordPageFromDisk");
    if (cache != s.end() && disk != s.end() && cache->second > 0) {
        std::cout << "record page, disk over cache: " << disk->second / cache->second << "x ("
                  << disk->second * 1e6 << " us against " << cache->second * 1e6 << " us)\n";
    }
    return 0;
}
