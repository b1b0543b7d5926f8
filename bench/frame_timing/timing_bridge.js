// The frame timing's poll import: declared as one that may sleep, never sleeping.
mergeInto(LibraryManager.library, {
  timing_yield: function () {},
});
