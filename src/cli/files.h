// The views that read many files in one run (/j, /i): every path after the
// switch, a folder walked for its MIDI files, each file's records in the
// order of the paths.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "io/folders.h"
#include "io/writer.h"

namespace smfscan {

// The JSON Lines view of one file: its records to `w`; returns its status.
using RecordsOfFile = int (*)(Writer& w, const FoundPath& path);

// Writes the records of each path with `records`, one file after another;
// returns 0 when every file's status is 0, else 1.
int list_records_of_files(Writer& w, const std::vector<FoundPath>& paths, RecordsOfFile records);

// The work of a reading thread on one path: its line, written over `line`,
// and its status.
using LineOfPath = std::function<int(const FoundPath& path, std::string& line)>;
// Makes the work of one thread. Each thread gets a work of its own, made
// before the threads start, so that what a work keeps from path to path (a
// Summarizer's buffers) is never shared.
using MakeLineOfPath = std::function<LineOfPath()>;

// The summary line of a path (smf/summary.h): the work of /i.
LineOfPath summary_of_path();

// Writes one line per path, made by the works of up to `threads` threads at
// once (one work when a single thread does it all) and written in the order
// of the paths; returns 0 when every path's status is 0, else 1. What the
// Writer throws stops the reading and passes through.
int summarize_files(Writer& w, const std::vector<FoundPath>& paths, unsigned threads,
                    const MakeLineOfPath& make_work = summary_of_path);

} // namespace smfscan
