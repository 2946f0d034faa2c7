// The boost's cost per sample against its memory and arithmetic floors, with
// Google Benchmark: every kernel at every buffer size, repeated, and a table
// of the fastest repetitions and their ratios at the end. The repetitions of
// all kernels run interleaved in random order, so that the noise of a shared
// machine falls on them alike. Google Benchmark's own options work and
// override these defaults, for instance --benchmark_repetitions=31.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "kernels.h"
#include "report.h"

namespace {

using namespace bench;

void timeKernel(benchmark::State &state, Kernel kernel, std::size_t bytes) {
    setPercentages();
    Buffers buffers(bytes);
    for (auto _ : state) {
        runKernel(kernel, buffers);
        benchmark::DoNotOptimize(buffers.samples.data());
        benchmark::DoNotOptimize(buffers.copy.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * buffers.samples.size()));
}

void timeOneSecond(benchmark::State &state) {
    setPercentages();
    Buffers second(REAL_TIME_FRAMES * 4);
    for (auto _ : state) {
        boostOneSecond(second);
        benchmark::DoNotOptimize(second.samples.data());
        benchmark::ClobberMemory();
    }
}

const char *const REAL_TIME_NAME = "realTime/1s48kHzStereo";

// A shared machine only ever slows a repetition down, so the fastest one is
// the closest to what the code itself costs.
double fastest(const std::vector<double> &values) { return *std::min_element(values.begin(), values.end()); }

// Keeps the fastest repetitions for the table while the console shows every run.
class FastestCollector : public benchmark::ConsoleReporter {
public:
    FastestCollector() : ConsoleReporter(OO_Tabular) {}
    std::map<std::string, std::pair<Kernel, std::size_t>> names;
    Timings ns;
    double realTimeSeconds = 0;

    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs) {
            if (run.aggregate_name != "min")
                continue;
            const double nanoseconds = run.GetAdjustedRealTime();  // every benchmark reports in ns
            const std::string name = run.run_name.function_name;
            if (name == REAL_TIME_NAME)
                realTimeSeconds = nanoseconds * 1e-9;
            else if (auto it = names.find(name); it != names.end())
                ns[it->second] = nanoseconds / static_cast<double>(it->second.second / 2);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char **argv) {
    FastestCollector collector;
    for (std::size_t bytes : BUFFER_BYTES)
        for (Kernel kernel : KERNELS) {
            const std::string name = std::string(kernelName(kernel)) + "/" + std::to_string(bytes / 1024) + "KiB";
            collector.names[name] = {kernel, bytes};
            benchmark::RegisterBenchmark(name.c_str(), timeKernel, kernel, bytes)
                ->Unit(benchmark::kNanosecond)
                ->MinTime(0.01)
                ->ComputeStatistics("min", fastest)
                ->ReportAggregatesOnly(true);
        }
    benchmark::RegisterBenchmark(REAL_TIME_NAME, timeOneSecond)
        ->Unit(benchmark::kNanosecond)
        ->MinTime(0.01)
        ->ComputeStatistics("min", fastest)
        ->ReportAggregatesOnly(true);

    std::vector<char *> args{argv[0], const_cast<char *>("--benchmark_enable_random_interleaving=true"),
                             const_cast<char *>("--benchmark_repetitions=25")};
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    if (collector.ns.size() == collector.names.size())
        printReport(collector.ns, collector.realTimeSeconds, "Linux x86-64");
    return 0;
}
