// The journal's bytes, shared by the running journal and the start-up
// recovery (the layout is the format table in store/journal.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace qor::store::journal_format {

inline constexpr std::string_view kRecordMagic = "QORJNL02";
inline constexpr std::string_view kEmptyLogMagic = "QOREPC02";
// What every version's magic starts with: the rest is the version.
inline constexpr std::string_view kRecordFamily = "QORJNL";
inline constexpr std::string_view kEmptyLogFamily = "QOREPC";
inline constexpr std::size_t kHeaderSize = 44;  // magic, length, folder, epoch, sequence, entries
inline constexpr std::size_t kChecksumSize = 8;
inline constexpr std::size_t kEpochOffset = 24;
inline constexpr std::size_t kEmptyLogSize = 24;

std::uint64_t fnv1a(std::string_view bytes);
// The little-endian number of `size` bytes at `offset`; 0 past the end.
std::uint64_t readLe(std::string_view bytes, std::size_t offset, std::size_t size);
// The epoch an empty-log mark at the start of `bytes` gives, if it is one.
std::optional<std::uint64_t> decodeEmptyLog(std::string_view bytes);
// The length of the whole record at the start of `bytes` (magic, length in
// bounds, checksum right), or 0.
std::size_t wholeRecordLength(std::string_view bytes);
// Removes the folder's journal (gone already is fine) and syncs the folder,
// so the removal outlasts a crash. A failure is the store's write error.
void removeJournal(const std::filesystem::path& folder);

}  // namespace qor::store::journal_format
