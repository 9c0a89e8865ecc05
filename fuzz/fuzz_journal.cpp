// libFuzzer target over the journal reader: any bytes must decode to a
// journal or to "torn" without a crash, hang or runaway allocation, and a
// journal that decodes must encode back to exactly the same bytes (nothing
// read that the checksum does not cover); the records of a journal file
// likewise. Inputs whose first byte is odd
// get a correct length and checksum first, so the entries' reader is
// reached as often as the checks in front of it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "store/journal.h"

namespace {

void fixUp(std::string& bytes)
{
    if (bytes.size() < 44)
        return;
    bytes.replace(0, 8, "QORJNL01");
    const std::uint64_t length = bytes.size();
    for (int i = 0; i < 8; ++i)
        bytes[8 + static_cast<std::size_t>(i)] = static_cast<char>((length >> (8 * i)) & 0xFF);
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i + 8 < bytes.size(); ++i) {
        hash ^= static_cast<unsigned char>(bytes[i]);
        hash *= 0x100000001b3ull;
    }
    for (int i = 0; i < 8; ++i)
        bytes[bytes.size() - 8 + static_cast<std::size_t>(i)] = static_cast<char>((hash >> (8 * i)) & 0xFF);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1)
        fixUp(bytes);
    const auto contents = qor::store::decodeJournal(bytes);
    if (contents && qor::store::encodeJournal(*contents) != bytes)
        std::abort();
    // A journal file: its whole records, encoded again, are its first bytes.
    std::string again;
    for (const auto& record : qor::store::decodeJournalRecords(bytes))
        again += qor::store::encodeJournal(record);
    if (bytes.compare(0, again.size(), again) != 0)
        std::abort();
    return 0;
}
