// An open file that receives print lines.
//
// Owns its descriptor (closed on destruction). Bytes are collected in a
// buffer of kBufferSize and handed to the operating system when it fills and
// at flush() and close(); the channels call flush() whenever printing to them
// is switched off, so a finished receipt or report is complete on disk (or in
// the print command) before the operation that wrote it returns.
//
// Errors: a failed write is RuntimeError TERM/2016 "Write error" with the
// sink's name and the error number. (A print command's input is no sink:
// output/printer.cpp feeds it within the job's time limit.)
#pragma once

#include <string>
#include <string_view>

namespace qor::output {

class ByteSink {
public:
    static constexpr std::size_t kBufferSize = 64 * 1024;

    ByteSink() = default;  // closed
    // Takes ownership of `fd`. `name` is what errors report (the name the
    // program gave).
    ByteSink(int fd, std::string name);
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
    std::string buffer_;
};

}  // namespace qor::output
