// The program, as emscripten makes it (programs/web/): plinkvort.js begins
// with it, before the page's bundled modules, and it leaves its factory as
// the global createPlinkvort. This module alone reaches it.
/* global createPlinkvort */

// A run of the program: `settings` are emscripten's module settings (its
// `page`, the run the host calls through devices/web/web_bridge.js); answers
// a promise of the program's module.
export const startProgram = (settings) => createPlinkvort(settings);
