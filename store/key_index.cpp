#include "store/key_index.h"

#include <algorithm>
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

void KeyIndex::sortAll()
{
    const std::size_t count = keys_.size() / std::max<std::size_t>(1, keyLength_);
    // Sorted as (first 8 key bytes as a big-endian number, record number)
    // pairs, so most comparisons are one integer compare on data at hand
    // rather than a memcmp through the key array; only equal prefixes look
    // at the rest of the key. Same order as less().
    struct Entry {
        std::uint64_t prefix;
        std::uint32_t recno;
    };
    std::vector<Entry> entries(count);
    const std::size_t prefixLength = std::min<std::size_t>(8, keyLength_);
    for (std::size_t i = 0; i < count; ++i) {
        const auto* key = reinterpret_cast<const unsigned char*>(keys_.data() + i * keyLength_);
        std::uint64_t prefix = 0;
        for (std::size_t b = 0; b < 8; ++b)
            prefix = (prefix << 8) | (b < prefixLength ? key[b] : 0u);
        entries[i] = {prefix, static_cast<std::uint32_t>(i + 1)};
    }
    std::sort(entries.begin(), entries.end(), [this](const Entry& a, const Entry& b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        return less(a.recno, b.recno);
    });
    order_.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        order_[i] = entries[i].recno;
    positionsStale_ = true;
}

void KeyIndex::rebuild(const Table& table)
{
    keys_.clear();
    keys_.reserve(static_cast<std::size_t>(table.recordCount()) * keyLength_);
    for (std::int64_t recno = 1; recno <= table.recordCount(); ++recno)
        keys_.append(table.storedField(table.record(recno), keyField_));
    sortAll();
    modified_ = true;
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
    index->rebuild(table);
    return index;
}

std::unique_ptr<KeyIndex> KeyIndex::load(const Table& table, std::filesystem::path file, std::string fileName)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw indexOpenError(fileName, errno ? std::optional<int>(errno) : std::nullopt);
    in.seekg(0, std::ios::end);
    const auto fileSize = static_cast<std::uint64_t>(in.tellg());
    in.seekg(0);
    auto damaged = [&] { return corruptionError(fileName); };
    if (fileSize < kFixedHeader)
        throw damaged();
    std::string head(kFixedHeader, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    if (!in || std::memcmp(head.data(), kMagic, sizeof kMagic) != 0 || le(head, 8, 4) != kVersion)
        throw damaged();
    const std::uint64_t keyLength = le(head, 12, 4);
    const std::uint64_t count = le(head, 16, 4);
    const std::uint64_t textLength = le(head, 20, 2);
    const std::uint64_t nameLength = le(head, 22, 2);
    // Every size is checked against the file before anything is allocated.
    const std::uint64_t entries = count * (4 + keyLength);
    if (keyLength == 0 || keyLength > 65535 || kFixedHeader + textLength + nameLength + entries != fileSize)
        throw damaged();
    std::unique_ptr<KeyIndex> index(new KeyIndex());
    index->file_ = std::move(file);
    index->fileName_ = fileName;
    index->keyText_.resize(textLength);
    index->keyFieldName_.resize(nameLength);
    in.read(index->keyText_.data(), static_cast<std::streamsize>(textLength));
    in.read(index->keyFieldName_.data(), static_cast<std::streamsize>(nameLength));
    index->keyField_ = table.fieldIndex(index->keyFieldName_);
    if (!in || index->keyField_ < 0 ||
        table.fields()[static_cast<std::size_t>(index->keyField_)].width != static_cast<int>(keyLength) ||
        count != static_cast<std::uint64_t>(table.recordCount()))
        throw damaged();
    index->keyLength_ = static_cast<std::size_t>(keyLength);
    index->keys_.assign(static_cast<std::size_t>(count * keyLength), ' ');
    index->order_.resize(static_cast<std::size_t>(count));
    std::vector<bool> seen(static_cast<std::size_t>(count), false);
    // Entries are read in chunks of a few thousand: one stream call per
    // chunk, and no second copy of the whole index in memory.
    const std::size_t entryLength = 4 + index->keyLength_;
    const std::uint64_t perChunk = std::max<std::uint64_t>(1, (1u << 20) / entryLength);
    std::string chunk;
    for (std::uint64_t first = 0; first < count; first += perChunk) {
        const std::uint64_t n = std::min(perChunk, count - first);
        chunk.resize(static_cast<std::size_t>(n) * entryLength);
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        if (!in)
            throw damaged();
        for (std::uint64_t j = 0; j < n; ++j) {
            const std::size_t at = static_cast<std::size_t>(j) * entryLength;
            const std::uint64_t recno = le(chunk, at, 4);
            if (recno < 1 || recno > count || seen[recno - 1])
                throw damaged();
            seen[recno - 1] = true;
            std::memcpy(index->keys_.data() + (recno - 1) * keyLength, chunk.data() + at + 4, index->keyLength_);
            const std::uint64_t i = first + j;
            index->order_[i] = static_cast<std::uint32_t>(recno);
            if (i > 0 && !index->less(index->order_[i - 1], index->order_[i]))
                throw damaged();
        }
    }
    return index;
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
    if (positionsStale_) {
        positions_.resize(order_.size());
        for (std::size_t p = 0; p < order_.size(); ++p)
            positions_[order_[p] - 1] = static_cast<std::uint32_t>(p);
        positionsStale_ = false;
    }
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
    positionsStale_ = true;
    modified_ = true;
}

void KeyIndex::append(std::string_view key)
{
    keys_ += normalised(key);
    const auto r = static_cast<std::uint32_t>(order_.size() + 1);
    order_.insert(std::lower_bound(order_.begin(), order_.end(), r,
                                   [this](std::uint32_t a, std::uint32_t b) { return less(a, b); }),
                  r);
    positionsStale_ = true;
    modified_ = true;
}

}  // namespace qor::store
