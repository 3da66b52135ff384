#pragma once
// The console reporter of the benchmarks, which also remembers the time per iteration of each
// benchmark, so that main() can print our path against the plain SQL as a ratio.
#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    // Runs the benchmarks the command line asks for, reporting here; prepare runs once the
    // command line is read, before the first benchmark.
    void run(int& argc, char** argv, const std::function<void()>& prepare = {})
    {
        benchmark::Initialize(&argc, argv);
        if (prepare)
            prepare();
        benchmark::RunSpecifiedBenchmarks(this);
        benchmark::Shutdown();
    }

    // The time of ours over the time of plain, or nothing when a filter left either of them out.
    std::optional<double> ratio(const std::string& ours, const std::string& plain) const
    {
        const auto our = times.find(ours);
        const auto floor = times.find(plain);
        if (our == times.end() || floor == times.end() || floor->second <= 0)
            return std::nullopt;
        return our->second / floor->second;
    }

    std::map<std::string, double> times;
};

} // namespace bench
