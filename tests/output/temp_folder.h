// The output tests use the shared test folder helpers under their own names.
#pragma once

#include "tests/support/temp_folder.h"

namespace qor::output::testing {
using qor::testing::filesIn;
using qor::testing::readFile;
using qor::testing::TempFolder;
}  // namespace qor::output::testing
