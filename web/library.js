// The one function the module calls in JavaScript: a block of the listing is
// ready. The wrapper (smfscan_api.js) sets Module.takeBlock for each run.
mergeInto(LibraryManager.library, {
  smfscan_take_block: function (data, n, bytesRead) {
    return Module['takeBlock'](data, n, bytesRead);
  },
});
