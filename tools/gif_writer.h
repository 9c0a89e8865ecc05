// A small GIF encoder: Qt reads GIF but does not write it, and two of the
// shop's pictures are GIF files.
//
// What is written (GIF89a, one frame, every number little-endian):
//
//   | part                     | bytes | contents                                          |
//   |--------------------------|-------|---------------------------------------------------|
//   | header                   | 6     | "GIF89a"                                          |
//   | logical screen descriptor| 7     | width, height (2 each), flags 0x80|0x70|(bits-1), |
//   |                          |       | background index 0, pixel aspect 0                |
//   | global colour table      | 3*2^bits | red, green, blue per entry, unused entries 0   |
//   | image descriptor         | 10    | 0x2C, left 0, top 0, width, height, flags 0       |
//   | image data               | ...   | LZW minimum code size, then the LZW codes in      |
//   |                          |       | sub-blocks of at most 255 bytes (a length byte     |
//   |                          |       | before each), ended by an empty sub-block         |
//   | trailer                  | 1     | 0x3B                                              |
//
// Colours: an image with at most 256 colours is written exactly. Otherwise a
// 256-colour palette is chosen by median cut and the pixels are
// Floyd–Steinberg dithered onto it, so gradients and smooth edges stay smooth.
// Alpha is not kept: pixels are composed onto white first.
//
// LZW: variable code width from (minimum code size + 1) up to 12 bits, a clear
// code first and again whenever the code table is full, the end code last;
// codes are packed least significant bit first.
//
// Errors: a null image or one wider or taller than 65535 pixels is refused;
// writeGif also reports a file that cannot be written. The error text says
// which and why.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

namespace qor {

// The GIF file's bytes, or nothing (with *error set) when the image cannot be
// written as a GIF.
std::optional<QByteArray> encodeGif(const QImage& image, QString* error);

// Writes the image as a GIF file at path, replacing whatever is there.
bool writeGif(const QImage& image, const QString& path, QString* error);

}  // namespace qor
