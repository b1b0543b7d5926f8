// The calls the web host makes into the page. Each one hands over to the
// page's controller (Module.page, see web/page.js), so this file stays a thin
// bridge and the page keeps all of its own state.
mergeInto(LibraryManager.library, {
  // Milliseconds since the host started (the host leaves out the time spent
  // suspended).
  web_now_ms: function () { return Module.page.nowMs(); },
  // Local time of day at the host's start, milliseconds since midnight.
  web_start_of_day_ms: function () { return Module.page.startOfDayMs(); },
  // Whether the page is away as the host starts; later the page tells the
  // host itself (web_page_away).
  web_suspended: function () { return Module.page.suspended() ? 1 : 0; },
  web_toggle_full_screen: function () { Module.page.toggleFullScreen(); },
  // Whether the page can take a picture now (the last one is on the canvas).
  web_wants_frame: function () { return Module.page.wantsFrame() ? 1 : 0; },
  web_show_frame: function (rgba, width, height, firstRow, endRow) {
    Module.page.showFrame(HEAPU8, rgba, width, height, firstRow, endRow);
  },
  web_audio_running: function () { return Module.page.audioRunning() ? 1 : 0; },
  // Samples (16-bit) ending at `endSeconds` of game time, `nowSeconds` now.
  web_play_samples: function (samples, count, endSeconds, nowSeconds) {
    Module.page.playSamples(HEAP16.subarray(samples >> 1, (samples >> 1) + count), endSeconds, nowSeconds);
  },
  // Gives the browser its turn: back after `ms` milliseconds, or sooner when
  // the page has something for the game (a key, focus back, a picture taken).
  // A negative `ms` waits for that alone.
  web_wait: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) { Module.page.sleep(ms, wakeUp); });
  },
  // The recording the page gives this run to replay (devices/web/web_replay.h):
  // its length (-1: none), and its first `count` bytes copied to `to`.
  web_replay_size: function () { return Module.page.replaySize(); },
  web_replay_copy: function (to, count) { Module.page.replayCopy(HEAPU8, to, count); },
  web_replay_checked: function (reason) { Module.page.replayChecked(UTF8ToString(reason)); },
  web_replay_ended: function (how, words) { Module.page.replayEnded(how, UTF8ToString(words)); },
  // The run's recording so far, copied out for the page.
  web_take_recording: function (bytes, size) { Module.page.takeRecording(HEAPU8.subarray(bytes, bytes + size)); },
  // The level file the page gives this run to play (web_page.h), and whether
  // the run is a play-test.
  web_levels_size: function () { return Module.page.levelsSize(); },
  web_levels_copy: function (to, count) { Module.page.levelsCopy(HEAPU8, to, count); },
  web_levels_checked: function (reason) { Module.page.levelsChecked(UTF8ToString(reason)); },
  web_plays_test: function () { return Module.page.playsTest() ? 1 : 0; },
  // The level file service's answer (a level set read, a file written, or
  // what is wrong), copied out for the page.
  web_level_file_out: function (bytes, size) { Module.page.levelFileOut(HEAPU8.subarray(bytes, bytes + size)); },
  // The program has ended: the page shows its last picture and offers to play
  // again; this call never returns.
  web_exit: function (status) {
    return Asyncify.handleSleep(function () { Module.page.exited(status); });
  },
});
