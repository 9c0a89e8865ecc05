/*
 * Builds an icon's bytes in memory and hands them to writeEncodedFile. encodeIco turns the
 * pictures into bitmaps with bitmapOf before it writes the directory, because an entry needs its
 * bitmap's size and an offset that follows from the sizes before it. The bitmaps are then appended
 * in the order of their entries, which keeps those offsets true. put16 and put32 append at the
 * end, so the order of the calls is the file's layout.
 */
#include "tools/ico_writer.h"

#include "tools/encoded_file.h"

#include <cstdint>

namespace qor {
namespace {

void put16(QByteArray& out, int v)
{
    out.append(char(v & 0xff));
    out.append(char(v >> 8 & 0xff));
}

void put32(QByteArray& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char(v >> shift & 0xff));
}

QByteArray bitmapOf(const QImage& picture)
{
    // The loops below read each scan line as QRgb, which needs a 32-bit format, so the picture is
    // converted whatever it came in.
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    const int w = argb.width(), h = argb.height();
    // One bit per pixel, rounded up to whole 32-bit words: 16 pixels take (16 + 31) / 32 = 1 word
    // or 4 bytes, 48 pixels take 2 words or 8 bytes.
    const int maskStride = ((w + 31) / 32) * 4;
    QByteArray out;
    put32(out, 40);
    put32(out, std::uint32_t(w));
    put32(out, std::uint32_t(h * 2));
    put16(out, 1);   // planes
    put16(out, 32);  // bits per pixel
    put32(out, 0);   // no compression
    put32(out, std::uint32_t(w * h * 4 + maskStride * h));
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    for (int y = h - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            out.append(char(qBlue(line[x])));
            out.append(char(qGreen(line[x])));
            out.append(char(qRed(line[x])));
            out.append(char(qAlpha(line[x])));
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        // The row starts as all opaque, and pixels with alpha below 128 set their bit, leftmost
        // pixel highest: pixel 10 is 0x80 >> 2 = 0x20 in byte 1.
        QByteArray row(maskStride, '\0');
        for (int x = 0; x < w; ++x)
            if (qAlpha(line[x]) < 128)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        out.append(row);
    }
    return out;
}

}  // namespace

std::optional<QByteArray> encodeIco(const QList<QImage>& pictures, QString* error)
{
    if (pictures.isEmpty() || pictures.size() > 0xffff) {
        *error = QStringLiteral("ICO: an icon holds from 1 to 65535 pictures, not %1").arg(pictures.size());
        return std::nullopt;
    }
    QList<QByteArray> bitmaps;
    for (const QImage& p : pictures) {
        if (p.isNull() || p.width() > 256 || p.height() > 256) {
            *error = QStringLiteral("ICO: a picture of %1x%2 pixels cannot go into an icon (1 to 256 each way)")
                         .arg(p.width())
                         .arg(p.height());
            return std::nullopt;
        }
        bitmaps.append(bitmapOf(p));
    }
    QByteArray out;
    put16(out, 0);
    put16(out, 1);
    put16(out, int(pictures.size()));
    // The first bitmap follows the header and all entries: three pictures give 6 + 16 * 3 = 54.
    std::uint32_t offset = 6 + 16 * std::uint32_t(pictures.size());
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        out.append(char(pictures[i].width() & 0xff));  // 256 is written as 0
        out.append(char(pictures[i].height() & 0xff));
        out.append(char(0));
        out.append(char(0));
        put16(out, 1);
        put16(out, 32);
        put32(out, std::uint32_t(bitmaps[i].size()));
        put32(out, offset);
        offset += std::uint32_t(bitmaps[i].size());
    }
    for (const QByteArray& b : bitmaps)
        out.append(b);
    return out;
}

bool writeIco(const QList<QImage>& pictures, const QString& path, QString* error)
{
    const std::optional<QByteArray> bytes = encodeIco(pictures, error);
    if (!bytes)
        return false;
    return writeEncodedFile(*bytes, path, "ICO", error);
}

}  // namespace qor
