// The whole run, callable in-process: tests and the fuzzer drive these, and
// main is a thin shell around run_command.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/run_record.h"
#include "io/process.h"
#include "smf/listing.h"

namespace smfscan {

// The tool as the command line sees it: argument 0 is the program's name.
// Returns the exit status; the listing goes to `out`, the one write-failure
// message to `err`.
int run_command(const Arguments& args, Output& out, Output& err);
// The same, the JSON views (/j, /i) written to `json_out`: standard output
// as bytes, whose line feeds stay line feeds on every system.
int run_command(const Arguments& args, Output& out, Output& err, Output& json_out);

// Lists bytes held in memory; returns the exit status (0 or 1) and appends the
// listing to `listing`.
int list_bytes(std::span<const std::uint8_t> bytes, TimeMode mode, std::string& listing,
               Charset charset = Charset::cp932);
// The same with all the options (the musical-time columns); no marks.
int list_bytes(std::span<const std::uint8_t> bytes, const ListOptions& options, std::string& listing);

} // namespace smfscan
