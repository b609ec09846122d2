#include "io/file_output.h"

#include "io/system.h"

namespace smfscan {

FileOutput FileOutput::for_listing(std::intptr_t file)
{
    FileOutput out(file);
    out.write_size_ = sys::listing_write_size(file, file_write_size, pipe_capacity);
    return out;
}

void FileOutput::write(const char* data, std::size_t n)
{
    while (n > 0) {
        std::size_t done = sys::write_some(file_, data, n);
        data += done;
        n -= done;
    }
}

} // namespace smfscan
