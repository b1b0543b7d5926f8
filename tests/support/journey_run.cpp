/*
 * Runs the headless runner as a child process and turns the files it leaves into data that tests
 * can compare. run_journey comes first: it fills a Journey with the exit status, the JSON lines of
 * standard output and the words of the trace. The other functions work on that result, read_shot
 * opening a PNG in its folder and frame_of matching a state line against the trace. Field values
 * stay text until number converts one.
 */
#include "tests/support/journey_run.h"

#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// A flat JSON object of numbers and strings, as the runner writes them.
Fields parse_line(const std::string& line) {
    Fields fields;
    // Drops the outer braces, so the line must have at least two characters; run_journey checks
    // that first. Items are then cut at each comma, so no value may contain one.
    std::string body = line.substr(1, line.size() - 2);
    std::istringstream items(body);
    std::string item;
    while (std::getline(items, item, ',')) {
        auto colon = item.find(':');
        auto unquote = [](std::string s) { return s.size() >= 2 && s.front() == '"' ? s.substr(1, s.size() - 2) : s; };
        fields[unquote(item.substr(0, colon))] = unquote(item.substr(colon + 1));
    }
    return fields;
}

}  // namespace

Journey run_journey(const std::string& name, const std::string& options, const std::string& folder) {
    Journey journey;
    journey.folder = std::filesystem::path(PLINKVORT_JOURNEY_OUTPUT) / (folder.empty() ? name : folder);
    // Output left by an earlier run must not be taken for this one's.
    std::filesystem::remove_all(journey.folder);
    std::filesystem::create_directories(journey.folder);
    // The shell changes folder first, so relative paths in the options and the redirected output
    // land in the journey's folder.
    const std::string command = "cd '" + journey.folder.string() + "' && '" PLINKVORT_HEADLESS "' " + options +
                                " --trace journey.trace '" PLINKVORT_JOURNEYS "/" + name +
                                ".script' > stdout.txt 2> stderr.txt";
    const int result = std::system(command.c_str());
    journey.status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;

    std::ifstream out(journey.folder / "stdout.txt");
    for (std::string line; std::getline(out, line);) {
        if (line.size() < 2 || line.front() != '{') continue;
        Fields fields = parse_line(line);
        (fields.count("event") ? journey.events : journey.states).push_back(fields);
    }
    std::ifstream trace(journey.folder / "journey.trace");
    for (std::string line; std::getline(trace, line);) {
        std::istringstream words(line);
        std::vector<std::string> row;
        for (std::string word; words >> word;) row.push_back(word);
        journey.trace.push_back(row);
    }
    return journey;
}

double number(const Fields& fields, const std::string& name) {
    auto at = fields.find(name);
    if (at == fields.end()) throw std::runtime_error("no field " + name);
    return std::stod(at->second);
}

Shot read_shot(const Journey& journey, const std::string& file) {
    Shot shot;
    const std::string path = (journey.folder / file).string();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) throw std::runtime_error("no screenshot " + path);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, so the reader and the file are released before
    // the throw.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        throw std::runtime_error("cannot read " + path);
    }
    png_init_io(png, f);
    // Identity: palette images keep their indices, one byte per pixel.
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    shot.width = static_cast<int>(png_get_image_width(png, info));
    shot.height = static_cast<int>(png_get_image_height(png, info));
    png_bytepp rows = png_get_rows(png, info);
    // The rows belong to libpng's structures, so they are copied out before those are destroyed.
    for (int y = 0; y < shot.height; ++y) shot.pixels.insert(shot.pixels.end(), rows[y], rows[y] + shot.width);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return shot;
}

long frame_of(const Journey& journey, const Fields& state) {
    // Indexed by a word's place in the trace line; word 0 is the frame number, which has no state
    // field to match.
    static const char* const COLUMNS[] = {"",         "ball_x", "ball_y", "ball_dx",    "ball_dy",
                                          "paddle_x", "score",  "balls",  "bricks_left"};
    long found = -1;
    for (const auto& row : journey.trace) {
        if (row.size() != 9) continue;
        bool same = true;
        // Compared as text, so 5 and 5.0 would differ.
        for (std::size_t i = 1; i < 9 && same; ++i) same = row[i] == state.at(COLUMNS[i]);
        if (!same) continue;
        // With matches at frames 40 and 41, the second ends the search, as neither can be
        // preferred.
        if (found != -1) return -1;
        found = std::stol(row[0]);
    }
    return found;
}
