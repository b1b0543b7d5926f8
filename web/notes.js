// What the page's parts share of its furniture: a note below the picture
// (a file refused, with its close button), and a button of the help panel's
// that gives the keys back to the game once clicked.

export class Note {
  // `id` names the note's element, whose first span holds its words and
  // whose `${id}-close` button hides it; shown() when it comes up.
  constructor(id, shown) {
    this.element = document.getElementById(id);
    this.shown = shown;
    document.getElementById(`${id}-close`).addEventListener('click', () => this.hide());
  }

  say(text, error = false) {
    this.element.querySelector('span').textContent = text;
    this.element.classList.toggle('error', error);
    this.element.hidden = false;
    this.shown();
  }

  hide() { this.element.hidden = true; }
}

export function onClick(id, action) {
  const element = document.getElementById(id);
  element.addEventListener('click', () => {
    action();
    element.blur();
  });
}
