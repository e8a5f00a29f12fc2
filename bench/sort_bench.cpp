// quicksort and insertion against std::sort on sortbench's own 29000 numbers:
// random, already sorted, reversed, all equal and organ-pipe (rising, then
// falling), then the ratios to std::sort.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "console.h"
#include "sort.h"
#include "testing.h"

namespace {

// The numbers sortbench writes to its data file: the generator from its start state.
std::vector<std::int16_t> program_numbers() {
    vgalab::testing::reset();
    std::vector<std::int16_t> numbers(max);
    for (auto& value : numbers) {
        value = static_cast<std::int16_t>(dos::rand());
    }
    return numbers;
}

void std_sort(int first, int last) { std::sort(list + first, list + last + 1); }

// Each iteration sorts a fresh copy of the input; the copy is not timed.
void sort_list(benchmark::State& state, void (*sort)(int, int), const std::vector<std::int16_t>* input) {
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(input->begin(), input->end(), list);
        state.ResumeTiming();
        sort(0, max - 1);
        benchmark::ClobberMemory();
    }
    if (!std::is_sorted(std::begin(list), std::end(list))) {
        state.SkipWithError("not sorted");
    }
}

double fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

// Keeps each benchmark's fastest repetition (real time per iteration) for the
// ratios: on a shared machine the minimum is the steadiest figure.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min") {
                seconds[run.run_name.function_name] = run.GetAdjustedRealTime() * scale(run.time_unit);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> seconds;

private:
    static double scale(benchmark::TimeUnit unit) {
        return unit == benchmark::kSecond        ? 1.0
               : unit == benchmark::kMillisecond ? 1e-3
               : unit == benchmark::kMicrosecond ? 1e-6
                                                 : 1e-9;
    }
};

}  // namespace

int main(int argc, char** argv) {
    static const std::vector<std::int16_t> random = program_numbers();
    static std::vector<std::int16_t> sorted = random;
    std::sort(sorted.begin(), sorted.end());
    static const std::vector<std::int16_t> reverse(sorted.rbegin(), sorted.rend());
    static const std::vector<std::int16_t> all_equal(random.size(), 16384);
    // Rising to the middle, then falling: the same numbers as the program's.
    static std::vector<std::int16_t> organ_pipe;
    std::vector<std::int16_t> falling;
    for (std::size_t i = 0; i < sorted.size(); ++i) (i % 2 == 0 ? organ_pipe : falling).push_back(sorted[i]);
    organ_pipe.insert(organ_pipe.end(), falling.rbegin(), falling.rend());

    struct Input {
        const char* name;
        const std::vector<std::int16_t>* numbers;
    };
    struct Routine {
        const char* name;
        void (*sort)(int, int);
    };
    const Input inputs[] = {{"random", &random},
                            {"sorted", &sorted},
                            {"reverse", &reverse},
                            {"all-equal", &all_equal},
                            {"organ-pipe", &organ_pipe}};
    const Routine routines[] = {{"quicksort", quicksort}, {"insertion", insertion}, {"std::sort", std_sort}};
    for (const Input& input : inputs) {
        for (const Routine& routine : routines) {
            auto* b = benchmark::RegisterBenchmark((std::string(input.name) + "/" + routine.name).c_str(), sort_list,
                                                   routine.sort, input.numbers);
            b->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest)->ReportAggregatesOnly(true);
            const bool quadratic = routine.sort == insertion && input.numbers != &sorted && input.numbers != &all_equal;
            if (quadratic) {
                // About 29000^2/4 moves per sort or more: one sort per repetition is plenty.
                b->Iterations(1)->Repetitions(5);
            } else {
                b->MinTime(0.1)->Repetitions(10);
            }
        }
    }

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nFastest run relative to std::sort on the same numbers:\n");
    for (const Input& input : inputs) {
        const std::string base = std::string(input.name) + "/std::sort";
        if (!reporter.seconds.count(base)) {
            continue;
        }
        for (const char* name : {"quicksort", "insertion"}) {
            const std::string key = std::string(input.name) + "/" + name;
            if (reporter.seconds.count(key)) {
                std::printf("  %-10s %-10s %10.2f\n", input.name, name, reporter.seconds[key] / reporter.seconds[base]);
            }
        }
    }
    return 0;
}
