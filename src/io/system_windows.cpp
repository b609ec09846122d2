// The io layer on Windows: files opened by their UTF-16 names, handles written
// with WriteFile, and the wide command line (so that a name the ANSI code page
// cannot spell still opens).
#ifdef _WIN32

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <string_view>

#include "io/output.h"
#include "io/process.h"
#include "io/system.h"

namespace smfscan {

namespace {

HANDLE handle_of(sys::File file)
{
    return reinterpret_cast<HANDLE>(file);
}

// Where a read or a write of a file opened for synchronous use takes place.
OVERLAPPED at_offset(std::uint64_t offset)
{
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}

std::string from_wide(UINT code_page, std::wstring_view w)
{
    if (w.empty()) return {};
    int n = WideCharToMultiByte(code_page, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(code_page, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

std::wstring to_wide(UINT code_page, std::string_view s)
{
    if (s.empty()) return {};
    int n = MultiByteToWideChar(code_page, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(code_page, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

} // namespace

namespace sys {

unsigned usable_cpus()
{
    DWORD_PTR process_mask = 0;
    DWORD_PTR system_mask = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask)) return 0;
    unsigned n = 0;
    for (; process_mask != 0; process_mask &= process_mask - 1) ++n;
    return n;
}

File open_for_reading(const wchar_t* name)
{
    // What fopen(name, "rb") asks for: others may read and write the file
    // meanwhile. A directory does not open.
    HANDLE h = CreateFileW(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    return h == INVALID_HANDLE_VALUE ? no_file : reinterpret_cast<File>(h);
}

std::ptrdiff_t read(File file, void* buf, std::size_t n)
{
    DWORD got = 0;
    if (!ReadFile(handle_of(file), buf, static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30)), &got, nullptr))
        return -1; // a pipe's writer gone counts as end of input, as any error does
    return static_cast<std::ptrdiff_t>(got);
}

bool close(File file)
{
    return CloseHandle(handle_of(file)) != 0;
}

bool is_regular_file(File file)
{
    return GetFileType(handle_of(file)) == FILE_TYPE_DISK;
}

bool seek_to_start(File file)
{
    LARGE_INTEGER zero{};
    return SetFilePointerEx(handle_of(file), zero, nullptr, FILE_BEGIN) != 0;
}

File open_temporary()
{
    // The folder of TMP or TEMP, else the profile's or the system's, as
    // Windows picks it; a name made unique there (GetTempFileName creates
    // the file), opened again to be removed when its handle is closed.
    wchar_t dir[MAX_PATH + 1];
    const DWORD size = GetTempPathW(MAX_PATH + 1, dir);
    if (size == 0 || size > MAX_PATH) return no_file;
    wchar_t name[MAX_PATH + 1];
    if (GetTempFileNameW(dir, L"smf", 0, name) == 0) return no_file;
    HANDLE h = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        DeleteFileW(name);
        return no_file;
    }
    return reinterpret_cast<File>(h);
}

bool write_at(File file, std::uint64_t offset, const void* data, std::size_t n)
{
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        OVERLAPPED at = at_offset(offset);
        DWORD done = 0;
        if (!WriteFile(handle_of(file), p, static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30)), &done, &at) ||
            done == 0)
            return false;
        p += done;
        n -= done;
        offset += done;
    }
    return true;
}

std::ptrdiff_t read_at(File file, std::uint64_t offset, void* buf, std::size_t n)
{
    OVERLAPPED at = at_offset(offset);
    DWORD got = 0;
    if (!ReadFile(handle_of(file), buf, static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30)), &got, &at))
        return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
    return static_cast<std::ptrdiff_t>(got);
}

std::size_t write_some(File file, const char* data, std::size_t n)
{
    // Consoles of older Windows refuse writes much above 32 KiB at once.
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(n, 1u << 15));
    DWORD done = 0;
    if (WriteFile(handle_of(file), data, chunk, &done, nullptr) && done > 0) return done;
    switch (GetLastError()) {
    case ERROR_NO_DATA:     // the pipe is being closed
    case ERROR_BROKEN_PIPE: // the reading end is gone
        throw PipeClosed{};
    default:
        throw WriteFailure{};
    }
}

std::size_t listing_write_size(File file, std::size_t file_size, int)
{
    // A pipe's size is set when it is made; only a disk file gains here.
    return GetFileType(handle_of(file)) == FILE_TYPE_DISK ? file_size : Output::default_write_size;
}

File standard_input()
{
    // The handle is read with ReadFile, as every file is: raw bytes, no CR LF
    // or Ctrl-Z of the C runtime's text mode. A process started without one
    // has none (null or invalid).
    HANDLE h = GetStdHandle(STD_INPUT_HANDLE);
    return h == nullptr || h == INVALID_HANDLE_VALUE ? no_file : reinterpret_cast<File>(h);
}

File standard_output()
{
    return reinterpret_cast<File>(GetStdHandle(STD_OUTPUT_HANDLE));
}

File standard_error()
{
    return reinterpret_cast<File>(GetStdHandle(STD_ERROR_HANDLE));
}

bool text_lines_end_in_crlf()
{
    return true;
}

} // namespace sys

Arguments Arguments::of_process(int, const char* const*)
{
    Arguments a;
    for (std::wstring& w : split_command_line(GetCommandLineW()))
        a.args_.push_back({from_wide(CP_ACP, w), from_wide(CP_UTF8, w), std::move(w)});
    return a;
}

Arguments Arguments::from_utf8(int argc, const char* const* argv)
{
    Arguments a;
    for (int i = 0; i < argc; ++i) {
        std::wstring w = to_wide(CP_UTF8, argv[i]);
        a.args_.push_back({from_wide(CP_ACP, w), argv[i], std::move(w)});
    }
    return a;
}

} // namespace smfscan

#endif
