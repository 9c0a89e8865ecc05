// An open file (or the input of a print command) that receives print lines.
//
// Owns its descriptor (closed on destruction). Bytes are collected in a
// buffer of kBufferSize and handed to the operating system when it fills and
// at flush() and close(); the channels call flush() whenever printing to them
// is switched off, so a finished receipt or report is complete on disk (or in
// the print command) before the operation that wrote it returns.
//
// Errors: a failed write is RuntimeError TERM/2016 "Write error" with the
// sink's name and the error number, unless the sink was made with another
// error to report (a print command that stopped reading is the printer's
// TERM/2014). A pipe that the reader closed gives that error, never SIGPIPE.
#pragma once

#include <string>
#include <string_view>

namespace qor::output {

// The error a sink reports when the system refuses its bytes (TERM/<code>).
struct WriteError {
    int code = 2016;
    std::string description = "Write error";
};

class ByteSink {
public:
    static constexpr std::size_t kBufferSize = 64 * 1024;

    ByteSink() = default;  // closed
    // Takes ownership of `fd`. `name` is what errors report (the name the
    // program gave). `isSocket` sends with MSG_NOSIGNAL.
    ByteSink(int fd, std::string name, bool isSocket = false, WriteError onError = {});
    ~ByteSink();  // flushes and closes; errors here are not reported (use close())
    ByteSink(ByteSink&& other) noexcept;
    ByteSink& operator=(ByteSink&& other) noexcept;
    ByteSink(const ByteSink&) = delete;
    ByteSink& operator=(const ByteSink&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    const std::string& name() const { return name_; }

    void write(std::string_view bytes);
    void flush();
    // Flushes and syncs the file to the disk (fsync).
    void sync();
    // Flushes and closes; the sink is closed afterwards even when this throws.
    void close();

private:
    void writeAll(std::string_view bytes);
    void release() noexcept;

    int fd_ = -1;
    std::string name_;
    bool isSocket_ = false;
    WriteError onError_;
    std::string buffer_;
};

}  // namespace qor::output
