// The listing's write size by kind of destination, decided once by fstat.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <vector>
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "io/file_output.h"
#include "io/writer.h"

namespace smfscan {
namespace {

TEST(ListingOutput, WriteSizeByKindOfFile)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: made of descriptors, pipe() and fcntl()";
#else
    // A regular file: large writes.
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(FileOutput::for_listing(fileno(file)).write_size(), FileOutput::file_write_size);
    std::fclose(file);

    // A pipe: 64 KiB writes, and the pipe made larger where the system allows.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    EXPECT_EQ(FileOutput::for_listing(fds[1]).write_size(), Output::default_write_size);
#ifdef F_GETPIPE_SZ
    int most = 0;
    std::ifstream("/proc/sys/fs/pipe-max-size") >> most;
    if (most >= FileOutput::pipe_capacity) {
        EXPECT_EQ(fcntl(fds[1], F_GETPIPE_SZ), FileOutput::pipe_capacity);
    }
#endif
    close(fds[0]);
    close(fds[1]);

    // Anything else, and a descriptor that is not open.
    int null = open("/dev/null", O_WRONLY);
    ASSERT_GE(null, 0);
    EXPECT_EQ(FileOutput::for_listing(null).write_size(), Output::default_write_size);
    close(null);
    EXPECT_EQ(FileOutput::for_listing(-1).write_size(), Output::default_write_size);
#endif
}

TEST(ListingOutput, WriterCollectsAWriteSizeBeforeWriting)
{
    // The Writer hands its Output exactly write_size() bytes at a time.
    struct Recording final : Output {
        std::vector<std::size_t> writes;
        void write(const char*, std::size_t n) override { writes.push_back(n); }
        std::size_t write_size() const override { return 100; }
    } out;
    {
        Writer w(out);
        for (int i = 0; i < 250; ++i) w.put_char('x');
        w.flush();
    }
    EXPECT_EQ(out.writes, (std::vector<std::size_t>{100, 100, 50}));
}

} // namespace
} // namespace smfscan
