// The views that read many files in one run (/j, /i): every path after the
// switch, a folder walked for its MIDI files, each file's records in the
// order of the paths.
#pragma once

#include <vector>

#include "io/folders.h"
#include "io/writer.h"

namespace smfscan {

// The JSON Lines view of one file: its records to `w`; returns its status.
using RecordsOfFile = int (*)(Writer& w, const FoundPath& path);

// Writes the records of each path with `records`, one file after another;
// returns 0 when every file's status is 0, else 1.
int list_records_of_files(Writer& w, const std::vector<FoundPath>& paths, RecordsOfFile records);

// Writes one summary line per path, read on up to `threads` threads at once
// and written in the order of the paths; returns 0 when every file's status
// is 0, else 1. What the Writer throws stops the reading and passes through.
int summarize_files(Writer& w, const std::vector<FoundPath>& paths, unsigned threads);

} // namespace smfscan
