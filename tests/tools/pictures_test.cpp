// drawPictures: every picture written in its file's format at its size, and
// the shop's own files never replaced.
#include "tools/pictures.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <stdexcept>

#include "pil_oracle.h"

namespace qor {
namespace {

struct Expected {
    const char* name;
    const char* format;  // as Qt's reader names it
    QSize size;
};

const Expected expected[] = {
    {"companylogo.gif", "gif", {650, 410}}, {"larrow.jpg", "jpeg", {40, 40}},      {"rarrow.jpg", "jpeg", {40, 40}},
    {"VISA.jpg", "jpeg", {70, 30}},         {"MASTERCARD2.jpg", "jpeg", {70, 30}}, {"interac.jpg", "jpeg", {50, 30}},
    {"cheque.jpg", "jpeg", {50, 30}},       {"QOR_small.gif", "gif", {90, 80}},    {"PHOTO2a.jpg", "jpeg", {80, 60}},
    {"aboutqor.jpg", "jpeg", {280, 210}},   {"crsmall.ico", "ico", {16, 16}},
};

std::filesystem::path pathOf(const QTemporaryDir& dir)
{
    return dir.path().toStdString();
}

TEST(Pictures, EveryPictureIsWrittenInItsFormatAtItsSize)
{
    QTemporaryDir dir;
    const auto written = drawPictures(pathOf(dir));
    ASSERT_EQ(written.size(), std::size(expected));
    for (const Expected& e : expected) {
        QFile file(dir.filePath(e.name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << e.name;
        QBuffer bytes;  // no file name, so the format is found from the bytes alone
        bytes.setData(file.readAll());
        bytes.open(QIODevice::ReadOnly);
        EXPECT_EQ(QImageReader::imageFormat(&bytes).toStdString(), e.format) << e.name;
        QImageReader reader(&bytes);
        const QImage image = reader.read();
        EXPECT_EQ(image.size(), e.size) << e.name << ": " << reader.errorString().toStdString();
    }
    QImageReader icon(dir.filePath("crsmall.ico"));
    EXPECT_EQ(icon.imageCount(), 3);
}

TEST(Pictures, FilesThatExistAreLeftAlone)
{
    QTemporaryDir dir;
    QFile own(dir.filePath("companylogo.gif"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("the shop's own logo");
    own.close();

    const auto written = drawPictures(pathOf(dir));
    EXPECT_EQ(written.size(), std::size(expected) - 1);
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), QByteArray("the shop's own logo"));

    EXPECT_TRUE(drawPictures(pathOf(dir)).empty());
}

TEST(Pictures, AMissingFolderIsReported)
{
    QTemporaryDir dir;
    try {
        drawPictures(pathOf(dir) / "nowhere");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("nowhere is not a folder"), std::string::npos) << e.what();
    }
}

TEST(Pictures, AnIndependentReaderOpensEveryPicture)
{
    const std::optional<QString> python = testing::pilPython();
    if (!python)
        GTEST_SKIP() << "python3 with PIL (python3-pil) is not installed";
    QTemporaryDir dir;
    drawPictures(pathOf(dir));
    QStringList files;
    QString want;
    for (const Expected& e : expected) {
        files << dir.filePath(e.name);
        want += QStringLiteral("%1 %2x%3\n").arg(e.name).arg(e.size.width()).arg(e.size.height());
    }
    const QString script = QStringLiteral(
        "import sys, os\n"
        "from PIL import Image\n"
        "for path in sys.argv[1:]:\n"
        "    image = Image.open(path)\n"
        "    if path.endswith('.ico'): image.size = (16, 16)\n"
        "    image.load()\n"
        "    print('%s %dx%d' % (os.path.basename(path), image.size[0], image.size[1]))\n");
    EXPECT_EQ(testing::runPython(*python, script, files).toStdString(), want.toStdString());
}

}  // namespace
}  // namespace qor
