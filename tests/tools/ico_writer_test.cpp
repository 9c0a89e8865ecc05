// The icon writer, read back by Qt's icon reader (and PIL when present):
// every size present, colours and transparency kept.
#include "tools/ico_writer.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>
#include <QTemporaryDir>

#include "pil_oracle.h"

namespace qor {
namespace {

// The left half is opaque and encodes each pixel's position in its red and green, so a shifted or
// flipped image fails the comparison; the right half is fully transparent. The split rounds down:
// at size 33, columns 0 to 15 are opaque and 16 to 32 transparent.
QImage pattern(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.setPixel(x, y, x < size / 2 ? qRgba(x * 5, y * 5, 200, 255) : qRgba(0, 0, 0, 0));
    return image;
}

TEST(IcoWriter, EverySizeReadsBackWithItsColoursAndTransparency)
{
    QString error;
    const std::optional<QByteArray> bytes = encodeIco({pattern(16), pattern(33), pattern(48)}, &error);
    ASSERT_TRUE(bytes) << error.toStdString();
    QBuffer buffer;
    buffer.setData(*bytes);
    QImageReader reader(&buffer, "ico");
    ASSERT_EQ(reader.imageCount(), 3);
    // The sizes must stay in the order given to encodeIco, because the images are read back one
    // after another.
    for (int size : {16, 33, 48}) {
        const QImage read = reader.read().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(read.size(), QSize(size, size)) << reader.errorString().toStdString();
        const QImage expected = pattern(size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const QRgb got = read.pixel(x, y);
                // A fully transparent pixel shows no colour, so only its alpha has to survive.
                if (qAlpha(expected.pixel(x, y)) == 0)
                    ASSERT_EQ(qAlpha(got), 0) << size << " at " << x << "," << y;
                else
                    ASSERT_EQ(got, expected.pixel(x, y)) << size << " at " << x << "," << y;
            }
        reader.jumpToNextImage();
    }
}

TEST(IcoWriter, RefusesWhatAnIconCannotHold)
{
    QString error;
    EXPECT_FALSE(encodeIco({}, &error));
    // An icon entry stores its width in one byte, with 0 meaning 256, so 257 is the first width
    // that does not fit.
    EXPECT_FALSE(encodeIco({QImage(257, 16, QImage::Format_ARGB32)}, &error));
    EXPECT_TRUE(error.contains("257x16"));
}

TEST(IcoWriter, AnIndependentReaderSeesEverySize)
{
    const std::optional<QString> python = testing::pilPython();
    if (!python)
        GTEST_SKIP() << "python3 with PIL (python3-pil) is not installed";
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(writeIco({pattern(16), pattern(32), pattern(48)}, dir.filePath("a.ico"), &error));
    // PIL opens the largest image by default, here 48x48. Pixel (5, 3) is in the opaque half,
    // giving red 5 * 5 = 25 and green 3 * 5 = 15; column 40 is past 24, so it is transparent.
    const QString script = QStringLiteral(
        "import sys\n"
        "from PIL import Image\n"
        "image = Image.open(sys.argv[1])\n"
        "print(sorted(image.info['sizes']), image.convert('RGBA').getpixel((5, 3)), "
        "image.convert('RGBA').getpixel((40, 3)))\n");
    EXPECT_EQ(testing::runPython(*python, script, {dir.filePath("a.ico")}).trimmed().toStdString(),
              "[(16, 16), (32, 32), (48, 48)] (25, 15, 200, 255) (0, 0, 0, 0)");
}

}  // namespace
}  // namespace qor
