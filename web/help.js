// The page explains itself: the "?" button opens a panel with the keys, the
// game controller's buttons and the touch buttons (the README's key table),
// and the page's own settings; the first visit shows a one-line hint until
// the first key. While the panel is open the page counts as away, so the
// game stands still.
import { KEY_TABLE } from '@generated/key_table';
import { readSetting, writeSetting } from './settings.js';

export class HelpPanel {
  // touch: the TouchControls, for their settings; onChange() when the panel
  // opens or closes.
  constructor(touch, onChange) {
    this.touch = touch;
    this.onChange = onChange;
    this.dialog = document.getElementById('help');
    this.button = document.getElementById('help-button');
    this.fillTable();
    this.button.addEventListener('click', () => this.toggle());
    document.getElementById('help-close').addEventListener('click', () => this.close());
    // Closed by the browser (its own Escape handling) or by us.
    this.dialog.addEventListener('close', () => this.closed());
    const touchSetting = document.getElementById('touch-setting');
    touchSetting.addEventListener('change', () => { touch.choice = touchSetting.checked ? 'on' : 'off'; });
    const vibrateSetting = document.getElementById('vibrate-setting');
    vibrateSetting.addEventListener('change', () => { touch.vibrates = vibrateSetting.checked; });
  }

  get open() { return this.dialog.open; }

  // The README's key table whole, and its rows with touch buttons as the
  // touch buttons' own table.
  fillTable() {
    const fill = (body, rows) => {
      for (const cells of rows) {
        const line = document.createElement('tr');
        for (const text of cells) {
          const cell = document.createElement('td');
          cell.textContent = text;
          line.append(cell);
        }
        body.append(line);
      }
    };
    fill(this.dialog.querySelector('#help-keys tbody'),
      KEY_TABLE.map((row) => [row.key, row.controller, row.touch, row.does]));
    fill(this.dialog.querySelector('#help-touch tbody'),
      KEY_TABLE.filter((row) => row.touch).map((row) => [row.touch, row.does]));
  }

  // On a desktop the keys come first; under the touch buttons, the touch
  // buttons, their settings, the replays and the levels, and the keys after
  // them, folded.
  arrange(touch) {
    const keys = document.getElementById('help-keys');
    const touchPart = document.getElementById('help-touch');
    touchPart.hidden = !touch;
    keys.open = !touch;
    if (touch) document.getElementById('levels').after(keys);
    else touchPart.after(keys);
  }

  toggle() {
    if (this.open) this.close();
    else this.show();
  }

  show() {
    if (this.open) return;
    this.arrange(this.touch.shown);
    document.getElementById('touch-setting').checked = this.touch.shown;
    const vibrateSetting = document.getElementById('vibrate-setting');
    vibrateSetting.checked = this.touch.vibrates;
    vibrateSetting.closest('label').hidden = !this.touch.canVibrate();
    this.dialog.showModal();
    this.button.setAttribute('aria-expanded', 'true');
    this.onChange();
  }

  close() {
    if (this.open) this.dialog.close();
  }

  closed() {
    this.button.setAttribute('aria-expanded', 'false');
    this.button.blur();
    this.onChange();
  }

  // A key while the panel is open: Escape and "?" close it; the rest are the
  // panel's own (Tab, Space on a setting) and never reach the game.
  keyDown(event) {
    if (event.code === 'Escape' || event.key === '?') {
      event.preventDefault();
      this.close();
    }
  }
}

// The one-line hint of a first visit: which keys play and where help is. It
// goes at the first key that reaches the game; a later visit does without.
export class FirstVisitHint {
  constructor() {
    this.note = document.getElementById('first-hint');
    this.showing = readSetting('visited') === null;
    if (this.showing) writeSetting('visited', 'yes');
    this.note.hidden = !this.showing;
  }

  // The touch buttons show, or not: the hint names what there is to press.
  describe(touch) {
    this.note.textContent = touch ? 'Tap the buttons to play \u2014 ? for help'
      : 'Arrows, Enter, P, Q \u2014 ? for help';
  }

  gone() {
    if (!this.showing) return;
    this.showing = false;
    this.note.hidden = true;
  }
}
