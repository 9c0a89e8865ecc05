/*
 * Turns a picture into the bytes of a single-image GIF89a file. The pixels are first made opaque
 * and their distinct colours counted. Up to 256 colours become the palette as they are; beyond
 * that a median cut picks 256 and the pixels are dithered to them. Either way the result is a
 * palette and one index per pixel, which the LZW step packs into codes behind the header and
 * colour table. The encoder works in memory, and the bytes go to a file in a separate last step.
 */
#include "tools/gif_writer.h"

#include "tools/encoded_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace qor {
namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// The picture as opaque colours, row by row; alpha is composed onto white.
std::vector<Rgb> opaquePixels(const QImage& image)
{
    // ARGB32 keeps colour and alpha unmultiplied, as the blend below expects, and gives each pixel
    // as one QRgb whatever format came in.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    std::vector<Rgb> pixels;
    pixels.reserve(size_t(argb.width()) * size_t(argb.height()));
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb p = line[x];
            const int a = qAlpha(p);
            // Adding 127 before the division rounds to the nearest value. Alpha 255 gives back c
            // and alpha 0 gives 255; black at alpha 128 gives (0 + 32385 + 127) / 255 = 127.
            auto over = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
            pixels.push_back({over(qRed(p)), over(qGreen(p)), over(qBlue(p))});
        }
    }
    return pixels;
}

// Packs a colour as 0xRRGGBB. Each channel must be within 0 to 255, or it would spill into its
// neighbour's bits.
std::uint32_t key(const Rgb& c)
{
    return std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | std::uint32_t(c.b);
}

// Distinct colours in ascending key order; counts[i] is the number of pixels of colours[i].
struct Histogram {
    std::vector<Rgb> colours;
    std::vector<std::uint32_t> counts;
};

Histogram histogram(const std::vector<Rgb>& pixels)
{
    // A 32-bit count is enough: the largest picture encodeGif accepts has 65535 x 65535 =
    // 4294836225 pixels, just under 2^32.
    std::unordered_map<std::uint32_t, std::uint32_t> counted;
    for (const Rgb& p : pixels)
        ++counted[key(p)];
    std::vector<std::pair<std::uint32_t, std::uint32_t>> sorted(counted.begin(), counted.end());
    std::sort(sorted.begin(), sorted.end());  // same palette on every run and platform
    Histogram h;
    for (const auto& [k, n] : sorted) {
        h.colours.push_back({int(k >> 16), int(k >> 8 & 0xff), int(k & 0xff)});
        h.counts.push_back(n);
    }
    return h;
}

// Median cut: the box of colours with the largest squared error is split at
// the pixel-weighted median of its widest channel until there are 256 boxes;
// each box's pixel-weighted mean becomes a palette colour.
std::vector<Rgb> medianCutPalette(const Histogram& h)
{
    struct Entry {
        Rgb colour;
        std::uint32_t count;
    };
    std::vector<Entry> entries;
    for (size_t i = 0; i < h.colours.size(); ++i)
        entries.push_back({h.colours[i], h.counts[i]});

    // A box is the range [begin, end) of entries. The boxes split the whole list between them
    // without overlap, so sorting inside one leaves the others intact.
    struct Box {
        size_t begin, end;
        double error;
        int channel;
        Rgb mean;
    };
    auto channelOf = [](const Rgb& c, int ch) { return ch == 0 ? c.r : ch == 1 ? c.g : c.b; };
    // The range must not be empty, since the sums are divided by its pixel count.
    auto makeBox = [&](size_t begin, size_t end) {
        double n = 0, sum[3] = {0, 0, 0}, sq[3] = {0, 0, 0};
        for (size_t i = begin; i < end; ++i)
            for (int ch = 0; ch < 3; ++ch) {
                const double v = channelOf(entries[i].colour, ch);
                sum[ch] += v * entries[i].count;
                sq[ch] += v * v * entries[i].count;
            }
        for (size_t i = begin; i < end; ++i)
            n += entries[i].count;
        Box box{begin, end, 0, 0, {}};
        double widest = -1;
        for (int ch = 0; ch < 3; ++ch) {
            // Sum of squared distances from the mean, weighted by pixels and not divided by their
            // number, so large areas weigh more. Values 10 and 20, one pixel each: 500 - 30 * 30 /
            // 2 = 50, which is 25 + 25.
            const double variance = sq[ch] - sum[ch] * sum[ch] / n;
            box.error += variance;
            if (variance > widest) {
                widest = variance;
                box.channel = ch;
            }
        }
        box.mean = {int(sum[0] / n + 0.5), int(sum[1] / n + 0.5), int(sum[2] / n + 0.5)};
        return box;
    };

    std::vector<Box> boxes{makeBox(0, entries.size())};
    while (boxes.size() < 256) {
        // A box with one colour cannot be split, so it ranks as -1, behind those that can.
        auto worst = std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
            return (a.end - a.begin > 1 ? a.error : -1) < (b.end - b.begin > 1 ? b.error : -1);
        });
        if (worst->end - worst->begin < 2)
            break;
        // A copy, because the box's slot is overwritten with the left half while the old end is
        // still needed for the right one.
        const Box box = *worst;
        std::sort(entries.begin() + long(box.begin), entries.begin() + long(box.end),
                  [&](const Entry& a, const Entry& b) {
                      return channelOf(a.colour, box.channel) < channelOf(b.colour, box.channel);
                  });
        double total = 0, seen = 0;
        for (size_t i = box.begin; i < box.end; ++i)
            total += entries[i].count;
        size_t split = box.begin + 1;
        // Stopping before the last entry leaves at least one colour on each side. With counts 1,
        // 1, 6 half the total is 4, but the loop ends at seen = 2 and splits into {1, 1} and {6}.
        for (size_t i = box.begin; i < box.end - 1; ++i) {
            seen += entries[i].count;
            split = i + 1;
            if (seen >= total / 2)
                break;
        }
        *worst = makeBox(box.begin, split);
        // Added after the left half is stored, since push_back may move the boxes and leave worst
        // dangling.
        boxes.push_back(makeBox(split, box.end));
    }
    std::vector<Rgb> palette;
    for (const Box& b : boxes)
        palette.push_back(b.mean);
    return palette;
}

// Palette indices for the pixels: exact when the palette holds every colour,
// Floyd–Steinberg dithered otherwise.
std::vector<std::uint8_t> exactIndices(const std::vector<Rgb>& pixels, const std::vector<Rgb>& palette)
{
    std::unordered_map<std::uint32_t, std::uint8_t> index;
    for (size_t i = 0; i < palette.size(); ++i)
        index[key(palette[i])] = std::uint8_t(i);
    std::vector<std::uint8_t> out;
    out.reserve(pixels.size());
    // at() finds each pixel's colour because the palette was built from these same pixels; another
    // palette could make it throw.
    for (const Rgb& p : pixels)
        out.push_back(index.at(key(p)));
    return out;
}

std::vector<std::uint8_t> ditheredIndices(const std::vector<Rgb>& pixels, int width, int height,
                                          const std::vector<Rgb>& palette)
{
    // Direct-mapped cache of nearest-colour answers; flat areas hit it nearly always.
    struct Cached {
        // Marks an unused slot: a real key is at most 0xffffff.
        std::uint32_t key = 0xffffffff;
        std::uint8_t index = 0;
    };
    std::vector<Cached> cache(1 << 15);
    auto nearest = [&](const Rgb& c) {
        const std::uint32_t k = key(c);
        Cached& slot = cache[(k ^ k >> 15) & 0x7fff];
        if (slot.key == k)
            return slot.index;
        int best = 0, bestDistance = 1 << 30;
        for (size_t i = 0; i < palette.size(); ++i) {
            const int dr = c.r - palette[i].r, dg = c.g - palette[i].g, db = c.b - palette[i].b;
            // Squared distance with green weighted most. Its largest value, 9 * 255 * 255 =
            // 585225, stays below the starting bestDistance, so some entry is chosen.
            const int d = 2 * dr * dr + 4 * dg * dg + 3 * db * db;
            if (d < bestDistance) {
                bestDistance = d;
                best = int(i);
            }
        }
        slot = {k, std::uint8_t(best)};
        return slot.index;
    };

    // Errors carried to this row and the next, in sixteenths, with a pixel of margin on each side.
    std::vector<std::array<int, 3>> thisRow(size_t(width) + 2), nextRow(size_t(width) + 2);
    std::vector<std::uint8_t> out(pixels.size());
    for (int y = 0; y < height; ++y) {
        // After the swap below, this row still holds the errors of a finished line, so it is
        // cleared before it collects new ones.
        std::fill(nextRow.begin(), nextRow.end(), std::array<int, 3>{0, 0, 0});
        for (int x = 0; x < width; ++x) {
            const Rgb& p = pixels[size_t(y) * size_t(width) + size_t(x)];
            const auto& e = thisRow[size_t(x) + 1];
            // Clamping keeps the channels in the range key() needs. An error of 8 leaves 56
            // sixteenths for the right neighbour, which adds 56 / 16 = 3.
            const Rgb wanted{std::clamp(p.r + e[0] / 16, 0, 255), std::clamp(p.g + e[1] / 16, 0, 255),
                             std::clamp(p.b + e[2] / 16, 0, 255)};
            const std::uint8_t i = nearest(wanted);
            out[size_t(y) * size_t(width) + size_t(x)] = i;
            // Measured from the clamped colour, so what the clamp cut off is not passed on. The
            // shares 7, 3, 5 and 1 add up to the full 16 sixteenths.
            const int error[3] = {wanted.r - palette[i].r, wanted.g - palette[i].g, wanted.b - palette[i].b};
            for (int ch = 0; ch < 3; ++ch) {
                thisRow[size_t(x) + 2][ch] += error[ch] * 7;
                nextRow[size_t(x)][ch] += error[ch] * 3;
                nextRow[size_t(x) + 1][ch] += error[ch] * 5;
                nextRow[size_t(x) + 2][ch] += error[ch];
            }
        }
        std::swap(thisRow, nextRow);
    }
    return out;
}

// Packs codes least significant bit first and cuts the bytes into sub-blocks.
class CodeWriter {
public:
    explicit CodeWriter(QByteArray& out) : out_(out) {}
    void write(int code, int width)
    {
        // At most 7 bits wait here between calls, so with a 12-bit code no more than 19 of the 32
        // are in use.
        bits_ |= std::uint32_t(code) << count_;
        count_ += width;
        while (count_ >= 8) {
            byte(std::uint8_t(bits_ & 0xff));
            bits_ >>= 8;
            count_ -= 8;
        }
    }
    void finish()
    {
        // Bits left over go out as a last byte, its unused high bits zero.
        if (count_ > 0)
            byte(std::uint8_t(bits_ & 0xff));
        flushBlock();
        out_.append(char(0));  // the empty sub-block ends the image data
    }

private:
    void byte(std::uint8_t b)
    {
        block_.push_back(b);
        // The length of a sub-block is a single byte, so 255 is the most it can hold.
        if (block_.size() == 255)
            flushBlock();
    }
    void flushBlock()
    {
        // An empty block must not be written: its zero length would end the image data early.
        if (block_.empty())
            return;
        out_.append(char(block_.size()));
        out_.append(reinterpret_cast<const char*>(block_.data()), qsizetype(block_.size()));
        block_.clear();
    }
    QByteArray& out_;
    std::vector<std::uint8_t> block_;
    std::uint32_t bits_ = 0;
    int count_ = 0;
};

// LZW with the GIF rules. The decoder adds each table entry one code later than
// the encoder does, so the encoder widens its codes when the entry it has just
// added needs the wider width, and at the end checks once more for the entry
// the decoder adds on reading the last code.
void writeLzw(const std::vector<std::uint8_t>& indices, int minCodeSize, QByteArray& out)
{
    const int clear = 1 << minCodeSize, end = clear + 1;
    CodeWriter codes(out);
    std::unordered_map<std::uint32_t, int> table;  // (prefix code << 8 | next index) -> code
    // The indices must not be empty. Indices 1, 1, 1, 1 with minCodeSize 2 give clear (4), 1, 6, 1
    // in 3 bits each, 6 standing for the pair 1, 1. By then next is 8, so the end code (5) takes 4
    // bits.
    int width = minCodeSize + 1, next = end + 1;
    codes.write(clear, width);
    int current = indices.front();
    for (size_t i = 1; i < indices.size(); ++i) {
        const std::uint32_t k = std::uint32_t(current) << 8 | indices[i];
        // A known phrase is extended without writing anything; current stands for the longest
        // match so far.
        if (auto found = table.find(k); found != table.end()) {
            current = found->second;
            continue;
        }
        codes.write(current, width);
        const int added = next++;
        table.emplace(k, added);
        if (added >= (1 << width) && width < 12)
            ++width;
        // 4095 is the last code that fits in 12 bits. The clear code tells the decoder to start
        // over, so table, width and next must return to their starting values together.
        if (added == 4095) {
            codes.write(clear, width);
            table.clear();
            width = minCodeSize + 1;
            next = end + 1;
        }
        current = indices[i];
    }
    // The loop leaves one matched phrase unwritten, even for a single pixel.
    codes.write(current, width);
    const bool firstAfterClear = next == end + 1;
    if (!firstAfterClear && next >= (1 << width) && width < 12)
        ++width;
    codes.write(end, width);
    codes.finish();
}

// Low byte first, as GIF stores its sizes: 650 (0x028a) goes out as 8a 02.
void put16(QByteArray& out, int v)
{
    out.append(char(v & 0xff));
    out.append(char(v >> 8 & 0xff));
}

}  // namespace

// Returns nothing and sets error when the picture is refused; error must point to a string and is
// left alone on success.
std::optional<QByteArray> encodeGif(const QImage& image, QString* error)
{
    if (image.isNull()) {
        *error = QStringLiteral("GIF: the picture is empty");
        return std::nullopt;
    }
    if (image.width() > 65535 || image.height() > 65535) {
        *error = QStringLiteral("GIF: the picture is %1x%2 pixels; a GIF holds at most 65535x65535")
                     .arg(image.width())
                     .arg(image.height());
        return std::nullopt;
    }
    const std::vector<Rgb> pixels = opaquePixels(image);
    const Histogram h = histogram(pixels);
    std::vector<Rgb> palette;
    std::vector<std::uint8_t> indices;
    if (h.colours.size() <= 256) {
        palette = h.colours;
        indices = exactIndices(pixels, palette);
    } else {
        palette = medianCutPalette(h);
        indices = ditheredIndices(pixels, image.width(), image.height(), palette);
    }

    // Five colours need bits = 3, a table of 8. A single colour still gets 2 entries, the smallest
    // table GIF allows.
    int bits = 1;  // the colour table holds 2^bits entries
    while ((1 << bits) < int(palette.size()))
        ++bits;

    QByteArray out("GIF89a");
    put16(out, image.width());
    put16(out, image.height());
    out.append(char(0x80 | 0x70 | (bits - 1)));  // global table, 8 bits per primary, table size
    out.append(char(0));                         // background colour index
    out.append(char(0));                         // pixel aspect ratio: not given
    for (int i = 0; i < (1 << bits); ++i) {
        // Entries past the palette are filled with black; no pixel refers to them.
        const Rgb c = i < int(palette.size()) ? palette[size_t(i)] : Rgb{};
        out.append(char(c.r));
        out.append(char(c.g));
        out.append(char(c.b));
    }
    out.append(char(0x2c));
    put16(out, 0);
    put16(out, 0);
    put16(out, image.width());
    put16(out, image.height());
    out.append(char(0));  // no local colour table, not interlaced

    // GIF sets 2 as the smallest LZW code size, even when the table has just two colours.
    const int minCodeSize = std::max(2, bits);
    out.append(char(minCodeSize));
    writeLzw(indices, minCodeSize, out);
    out.append(char(0x3b));
    return out;
}

bool writeGif(const QImage& image, const QString& path, QString* error)
{
    // Encoding comes before the file is opened, so a refused picture leaves an existing file at
    // path as it was.
    const std::optional<QByteArray> bytes = encodeGif(image, error);
    if (!bytes)
        return false;
    return writeEncodedFile(*bytes, path, "GIF", error);
}

}  // namespace qor
