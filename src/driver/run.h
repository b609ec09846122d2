// The whole run, callable in-process: tests and the fuzzer drive these, and
// main is a thin shell around run_command.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "driver/run_state.h"

namespace smfscan {

// Lists one open input: header block, then every track. Throws Failure (message
// written, input closed); the caller flushes the writer.
void list_input(Input& in, Writer& out, TimeMode mode);

// The tool as the command line sees it: argv[0] is the program's name. Returns
// the exit status; the listing goes to `out`, the one write-failure message to
// `err`.
int run_command(int argc, const char* const* argv, Output& out, Output& err);

// Lists bytes held in memory; returns the exit status (0 or 1) and appends the
// listing to `listing`.
int list_bytes(std::span<const std::uint8_t> bytes, TimeMode mode, std::string& listing);

} // namespace smfscan
