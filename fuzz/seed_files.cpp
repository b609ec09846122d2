// Writes every seed of a seeds.hex file as a file of its own, named after the
// seed, into a folder (made if missing): the fuzzer's starting inputs, and
// the inputs of the pinned listings.
//
//   seed_files fuzz/seeds.hex OUTDIR
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "seeds.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: seed_files SEEDS.HEX OUTDIR\n", stderr);
        return 2;
    }
    try {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) throw std::runtime_error(std::string("can't open ") + argv[1]);
        const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto seeds = smfscan::seeds::parse(source);
        if (seeds.empty()) throw std::runtime_error(std::string(argv[1]) + " holds no seed");
        const std::filesystem::path dir(argv[2]);
        std::filesystem::create_directories(dir);
        std::set<std::string> names;
        for (const auto& s : seeds) {
            if (!names.insert(s.name).second) throw std::runtime_error("two seeds named " + s.name);
            std::ofstream out(dir / s.name, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(s.bytes.data()), static_cast<std::streamsize>(s.bytes.size()));
            if (!out.flush()) throw std::runtime_error("can't write " + (dir / s.name).string());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "seed_files: %s\n", e.what());
        return 1;
    }
    return 0;
}
