#include "io/folders.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

#include "io/system.h"

namespace smfscan {

namespace fs = std::filesystem;

namespace {

// A name as the shown paths spell it: the system's bytes, UTF-8 on Windows.
std::string shown_name(const fs::path& name)
{
#ifdef _WIN32
    const std::u8string u8 = name.u8string();
    return std::string(u8.begin(), u8.end());
#else
    return name.native();
#endif
}

std::string joined(const std::string& folder, const std::string& name)
{
    if (!folder.empty() && folder.back() == '/') return folder + name;
#ifdef _WIN32
    if (!folder.empty() && folder.back() == '\\') return folder + name;
#endif
    return folder + "/" + name;
}

void walk(const fs::path& folder, const std::string& shown, std::vector<FoundPath>& found)
{
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        found.push_back({shown, folder.native(), true});
        return;
    }
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        const fs::directory_entry& entry = *it;
        const std::string name = shown_name(entry.path().filename());
        std::error_code st_ec;
        const fs::file_status own = entry.symlink_status(st_ec);
        if (st_ec) {
            // A folder that can be listed but not searched (r-- without x)
            // names its entries and lets nothing look at them. A folder among
            // them, where the listing tells its kind, cannot be read either:
            // found as such; a MIDI name is a file that cannot be opened:
            // found, not opened, so that it has its record in its place.
            std::error_code kind_ec;
            const bool folder = entry.is_directory(kind_ec) && !kind_ec;
            if (folder || has_midi_file_name(name)) found.push_back({joined(shown, name), entry.path().native(), true});
            continue;
        }
        if (fs::is_directory(own)) {
            walk(entry.path(), joined(shown, name), found);
            continue;
        }
        fs::file_status target = own;
        if (fs::is_symlink(own)) {
            // A link to a folder is not followed: a walk never loops, and
            // never reads a folder twice.
            target = entry.status(st_ec);
            if (!st_ec && fs::is_directory(target)) continue;
        }
        if (!has_midi_file_name(name)) continue;
        // A link that leads nowhere is opened, and cannot be; anything else
        // that is no regular file is found, but not opened.
        const bool special = fs::exists(target) && !fs::is_regular_file(target);
        found.push_back({joined(shown, name), entry.path().native(), special});
    }
    // A folder whose reading stopped half way is still a folder that could
    // not be read; what it gave is kept.
    if (ec) found.push_back({shown, folder.native(), true});
}

// What one line of a list of paths names.
void find_listed_path(const std::string& line, std::vector<FoundPath>& found)
{
    if (line.find('\0') != std::string::npos) {
        found.push_back({line, NativeName(), true});
        return;
    }
#ifdef _WIN32
    // The list's UTF-8 as the system's UTF-16; a line that is no UTF-8 names
    // no file.
    NativeName native;
    try {
        native = fs::path(std::u8string(line.begin(), line.end())).native();
    } catch (const std::exception&) {
        found.push_back({line, NativeName(), true});
        return;
    }
    find_paths(native.c_str(), line, found);
#else
    find_paths(line.c_str(), line, found);
#endif
}

} // namespace

bool has_midi_file_name(std::string_view name)
{
    static constexpr std::string_view endings[] = {".mid", ".midi", ".kar", ".rmi", ".smf"};
    for (std::string_view e : endings) {
        if (name.size() < e.size()) continue;
        std::string_view tail = name.substr(name.size() - e.size());
        bool same = true;
        for (std::size_t i = 0; i < e.size(); ++i) {
            char c = tail[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != e[i]) same = false;
        }
        if (same) return true;
    }
    return false;
}

void find_paths(const NativeChar* given, std::string_view shown, std::vector<FoundPath>& found)
{
    const fs::path path(given);
    std::error_code ec;
    if (!fs::is_directory(path, ec)) {
        found.push_back({std::string(shown), NativeName(given), false});
        return;
    }
    const std::size_t first = found.size();
    walk(path, std::string(shown), found);
    // Bytewise, as unsigned bytes: the order does not depend on the locale.
    std::sort(found.begin() + static_cast<std::ptrdiff_t>(first), found.end(),
              [](const FoundPath& a, const FoundPath& b) { return a.shown < b.shown; });
}

bool find_listed_paths(const NativeChar* list, std::vector<FoundPath>& found)
{
    std::error_code ec;
    if (list != standard_input_name && fs::is_directory(fs::path(list), ec)) return false;
    Input in;
    if (!in.open(list)) return false;
    std::string line;
    auto take_line = [&] {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) find_listed_path(line, found);
        line.clear();
    };
    for (int c; (c = in.get()) != end_of_input;) {
        if (c == '\n') {
            take_line();
        } else {
            line.push_back(static_cast<char>(c));
        }
    }
    take_line();
    in.close();
    return true;
}

std::optional<std::uint64_t> regular_file_size(const NativeChar* name)
{
    std::error_code ec;
    const fs::path path(name);
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    return static_cast<std::uint64_t>(size);
}

unsigned usable_cpus()
{
    const unsigned n = sys::usable_cpus();
    return n == 0 ? 1 : n;
}

} // namespace smfscan
