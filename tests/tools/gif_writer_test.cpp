// The GIF encoder, checked by decoding its output with Qt's GIF reader and,
// when available, with PIL: sizes exact, colours exact for pictures of up to
// 256 colours, close on average for richer pictures, and every LZW code width
// change and table reset decodable.
#include "tools/gif_writer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <random>

#include "pil_oracle.h"

namespace qor {
namespace {

QImage decode(const QByteArray& bytes)
{
    QImage image;
    EXPECT_TRUE(image.loadFromData(bytes, "GIF"));
    return image.convertToFormat(QImage::Format_RGB32);
}

QByteArray encode(const QImage& image)
{
    QString error;
    const std::optional<QByteArray> bytes = encodeGif(image, &error);
    EXPECT_TRUE(bytes.has_value()) << error.toStdString();
    return bytes.value_or(QByteArray());
}

// width x height pixels drawn at random from `colours` distinct colours.
QImage randomPicture(int width, int height, int colours, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<QRgb> palette;
    for (int i = 0; i < colours; ++i)
        palette.push_back(qRgb(int(random() % 256), int(random() % 256), (i * 37) % 256));
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, palette[random() % palette.size()]);
    return image;
}

void expectSamePixels(const QImage& original, const QImage& decoded, const std::string& what)
{
    ASSERT_EQ(decoded.size(), original.size()) << what;
    const QImage expected = original.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            ASSERT_EQ(decoded.pixel(x, y), expected.pixel(x, y)) << what << " at " << x << "," << y;
}

struct ExactCase {
    int width, height, colours;
};

TEST(GifWriter, PicturesOfUpTo256ColoursComeBackExactly)
{
    const ExactCase cases[] = {
        {1, 1, 1},     {2, 3, 2},      {17, 5, 4},     {5, 17, 3},    {31, 33, 256},
        {255, 1, 100}, {97, 101, 256}, {1000, 700, 1}, {640, 480, 2},
    };
    for (const ExactCase& c : cases) {
        const QImage original = randomPicture(c.width, c.height, c.colours, unsigned(c.width * 1000 + c.height));
        expectSamePixels(original, decode(encode(original)), std::to_string(c.width) + "x" + std::to_string(c.height));
    }
}

// Rows of every length up to 600 pixels end the code stream at every code
// width change of a 4- and a 256-colour table; lengths near 4000 end it just
// before, at and after the first table reset of random 256-colour data.
std::vector<QImage> lzwEndings()
{
    std::vector<QImage> rows;
    for (int colours : {4, 256})
        for (int n = 1; n <= 600; ++n)
            rows.push_back(randomPicture(n, 1, colours, unsigned(n)));
    for (int n = 3700; n <= 4300; n += 3)
        rows.push_back(randomPicture(n, 1, 256, 7));
    return rows;
}

TEST(GifWriter, EveryCodeWidthChangeAndTableResetDecodes)
{
    for (const QImage& row : lzwEndings())
        expectSamePixels(row, decode(encode(row)), std::to_string(row.width()) + " pixels");
}

// The mean colour of each 8x8 block stays close to the original's: dithering
// spreads the palette's error instead of banding. Blocks on the picture's edge
// hold the gradient's extreme colours, which lie outside every mean-colour
// palette, and are left out.
TEST(GifWriter, RichPicturesAreDitheredCloseToTheOriginal)
{
    QImage gradient(301, 257, QImage::Format_RGB32);
    for (int y = 0; y < gradient.height(); ++y)
        for (int x = 0; x < gradient.width(); ++x)
            gradient.setPixel(x, y, qRgb(x * 255 / 300, y, (x + y) * 255 / 556));
    const QImage decoded = decode(encode(gradient));
    ASSERT_EQ(decoded.size(), gradient.size());
    for (int by = 8; by + 16 <= gradient.height(); by += 8)
        for (int bx = 8; bx + 16 <= gradient.width(); bx += 8) {
            int sum[2][3] = {};
            for (int y = by; y < by + 8; ++y)
                for (int x = bx; x < bx + 8; ++x)
                    for (int i = 0; i < 2; ++i) {
                        const QRgb p = (i == 0 ? gradient : decoded).pixel(x, y);
                        sum[i][0] += qRed(p);
                        sum[i][1] += qGreen(p);
                        sum[i][2] += qBlue(p);
                    }
            for (int ch = 0; ch < 3; ++ch)
                ASSERT_LE(std::abs(sum[0][ch] - sum[1][ch]) / 64, 4) << "block " << bx << "," << by;
        }

    const QImage noise = randomPicture(64, 64, 4096, 3);
    const QImage decodedNoise = decode(encode(noise));
    ASSERT_EQ(decodedNoise.size(), noise.size());
    long error = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            error += std::abs(qGray(noise.pixel(x, y)) - qGray(decodedNoise.pixel(x, y)));
    EXPECT_LT(error / (64 * 64), 24);
}

TEST(GifWriter, TransparencyIsComposedOntoWhite)
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(0, 0, 0, 0));
    image.setPixel(1, 0, qRgba(0, 0, 0, 128));
    const QImage decoded = decode(encode(image));
    EXPECT_EQ(decoded.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(decoded.pixel(1, 0), qRgb(127, 127, 127));
}

TEST(GifWriter, RefusesWhatAGifCannotHold)
{
    QString error;
    EXPECT_FALSE(encodeGif(QImage(), &error));
    EXPECT_TRUE(error.contains("empty"));
    EXPECT_FALSE(encodeGif(QImage(70000, 1, QImage::Format_RGB32), &error));
    EXPECT_TRUE(error.contains("70000x1"));
    QTemporaryDir dir;
    EXPECT_FALSE(writeGif(randomPicture(2, 2, 2, 1), dir.filePath("missing/x.gif"), &error));
    EXPECT_TRUE(error.contains("missing/x.gif"));
}

// PIL decodes the same files to the same pixels.
TEST(GifWriter, AnIndependentDecoderReadsTheSamePixels)
{
    const std::optional<QString> python = testing::pilPython();
    if (!python)
        GTEST_SKIP() << "python3 with PIL (python3-pil) is not installed";
    QTemporaryDir dir;
    std::vector<QImage> pictures = lzwEndings();
    pictures.push_back(randomPicture(97, 101, 256, 5));
    pictures.push_back(randomPicture(1, 1, 1, 5));
    QStringList files;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const QString path = dir.filePath(QString::number(i) + ".gif");
        QString error;
        ASSERT_TRUE(writeGif(pictures[i], path, &error)) << error.toStdString();
        const QImage rgb = pictures[i].convertToFormat(QImage::Format_RGB888);
        QFile raw(dir.filePath(QString::number(i) + ".rgb"));
        ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
        for (int y = 0; y < rgb.height(); ++y)
            raw.write(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 3);
        files << path;
    }
    const QString script = QStringLiteral(
        "import sys\n"
        "from PIL import Image\n"
        "for path in sys.argv[1:]:\n"
        "    image = Image.open(path)\n"
        "    image.load()\n"
        "    if image.convert('RGB').tobytes() != open(path[:-4] + '.rgb', 'rb').read():\n"
        "        print('differs:', path)\n"
        "print('checked')\n");
    EXPECT_EQ(testing::runPython(*python, script, files).trimmed().toStdString(), "checked");
}

}  // namespace
}  // namespace qor
