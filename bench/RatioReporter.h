#pragma once
// The console reporter of the benchmarks, which also remembers the time per iteration of each
// benchmark, so that main() can print our path against the plain SQL as a ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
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

    // One measured path against its plain read, and what the printed line calls the pair.
    struct Pair
    {
        const char* ours;
        const char* plain;
        const char* what;
    };

    // Prints each measured pair's ratio against the bound; true when every one is within it.
    bool printRatios(std::initializer_list<Pair> pairs, double bound = 2.0) const
    {
        bool within = true;
        for (const Pair& p : pairs)
            if (const std::optional<double> r = ratio(p.ours, p.plain)) {
                std::printf("%s: %.2f (target: at most %g)\n", p.what, *r, bound);
                within = within && *r <= bound;
            }
        return within;
    }

    std::map<std::string, double> times;
};

} // namespace bench
