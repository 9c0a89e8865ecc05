#include "tools/pictures.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "tools/drawings.h"
#include "tools/gif_writer.h"
#include "tools/ico_writer.h"

namespace qor {
namespace {

using Encoder = std::function<QByteArray()>;

[[noreturn]] void fail(const std::filesystem::path& file, const QString& reason)
{
    throw std::runtime_error("Cannot write picture " + file.string() + ": " + reason.toStdString());
}

// JPEG at high quality: the pictures are small and have sharp edges, where
// stronger compression leaves visible rings.
Encoder jpeg(std::function<QImage()> draw)
{
    return [draw] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(95);
        if (!writer.write(draw().convertToFormat(QImage::Format_RGB32)))
            throw std::runtime_error("JPEG: " + writer.errorString().toStdString());
        return bytes;
    };
}

Encoder gif(std::function<QImage()> draw)
{
    return [draw] {
        QString error;
        std::optional<QByteArray> bytes = encodeGif(draw(), &error);
        if (!bytes)
            throw std::runtime_error(error.toStdString());
        return *bytes;
    };
}

Encoder ico(std::function<QList<QImage>()> draw)
{
    return [draw] {
        QString error;
        std::optional<QByteArray> bytes = encodeIco(draw(), &error);
        if (!bytes)
            throw std::runtime_error(error.toStdString());
        return *bytes;
    };
}

struct Picture {
    std::string_view name;
    Encoder encode;
};

std::vector<Picture> pictures()
{
    using namespace drawings;
    return {
        {"companylogo.gif", gif(companyLogo)},
        {"larrow.jpg", jpeg([] { return arrow(false); })},
        {"rarrow.jpg", jpeg([] { return arrow(true); })},
        {"VISA.jpg", jpeg(visaCard)},
        {"MASTERCARD2.jpg", jpeg(masterCard)},
        {"interac.jpg", jpeg(interacCard)},
        {"cheque.jpg", jpeg(cheque)},
        {"QOR_small.gif", gif(productLogo)},
        {"PHOTO2a.jpg", jpeg(shopPhoto)},
        {"aboutqor.jpg", jpeg(aboutPicture)},
        {"crsmall.ico", ico(windowIcon)},
    };
}

// Writes a new file; NewOnly refuses to replace one that appeared meanwhile,
// and a half-written file is removed so a later run writes it again.
void writeNewFile(const std::filesystem::path& file, const QByteArray& bytes)
{
    QFile out(QString::fromStdString(file.string()));
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        fail(file, out.errorString());
    if (out.write(bytes) != bytes.size() || !out.flush()) {
        const QString reason = out.errorString();
        out.close();
        out.remove();
        fail(file, reason);
    }
}

}  // namespace

std::vector<std::string_view> pictureFileNames()
{
    std::vector<std::string_view> names;
    for (const Picture& p : pictures())
        names.push_back(p.name);
    return names;
}

std::vector<std::filesystem::path> drawPictures(const std::filesystem::path& folder)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        throw std::runtime_error("Cannot write pictures: " + folder.string() + " is not a folder");

    // Text drawing needs the font database of a QGuiApplication.
    int argc = 3;
    char name[] = "qor_pictures", option[] = "-platform", platform[] = "offscreen";
    char* argv[] = {name, option, platform, nullptr};
    std::unique_ptr<QGuiApplication> ownApplication;
    if (!QCoreApplication::instance())
        ownApplication = std::make_unique<QGuiApplication>(argc, argv);
    else if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw std::runtime_error("Cannot draw pictures: the running application is not a QGuiApplication");

    std::vector<std::filesystem::path> written;
    for (const Picture& picture : pictures()) {
        const std::filesystem::path file = folder / picture.name;
        if (std::filesystem::exists(std::filesystem::symlink_status(file, ec)))
            continue;
        QByteArray bytes;
        try {
            bytes = picture.encode();
        } catch (const std::runtime_error& e) {
            fail(file, QString::fromStdString(e.what()));
        }
        writeNewFile(file, bytes);
        written.push_back(file);
    }
    return written;
}

}  // namespace qor
