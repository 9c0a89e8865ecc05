#include "output/printer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "core/error.h"
#include "core/names.h"
#include "output/byte_sink.h"

extern char** environ;

namespace qor::output {
namespace {

RuntimeError createError(const std::string& name, std::optional<int> osError)
{
    return RuntimeError("TERM", 2014, "Create error", name, osError);
}

// --- a printer file: one file for as long as the printer is set to it.

class PrinterFile final : public PrinterDestination {
public:
    explicit PrinterFile(ByteSink sink) : sink_(std::move(sink)) {}
    void write(std::string_view bytes) override { sink_.write(bytes); }
    void endJob() override { sink_.flush(); }
    void close() override { sink_.close(); }

private:
    ByteSink sink_;
};

// --- print jobs of a device

class PrintJob {
public:
    virtual ~PrintJob() = default;
    virtual void write(std::string_view bytes) = 0;
    // Delivers the job; throws when it could not be delivered.
    virtual void finish() = 0;
};

class FileJob final : public PrintJob {
public:
    explicit FileJob(ByteSink sink) : sink_(std::move(sink)) {}
    void write(std::string_view bytes) override { sink_.write(bytes); }
    void finish() override { sink_.close(); }

private:
    ByteSink sink_;
};

// The job's bytes go to the command's standard input through a socket pair
// (sent with MSG_NOSIGNAL, so a command that stops reading gives an error,
// not SIGPIPE). finish() closes the input and waits for the command.
class CommandJob final : public PrintJob {
public:
    CommandJob(const std::string& deviceName, const std::string& command, const std::filesystem::path& folder)
        : deviceName_(deviceName)
    {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            throw createError(deviceName_, errno);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
        // The command sees none of the program's other files (tables hold
        // locks that must end when the program closes them).
        posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        std::string shell = "sh", dashC = "-c", text = command;
        char* argv[] = {shell.data(), dashC.data(), text.data(), nullptr};
        const int failed = ::posix_spawn(&pid_, "/bin/sh", &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        if (failed != 0) {
            ::close(ends[0]);
            pid_ = -1;
            throw createError(deviceName_, failed);
        }
        sink_ = ByteSink(ends[0], deviceName_, true, WriteError{2014, "Create error"});
    }

    ~CommandJob() override
    {
        if (pid_ > 0) {
            sink_ = ByteSink();  // the command sees the end of its input
            waitForCommand();
        }
    }

    void write(std::string_view bytes) override { sink_.write(bytes); }

    void finish() override
    {
        std::optional<RuntimeError> deliveryFailed;
        try {
            sink_.close();
        } catch (const RuntimeError& e) {
            deliveryFailed = e;
        }
        const int status = waitForCommand();
        // A failing command is the cause when both went wrong.
        if (status < 0)
            throw createError(deviceName_, -status);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            throw createError(deviceName_, std::nullopt);
        if (deliveryFailed)
            throw *deliveryFailed;
    }

private:
    // The command's wait status, or -errno when it cannot be had.
    int waitForCommand()
    {
        int status = 0;
        pid_t r;
        while ((r = ::waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return r < 0 ? -errno : status;
    }

    std::string deviceName_;
    pid_t pid_ = -1;
    ByteSink sink_;
};

std::string twoDigits(int v)
{
    return {static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
}

// yyyymmdd-hhmmss
std::string jobStamp(const Moment& m)
{
    const int s = m.secondsOfDay;
    return std::to_string(m.date.year()) + twoDigits(m.date.month()) + twoDigits(m.date.day()) + "-" +
           twoDigits(s / 3600) + twoDigits(s / 60 % 60) + twoDigits(s % 60);
}

class DevicePrinter final : public PrinterDestination {
public:
    DevicePrinter(std::string name, const ProgramPaths& paths, const Clock& clock)
        : name_(std::move(name)), clock_(clock), workingFolder_(paths.workingFolder())
    {
        const std::string device = upperCased(name_);
        const auto where = paths.environment().get("QOR_" + device);
        if (!where) {
            folder_ = paths.workingFolder() / "printer" / device;
            makeFolder_ = true;
        } else if (where->front() == '|') {
            command_ = where->substr(1);
            if (trimmedBlanks(command_).empty())
                throw createError(name_, std::nullopt);
        } else {
            folder_ = paths.workingFolder() / *where;
            std::error_code ec;
            if (!std::filesystem::is_directory(folder_, ec))
                throw createError(name_, ec ? ec.value() : ENOTDIR);
        }
    }

    ~DevicePrinter() override = default;

    void write(std::string_view bytes) override
    {
        if (!job_)
            job_ = startJob();
        try {
            job_->write(bytes);
        } catch (...) {
            job_.reset();  // a job that failed half-way is not delivered again
            throw;
        }
    }

    void beginJob() override
    {
        if (!job_)
            job_ = startJob();
    }

    void endJob() override
    {
        if (job_) {
            const auto job = std::move(job_);
            job->finish();
        }
    }

    void close() override { endJob(); }

private:
    std::unique_ptr<PrintJob> startJob()
    {
        if (!command_.empty())
            return std::make_unique<CommandJob>(name_, command_, workingFolder_);
        if (makeFolder_) {
            std::error_code ec;
            std::filesystem::create_directories(folder_, ec);
            if (ec)
                throw createError(name_, ec.value());
        }
        const std::string stamp = jobStamp(clock_.now());
        for (unsigned n = 1;; ++n) {
            const auto path = folder_ / (stamp + "-" + std::to_string(n) + ".prn");
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0)
                return std::make_unique<FileJob>(ByteSink(fd, name_));
            if (errno != EEXIST)
                throw createError(name_, errno);
        }
    }

    std::string name_;
    Clock clock_;
    std::filesystem::path workingFolder_;
    std::string command_;
    std::filesystem::path folder_;
    bool makeFolder_ = false;
    std::unique_ptr<PrintJob> job_;
};

}  // namespace

bool isPrinterDeviceName(std::string_view name)
{
    if (name.size() != 4)
        return false;
    const std::string upper = upperCased(name);
    const std::string_view prefix = std::string_view(upper).substr(0, 3);
    const char digit = upper[3];
    if (prefix == "LPT")
        return digit >= '1' && digit <= '3';
    if (prefix == "COM")
        return digit >= '1' && digit <= '9';
    return false;
}

std::unique_ptr<PrinterDestination> openPrinter(std::string_view name, bool append, const ProgramPaths& paths,
                                                const Clock& clock)
{
    if (isPrinterDeviceName(name))
        return std::make_unique<DevicePrinter>(std::string(name), paths, clock);
    const std::string fileName = withDefaultExtension(name, ".prn");
    const auto path = paths.resolve(fileName);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0666);
    if (fd < 0)
        throw createError(fileName, errno);
    return std::make_unique<PrinterFile>(ByteSink(fd, fileName));
}

}  // namespace qor::output
