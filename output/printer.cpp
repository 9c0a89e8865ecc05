#include "output/printer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstring>
#include <optional>
#include <vector>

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

// The last `count` lines of `text` that hold more than blanks, control
// bytes shown as "?" (they would only disturb the log and the box).
std::vector<std::string> lastLines(const std::string& text, std::size_t count)
{
    std::vector<std::string> lines;
    std::string line;
    auto keep = [&] {
        if (line.find_first_not_of(" \t") != std::string::npos)
            lines.push_back(line);
        line.clear();
    };
    for (char c : text) {
        if (c == '\n' || c == '\r')
            keep();
        else
            line += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
    }
    keep();
    if (lines.size() > count)
        lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(count));
    return lines;
}

// QOR_PRINT_TIMEOUT: whole seconds, 1 to a day; unset, kDefaultTimeout.
constexpr int kDefaultTimeoutSeconds = 30;
constexpr int kLongestTimeoutSeconds = 86400;

int printTimeout(const std::string& deviceName, const Environment& environment)
{
    const auto text = environment.get("QOR_PRINT_TIMEOUT");
    if (!text)
        return kDefaultTimeoutSeconds;
    int seconds = 0;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), seconds);
    if (ec != std::errc() || end != text->data() + text->size() || seconds < 1 || seconds > kLongestTimeoutSeconds)
        throw createError(deviceName, std::nullopt)
            .withCause({"QOR_PRINT_TIMEOUT is \"" + *text + "\"; it must be a whole number of seconds from 1 to " +
                        std::to_string(kLongestTimeoutSeconds) + "."});
    return seconds;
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
// not SIGPIPE); its standard output and standard error come back through
// pipes, the output dropped, the last lines of the error kept for the cause.
// Every descriptor on our side is non-blocking and one poll loop serves them
// all, so nothing waits past the job's time limit (counted from the start)
// and `whileWaiting` runs about every 50 ms of it. The command runs in a
// process group of its own, which the time limit ends as a whole.
class CommandJob final : public PrintJob {
public:
    CommandJob(const std::string& deviceName, const std::string& command, const std::filesystem::path& folder,
               int timeoutSeconds, PrintWaitHook whileWaiting)
        : deviceName_(deviceName),
          command_(command),
          timeoutSeconds_(timeoutSeconds),
          deadline_(std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds)),
          whileWaiting_(std::move(whileWaiting))
    {
        int input[2] = {-1, -1}, output[2] = {-1, -1}, errors[2] = {-1, -1};
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0 || ::pipe2(output, O_CLOEXEC) != 0 ||
            ::pipe2(errors, O_CLOEXEC) != 0) {
            const int error = errno;
            for (int fd : {input[0], input[1], output[0], output[1], errors[0], errors[1]})
                if (fd >= 0)
                    ::close(fd);
            throw fail("It could not be started: " + std::string(std::strerror(error)) + ".", error);
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[1], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
        // The command sees none of the program's other files (tables hold
        // locks that must end when the program closes them).
        posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        std::string shell = "sh", dashC = "-c", text = command;
        char* argv[] = {shell.data(), dashC.data(), text.data(), nullptr};
        const int failed = ::posix_spawn(&pid_, "/bin/sh", &actions, &attributes, argv, environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[1]);
        ::close(output[1]);
        ::close(errors[1]);
        input_ = input[0];
        output_ = output[0];
        errors_ = errors[0];
        for (int fd : {input_, output_, errors_})
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        if (failed != 0) {
            pid_ = -1;
            closeAll();
            throw fail("It could not be started: " + std::string(std::strerror(failed)) + ".", failed);
        }
    }

    ~CommandJob() override
    {
        // A job abandoned half-way (another error is on its way) is not
        // delivered: the command ends with it.
        if (pid_ > 0) {
            ::kill(-pid_, SIGKILL);
            reap(0);
        }
        closeAll();
    }

    void write(std::string_view bytes) override
    {
        offered_ += bytes.size();
        if (input_ < 0)
            return;  // the command stopped reading: finish() tells
        pending_.append(bytes);
        if (pending_.size() >= ByteSink::kBufferSize)
            pump([this] { return pending_.empty() || input_ < 0; });
    }

    void finish() override
    {
        pump([this] { return pending_.empty() || input_ < 0; });
        closeFd(input_);  // the command sees the end of its input
        pump([this] { return pid_ < 0; });
        drain(output_, nullptr);
        drain(errors_, &errorTail_);
        closeAll();
        if (WIFSIGNALED(status_)) {
            const int signal = WTERMSIG(status_);
            const char* name = ::sigabbrev_np(signal);
            throw fail("It was ended by signal " + std::to_string(signal) +
                       (name ? " (" + std::string(name) + ")" : "") + ".");
        }
        if (WIFEXITED(status_) && WEXITSTATUS(status_) != 0)
            throw fail("It exited with status " + std::to_string(WEXITSTATUS(status_)) + ".");
        if (taken_ < offered_)
            throw fail("It stopped reading after " + std::to_string(taken_) + " of " + std::to_string(offered_) +
                       " bytes.");
    }

private:
    // Moves bytes both ways until `done` holds, the command ends or the time
    // limit passes (the command's group is then killed and the job fails).
    template <typename Done>
    void pump(Done done)
    {
        using namespace std::chrono;
        auto lastCall = steady_clock::now();
        while (!done() && pid_ > 0) {
            reap(WNOHANG);
            if (pid_ < 0)
                break;
            const auto now = steady_clock::now();
            if (now >= deadline_) {
                ::kill(-pid_, SIGKILL);
                reap(0);
                drain(errors_, &errorTail_);
                closeAll();
                throw fail("It did not finish in " + std::to_string(timeoutSeconds_) + " s.");
            }
            pollfd fds[3];
            nfds_t n = 0;
            if (input_ >= 0 && !pending_.empty())
                fds[n++] = {input_, POLLOUT, 0};
            if (output_ >= 0)
                fds[n++] = {output_, POLLIN, 0};
            if (errors_ >= 0)
                fds[n++] = {errors_, POLLIN, 0};
            const auto left = duration_cast<milliseconds>(deadline_ - now).count() + 1;
            const int r = ::poll(fds, n, static_cast<int>(std::min<long long>(kWaitStepMs, left)));
            if (r < 0 && errno != EINTR)
                throw fail("Waiting for it failed: " + std::string(std::strerror(errno)) + ".", errno);
            for (nfds_t i = 0; r > 0 && i < n; ++i) {
                if (fds[i].revents == 0)
                    continue;
                if (fds[i].fd == input_)
                    send();
                else if (fds[i].fd == output_)
                    drain(output_, nullptr);
                else if (fds[i].fd == errors_)
                    drain(errors_, &errorTail_);
            }
            if (whileWaiting_ && steady_clock::now() - lastCall >= milliseconds(kWaitStepMs)) {
                whileWaiting_();
                lastCall = steady_clock::now();
            }
        }
    }

    void send()
    {
        const ssize_t sent =
            ::send(input_, pending_.data(), std::min(pending_.size(), ByteSink::kBufferSize), MSG_NOSIGNAL);
        if (sent > 0) {
            pending_.erase(0, static_cast<std::size_t>(sent));
            taken_ += static_cast<std::size_t>(sent);
        } else if (sent < 0 && errno != EAGAIN && errno != EINTR) {
            // The command closed its input: the rest is not taken.
            pending_.clear();
            closeFd(input_);
        }
    }

    // Reads what `fd` holds now; at its end (or an error) closes it. The
    // error output keeps only its last kErrorTailBytes.
    void drain(int& fd, std::string* keep)
    {
        char buffer[4096];
        while (fd >= 0) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got > 0) {
                if (keep != nullptr) {
                    keep->append(buffer, static_cast<std::size_t>(got));
                    if (keep->size() > kErrorTailBytes)
                        keep->erase(0, keep->size() - kErrorTailBytes);
                }
                continue;
            }
            if (got < 0 && (errno == EAGAIN || errno == EINTR))
                return;
            closeFd(fd);
        }
    }

    void reap(int options)
    {
        int status = 0;
        pid_t r;
        while ((r = ::waitpid(pid_, &status, options)) < 0 && errno == EINTR) {
        }
        if (r == 0)
            return;  // still running
        pid_ = -1;
        status_ = r < 0 ? 0 : status;
    }

    static void closeFd(int& fd)
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }

    void closeAll()
    {
        closeFd(input_);
        closeFd(output_);
        closeFd(errors_);
    }

    // The printer's error with the cause: the command, what happened to it
    // and the last lines it wrote to its standard error.
    RuntimeError fail(const std::string& whatHappened, std::optional<int> osError = std::nullopt) const
    {
        std::vector<std::string> lines{"Printer command: " + command_, whatHappened};
        const std::vector<std::string> tail = lastLines(errorTail_, kErrorTailLines);
        if (!tail.empty()) {
            lines.push_back("Its last error lines:");
            for (const std::string& line : tail)
                lines.push_back("  " + line);
        }
        return createError(deviceName_, osError).withCause(std::move(lines));
    }

    static constexpr int kWaitStepMs = 50;
    static constexpr std::size_t kErrorTailBytes = 4096;
    static constexpr std::size_t kErrorTailLines = 5;

    std::string deviceName_;
    std::string command_;
    int timeoutSeconds_;
    std::chrono::steady_clock::time_point deadline_;
    PrintWaitHook whileWaiting_;
    pid_t pid_ = -1;
    int status_ = 0;
    int input_ = -1, output_ = -1, errors_ = -1;
    std::string pending_;
    std::size_t offered_ = 0, taken_ = 0;
    std::string errorTail_;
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
    DevicePrinter(std::string name, const ProgramPaths& paths, const Clock& clock, PrintWaitHook whileWaiting)
        : name_(std::move(name)),
          clock_(clock),
          workingFolder_(paths.workingFolder()),
          whileWaiting_(std::move(whileWaiting))
    {
        const std::string device = upperCased(name_);
        const auto where = paths.environment().get("QOR_" + device);
        if (!where) {
            folder_ = paths.workingFolder() / "printer" / device;
            makeFolder_ = true;
        } else if (where->front() == '|') {
            command_ = where->substr(1);
            if (trimmedBlanks(command_).empty())
                throw createError(name_, std::nullopt)
                    .withCause({"QOR_" + device + " is \"" + *where + "\": no command after \"|\"."});
            timeoutSeconds_ = printTimeout(name_, paths.environment());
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
            return std::make_unique<CommandJob>(name_, command_, workingFolder_, timeoutSeconds_, whileWaiting_);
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
    int timeoutSeconds_ = kDefaultTimeoutSeconds;
    PrintWaitHook whileWaiting_;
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
                                                const Clock& clock, PrintWaitHook whileWaiting)
{
    if (isPrinterDeviceName(name))
        return std::make_unique<DevicePrinter>(std::string(name), paths, clock, std::move(whileWaiting));
    const std::string fileName = withDefaultExtension(name, ".prn");
    const auto path = paths.resolve(fileName);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0666);
    if (fd < 0)
        throw createError(fileName, errno);
    return std::make_unique<PrinterFile>(ByteSink(fd, fileName));
}

}  // namespace qor::output
