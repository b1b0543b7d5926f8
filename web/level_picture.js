// A level as the game draws it when it sets the level up: the background,
// the three walls and each brick, a 19 x 9 box with its bevel (the greys of
// the top, left, right and bottom edges) around a face of its colour, in
// cells of 20 x 10 pixels from (10, 20). The palette, the greys and the two
// fixed colours come from the game's sources (@generated/level_drawing), so
// the editor's picture is the game's, pixel for pixel, over the top of the
// screen down to just below the bricks.
import { BACKGROUND_COLOUR, BRICK_EDGES, PALETTE, WALL_COLOUR } from '@generated/level_drawing';
import { COLUMNS, LEVEL_CELLS } from './level_set.js';

// A colour a brick may have: any of the palette's but the wall's, which the
// ball would take for a wall, and the background's, which it would take for
// free space (brick_colour_allowed, which the parser holds a file to).
export const isBrickColour = (colour) => Number.isInteger(colour) && colour >= 1 && colour <= 255 &&
  colour !== WALL_COLOUR && colour !== BACKGROUND_COLOUR;

// Empty, then every colour a brick may have, in the palette's order: what
// the editor's palette offers.
export const CELL_CHOICES = [0, ...Array.from({ length: 255 }, (_, i) => i + 1).filter(isBrickColour)];

export const PICTURE_WIDTH = 320;
export const PICTURE_HEIGHT = 150;
const CELL_WIDTH = 20, CELL_HEIGHT = 10, FIRST_X = 10, FIRST_Y = 20;
export const BRICK_WIDTH = 19, BRICK_HEIGHT = 9;

// The top left pixel of cell `cell` (0 to 179, row by row).
export const cellOrigin = (cell) => ({
  x: FIRST_X + CELL_WIDTH * (cell % COLUMNS), y: FIRST_Y + CELL_HEIGHT * Math.floor(cell / COLUMNS),
});

// The cell at picture pixel (x, y), the gaps after a brick counting as its
// own, or -1 outside the bricks.
export function cellAt(x, y) {
  const column = Math.floor((x - FIRST_X) / CELL_WIDTH), row = Math.floor((y - FIRST_Y) / CELL_HEIGHT);
  if (column < 0 || column >= COLUMNS || row < 0 || row * COLUMNS >= LEVEL_CELLS) return -1;
  return row * COLUMNS + column;
}

// The colour indices of the picture of `cells`.
export function levelIndices(cells) {
  const indices = new Uint8Array(PICTURE_WIDTH * PICTURE_HEIGHT).fill(BACKGROUND_COLOUR);
  const box = (x0, y0, x1, y1, colour) => {
    for (let y = y0; y <= Math.min(y1, PICTURE_HEIGHT - 1); ++y) indices.fill(colour, y * PICTURE_WIDTH + x0,
      y * PICTURE_WIDTH + x1 + 1);
  };
  cells.forEach((colour, cell) => {
    if (colour === 0) return;
    const { x, y } = cellOrigin(cell);
    box(x, y, x + 17, y, BRICK_EDGES.top);
    box(x, y, x, y + 8, BRICK_EDGES.left);
    box(x + 18, y, x + 18, y + 8, BRICK_EDGES.right);
    box(x, y + 8, x + 17, y + 8, BRICK_EDGES.bottom);
    box(x + 1, y + 1, x + 17, y + 7, colour);
  });
  box(0, 0, 8, PICTURE_HEIGHT - 1, WALL_COLOUR);
  box(0, 0, PICTURE_WIDTH - 1, 9, WALL_COLOUR);
  box(310, 0, PICTURE_WIDTH - 1, PICTURE_HEIGHT - 1, WALL_COLOUR);
  return indices;
}

// The picture of `cells` into `image` (an ImageData of the picture's size).
export function drawLevel(image, cells) {
  const indices = levelIndices(cells);
  for (let i = 0; i < indices.length; ++i) {
    const [r, g, b] = PALETTE[indices[i]];
    image.data.set([r, g, b, 255], i * 4);
  }
}

// A colour as CSS.
export const cssColour = (colour) => `rgb(${PALETTE[colour].join(', ')})`;
