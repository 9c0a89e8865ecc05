// libFuzzer target over everything that reads a table file: open, read every
// field of every record, skip both ways, build the name index and seek.
//
// The input is the table file; when it holds the separator "\n--memo--\n",
// the bytes after it become the table's memo file (both .dbt and .fpt, so
// either version byte finds one). Every failure must be a RuntimeError; a
// crash, hang, sanitizer report or runaway allocation is a finding.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "core/error.h"
#include "store/work_areas.h"

namespace fs = std::filesystem;

namespace {

const fs::path& scratchFolder()
{
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("qor-fuzz-" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

void writeFile(const fs::path& file, std::string_view bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void exercise(qor::store::WorkAreas& store)
{
    if (!store.DBUSEAREA("t.dbf"))
        return;
    auto& area = store.current();
    const int fieldCount = static_cast<int>(area.fields().size());
    int keyField = -1;
    for (int f = 0; f < fieldCount; ++f)
        if (area.fields()[static_cast<std::size_t>(f)].type == qor::store::FieldType::Character && keyField < 0)
            keyField = f;
    for (store.DBGOTOP(); !store.eof(); store.DBSKIP(1))
        for (int f = 0; f < fieldCount; ++f)
            (void)area.get(f);
    for (store.DBGOBOTTOM(); !store.bof(); store.DBSKIP(-1))
        (void)store.DELETED();
    if (keyField >= 0) {
        store.DBCREATEINDEX("t", "key", area.fields()[static_cast<std::size_t>(keyField)].name);
        for (auto key : {"", "A", "Smith", "\xff\xff"})
            (void)store.DBSEEK(key);
        for (store.DBGOTOP(); !store.eof(); store.DBSKIP(1))
            (void)area.get(keyField);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view separator = "\n--memo--\n";
    const auto cut = input.find(separator);
    const fs::path& dir = scratchFolder();
    writeFile(dir / "t.dbf", input.substr(0, cut));
    fs::remove(dir / "t.dbt");
    fs::remove(dir / "t.fpt");
    if (cut != std::string_view::npos) {
        writeFile(dir / "t.dbt", input.substr(cut + separator.size()));
        writeFile(dir / "t.fpt", input.substr(cut + separator.size()));
    }
    try {
        qor::store::WorkAreas store(dir);
        exercise(store);
    } catch (const qor::RuntimeError&) {
        // The documented outcome for a damaged file.
    }
    return 0;
}
