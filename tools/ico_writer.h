// Writes a Windows icon file holding several sizes of one picture, so the
// window title (16x16), the task bar (32x32) and large views (48x48) each get
// a picture drawn for their size instead of a scaled one.
//
// Layout (every number little-endian):
//   ICONDIR        6 bytes: reserved 0, type 1 (icon), image count
//   ICONDIRENTRY  16 bytes per image: width, height (0 means 256), colour
//                 count 0, reserved 0, planes 1, bits per pixel 32, size of
//                 the image data, offset of the image data in the file
//   image data    per image: a 40-byte BITMAPINFOHEADER whose height is twice
//                 the picture's (colour rows plus mask rows), the pixels as
//                 BGRA rows from bottom to top, then the 1-bit AND mask rows,
//                 bottom to top, each padded to 4 bytes (bit set = transparent)
// Classic 32-bit bitmaps rather than PNG inside the icon, because every icon
// reader accepts them.
//
// Errors: no pictures, a null picture or one larger than 256x256 is refused;
// writeIco also reports a file that cannot be written.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <optional>

namespace qor {

std::optional<QByteArray> encodeIco(const QList<QImage>& pictures, QString* error);

bool writeIco(const QList<QImage>& pictures, const QString& path, QString* error);

}  // namespace qor
