#include "store/key_index.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "store/errors.h"
#include "store/locked_file.h"
#include "store/table.h"

namespace qor::store {
namespace {

constexpr char kMagic[8] = {'Q', 'O', 'R', 'N', 'T', 'X', '\r', '\n'};
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kFixedHeader = 24;

void putLe(std::string& out, std::uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::uint64_t le(const std::string& in, std::size_t at, int bytes)
{
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)])) << (8 * i);
    return v;
}

// The key array of a large book is tens of megabytes filled at start-up;
// in 4 KB pages that is thousands of page faults, which cost more than the
// copying itself. The system is asked for 2 MB pages over the array's
// aligned inside. Only advice: where the system declines (no transparent
// huge pages, an older kernel), the array works the same in small pages.
void preferLargePages(const void* data, std::size_t bytes)
{
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (start + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t end = (start + bytes) & ~(kLargePage - 1);
    if (end > begin)
        static_cast<void>(::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE));
}

}  // namespace

std::string KeyIndex::normalised(std::string_view key) const
{
    std::string k(key.substr(0, keyLength_));
    k.resize(keyLength_, ' ');
    return k;
}

bool KeyIndex::less(std::uint32_t a, std::uint32_t b) const
{
    const int c = std::memcmp(keys_.data() + (a - 1) * keyLength_, keys_.data() + (b - 1) * keyLength_, keyLength_);
    return c < 0 || (c == 0 && a < b);
}

namespace {

// Sorts `count` keys of `keyLength` bytes (record order) into record numbers
// in key order. Each sort entry holds the whole key and then the record
// number big-endian, N bytes in all (zeros after), so one memcmp of entries
// gives the index's order (bytes, then record number) on data at hand: no
// second look into the key array, which for names like "Smith, John" and
// "Smith, Mary" would be needed at nearly every comparison.
template <std::size_t N>
void sortInline(const std::string& keys, std::size_t keyLength, std::vector<std::uint32_t>& order)
{
    struct Entry {
        std::array<unsigned char, N> bytes;
    };
    const std::size_t count = order.size();
    std::vector<Entry> entries(count);
    for (std::size_t i = 0; i < count; ++i) {
        unsigned char* e = entries[i].bytes.data();
        std::memcpy(e, keys.data() + i * keyLength, keyLength);
        const auto recno = static_cast<std::uint32_t>(i + 1);
        e[keyLength] = static_cast<unsigned char>(recno >> 24);
        e[keyLength + 1] = static_cast<unsigned char>(recno >> 16);
        e[keyLength + 2] = static_cast<unsigned char>(recno >> 8);
        e[keyLength + 3] = static_cast<unsigned char>(recno);
        std::memset(e + keyLength + 4, 0, N - keyLength - 4);
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return std::memcmp(a.bytes.data(), b.bytes.data(), N) < 0; });
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* e = entries[i].bytes.data() + keyLength;
        order[i] = (std::uint32_t{e[0]} << 24) | (std::uint32_t{e[1]} << 16) | (std::uint32_t{e[2]} << 8) | e[3];
    }
}

}  // namespace

void KeyIndex::sortAll()
{
    const std::size_t count = keys_.size() / std::max<std::size_t>(1, keyLength_);
    order_.resize(count);
    // The entry size: the key and its record number, rounded up to one of a
    // few sizes (a character field is at most 255 bytes wide).
    const std::size_t need = keyLength_ + 4;
    if (need <= 16)
        sortInline<16>(keys_, keyLength_, order_);
    else if (need <= 24)
        sortInline<24>(keys_, keyLength_, order_);
    else if (need <= 32)
        sortInline<32>(keys_, keyLength_, order_);
    else if (need <= 40)
        sortInline<40>(keys_, keyLength_, order_);
    else if (need <= 48)
        sortInline<48>(keys_, keyLength_, order_);
    else if (need <= 64)
        sortInline<64>(keys_, keyLength_, order_);
    else if (need <= 128)
        sortInline<128>(keys_, keyLength_, order_);
    else if (need <= 264)
        sortInline<264>(keys_, keyLength_, order_);
    else {
        for (std::size_t i = 0; i < count; ++i)
            order_[i] = static_cast<std::uint32_t>(i + 1);
        std::sort(order_.begin(), order_.end(), [this](std::uint32_t a, std::uint32_t b) { return less(a, b); });
    }
    markPositionsStale();
}

void KeyIndex::readKeys(const Table& table)
{
    const auto count = static_cast<std::size_t>(table.recordCount());
    // Room for the records a day's work appends, so the first booking does
    // not copy the whole key array (and the order with it) to grow it.
    const std::size_t room = count + count / 8 + 1024;
    keys_.reserve(room * keyLength_);
    order_.reserve(room);
    preferLargePages(keys_.data(), keys_.capacity());
    preferLargePages(order_.data(), order_.capacity() * sizeof(std::uint32_t));
    keys_.resize(count * keyLength_);
    const std::size_t offset = table.fieldOffset(keyField_);
    table.scan([&](std::int64_t recno, std::string_view bytes) {
        std::memcpy(keys_.data() + static_cast<std::size_t>(recno - 1) * keyLength_, bytes.data() + offset, keyLength_);
    });
}

bool KeyIndex::orderFits() const
{
    // n-1 comparisons; each key lies anywhere in the key array, so the ones
    // a few steps ahead are asked for early.
    constexpr std::size_t kAhead = 16;
    for (std::size_t i = 1; i < order_.size(); ++i) {
        if (i + kAhead < order_.size())
            __builtin_prefetch(keys_.data() + (order_[i + kAhead] - 1) * keyLength_);
        if (!less(order_[i - 1], order_[i]))
            return false;
    }
    return true;
}

bool KeyIndex::follows(const Table& table) const
{
    return followedChange_ >= 0 && followedChange_ == table.changeCount() && size() == table.recordCount();
}

void KeyIndex::followed(const Table& table)
{
    followedChange_ = table.changeCount();
}

void KeyIndex::rebuild(const Table& table)
{
    if (follows(table))
        return;  // appends and key changes kept it in order
    const std::string before = std::move(keys_);
    readKeys(table);
    if (keys_ != before) {
        modified_ = true;
        // The order is kept when it still fits the keys (a permutation of
        // every record, in key order), else sorted.
        if (order_.size() != static_cast<std::size_t>(table.recordCount()) || !orderFits())
            sortAll();
    }
    markPositionsStale();
    followed(table);
}

void KeyIndex::dropRecords(const std::vector<std::int64_t>& removed, const Table& table)
{
    if (!removed.empty()) {
        // A record's new number is its old one less the removed ones before it.
        auto removedBefore = [&](std::uint32_t recno) {
            return static_cast<std::uint32_t>(std::lower_bound(removed.begin(), removed.end(), recno) -
                                              removed.begin());
        };
        std::size_t kept = 0;
        for (const std::uint32_t recno : order_) {
            const std::uint32_t before = removedBefore(recno);
            if (before < removed.size() && removed[before] == recno)
                continue;
            order_[kept++] = recno - before;
        }
        order_.resize(kept);
        // The keys of the records kept move down over the removed ones.
        std::size_t to = static_cast<std::size_t>(removed.front() - 1) * keyLength_;
        for (std::size_t r = 0; r < removed.size(); ++r) {
            const auto from = static_cast<std::size_t>(removed[r]) * keyLength_;
            const std::size_t upTo =
                r + 1 < removed.size() ? static_cast<std::size_t>(removed[r + 1] - 1) * keyLength_ : keys_.size();
            std::memmove(keys_.data() + to, keys_.data() + from, upTo - from);
            to += upTo - from;
        }
        keys_.resize(to);
        markPositionsStale();
        modified_ = true;
    }
    followed(table);
}

std::unique_ptr<KeyIndex> KeyIndex::build(const Table& table, int keyField, std::string keyText,
                                          std::filesystem::path file, std::string fileName)
{
    std::unique_ptr<KeyIndex> index(new KeyIndex());
    index->file_ = std::move(file);
    index->fileName_ = std::move(fileName);
    index->keyText_ = std::move(keyText);
    index->keyField_ = keyField;
    index->keyFieldName_ = table.fields()[static_cast<std::size_t>(keyField)].name;
    index->keyLength_ = static_cast<std::size_t>(table.fields()[static_cast<std::size_t>(keyField)].width);
    bool sameKeys = false;
    int osError = 0;
    const std::string ownText = index->keyText_;
    if (index->readSaved(table, sameKeys, osError) == Saved::Fits) {
        // The file holds this very index when its keys and description are
        // the table's and ours.
        index->modified_ = !sameKeys || index->keyText_ != ownText;
        index->keyText_ = ownText;
        if (!index->modified_)
            index->noteFile();
    } else {
        index->keyText_ = ownText;
        if (index->keys_.size() != static_cast<std::size_t>(table.recordCount()) * index->keyLength_)
            index->readKeys(table);  // the file was refused before the keys were read
        index->sortAll();
        index->modified_ = true;
    }
    index->markPositionsStale();
    index->followed(table);
    return index;
}

std::unique_ptr<KeyIndex> KeyIndex::load(const Table& table, std::filesystem::path file, std::string fileName)
{
    std::unique_ptr<KeyIndex> index(new KeyIndex());
    index->file_ = std::move(file);
    index->fileName_ = std::move(fileName);
    bool sameKeys = false;
    int osError = 0;
    switch (index->readSaved(table, sameKeys, osError)) {
        case Saved::Missing:
            throw indexOpenError(index->fileName_, osError ? std::optional<int>(osError) : std::nullopt);
        case Saved::Damaged:
        case Saved::Stale:
            throw corruptionError(index->fileName_);
        case Saved::Fits:
            break;
    }
    // Keys the table has changed since, in an order that still fits them:
    // the file is put right when the table closes.
    index->modified_ = !sameKeys;
    if (sameKeys)
        index->noteFile();
    index->markPositionsStale();
    index->followed(table);
    return index;
}

KeyIndex::Saved KeyIndex::readSaved(const Table& table, bool& sameKeys, int& osError)
{
    sameKeys = false;
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
        osError = errno;
        return Saved::Missing;
    }
    in.seekg(0, std::ios::end);
    const auto fileSize = static_cast<std::uint64_t>(in.tellg());
    in.seekg(0);
    if (fileSize < kFixedHeader)
        return Saved::Damaged;
    std::string head(kFixedHeader, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    if (!in || std::memcmp(head.data(), kMagic, sizeof kMagic) != 0 || le(head, 8, 4) != kVersion)
        return Saved::Damaged;
    const std::uint64_t keyLength = le(head, 12, 4);
    const std::uint64_t count = le(head, 16, 4);
    const std::uint64_t textLength = le(head, 20, 2);
    const std::uint64_t nameLength = le(head, 22, 2);
    // Every size is checked against the file before anything is allocated.
    const std::uint64_t entries = count * (4 + keyLength);
    if (keyLength == 0 || keyLength > 65535 || kFixedHeader + textLength + nameLength + entries != fileSize)
        return Saved::Damaged;
    std::string keyText(textLength, '\0');
    std::string fieldName(nameLength, '\0');
    in.read(keyText.data(), static_cast<std::streamsize>(textLength));
    in.read(fieldName.data(), static_cast<std::streamsize>(nameLength));
    const int field = table.fieldIndex(fieldName);
    if (!in || field < 0 || table.fields()[static_cast<std::size_t>(field)].width != static_cast<int>(keyLength))
        return Saved::Damaged;
    if (keyFieldName_.empty()) {
        // Loading: the file says what the index is.
        keyText_ = std::move(keyText);
        keyFieldName_ = std::move(fieldName);
        keyField_ = field;
        keyLength_ = static_cast<std::size_t>(keyLength);
    } else if (field != keyField_) {
        return Saved::Stale;
    } else {
        keyText_ = std::move(keyText);  // build() compares it with its own
    }
    if (count != static_cast<std::uint64_t>(table.recordCount()))
        return Saved::Stale;
    readKeys(table);
    order_.resize(static_cast<std::size_t>(count));
    std::vector<bool> seen(static_cast<std::size_t>(count), false);
    sameKeys = true;
    // Entries are read in chunks of a few thousand: one stream call per
    // chunk, and no second copy of the whole index in memory. Each entry's
    // record number must be new, and its key (as the table has it now) not
    // below the one before.
    const std::size_t entryLength = 4 + keyLength_;
    const std::uint64_t perChunk = std::max<std::uint64_t>(1, (1u << 20) / entryLength);
    std::string chunk;
    for (std::uint64_t first = 0; first < count; first += perChunk) {
        const std::uint64_t n = std::min(perChunk, count - first);
        chunk.resize(static_cast<std::size_t>(n) * entryLength);
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        if (!in)
            return Saved::Damaged;
        constexpr std::uint64_t kAhead = 16;
        for (std::uint64_t j = 0; j < n; ++j) {
            const std::size_t at = static_cast<std::size_t>(j) * entryLength;
            if (j + kAhead < n) {
                const std::uint64_t ahead = le(chunk, at + kAhead * entryLength, 4);
                if (ahead >= 1 && ahead <= count)
                    __builtin_prefetch(keys_.data() + (ahead - 1) * keyLength_);
            }
            const std::uint64_t recno = le(chunk, at, 4);
            if (recno < 1 || recno > count || seen[recno - 1])
                return Saved::Damaged;
            seen[recno - 1] = true;
            const std::uint64_t i = first + j;
            order_[i] = static_cast<std::uint32_t>(recno);
            if (sameKeys &&
                std::memcmp(keys_.data() + (recno - 1) * keyLength_, chunk.data() + at + 4, keyLength_) != 0)
                sameKeys = false;
            if (i > 0 && !less(order_[i - 1], order_[i]))
                return Saved::Stale;
        }
    }
    return Saved::Fits;
}

void KeyIndex::save()
{
    std::string bytes(kMagic, sizeof kMagic);
    putLe(bytes, kVersion, 4);
    putLe(bytes, keyLength_, 4);
    putLe(bytes, order_.size(), 4);
    putLe(bytes, keyText_.size(), 2);
    putLe(bytes, keyFieldName_.size(), 2);
    bytes += keyText_;
    bytes += keyFieldName_;
    bytes.reserve(bytes.size() + order_.size() * (4 + keyLength_));
    for (std::uint32_t recno : order_) {
        putLe(bytes, recno, 4);
        bytes.append(keyOf(recno));
    }
    try {
        replaceFileAtomically(file_, fileName_, bytes, Durability::Rebuildable);
    } catch (const RuntimeError& e) {
        throw indexCreateError(fileName_, e.osError());
    }
    modified_ = false;
    noteFile();
}

void KeyIndex::noteFile()
{
    struct stat info {};
    if (::stat(file_.c_str(), &info) != 0) {
        fileIdentity_.reset();
        return;
    }
    fileIdentity_ = FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                                 static_cast<std::uint64_t>(info.st_size), info.st_ctim.tv_sec, info.st_ctim.tv_nsec};
}

bool KeyIndex::fileUnchanged() const
{
    if (!fileIdentity_ || modified_)
        return false;
    struct stat info {};
    if (::stat(file_.c_str(), &info) != 0)
        return false;
    return *fileIdentity_ ==
           FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                        static_cast<std::uint64_t>(info.st_size), info.st_ctim.tv_sec, info.st_ctim.tv_nsec};
}

std::int64_t KeyIndex::recnoAt(std::int64_t position) const
{
    if (position < 0 || position >= size())
        return 0;
    return order_[static_cast<std::size_t>(position)];
}

std::int64_t KeyIndex::positionOf(std::int64_t recno) const
{
    if (recno < 1 || recno > size())
        return -1;
    if (!positionsStale_)
        return positions_[static_cast<std::size_t>(recno - 1)];
    // Order is (key, record number), so a record is found by a binary search
    // on its own key: a few cache misses, where the reverse map costs one
    // scattered write per record. The map pays only when many positions are
    // asked for before the order changes again (a listing, a long scroll).
    const auto r = static_cast<std::uint32_t>(recno);
    if (++lookupsSinceStale_ <= std::max<std::int64_t>(kLookupsBeforeMap, size() / 256)) {
        const auto it = std::lower_bound(order_.begin(), order_.end(), r,
                                         [this](std::uint32_t a, std::uint32_t b) { return less(a, b); });
        if (it != order_.end() && *it == r)
            return it - order_.begin();
        // An order that does not fit its keys is found by the map all the same.
    }
    positions_.resize(order_.size());
    for (std::size_t p = 0; p < order_.size(); ++p)
        positions_[order_[p] - 1] = static_cast<std::uint32_t>(p);
    positionsStale_ = false;
    return positions_[static_cast<std::size_t>(recno - 1)];
}

std::string_view KeyIndex::keyOf(std::int64_t recno) const
{
    return std::string_view(keys_).substr(static_cast<std::size_t>(recno - 1) * keyLength_, keyLength_);
}

std::int64_t KeyIndex::seek(std::string_view text) const
{
    text = text.substr(0, keyLength_);
    // Keys cut to the text's length are in order too, so the first key not
    // below the text is where a match would start.
    const auto it = std::lower_bound(
        order_.begin(), order_.end(), text,
        [this](std::uint32_t recno, std::string_view t) { return keyOf(recno).substr(0, t.size()) < t; });
    if (it == order_.end() || keyOf(*it).substr(0, text.size()) != text)
        return -1;
    return it - order_.begin();
}

void KeyIndex::setKey(std::int64_t recno, std::string_view key)
{
    const std::string k = normalised(key);
    if (keyOf(recno) == k)
        return;
    const auto r = static_cast<std::uint32_t>(recno);
    auto cmp = [this](std::uint32_t a, std::uint32_t b) { return less(a, b); };
    const auto old = std::lower_bound(order_.begin(), order_.end(), r, cmp);
    order_.erase(old);
    std::memcpy(keys_.data() + static_cast<std::size_t>(recno - 1) * keyLength_, k.data(), keyLength_);
    order_.insert(std::lower_bound(order_.begin(), order_.end(), r, cmp), r);
    markPositionsStale();
    modified_ = true;
}

void KeyIndex::append(std::string_view key)
{
    keys_ += normalised(key);
    const auto r = static_cast<std::uint32_t>(order_.size() + 1);
    order_.insert(std::lower_bound(order_.begin(), order_.end(), r,
                                   [this](std::uint32_t a, std::uint32_t b) { return less(a, b); }),
                  r);
    markPositionsStale();
    modified_ = true;
}

}  // namespace qor::store
