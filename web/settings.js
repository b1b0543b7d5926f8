// The page's own settings, kept in the browser's local storage (the game
// itself keeps nothing between runs): whether the touch buttons show and
// vibrate, whether this browser has visited before, and whether it has
// announced a game controller. Where storage is
// refused (some private modes, some file:// pages), a setting lasts for this
// visit only.
const SETTING_PREFIX = 'plinkvort.';
const unsavedSettings = new Map();

// The stored text of a setting, or null when it was never set.
export function readSetting(name) {
  if (unsavedSettings.has(name)) return unsavedSettings.get(name);
  try {
    return window.localStorage.getItem(SETTING_PREFIX + name);
  } catch {
    return null;
  }
}

export function writeSetting(name, value) {
  try {
    window.localStorage.setItem(SETTING_PREFIX + name, value);
    unsavedSettings.delete(name);
  } catch {
    unsavedSettings.set(name, value);
  }
}
