// libFuzzer target over the backup archive reader: the input is an archive
// (zstd-compressed tar, or anything else libarchive is offered), given to
// qortool's verify, list and restore as an owner would give it.
//
// The rule: whatever the input, nothing appears outside the restore's
// target. After each run the sandbox holds only the archive and, when the
// restore succeeded, the target folder (no leftover beside it, no safety
// copy, nothing in TMPDIR, which points into the sandbox); verify and list
// write nothing at all. A crash, hang, sanitizer report or runaway
// allocation is a finding.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "tools/commands.h"
#include "tools/file_moves.h"

namespace fs = std::filesystem;

namespace {

char sandboxAtExit[4096];

const fs::path& sandbox()
{
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("qor-fuzz-archive-" + std::to_string(getpid()));
        fs::create_directories(d / "tmp");
        ::setenv("TMPDIR", (d / "tmp").c_str(), 1);
        std::snprintf(sandboxAtExit, sizeof sandboxAtExit, "%s", d.c_str());
        // Gone at a normal exit (a crash keeps it, to be looked at).
        std::atexit([] {
            try {
                // A copy: the static path may be gone by the time this runs.
                qor::tools::removeTree(sandboxAtExit);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s\n", e.what());
            }
        });
        return d;
    }();
    return dir;
}

std::set<std::string> everything(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.insert(entry.path().lexically_relative(folder).string());
    return names;
}

void fail(const std::string& what)
{
    std::fprintf(stderr, "rule broken: %s\n", what.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fs::path& box = sandbox();
    const fs::path archive = box / "in.tar.zst";
    {
        std::ofstream out(archive, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::set<std::string> before = everything(box);
    std::ostringstream out, err;
    const int verified = qor::tools::verify(archive, out, err);
    qor::tools::list(archive, out, err);
    if (everything(box) != before)
        fail("verify or list wrote something");

    const fs::path target = box / "target";
    const int restored = qor::tools::restore(archive, target, false, out, err);
    // What verify finds sound restores, unless the disk has no room for it.
    if ((restored == 0) != (verified == 0) && err.str().find("not enough free space") == std::string::npos)
        fail("verify and restore disagree: " + std::to_string(verified) + " / " + std::to_string(restored) + "\n" +
             err.str());
    for (const std::string& name : everything(box)) {
        if (before.count(name) || name == "target" || name.rfind("target/", 0) == 0)
            continue;
        fail("restore left " + name + " outside its target");
    }
    if (restored == 0)
        qor::tools::removeTree(target);
    else if (fs::exists(fs::symlink_status(target)))
        fail("a refused restore made its target");
    return 0;
}
