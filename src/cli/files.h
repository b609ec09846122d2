// The views that read many files in one run (/j, /i): every path after the
// switch, a folder walked for its MIDI files, each file's records in the
// order of the paths.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "io/folders.h"
#include "io/output.h"
#include "io/process.h"
#include "io/writer.h"

namespace smfscan {

// Whether a command-line argument names standard input: "-" exactly ("./-"
// is a file of that name). The one rule of every view.
bool names_standard_input(const std::string& arg);

// The paths that the arguments from `first` up to `end` name, in the order
// of the command line, for the views that read many files: "-" is standard
// input; "@LIST" the paths listed in the file LIST, one per line
// (find_listed_paths), "@-" the list read from standard input; any other
// argument a path (find_paths: a folder is walked). Standard input is read
// once: a "-" or "@-" after the first finds nothing left (an empty input, an
// empty list). A list that cannot be opened is found in its place, as
// "@LIST", not opened.
std::vector<FoundPath> paths_of_arguments(const Arguments& args, int first, int end);

// The JSON Lines view of one file: its records to `w`; returns its status.
using RecordsOfFile = int (*)(Writer& w, const FoundPath& path);

// Writes the records of each path with `records`, one file after another;
// returns 0 when every file's status is 0, else 1.
int list_records_of_files(Writer& w, const std::vector<FoundPath>& paths, RecordsOfFile records);

// The work of a reading thread on one path: its lines, written to `out` as
// they are made, and its status.
using LineOfPath = std::function<int(const FoundPath& path, Output& out)>;
// Makes the work of one thread. Each thread gets a work of its own, made
// before the threads start, so that what a work keeps from path to path (a
// Summarizer's buffers) is never shared.
using MakeLineOfPath = std::function<LineOfPath()>;

// The summary line of a path (smf/summary.h): the work of /i.
LineOfPath summary_of_path();
// The fault lines of a path (smf/check.h): the work of /v.
LineOfPath check_of_path();
// The note lines of a path (smf/note_view.h): the work of /n.
LineOfPath notes_of_path();

// Writes the lines of each path, made by the works of up to `threads`
// threads at once (one work when a single thread does it all) and written in
// the order of the paths: the lines of the path in turn as they are made,
// those of later paths held until theirs; returns 0 when every path's status
// is 0, else 1. What the Writer throws stops the reading and passes through.
int summarize_files(Writer& w, const std::vector<FoundPath>& paths, unsigned threads,
                    const MakeLineOfPath& make_work = summary_of_path);

} // namespace smfscan
