// The level editor: reached from the help panel; its grid drawn as the game
// draws the level, pixel for pixel against the runner's "Get Ready!" of the
// same set; a set opened, edited by keys and by fingers, saved and opened
// again (the file byte for byte the same where nothing changed, the edits
// kept where something did); a level play-tested by keys and by touch from
// its first serve, its "Get Ready!" the runner's; a set that cannot be
// written said so; and the editor on a phone, every target a thumb's size,
// the grid taking fingers without scrolling or zooming.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  BRICK_COLOURS, COLUMNS, cellsOf, dumpedLevels, readText, setGetReady, writeLevelFile,
} from './level_sets.mjs';
import { workFolder } from './recordings.mjs';
import { waitForServe } from './screens.mjs';
import { PICTURE_PATIENCE_MS, browserSession, download, openGame, tap, waitForPicture } from './support.mjs';
import { PHONE, browserName, fingersOn, touchInit } from './touch_support.mjs';

const session = browserSession();
const dialog = (page) => page.getByRole('dialog', { name: 'Level editor' });

// The editor, opened as a player opens it: the help panel's button.
async function openEditor(page) {
  await page.click('#help-button');
  await page.getByRole('button', { name: 'Level editor\u2026' }).click();
  await dialog(page).waitFor();
}

// The editor's picture of the level, as its canvas holds it.
const editorPixels = (page) => page.evaluate(() => {
  const canvas = document.getElementById('editor-picture');
  return [...canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data];
});

// The editor's picture shows the runner's shot `shot` exactly from the
// wall's lower edge to just below the bricks (rows 10 to 139: the status bar
// above, "Get Ready!" below, are the game's, not the level's).
async function assertBricksAsShot(page, shot, what) {
  const rgba = await editorPixels(page);
  const wrong = [];
  for (let y = 10; y < 140; ++y)
    for (let x = 0; x < 320; ++x) {
      const expected = shot.palette[shot.indices[y * 320 + x]];
      const at = (y * 320 + x) * 4;
      if (rgba[at] !== expected[0] || rgba[at + 1] !== expected[1] || rgba[at + 2] !== expected[2])
        wrong.push(`(${x}, ${y}) is ${rgba.slice(at, at + 3)}, not ${expected}`);
    }
  assert.deepEqual(wrong.slice(0, 5), [], `${what}: ${wrong.length} pixels differ`);
}

// A file opened into the editor, and its word on it.
async function openInEditor(page, file) {
  await page.setInputFiles('#editor-file', file);
  await page.waitForFunction(() => /^(Opened|Cannot)/.test(document.getElementById('editor-status').textContent));
  return page.textContent('#editor-status');
}

// The editor's status line says `text`: it is set once the page's level
// file service has answered, which is a moment after the click.
async function editorSays(page, text) {
  await page.waitForFunction((want) => document.getElementById('editor-status').textContent === want, text,
    { timeout: PICTURE_PATIENCE_MS }).catch(() => {});
  assert.equal(await page.textContent('#editor-status'), text);
}

// The set the editor holds, as plain data.
const editorSet = (page) => page.evaluate(() => JSON.parse(JSON.stringify(window.plinkvort.levels.editor.set)));

// Every colour a brick may have, 180 a level, on two levels.
const allColours = {
  name: 'Every colour', author: 'The tests',
  levels: [
    { title: 'first', cells: cellsOf((row, column) => BRICK_COLOURS[row * COLUMNS + column]) },
    { title: 'second', cells: cellsOf((row, column) => BRICK_COLOURS[(180 + row * COLUMNS + column) % 253]) },
  ],
};

test('the editor draws each level as the game does, every colour of the palette', async (t) => {
  const work = workFolder(t);
  const page = await openGame(session.browser, session.url);
  await openEditor(page);
  const file = writeLevelFile(work, 'colours.pvl', allColours);
  assert.equal(await openInEditor(page, file), 'Opened \'colours.pvl\' (Undo brings back the set before it).');
  await assertBricksAsShot(page, setGetReady(file), 'level 1 of every colour');
  await page.keyboard.press('PageDown');
  const second = writeLevelFile(work, 'second.pvl', { ...allColours, levels: [allColours.levels[1]] });
  await assertBricksAsShot(page, setGetReady(second), 'level 2 of every colour');
  // The game's own first level, from the runner's own file of them.
  assert.match(await openInEditor(page, dumpedLevels(work)), /^Opened/);
  await assertBricksAsShot(page, setGetReady(dumpedLevels(work)), 'the built-in first level');
  assert.deepEqual(page.errors, []);
});

test('a set opened, saved unchanged, is the same file; edited by keys, saved and opened again, keeps its edits',
  async (t) => {
    const work = workFolder(t);
    const page = await openGame(session.browser, session.url);
    await openEditor(page);
    const dumped = dumpedLevels(work);
    await openInEditor(page, dumped);
    const unchanged = await download(page, work, '#editor-save');
    assert.equal(unchanged.name, 'plinkvort.pvl', 'named for the set');
    assert.equal(readText(unchanged.file), readText(dumped), 'saved as the runner writes it, byte for byte');

    // The name, a title; level 1 copied, the copy moved first; on it, colour
    // 2 painted on row 1 from column 1 to 3 (Shift and the arrows), column 5
    // emptied on row 3, colour 4 (the next after 2, past the wall's 3) at
    // row 2, column 15.
    await page.fill('#editor-name', 'Castles');
    await page.fill('#editor-level-title', 'Gate');
    await page.press('#editor-level-title', 'Enter');
    await page.click('#editor-copy');
    await page.click('#editor-earlier');
    await page.focus('#editor-grid');
    for (let i = 0; i < 12; ++i) await page.keyboard.press('ArrowUp');
    for (let i = 0; i < 15; ++i) await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('BracketRight');  // 1 -> 2
    await page.keyboard.press('Space');
    await page.keyboard.press('Shift+ArrowRight');
    await page.keyboard.press('Shift+ArrowRight');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('Delete');
    await page.keyboard.press('ArrowUp');
    for (let i = 0; i < 10; ++i) await page.keyboard.press('ArrowRight');
    await page.keyboard.press('BracketRight');  // 2 -> 4
    await page.keyboard.press('Enter');
    const edited = await editorSet(page);
    assert.equal(edited.levels.length, 16);
    assert.deepEqual(edited.levels.map((level) => level.title).slice(0, 3), ['Gate', 'Gate', '']);
    const builtIn = edited.levels[1].cells;
    const expected = [...builtIn];
    expected.splice(0, 3, 2, 2, 2);
    expected[2 * COLUMNS + 4] = 0;
    expected[COLUMNS + 14] = 4;
    assert.deepEqual(edited.levels[0].cells, expected, 'the keys painted the copy');

    const saved = await download(page, work, '#editor-save');
    assert.equal(saved.name, 'castles.pvl');
    const text = readText(saved.file);
    assert.match(text, /^name: Castles$/m);
    assert.match(text, /^level Gate$/m);
    // A new set, then the saved one opened again: the edits are there, and
    // saving it again gives the same file.
    await page.click('#editor-new');
    assert.equal((await editorSet(page)).name, 'My levels');
    await openInEditor(page, saved.file);
    assert.deepEqual(await editorSet(page), edited, 'opened again, the set is the one saved');
    const again = await download(page, work, '#editor-save');
    assert.equal(readText(again.file), text);
    // The runner plays the saved set: its first level is the copy as painted.
    const shot = setGetReady(saved.file);
    for (const [cell, colour] of [[0, 2], [2, 2], [COLUMNS + 14, 4], [3, builtIn[3] || 198]]) {
      const x = 11 + 20 * (cell % COLUMNS), y = 21 + 10 * Math.floor(cell / COLUMNS);
      assert.equal(shot.indices[y * 320 + x], colour, `the face of cell ${cell} in the runner's picture`);
    }
    // Undo walks every change back, to the set before the first file was
    // opened; Redo walks forward again, the first step to that file's set.
    for (let i = 0; i < 60 && !(await page.isDisabled('#editor-undo')); ++i) await page.click('#editor-undo');
    assert.equal(await page.isDisabled('#editor-undo'), true);
    assert.equal((await editorSet(page)).name, 'My levels', 'back before the first file was opened');
    await page.click('#editor-redo');
    const first = await editorSet(page);
    assert.deepEqual([first.name, first.levels.length, first.levels[0].cells], ['PlinkVORT', 15, builtIn]);
    for (let i = 0; i < 60 && !(await page.isDisabled('#editor-redo')); ++i) await page.click('#editor-redo');
    assert.deepEqual(await editorSet(page), edited, 'redone to the saved set opened again');
    assert.deepEqual(page.errors, []);
  });

test('the editor keeps its set through a reload; a set it cannot write is said so, and nothing is lost',
  async (t) => {
    const work = workFolder(t);
    const page = await openGame(session.browser, session.url);
    await openEditor(page);
    await page.fill('#editor-name', 'Kept');
    await page.press('#editor-name', 'Tab');
    await page.click('#editor-add');
    await page.click('#editor-save');
    await editorSays(page, 'Not saved: level 2 has no brick: a level needs one at least.');
    await page.click('#editor-play');
    await editorSays(page, 'Cannot play-test: this level has no brick: a level needs one at least.');
    await page.click('#editor-link');
    await editorSays(page, 'No link made: level 2 has no brick: a level needs one at least.');
    const before = await editorSet(page);
    const bad = writeLevelFile(work, 'bad.pvl', 'name: Bad\nauthor: Me\nlevel\n1 2 3\n');
    assert.equal(await openInEditor(page, bad),
      'Cannot open \'bad.pvl\': line 4: row 1 of level 1 has 3 values, not 15.');
    const large = writeLevelFile(work, 'large.pvl', `name: Large\nauthor: Me\n${' '.repeat(1 << 20)}\n`);
    assert.equal(await openInEditor(page, large), 'Cannot open \'large.pvl\': larger than the limit of 1 MiB.');
    assert.deepEqual(await editorSet(page), before, 'a file refused changes nothing');
    await page.reload();
    await page.waitForFunction(() => window.plinkvort && window.plinkvort.testHooks.firstPictureMs !== null);
    await openEditor(page);
    assert.deepEqual(await editorSet(page), before, 'the set is back after a reload');
    assert.deepEqual(page.errors, []);
  });

test('a level play-tested by keys starts at its first serve, the runner\'s "Get Ready!"; Quit brings the editor back',
  async (t) => {
    const work = workFolder(t);
    const page = await openGame(session.browser, session.url);
    await openEditor(page);
    const file = writeLevelFile(work, 'colours.pvl', allColours);
    await openInEditor(page, file);
    await page.keyboard.press('PageDown');
    await page.keyboard.press('KeyT');
    const alone = writeLevelFile(work, 'second.pvl', { ...allColours, levels: [allColours.levels[1]] });
    await waitForPicture(page, setGetReady(alone), '"Get Ready!" of the second level');
    assert.equal(await dialog(page).isVisible(), false, 'the editor makes way for the game');
    assert.equal(await page.evaluate(() => window.plinkvort.run.playTest), true);
    // Not recorded: no other program could replay a game begun without the title.
    await page.click('#help-button');
    await page.click('#save-replay');
    assert.equal(await page.textContent('#replay-status'),
      'A play-test is not recorded: play the set from the title to record it.');
    await page.keyboard.press('Escape');
    await waitForServe(page);
    await tap(page, 'KeyQ');
    await page.waitForTimeout(300);
    await tap(page, 'KeyY');
    await dialog(page).waitFor();
    assert.equal((await editorSet(page)).name, 'Every colour', 'back in the editor, on the set');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !window.plinkvort.run.playTest && !window.plinkvort.run.ended);
    assert.deepEqual(page.errors, []);
  });

test('on a phone fingers paint by tap and drag, nothing scrolls or zooms, and a tap play-tests the level',
  { skip: browserName === 'firefox' && 'firefox has no touch input for a test to drive' }, async (t) => {
    const work = workFolder(t);
    const page = await openGame(session.browser, session.url, touchInit, PHONE);
    const fingers = await fingersOn(page);
    const tapOn = async (locator) => {
      await locator.scrollIntoViewIfNeeded();
      const box = await locator.boundingBox();
      await fingers.down(1, { x: box.x + box.width / 2, y: box.y + box.height / 2 });
      await fingers.up(1);
    };
    await tapOn(page.locator('#help-button'));
    await tapOn(page.getByRole('button', { name: 'Level editor\u2026' }));
    await dialog(page).waitFor();
    // Every target at least 44 x 44, and the editor within the screen's width.
    const sizes = await page.evaluate(() => {
      const targets = [...document.querySelectorAll('#editor button, #editor input, #editor select')];
      return targets.filter((element) => element.checkVisibility()).map((element) => ({
        name: element.getAttribute('aria-label') || element.textContent || element.id,
        ...element.getBoundingClientRect().toJSON(),
      }));
    });
    for (const box of sizes) {
      assert.ok(box.width >= 44 && box.height >= 44, `${box.name} is ${box.width} x ${box.height}`);
      assert.ok(box.left >= 0 && box.right <= 390.5, `${box.name} lies within the screen (${box.left}, ${box.right})`);
    }
    await page.click('#editor-new');  // a row of colour 1 on row 3
    // Colour 13, then a drag along row 6 from column 2 to column 9, and a tap
    // on row 1, column 15.
    await tapOn(page.getByRole('radio', { name: 'Colour 13', exact: true }));
    const grid = await page.locator('#editor-picture').boundingBox();
    const at = (row, column) => ({ x: grid.x + ((20 + 20 * column) / 320) * grid.width,
      y: grid.y + ((25 + 10 * row) / 150) * grid.height });
    const before = await page.evaluate(() => [document.getElementById('editor').scrollTop, window.visualViewport.scale,
      window.scrollY]);
    await fingers.down(1, at(5, 1));
    for (let column = 1; column <= 8; column += 0.5) await fingers.move(1, at(5, column));
    await fingers.up(1);
    await fingers.down(1, at(0, 14));
    await fingers.up(1);
    const after = await page.evaluate(() => [document.getElementById('editor').scrollTop, window.visualViewport.scale,
      window.scrollY]);
    assert.deepEqual(after, before, 'the drag neither scrolls nor zooms');
    const cells = cellsOf((row, column) => (row === 2 ? 1 : row === 5 && column >= 1 && column <= 8 ? 13 :
      row === 0 && column === 14 ? 13 : 0));
    assert.deepEqual((await editorSet(page)).levels[0].cells, cells, 'the fingers painted');
    await tapOn(page.locator('#editor-play'));
    const file = writeLevelFile(work, 'touched.pvl', { levels: [{ cells }] });
    await waitForPicture(page, setGetReady(file), '"Get Ready!" of the level painted by touch');
    assert.deepEqual(page.errors, []);
  });

