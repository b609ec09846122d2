// How the system names a file: Windows in UTF-16, every other system in the
// bytes it was given. The one place outside the system files that knows which
// system the tool runs on.
#pragma once

#include <string>

namespace smfscan {

#ifdef _WIN32
using NativeChar = wchar_t;
#else
using NativeChar = char;
#endif
using NativeName = std::basic_string<NativeChar>;

} // namespace smfscan
