// The shop program's own pictures, drawn with QPainter at the size each is
// shown: the company logo of the main window, the record arrows, the payment
// pictures, the about window's pictures and the window icon.
//
// They are plain drawings of our own: the payment cards are generic cards
// carrying the payment method's name in plain type, not any brand's artwork.
// Corners outside a rounded card are filled with the usual window grey, since
// JPEG cannot be transparent.
//
// Drawn once, at build time, by draw_pictures (draw_pictures_main.cpp); the
// program and qortool only copy the files made from them.
//
// Text needs a QGuiApplication (the offscreen platform is enough).
#pragma once

#include <QImage>

namespace qor::drawings {

QImage companyLogo();            // 650x410, main window
QImage arrow(bool pointsRight);  // 40x40, record paging pictures
QImage visaCard();               // 70x30
QImage masterCard();             // 70x30
QImage interacCard();            // 50x30
QImage cheque();                 // 50x30
QImage productLogo();            // 90x80, about window
QImage shopPhoto();              // 80x60, about window
QImage aboutPicture();           // 280x210, about window
QImage windowIcon(int size);     // size x size, transparent around the emblem

}  // namespace qor::drawings
