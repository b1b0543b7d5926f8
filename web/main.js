// The player's page: what plinkvort.js runs after the program (the page's
// modules bundled from here, tools/page-bundler). It has no test hooks.
import { startPage } from './page.js';

startPage();
