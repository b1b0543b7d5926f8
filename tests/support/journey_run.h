#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// One run of the headless runner on a journey script, and what it left.
using Fields = std::map<std::string, std::string>;  // one JSON line of stdout

struct Journey {
    int status = -1;                              // the runner's exit status
    std::vector<Fields> states;                   // the script's state lines, in order
    std::vector<Fields> events;                   // other JSON lines (the exit event)
    std::vector<std::vector<std::string>> trace;  // words of each trace line
    std::filesystem::path folder;                 // where its screenshots are
};

// Runs tests/e2e/journeys/NAME.script with the given runner options, in a
// folder of the journeys' output named NAME, or `folder` when given: tests
// that run one script with other options each give their own, as ctest may
// run them at once.
Journey run_journey(const std::string& name, const std::string& options = "", const std::string& folder = "");

double number(const Fields& fields, const std::string& name);

// A screenshot's colour indices.
struct Shot {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    int at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};
Shot read_shot(const Journey& journey, const std::string& file);

// The trace line (frame) whose ball, paddle, score, balls and bricks are those
// of a state line: the frame that was waiting for the clock when it was taken.
// -1 when no line or more than one matches.
long frame_of(const Journey& journey, const Fields& state);
