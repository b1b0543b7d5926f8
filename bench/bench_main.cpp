#include <benchmark/benchmark.h>

#include <string>

#include "devices/headless/headless_host.h"

// Benchmarks run the game's routines on the headless host, never ending the process.
int main(int argc, char** argv) {
    HeadlessOptions options;
    options.exit_process = false;
    Script script;
    std::string error;
    parse_script("bench", "", script, error);
    headless_start(options, script, error);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
