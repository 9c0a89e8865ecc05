// The pictures made at build time: every one in its file's format at its
// size, read by Qt and by an independent reader (PIL), and close to the
// drawing it was encoded from; the desktop icons up to 256 px; and
// copyPictures never replacing the shop's own files.
#include "tools/pictures.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <cmath>
#include <stdexcept>

#include "pil_oracle.h"

namespace qor {
namespace {

struct Expected {
    const char* name;
    const char* format;  // as Qt's reader names it
    QSize size;
    int closeTo;  // most mean difference per colour channel (0-255) from the drawing
};

// JPEG keeps the drawing within a level or two; GIF's 256 colours with
// dithering move each pixel more, though little on average.
const Expected expected[] = {
    {"companylogo.gif", "gif", {650, 410}, 6}, {"larrow.jpg", "jpeg", {40, 40}, 3},
    {"rarrow.jpg", "jpeg", {40, 40}, 3},       {"VISA.jpg", "jpeg", {70, 30}, 3},
    {"MASTERCARD2.jpg", "jpeg", {70, 30}, 3},  {"interac.jpg", "jpeg", {50, 30}, 3},
    {"cheque.jpg", "jpeg", {50, 30}, 3},       {"QOR_small.gif", "gif", {90, 80}, 6},
    {"PHOTO2a.jpg", "jpeg", {80, 60}, 3},      {"aboutqor.jpg", "jpeg", {280, 210}, 3},
    {"crsmall.ico", "ico", {16, 16}, 1},
};

const std::filesystem::path kPictures = QOR_PICTURES_DIR;

QString built(const char* name)
{
    return QString::fromStdString((kPictures / name).string());
}

// The mean difference per channel of two pictures of one size, over the
// colours as they show on the window grey (so transparent pixels compare by
// what the operator sees).
double meanDifference(const QImage& a, const QImage& b)
{
    auto onGrey = [](const QImage& image) {
        QImage out(image.size(), QImage::Format_RGB32);
        out.fill(QColor(0xf0, 0xf0, 0xf0));
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                const double alpha = c.alphaF();
                auto mix = [&](int v) { return int(v * alpha + 0xf0 * (1 - alpha) + 0.5); };
                out.setPixelColor(x, y, QColor(mix(c.red()), mix(c.green()), mix(c.blue())));
            }
        return out;
    };
    const QImage x = onGrey(a), y = onGrey(b);
    double total = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QColor p = x.pixelColor(col, row), q = y.pixelColor(col, row);
            total += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
        }
    return total / (3.0 * x.width() * x.height());
}

TEST(Pictures, EveryPictureIsInItsFormatAtItsSizeAndLooksLikeItsDrawing)
{
    for (const Expected& e : expected) {
        QFile file(built(e.name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << e.name;
        QBuffer bytes;  // no file name, so the format is found from the bytes alone
        bytes.setData(file.readAll());
        bytes.open(QIODevice::ReadOnly);
        EXPECT_EQ(QImageReader::imageFormat(&bytes).toStdString(), e.format) << e.name;
        QImageReader reader(&bytes);
        const QImage image = reader.read();
        ASSERT_EQ(image.size(), e.size) << e.name << ": " << reader.errorString().toStdString();
        QString drawn = QStringLiteral(QOR_DRAWN_DIR "/") + QString::fromLatin1(e.name).section(QLatin1Char('.'), 0, 0);
        drawn += e.format == std::string("ico") ? QStringLiteral("-16.png") : QStringLiteral(".png");
        const QImage original(drawn);
        ASSERT_EQ(original.size(), e.size) << drawn.toStdString();
        EXPECT_LE(meanDifference(image, original), e.closeTo) << e.name;
    }
    // The window icon holds its three sizes, each like its drawing.
    QImageReader icon(built("crsmall.ico"));
    ASSERT_EQ(icon.imageCount(), 3);
    for (int size : {16, 32, 48}) {
        QImage found;
        for (int i = 0; i < 3 && found.width() != size; ++i) {
            icon.jumpToImage(i);
            found = icon.read();
        }
        ASSERT_EQ(found.width(), size);
        EXPECT_LE(meanDifference(found, QImage(QStringLiteral(QOR_DRAWN_DIR "/crsmall-%1.png").arg(size))), 1) << size;
    }
}

TEST(Pictures, TheDesktopIconComesInEverySizeUpTo256)
{
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString file = QStringLiteral(QOR_ICONS_DIR "/%1x%1/apps/qor.png").arg(size);
        QImageReader reader(file);
        EXPECT_EQ(reader.format().toStdString(), "png") << file.toStdString();
        EXPECT_EQ(reader.read().size(), QSize(size, size)) << file.toStdString();
    }
}

TEST(Pictures, AnIndependentReaderOpensEveryPicture)
{
    const std::optional<QString> python = testing::pilPython();
    if (!python)
        GTEST_SKIP() << "python3 with PIL (python3-pil) is not installed";
    QStringList files;
    QString want;
    for (const Expected& e : expected) {
        files << built(e.name);
        want += QStringLiteral("%1 %2 %3x%4\n")
                    .arg(e.name, QString::fromLatin1(e.format == std::string("jpeg") ? "JPEG" : e.format).toUpper())
                    .arg(e.size.width())
                    .arg(e.size.height());
    }
    const QString script = QStringLiteral(
        "import sys, os\n"
        "from PIL import Image\n"
        "for path in sys.argv[1:]:\n"
        "    image = Image.open(path)\n"
        "    if path.endswith('.ico'):\n"
        "        assert sorted(image.info['sizes']) == [(16, 16), (32, 32), (48, 48)], image.info['sizes']\n"
        "        image.size = (16, 16)\n"
        "    image.load()\n"
        "    print('%s %s %dx%d' % (os.path.basename(path), image.format, image.size[0], image.size[1]))\n");
    EXPECT_EQ(testing::runPython(*python, script, files).toStdString(), want.toStdString());
}

// ------------------------------------------------------- into a working folder

std::filesystem::path pathOf(const QTemporaryDir& dir)
{
    return dir.path().toStdString();
}

TEST(Pictures, CopiesAreWholeAndFilesThatExistAreLeftAlone)
{
    QTemporaryDir dir;
    QFile own(dir.filePath("companylogo.gif"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("the shop's own logo");
    own.close();

    const auto written = copyPictures(kPictures, pathOf(dir));
    EXPECT_EQ(written.size(), std::size(expected) - 1);
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), QByteArray("the shop's own logo"));
    for (const Expected& e : expected) {
        if (e.name == std::string("companylogo.gif"))
            continue;
        QFile copy(dir.filePath(e.name)), source(built(e.name));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly)) << e.name;
        EXPECT_EQ(copy.readAll(), source.readAll()) << e.name;
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
              int(std::size(expected)));  // no temporary file left
    EXPECT_TRUE(copyPictures(kPictures, pathOf(dir)).empty());
}

TEST(Pictures, AMissingFolderOrPictureIsReported)
{
    QTemporaryDir dir, incomplete;
    struct Case {
        std::filesystem::path from, to;
        std::string error;
    };
    const Case cases[] = {
        {kPictures, pathOf(dir) / "nowhere", (pathOf(dir) / "nowhere").string() + " is not a folder"},
        {pathOf(incomplete), pathOf(dir),
         "Cannot copy picture companylogo.gif: " + (pathOf(incomplete) / "companylogo.gif").string() + " is missing"},
    };
    for (const Case& c : cases) {
        try {
            copyPictures(c.from, c.to);
            ADD_FAILURE() << "no error for " << c.error;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

}  // namespace
}  // namespace qor
