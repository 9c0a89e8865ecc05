/*
 * Stores and fetches memo texts as runs of fixed-size blocks, for two layouts that differ in byte
 * order, block size and how a text's end is found. A block number times the block size gives the
 * byte offset, so the size settled when the file is opened underlies every later read and write.
 * Writing picks a block past the used ones, stores the padded text there, then advances the
 * next-free number in the header; the returned number is what a later read takes. Emptying puts
 * back the same header bytes that creation writes.
 */
#include "store/memo_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "store/errors.h"

namespace qor::store {
namespace {

constexpr std::uint32_t kDbtBlockSize = 512;
// Used for files made here; an opened .fpt file is read with the block size its own header gives.
constexpr std::uint32_t kFptBlockSize = 64;
constexpr std::size_t kMemoHeaderSize = 512;
constexpr std::size_t kFptBlockHeaderSize = 8;
constexpr std::uint32_t kFptTextType = 1;
constexpr std::size_t kReadChunk = 4096;

std::uint32_t beU32(const unsigned char* b)
{
    // Each byte is widened before the shift: as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit. Bytes 00 00 02 00 give 512.
    return static_cast<std::uint32_t>(b[0]) << 24 | static_cast<std::uint32_t>(b[1]) << 16 |
           static_cast<std::uint32_t>(b[2]) << 8 | b[3];
}

void putBeU32(char* b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
}

void putLeU32(char* b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::uint32_t leU32(const unsigned char* b)
{
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

std::string headerBytes(MemoKind kind, std::uint32_t nextFree)
{
    std::string h(kMemoHeaderSize, '\0');
    if (kind == MemoKind::Fpt) {
        putBeU32(h.data(), nextFree);
        // The block size goes in high byte first, so 64 is stored as 00 40.
        h[6] = static_cast<char>(kFptBlockSize >> 8);
        h[7] = static_cast<char>(kFptBlockSize & 0xFF);
    } else {
        putLeU32(h.data(), nextFree);
        h[16] = 0x03;  // dBASE III marks its memo files with version 3 here
    }
    return h;
}

}  // namespace

// file_ is declared before path_, so it is initialised first and copies path before path_ moves
// from it. Swapping the two members would hand file_ a moved-from path.
MemoFile::MemoFile(LockedFile file, std::filesystem::path path, MemoKind kind, std::uint32_t blockSize)
    : file_{std::move(file), path, std::nullopt}, path_(std::move(path)), kind_(kind), blockSize_(blockSize)
{
}

std::string MemoFile::emptyFileBytes(MemoKind kind)
{
    // The first block clear of the 512-byte header: 512 / 64 = 8 for .fpt, and 1 for .dbt, whose
    // header fills block 0.
    const std::uint32_t firstFree =
        kind == MemoKind::Fpt ? static_cast<std::uint32_t>(kMemoHeaderSize / kFptBlockSize) : 1;
    return headerBytes(kind, firstFree);
}

std::unique_ptr<MemoFile> MemoFile::open(const std::filesystem::path& path, std::string displayName, MemoKind kind,
                                         LockedFile::Access access)
{
    LockedFile file;
    int osError = 0;
    switch (LockedFile::openExisting(path, displayName, file, osError, access)) {
        case LockedFile::Outcome::InUse:
            return nullptr;
        case LockedFile::Outcome::Failed:
            throw openError(displayName, osError);
        case LockedFile::Outcome::Opened:
            break;
    }
    unsigned char header[8] = {};
    if (file.readAt(0, std::span(reinterpret_cast<char*>(header), sizeof header)) < sizeof header ||
        file.size() < kMemoHeaderSize)
        throw corruptionError(displayName);
    std::uint32_t blockSize = kDbtBlockSize;
    if (kind == MemoKind::Fpt) {
        blockSize = static_cast<std::uint32_t>(header[6]) << 8 | header[7];
        // Zero would put every block at offset 0 and make freshBlock() divide by zero.
        if (blockSize == 0)
            throw corruptionError(displayName);
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<MemoFile>(new MemoFile(std::move(file), path, kind, blockSize));
}

void MemoFile::create(const std::filesystem::path& path, MemoKind kind)
{
    LockedFile file;
    int osError = 0;
    const std::string name = path.filename().string();
    if (LockedFile::createNew(path, name, file, osError) != LockedFile::Outcome::Opened)
        throw tableCreateError(name, osError ? std::optional<int>(osError) : std::nullopt);
    const std::string bytes = emptyFileBytes(kind);
    file.writeAt(0, bytes);
    file.sync();
}

std::string MemoFile::read(std::uint32_t block) const
{
    if (block == 0)
        return {};
    const std::uint64_t size = file_.file.size();
    // Widened before multiplying, since a 32-bit block number times the block size can exceed 32
    // bits.
    const std::uint64_t offset = static_cast<std::uint64_t>(block) * blockSize_;
    // Rejects pointers into the header as well as past the end: with 64-byte blocks, 1 to 7 are
    // refused and 8, at offset 512, is the first accepted.
    if (offset < kMemoHeaderSize || offset >= size)
        throw corruptionError(displayName());
    if (kind_ == MemoKind::Fpt) {
        unsigned char head[kFptBlockHeaderSize];
        if (offset + kFptBlockHeaderSize > size ||
            file_.file.readAt(offset, std::span(reinterpret_cast<char*>(head), sizeof head)) < sizeof head)
            throw corruptionError(displayName());
        const std::uint64_t length = beU32(head + 4);
        // The check above ensures the block header fits, so this subtraction cannot wrap below
        // zero. The length is tested before the string is allocated from it.
        if (length > size - offset - kFptBlockHeaderSize)
            throw corruptionError(displayName());
        std::string text(static_cast<std::size_t>(length), '\0');
        file_.file.readAt(offset + kFptBlockHeaderSize, std::span(text.data(), text.size()));
        return text;
    }
    // dBASE III: the text runs to its first 0x1A; reads go in chunks so a
    // missing terminator costs at most the rest of the file.
    std::string text;
    char chunk[kReadChunk];
    std::uint64_t at = offset;
    while (at < size) {
        const std::size_t n = file_.file.readAt(
            at, std::span(chunk, static_cast<std::size_t>(std::min<std::uint64_t>(sizeof chunk, size - at))));
        if (n == 0)
            break;
        // Without a mark in the chunk, end is chunk + n: the whole chunk is appended and the loop
        // goes on.
        const char* end = std::find(chunk, chunk + n, kEndOfFileMark);
        text.append(chunk, static_cast<std::size_t>(end - chunk));
        if (end != chunk + n)
            break;
        at += n;
    }
    return text;
}

std::uint64_t MemoFile::freshBlock() const
{
    unsigned char head[4] = {};
    file_.file.readAt(0, std::span(reinterpret_cast<char*>(head), sizeof head));
    const std::uint64_t nextFree = kind_ == MemoKind::Fpt ? beU32(head) : leU32(head);
    // Past the header and past whatever the file holds: a stale next-free
    // number (another writer's, or one this store never got to update) must
    // never let a new text overwrite a block in use.
    const std::uint64_t pastEnd = (file_.file.size() + blockSize_ - 1) / blockSize_;
    // Both divisions round up. A 1000-byte file with 64-byte blocks gives pastEnd 16 (offset
    // 1024), and the header alone gives 8.
    const std::uint64_t pastHeader = (kMemoHeaderSize + blockSize_ - 1) / blockSize_;
    return std::max({nextFree, pastEnd, pastHeader});
}

std::uint32_t MemoFile::write(std::string_view text)
{
    if (text.empty())
        return 0;
    const std::uint64_t block = freshBlock();
    std::string bytes;
    if (kind_ == MemoKind::Fpt) {
        bytes.assign(kFptBlockHeaderSize, '\0');
        putBeU32(bytes.data(), kFptTextType);
        putBeU32(bytes.data() + 4, static_cast<std::uint32_t>(text.size()));
        bytes.append(text);
    } else {
        bytes.assign(text);
        bytes.append(2, kEndOfFileMark);
    }
    // Rounded up to whole blocks, block header or end marks included: 100 characters in an .fpt
    // file make 108 bytes, hence two 64-byte blocks, padded to 128.
    const std::uint64_t blocks = (bytes.size() + blockSize_ - 1) / blockSize_;
    bytes.resize(static_cast<std::size_t>(blocks * blockSize_), '\0');
    // Tested before anything is written, so a refused text leaves the file unchanged; it also
    // keeps both casts to 32 bits below from losing digits.
    if (block + blocks > 0xFFFFFFFFu)
        throw writeError(displayName(), EFBIG);
    // 1. the text in fresh blocks; 2. the next-free number. The caller then
    // writes the pointer, so an interruption anywhere leaves the old text.
    file_.file.writeAt(block * blockSize_, bytes);
    char next[4];
    const auto nextFree = static_cast<std::uint32_t>(block + blocks);
    if (kind_ == MemoKind::Fpt)
        putBeU32(next, nextFree);
    else
        putLeU32(next, nextFree);
    // Just the first four bytes change, which leaves the block size at bytes 6 and 7 as it was.
    file_.file.writeAt(0, std::span(next, 4));
    return static_cast<std::uint32_t>(block);
}

void MemoFile::replaceWithEmpty()
{
    if (!file_.file.holding()) {
        file_.file = replaceFileAtomically(path_, displayName(), emptyFileBytes(kind_));
    } else {
        // Held for the commit: the file cut to nothing and an empty memo
        // file's bytes written, which the action's journal record redoes.
        const std::string bytes = emptyFileBytes(kind_);
        file_.file.truncate(0);
        file_.file.writeAt(0, std::span(bytes.data(), bytes.size()));
    }
    // The new header states 64, whatever size the old file used; keeping the old value would place
    // later blocks at offsets that disagree with the header.
    if (kind_ == MemoKind::Fpt)
        blockSize_ = kFptBlockSize;
}

}  // namespace qor::store
