// The browser tests' page: the player's page with the test hooks, and the
// page itself as `window.plinkvort` for the tests and measurements to watch
// (bundled from here into build-web/test-page/plinkvort.js).
import { startPage } from './page.js';
import { TestHooks } from './test_hooks.js';

window.plinkvort = startPage(new TestHooks());
