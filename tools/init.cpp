#include <system_error>
#include <vector>

#include "core/clock.h"
#include "core/error.h"
#include "store/errors.h"
#include "store/table_layouts.h"
#include "store/work_areas.h"
#include "tools/commands.h"
#include "tools/pictures.h"
#include "tools/sample_data.h"

namespace qor::tools {

namespace {

// The company profile is the company table's first record: a new company
// table gets a blank one for "Company Setup" to fill in.
void addBlankProfile(const std::filesystem::path& folder, const std::vector<const store::TableLayout*>& made)
{
    for (const store::TableLayout* layout : made) {
        if (layout->table != "company")
            continue;
        store::WorkAreas areas(folder);
        areas.DBSELECTAREA(layout->workArea);
        if (!areas.DBUSEAREA(layout->fileName))
            throw store::openError(layout->fileName);
        areas.DBAPPEND();
        areas.closeAll();
    }
}

}  // namespace

// Steps, each leaving whatever exists untouched:
//   1. the folder;
//   2. the eight tables that are missing, empty;
//   3. the sample records, only into the tables step 2 made; without the
//      sample, a new company table gets one blank record (the profile);
//   4. the pictures and the icon;
//   5. drive_c/QOR_APPS/Receipts and drive_c/QOR_APPS/Reports.
int init(const std::filesystem::path& folder, bool withSample, std::ostream& out, std::ostream& err)
{
    try {
        std::filesystem::create_directories(folder);
        std::vector<const store::TableLayout*> made;
        for (const store::TableLayout& layout : store::tableLayouts()) {
            if (std::filesystem::exists(folder / layout.fileName)) {
                out << "kept " << layout.fileName << '\n';
                continue;
            }
            store::createEmptyTable(folder, layout);
            made.push_back(&layout);
            out << "made " << layout.fileName << '\n';
        }
        if (withSample && !made.empty()) {
            store::WorkAreas areas(folder);
            addSampleData(areas, made, Clock::fromEnvironment().now().date);
            areas.closeAll();
        } else {
            addBlankProfile(folder, made);
        }
        for (const auto& picture : copyPictures(installedPicturesFolder(), folder))
            out << "copied " << picture.filename().string() << '\n';
        std::filesystem::create_directories(folder / "drive_c" / "QOR_APPS" / "Receipts");
        std::filesystem::create_directories(folder / "drive_c" / "QOR_APPS" / "Reports");
        return 0;
    } catch (const RuntimeError& e) {
        err << e.message() << '\n';
    } catch (const std::exception& e) {
        err << "qortool init: " << e.what() << '\n';
    }
    return 1;
}

}  // namespace qor::tools
