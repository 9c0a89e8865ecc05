// libFuzzer target over the journal reader: any bytes must decode to a
// journal or to "torn" without a crash, hang or runaway allocation, and a
// journal that decodes must encode back to exactly the same bytes (nothing
// read that the checksum does not cover).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "store/journal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto contents = qor::store::decodeJournal(bytes);
    if (contents && qor::store::encodeJournal(*contents) != bytes)
        std::abort();
    return 0;
}
