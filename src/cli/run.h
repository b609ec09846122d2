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

// The characters of the listing: code page 932, as the tool always wrote
// them, or UTF-8 (the /u switch).
enum class Charset { cp932, utf8 };

// list_to(Input&, Writer&, TimeMode) lists one open input (smf/listing.h);
// this one through a writer of its own in front of `out`, in `charset`.
int list_to(Input& in, Output& out, TimeMode mode, Charset charset = Charset::cp932);
int list_to(Input& in, Output& out, const ListOptions& options, Charset charset = Charset::cp932);

// The tool as the command line sees it: argument 0 is the program's name.
// Returns the exit status; the listing goes to `out`, the one write-failure
// message to `err`.
int run_command(const Arguments& args, Output& out, Output& err);

// Lists bytes held in memory; returns the exit status (0 or 1) and appends the
// listing to `listing`.
int list_bytes(std::span<const std::uint8_t> bytes, TimeMode mode, std::string& listing,
               Charset charset = Charset::cp932);
int list_bytes(std::span<const std::uint8_t> bytes, const ListOptions& options, std::string& listing,
               Charset charset = Charset::cp932);

} // namespace smfscan
