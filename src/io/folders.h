// The files that the summary views read: each path as given, and the MIDI
// files of the folders among them, found by walking each folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/native_name.h"

namespace smfscan {

// A path to read, or a folder that could not be read.
struct FoundPath {
    // As given, or as given and the names found under it, joined by '/'; in
    // the system's bytes (UTF-8 on Windows).
    std::string shown;
    NativeName native;
    // A folder that could not be read, or a file met on a walk that is no
    // regular file (a named pipe, a device, a socket): not opened, since
    // opening one may wait for ever; its records say "smfscan:can't open".
    bool not_opened = false;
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

// The size of a regular file, as the system gives it; none for anything else
// (a pipe, a device) or a path that names nothing.
std::optional<std::uint64_t> regular_file_size(const NativeChar* name);

// How many threads can run at once: the CPUs this process may use.
unsigned usable_cpus();

} // namespace smfscan
