#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "devices/host.h"
#include "devices/sound/note_queue.h"
#include "devices/sound/sound_host.h"
#include "devices/sound/speaker.h"
#include "devices/sound/square_voice.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/tone_analysis.h"
#include "tests/support/wav_reader.h"

namespace {

constexpr double RATE = SAMPLE_RATE;
// Kept as a fraction, so that lengths measured in samples convert to ticks without rounding.
constexpr double SAMPLES_PER_TICK = static_cast<double>(UNITS_PER_SOUND_TICK) / UNITS_PER_SAMPLE;

// `hz` is the nominal pitch from the music string; tests pass it through speaker_hz to get the
// pitch the speaker really produces.
struct Note {
    double hz;
    int ticks;
};

struct Recording {
    std::vector<const char*> strings;  // played back to back, as one tune
    std::vector<Note> notes;           // what should be heard, same-pitch neighbours merged
};

// A file name of this test's own, so tests running side by side do not meet.
std::string temp_path(const std::string& name) {
    // The name includes the running test's, so this may be called only while a test runs.
    return testing::TempDir() + "plinkvort_" + testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
           name;
}

class SpeakerWav : public HeadlessTest {
protected:
    // Plays each recording, waits for silence and a pause, and returns the
    // samples of the run's WAV file.
    std::vector<std::int16_t> record(const std::vector<Recording>& recordings) {
        std::string path = temp_path("tunes.wav");
        HeadlessOptions options;
        // The test process has to outlive the run to read the file; headless_finish is expected to
        // throw HeadlessStop instead.
        options.exit_process = false;
        options.wav_path = path;
        std::string error;
        Script script{"test", "", INT64_MAX, 0, false};
        EXPECT_TRUE(headless_start(options, script, error)) << error;
        for (const Recording& r : recordings) {
            // No wait between the strings of one recording, so they join without a silence and are
            // later measured as one tune.
            for (const char* s : r.strings) play_music(s);
            while (note_queue_view().sounding) host_wait_for_player();
            // About 0.1 s of silence, well over the 0.025 s at which the tests split tunes.
            for (int i = 0; i < 60; ++i) host_wait_for_player();
        }
        // Taken before the run is finished, since the expected sample count follows from it,
        // rounded up: with 4 units to a sample, a run of 10 units has samples at 0, 4 and 8, so
        // (10 + 3) / 4 = 3.
        std::int64_t end = headless_now();
        EXPECT_THROW(headless_finish(0), HeadlessStop);
        std::vector<std::int16_t> samples;
        int rate = 0;
        EXPECT_TRUE(read_wav(path, samples, rate, error)) << error;
        EXPECT_EQ(rate, SAMPLE_RATE);
        // Every sample of the run, no more: those before the end of virtual time.
        EXPECT_EQ(static_cast<std::int64_t>(samples.size()),
                  (end * UNITS_PER_COUNT + UNITS_PER_SAMPLE - 1) / UNITS_PER_SAMPLE);
        std::filesystem::remove(path);
        return samples;
    }
};

// A steady tone of `hz`, rendered straight from the speaker.
std::vector<std::int16_t> steady_tone(std::uint16_t hz, std::size_t count) {
    // The reset drops notes and settings from an earlier tone. The one entry of 4500 ticks, over 7
    // seconds, must outlast the samples asked for.
    sound_reset();
    note_queue_append({hz, 4500});
    note_queue_start();
    std::vector<std::int16_t> samples(count);
    // The time limit is out of reach, so the size of the buffer ends the call.
    int done = speaker_run(INT64_MAX, samples.data(), static_cast<int>(count));
    EXPECT_EQ(static_cast<std::size_t>(done), count);
    return samples;
}

// The order matters, because settings carry through the whole run. The first three tunes have
// 6-tick notes; the fourth string turns legato on, and the same three then have 7-tick notes. B B
// is heard as one note of 12 or 14 ticks.
const std::vector<Recording> GAME_TUNES = {
    {{"MBT255O2L64GDAC"}, {{392, 6}, {294, 6}, {440, 6}, {262, 6}}},
    {{"MBT255O1L64ABCD"}, {{220, 6}, {247, 6}, {131, 6}, {147, 6}}},
    {{"MBT255O2L64BBGD"}, {{494, 12}, {392, 6}, {294, 6}}},
    {{"MBMLO3T180L32CEG"}, {{523, 24}, {659, 24}, {784, 24}}},
    {{"MBT255O2L64GDAC"}, {{392, 7}, {294, 7}, {440, 7}, {262, 7}}},
    {{"MBT255O1L64ABCD"}, {{220, 7}, {247, 7}, {131, 7}, {147, 7}}},
    {{"MBT255O2L64BBGD"}, {{494, 14}, {392, 7}, {294, 7}}},
    {{"MFMLO2T230L16BDO1F"}, {{494, 39}, {294, 39}, {175, 39}}},
    {{"MBT255O2L64GDAC", "MBMLO3T180L32CEG"},
     {{392, 7}, {294, 7}, {440, 7}, {262, 7}, {523, 24}, {659, 24}, {784, 24}}},
};

}  // namespace

TEST_F(SpeakerWav, EveryNoteOfTheFiveTunesHasItsPitchAndLength) {
    std::vector<std::int16_t> samples = record(GAME_TUNES);
    // 25 ms is far longer than half a cycle of the lowest tone (under 4 ms at 131 Hz), so a gap
    // within a note does not split it, and shorter than the pause after each recording.
    std::vector<std::vector<double>> tunes = split_at_silences(find_edges(samples), 0.025 * RATE);
    // The loop uses the same index for both lists, so a tune lost or split in two must stop the
    // test here.
    ASSERT_EQ(tunes.size(), GAME_TUNES.size());
    for (std::size_t t = 0; t < tunes.size(); ++t) {
        const std::vector<Note>& want = GAME_TUNES[t].notes;
        std::vector<double> hz;
        for (const Note& n : want) hz.push_back(speaker_hz(n.hz));
        std::vector<MeasuredNote> got;
        std::string why;
        ASSERT_TRUE(measure_notes(tunes[t], hz, RATE, got, why)) << GAME_TUNES[t].strings[0] << ": " << why;
        for (std::size_t n = 0; n < want.size(); ++n) {
            double ticks = (got[n].end - got[n].start) / SAMPLES_PER_TICK;
            std::printf("%-20s %6.1f Hz (want %7.2f) %6.2f ticks (want %d)\n", n == 0 ? GAME_TUNES[t].strings[0] : "",
                        got[n].frequency, hz[n], ticks, want[n].ticks);
            // Half a percent is much finer than the step between neighbouring notes, about 6 %, so
            // a wrong note cannot pass.
            EXPECT_NEAR(got[n].frequency / hz[n], 1.0, 0.005) << GAME_TUNES[t].strings[0] << " note " << n;
            // Each tune starts on a tick, so each note's length comes out whole:
            // half a tick catches a note one tick long or short.
            EXPECT_NEAR(ticks, want[n].ticks, 0.5) << GAME_TUNES[t].strings[0] << " note " << n;
        }
    }
}

TEST_F(SpeakerWav, SamePitchContinuesTheWaveAcrossTheNoteChange) {
    // B then B of the paddle tune: every half cycle of the 12 ticks is whole.
    std::vector<std::int16_t> samples = record({{{"MBT255O2L64BB"}, {}}});
    std::vector<double> edges = find_edges(samples);
    ASSERT_GT(edges.size(), 20u);
    // The samples between two edges: a square wave changes level twice in each cycle.
    double half = RATE / (2 * speaker_hz(494));
    // The last interval is left out, as the end of the tune may cut it short.
    for (std::size_t i = 0; i + 2 < edges.size(); ++i)
        EXPECT_NEAR(edges[i + 1] - edges[i], half, 0.3) << "half cycle " << i;
    // The span runs from first to last edge, so it can miss part of a half cycle at the end, about
    // 0.6 of a tick at this pitch; hence the wider tolerance.
    EXPECT_NEAR((edges.back() - edges.front()) / SAMPLES_PER_TICK, 12, 1.0);
}

TEST_F(SpeakerWav, SpeakerIsStillOnceATuneEnds) {
    // The expected notes are left empty because record reads only the strings.
    std::vector<std::int16_t> samples = record({{{"MBT255O2L64GDAC"}, {}}});
    std::vector<double> edges = find_edges(samples);
    // front() and back() below are undefined on an empty list.
    ASSERT_FALSE(edges.empty());
    auto quiet_from = static_cast<std::size_t>(edges.back() + 0.03 * RATE);
    // Makes sure there is a stretch left to check; otherwise the loop would pass without testing a
    // sample.
    ASSERT_LT(quiet_from, samples.size());
    for (std::size_t i = quiet_from; i < samples.size(); ++i) ASSERT_EQ(samples[i], 0) << "sample " << i;
    // Before the first edge only the band-limited step's lead-in stirs.
    for (std::size_t i = 0; i + STEP_HALF_WIDTH + 2 < static_cast<std::size_t>(edges.front()); ++i)
        ASSERT_EQ(samples[i], 0);
}

TEST_F(SpeakerWav, AliasesLieFarBelowEveryToneTheGamePlays) {
    const std::uint16_t game_notes[] = {131, 147, 175, 220, 247, 262, 294, 392, 440, 494, 523, 659, 784};
    // The first samples are skipped so that the start of the tone does not count as an alias.
    constexpr std::size_t SETTLE = 12000, COUNT = 65536;
    for (std::uint16_t hz : game_notes) {
        std::vector<std::int16_t> samples = steady_tone(hz, SETTLE + COUNT);
        double floor_db = alias_floor_db(samples, SETTLE, COUNT, speaker_hz(hz), RATE);
        std::printf("%4d Hz: strongest alias %.1f dB under the tone\n", hz, floor_db);
        // 40 dB means at most a hundredth of the tone's amplitude.
        EXPECT_GE(floor_db, 40.0) << hz << " Hz";
    }
}

TEST_F(SpeakerWav, ToneIsComfortablyLoudAndNeverClips) {
    // The lowest and the highest pitch of the game's tunes.
    for (std::uint16_t hz : {131, 784}) {
        std::vector<std::int16_t> samples = steady_tone(hz, 48000);
        double sum = 0;
        int peak = 0;
        for (std::size_t i = 12000; i < samples.size(); ++i) {
            sum += static_cast<double>(samples[i]) * samples[i];
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        }
        // The mean square against full scale, in decibels: -20 dB is an RMS of about 3277 and -12
        // dB about 8231. The peak limit below is half of full scale.
        double rms_db = 10 * std::log10(sum / static_cast<double>(samples.size() - 12000) / (32768.0 * 32768.0));
        EXPECT_GT(rms_db, -20.0) << hz;
        EXPECT_LT(rms_db, -12.0) << hz;
        EXPECT_LT(peak, 16384) << hz;
    }
}

TEST_F(SpeakerWav, SamplesDoNotDependOnHowTimeIsCutUp) {
    auto render = [](int chunk) {
        // Without this, legato left on by the second string would lengthen the first tune in the
        // next rendering, and the comparison would fail.
        sound_reset();
        play_music("MBT255O2L64GDAC");
        // Both strings are background ones and fit in the queue, so both calls return before any
        // time passes and the whole sound is left for speaker_run.
        play_music("MBMLO3T180L32CEG");
        std::vector<std::int16_t> samples(20000);
        for (std::size_t done = 0; done < samples.size();)
            done += static_cast<std::size_t>(speaker_run(
                INT64_MAX, samples.data() + done, std::min<int>(chunk, static_cast<int>(samples.size() - done))));
        // Ticks must keep step with the clock even when a call ends in the middle of one.
        EXPECT_EQ(speaker_tick_count(), static_cast<std::uint64_t>(speaker_clock() / UNITS_PER_SOUND_TICK));
        return samples;
    };
    std::vector<std::int16_t> whole = render(20000);
    // 7, 83 and 512 do not divide 20000, so the last call is a short one as well.
    for (int chunk : {1, 7, 83, 512}) EXPECT_EQ(render(chunk), whole) << "chunks of " << chunk;
}

// Unheard, the player keeps every tick, in silence too, where it takes them
// all at once: a tune played unheard (the silent ends of its notes among
// them), then seconds of silence, leave the same tick count and clock whether that
// time was heard or not, and however it was cut up; the tune queued after
// it then sounds alike, sample for sample.
TEST_F(SpeakerWav, UnheardTimeKeepsEveryTickAndTheSoundAfterIt) {
    struct After {
        std::uint64_t ticks;
        std::int64_t clock;
        std::vector<std::int16_t> samples;
    };
    // `piece` units at a time, unheard; 0: heard, in buffers of 512 samples.
    auto run = [](std::int64_t piece) {
        sound_reset();
        play_music("MBT255L16O3CDE");                            // each note's last eighth silent
        const std::int64_t until = 1750 * UNITS_PER_SOUND_TICK;  // 3 s, ending on a tick
        std::vector<std::int16_t> heard(512);
        while (speaker_clock() < until) {
            if (piece == 0)
                speaker_run(until, heard.data(), static_cast<int>(heard.size()));
            else
                speaker_run(std::min(until, speaker_clock() + piece), nullptr, 0);
        }
        After after{speaker_tick_count(), speaker_clock(), std::vector<std::int16_t>(20000)};
        play_music("MBMLO3T180L32CEG");
        EXPECT_EQ(speaker_run(INT64_MAX, after.samples.data(), 20000), 20000);
        return after;
    };
    const After heard = run(0);
    EXPECT_EQ(heard.ticks, static_cast<std::uint64_t>(heard.clock / UNITS_PER_SOUND_TICK));
    for (std::int64_t piece :
         {INT64_MAX / 2, UNITS_PER_SOUND_TICK, 7 * UNITS_PER_SAMPLE + 3, 1000 * UNITS_PER_SOUND_TICK - 1}) {
        const After unheard = run(piece);
        EXPECT_EQ(unheard.ticks, heard.ticks) << "pieces of " << piece;
        EXPECT_EQ(unheard.clock, heard.clock) << "pieces of " << piece;
        EXPECT_EQ(unheard.samples, heard.samples) << "pieces of " << piece;
    }
}

TEST_F(SpeakerWav, FailedRunLeavesNoWavBehind) {
    std::string path = temp_path("failed.wav");
    HeadlessOptions options;
    options.exit_process = false;
    options.wav_path = path;
    // Longer than the tune's 24 ticks, so the run fails after sound has been recorded.
    options.time_limit = 100 * COUNTS_PER_SOUND_TICK;
    std::string error;
    ASSERT_TRUE(headless_start(options, Script{"test", "", INT64_MAX, 0, false}, error)) << error;
    play_music("MBT255O2L64GDAC");
    // The loop has no end of its own; the exception thrown at the time limit is the only way out.
    EXPECT_THROW(for (;;) host_wait_for_player(), HeadlessStop);
    EXPECT_FALSE(std::filesystem::exists(path));
    // Checks the name with .part added too, so that no half-written recording stays under either
    // name.
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

TEST_F(SpeakerWav, UnwritableWavIsRefusedAtTheStart) {
    HeadlessOptions options;
    options.exit_process = false;
    options.wav_path = temp_path("no/such/folder/x.wav");
    std::string error;
    // The folder does not exist, so the start itself must fail, with an error that names the file,
    // and not the end of a long run.
    EXPECT_FALSE(headless_start(options, Script{"test", "", INT64_MAX, 0, false}, error));
    EXPECT_NE(error.find("x.wav"), std::string::npos) << error;
}
