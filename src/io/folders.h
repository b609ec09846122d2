// The files that the summary views read: each path as given, and the MIDI
// files of the folders among them, found by walking each folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/input.h"
#include "io/native_name.h"

namespace smfscan {

// A path to read, or a folder that could not be read.
struct FoundPath {
    // Where the bytes come from: the file `native` names; the process's
    // standard input ("-"); or nothing, for standard input named again after
    // an earlier "-" or "@-" read it: what is left of it, an empty input.
    enum class Source { file, standard_input, nothing_left };

    // As given, or as given and the names found under it, joined by '/'; in
    // the system's bytes (UTF-8 on Windows).
    std::string shown;
    NativeName native;
    // A folder that could not be read, or a file met on a walk that is no
    // regular file (a named pipe, a device, a socket): not opened, since
    // opening one may wait for ever; its records say "smfscan:can't open".
    bool not_opened = false;
    Source source = Source::file;

    // The name to open (Input::open): standard_input_name for standard input,
    // null for nothing left (the input is then no bytes at all).
    const NativeChar* file() const
    {
        switch (source) {
        case Source::standard_input: return standard_input_name;
        case Source::nothing_left: return nullptr;
        default: return native.c_str();
        }
    }
};

// Whether a file name ends in .mid, .midi, .kar, .rmi or .smf, in any case.
bool has_midi_file_name(std::string_view name);

// Appends what a path given on the command line names: a folder (a symbolic
// link to one included) is walked through all its subfolders, taking the
// files with a MIDI file name, sorted bytewise by their shown paths; a
// symbolic link to a folder met on the walk is not followed, a folder that
// cannot be read is found as such, in its place among the files, and so is
// a file of a MIDI file name that is no regular file, and, in a folder that
// can be listed but not searched (no x permission), every entry of a MIDI
// name and every folder the listing tells of (not_opened). Any
// other path is taken as it is, whatever its name, to be opened (or not).
// `shown` is the path as given, in the system's bytes (UTF-8 on Windows).
void find_paths(const NativeChar* given, std::string_view shown, std::vector<FoundPath>& found);

// Appends what the paths of a list name, each as find_paths finds it, in
// the order of the list. The list is read as lines, each ended by LF or by
// the list's end: a CR right before the LF is dropped (a list written on
// Windows), an empty line is skipped, and any other line is a path exactly
// as it is, blanks kept; "-" and "@x" in a list are the files of those
// names. A line holding a NUL byte names no file: found, not opened. On
// Windows the lines are UTF-8. `list` may be standard_input_name. Returns
// false, having appended nothing, when the list cannot be opened (a folder
// cannot); a read error ends the list there, as it ends any input.
bool find_listed_paths(const NativeChar* list, std::vector<FoundPath>& found);

// The size of a regular file, as the system gives it; none for anything else
// (a pipe, a device) or a path that names nothing.
std::optional<std::uint64_t> regular_file_size(const NativeChar* name);

// How many threads can run at once: the CPUs this process may use.
unsigned usable_cpus();

} // namespace smfscan
