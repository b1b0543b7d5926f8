// The page's level editor draws bricks as the game does: the palette, the
// bevel greys and the playfield's two fixed colours are read here from the
// game's own C++ sources when the page is built, and written out as a
// module of the page (@generated/level_drawing), so the two cannot disagree.
//   node tools/level-drawing.mjs SOURCE_DIR OUT.js
import { readFileSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

// Where each value comes from, under the source tree.
export const PALETTE_SOURCE = 'devices/screen/vga_palette.cpp';
export const PLAYFIELD_SOURCE = 'playfield/playfield.cpp';
export const STATE_SOURCE = 'state/game_state.h';
const EDGES = {
  top: 'BRICK_TOP_EDGE', left: 'BRICK_LEFT_EDGE', right: 'BRICK_RIGHT_EDGE', bottom: 'BRICK_BOTTOM_EDGE',
};
const COLOURS = { background: 'BACKGROUND_COLOUR', wall: 'WALL_COLOUR' };

// The 256 entries of VGA_PALETTE, each [r, g, b], from the generated table's
// text; throws an Error naming the line of an entry not as expected.
export function paletteOf(text, name = PALETTE_SOURCE) {
  const lines = text.split('\n');
  const start = lines.findIndex((line) => /^const std::uint8_t VGA_PALETTE\[256\]\[3\] = \{$/.test(line));
  if (start < 0) throw new Error(`${name}: no VGA_PALETTE table`);
  const palette = [];
  for (let at = start + 1; at < lines.length && !/^\};$/.test(lines[at]); ++at) {
    const entry = /^ *\{(\d+), (\d+), (\d+)\}, *\/\/ (\d+)$/.exec(lines[at]);
    if (!entry || +entry[4] !== palette.length || entry.slice(1, 4).some((value) => +value > 255))
      throw new Error(`${name}:${at + 1}: not palette entry ${palette.length} as {R, G, B},  // ${palette.length}`);
    palette.push(entry.slice(1, 4).map(Number));
  }
  if (palette.length !== 256) throw new Error(`${name}: the palette has ${palette.length} entries, not 256`);
  return palette;
}

// The colour constants `names` ({ key: C++ name }) as { key: value }, each
// from its one `constexpr int16 NAME = VALUE;`.
export function constantsOf(text, names, name) {
  const found = {};
  for (const [key, constant] of Object.entries(names)) {
    const lines = text.split('\n').map((line, at) => [at + 1, new RegExp(`^constexpr int16 ${constant} = (\\d+);`)
      .exec(line)]).filter(([, match]) => match);
    if (lines.length !== 1) throw new Error(`${name}: ${lines.length} definitions of ${constant}, not one`);
    const value = +lines[0][1][1];
    if (value > 255) throw new Error(`${name}:${lines[0][0]}: ${constant} is ${value}, not a colour`);
    found[key] = value;
  }
  return found;
}

export function levelDrawing(sourceDir) {
  const read = (path) => readFileSync(join(sourceDir, path), 'utf8');
  return {
    palette: paletteOf(read(PALETTE_SOURCE)),
    edges: constantsOf(read(PLAYFIELD_SOURCE), EDGES, PLAYFIELD_SOURCE),
    colours: constantsOf(read(STATE_SOURCE), COLOURS, STATE_SOURCE),
  };
}

export function levelDrawingScript({ palette, edges, colours }) {
  return '// The game\'s palette (the VGA default, 8-bit RGB), the bevel greys of a\n' +
    '// brick and the playfield\'s background and wall colours, read from the\n' +
    `// C++ sources (${PALETTE_SOURCE}, ${PLAYFIELD_SOURCE},\n` +
    `// ${STATE_SOURCE}) by tools/level-drawing.mjs when the page is built;\n` +
    '// the page\'s modules import it as @generated/level_drawing.\n' +
    `export const PALETTE = ${JSON.stringify(palette)};\n` +
    `export const BRICK_EDGES = ${JSON.stringify(edges)};\n` +
    `export const BACKGROUND_COLOUR = ${colours.background};\n` +
    `export const WALL_COLOUR = ${colours.wall};\n`;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [sourceDir, out] = process.argv.slice(2);
  if (!sourceDir || !out || process.argv.length !== 4) {
    console.error('usage: node tools/level-drawing.mjs SOURCE_DIR OUT.js');
    process.exit(2);
  }
  try {
    writeFileSync(out, levelDrawingScript(levelDrawing(sourceDir)));
  } catch (error) {
    console.error(`tools/level-drawing.mjs: ${error.message}`);
    process.exit(1);
  }
}
