// The functions the module calls in JavaScript: a block of the listing is
// ready, marks of its lines are ready. The wrapper (smfscan_api.js) sets
// Module.takeBlock and Module.takeMarks for each run.
mergeInto(LibraryManager.library, {
  smfscan_take_block: function (data, n, bytesRead) {
    return Module['takeBlock'](data, n, bytesRead);
  },
  smfscan_take_marks: function (marks, count) {
    Module['takeMarks'](marks, count);
  },
});
