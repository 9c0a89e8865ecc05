/*
 * Collects output bytes in memory and passes them to a POSIX descriptor in large writes. write()
 * fills the buffer, flush() empties it through writeAll(), and sync() and close() both flush
 * first. An fd_ of -1 marks a closed sink, and release() gives up the descriptor without writing
 * what is still buffered.
 */
#include "output/byte_sink.h"

#include <unistd.h>

#include <cerrno>

#include "core/error.h"

namespace qor::output {

constexpr int kWriteErrorCode = 2016;

ByteSink::ByteSink(int fd, std::string name) : fd_(fd), name_(std::move(name))
{
    buffer_.reserve(kBufferSize);
}

ByteSink::~ByteSink()
{
    if (fd_ < 0)
        return;
    try {
        flush();
    } catch (const RuntimeError&) {
        // Destruction only happens here while another error unwinds or after
        // close() failed; the first error is the one reported.
    }
    release();
}

ByteSink::ByteSink(ByteSink&& other) noexcept
    : fd_(other.fd_), name_(std::move(other.name_)), buffer_(std::move(other.buffer_))
{
    // Without this the moved-from sink's destructor would close the descriptor now owned here.
    other.fd_ = -1;
}

ByteSink& ByteSink::operator=(ByteSink&& other) noexcept
{
    if (this != &other) {
        release();
        fd_ = other.fd_;
        name_ = std::move(other.name_);
        buffer_ = std::move(other.buffer_);
        other.fd_ = -1;
    }
    return *this;
}

void ByteSink::write(std::string_view bytes)
{
    // With 60000 bytes waiting, 10000 more would pass 65536, so the 60000 go out first and the
    // 10000 are buffered. A piece of 65536 or more skips the buffer, after the flush that keeps
    // the bytes in order.
    if (buffer_.size() + bytes.size() > kBufferSize) {
        flush();
        if (bytes.size() >= kBufferSize) {
            writeAll(bytes);
            return;
        }
    }
    buffer_.append(bytes);
}

void ByteSink::flush()
{
    if (buffer_.empty())
        return;
    // Emptied first: bytes the system refused are not offered again.
    std::string pending;
    pending.swap(buffer_);
    // The swap left buffer_ without its reserved storage.
    buffer_.reserve(kBufferSize);
    writeAll(pending);
}

void ByteSink::sync()
{
    flush();
    if (fd_ >= 0 && ::fsync(fd_) != 0)
        throw RuntimeError("TERM", kWriteErrorCode, "Write error", name_, errno);
}

void ByteSink::close()
{
    if (fd_ < 0)
        return;
    try {
        flush();
    } catch (...) {
        release();
        throw;
    }
    const int fd = fd_;
    // Cleared before ::close so that a throw below cannot lead the destructor to close the same
    // number again.
    fd_ = -1;
    buffer_.clear();
    if (::close(fd) != 0 && errno != EINTR)
        throw RuntimeError("TERM", kWriteErrorCode, "Write error", name_, errno);
}

void ByteSink::writeAll(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw RuntimeError("TERM", kWriteErrorCode, "Write error", name_, errno);
        }
        // The system may accept fewer bytes than offered; the loop goes on with the rest.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void ByteSink::release() noexcept
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    buffer_.clear();
}

}  // namespace qor::output
