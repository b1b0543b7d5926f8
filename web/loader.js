// Watches the program come in. plinkvort.js (the game and the page) is the
// page's one large file: it may arrive cut off, be refused by the server, or
// stall on a poor connection, and the page would stay black. This small
// script, which runs before it, says which went wrong, with a button that
// tries again; while the program loads it says so. The program, once it
// runs, tells it with a 'plinkvort-started' event on the document, and the
// note goes.
'use strict';

(() => {
  const PROGRAM = 'plinkvort.js';
  // Past this without the program, the note says the load is taking long
  // (and goes on waiting).
  const SLOW_MS = 15000;
  const note = document.getElementById('load-note');
  const words = note.querySelector('span');
  const again = document.getElementById('load-again');
  let started = false, failed = false;
  let slow = null;

  const isProgram = (url) => typeof url === 'string' && url !== '' &&
    new URL(url, location.href).pathname.endsWith('/' + PROGRAM);

  const say = (text, offerAgain) => {
    words.textContent = text;
    again.hidden = !offerAgain;
    note.hidden = false;
  };
  const fail = (text) => {
    if (started || failed) return;
    failed = true;
    clearTimeout(slow);
    say(text, true);
  };

  // The script element's error: the file did not come whole. Served, the
  // server is asked again for its answer, which tells a refusal from a
  // connection that broke off.
  async function notLoaded() {
    fail(`The game did not load: ${PROGRAM} could not be read.`);
    if (!/^https?:$/.test(location.protocol)) return;
    let why;
    try {
      const response = await fetch(PROGRAM, { method: 'HEAD', cache: 'no-store' });
      why = response.ok ? `${PROGRAM} broke off on the way (the connection was lost)`
        : `the server refused ${PROGRAM} (${response.status}${response.statusText ? ' ' + response.statusText : ''})`;
    } catch {
      why = `the network failed while ${PROGRAM} came in`;
    }
    say(`The game did not load: ${why}.`, true);
  }

  window.addEventListener('error', (event) => {
    if (event.target instanceof HTMLScriptElement && isProgram(event.target.src)) {
      notLoaded();
    } else if (event instanceof ErrorEvent && isProgram(event.filename)) {
      // A file cut off short of its end cannot be parsed at all.
      fail(event.error instanceof SyntaxError
        ? `The game did not load: ${PROGRAM} arrived cut off or damaged (${event.message}).`
        : `The game stopped as it started: ${event.message}`);
    }
  }, true);

  // Everything has loaded, and the program never said it runs: it came in
  // part only, cut off where a script may end.
  window.addEventListener('load', () => fail(`The game did not load: ${PROGRAM} arrived incomplete.`));

  slow = setTimeout(() => {
    if (!started && !failed) say(`The game is still loading: ${PROGRAM} is coming in slowly, or has stalled.`, true);
  }, SLOW_MS);

  document.addEventListener('plinkvort-started', () => {
    started = true;
    clearTimeout(slow);
    note.hidden = true;
  }, { once: true });

  again.addEventListener('click', () => location.reload());
})();
