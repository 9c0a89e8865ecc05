/*
 * Draws the program's pictures and icons from code, each function returning a finished QImage.
 * Every picture starts from canvas, which fixes its size and background, and is then painted back
 * to front, so the order of the drawing calls decides what covers what. The emblem, the card body
 * and the centred text are shared helpers, and the positions in the pictures are fixed pixels that
 * must be moved together. A QGuiApplication must exist before text is drawn, because Qt's fonts
 * depend on it.
 */
#include "tools/drawings.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace qor::drawings {
namespace {

// These colours are shared by the emblem and several pictures; changing one recolours them all.
const QColor navy(0x1b, 0x3a, 0x6b);
const QColor orange(0xf2, 0x8c, 0x28);
const QColor slate(0x4a, 0x5a, 0x70);
// Opaque background of the cards, the arrows, the cheque and the product logo. It shows at their
// rounded corners, so it has to match the surface they are placed on.
const QColor windowGrey(0xf0, 0xf0, 0xf0);

QImage canvas(int width, int height, QColor background)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the fill is needed even for a transparent
    // background.
    image.fill(background);
    return image;
}

QFont sans(int pixelSize, bool bold, qreal letterSpacing = 0)
{
    QFont font(QStringLiteral("Liberation Sans"));
    // If the named family is not installed, the hint steers Qt to another sans-serif face; widths
    // may then differ a little.
    font.setStyleHint(QFont::SansSerif);
    // Sizes are in pixels, not points, so the text keeps its proportion to the picture whatever
    // the screen resolution.
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    if (letterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

// Centres text in a band; letter spacing also follows the last letter, so the
// band is moved by half of it to keep the word visually centred.
void centredText(QPainter& p, const QRectF& band, const QString& text, const QFont& font, QColor colour)
{
    p.setFont(font);
    p.setPen(colour);
    // With a spacing of 6 the text is measured 6 px too wide on the right, so its letters would
    // sit 3 px left of centre; the shift of 3 puts them back.
    p.drawText(band.translated(font.letterSpacing() / 2, 0), Qt::AlignCenter, text);
}

// The company emblem: a blue ring, the "Q", around a computer screen, with an
// orange stroke across its lower right edge for the tail of the letter.
// Small sizes leave out the stand and the prompt on the screen.
void emblem(QPainter& p, const QRectF& square)
{
    const qreal s = square.width();
    // Only the width is read, so the rectangle must be square. Of the icon sizes, 32 px and below
    // get the plain form and 48 px and above the detailed one.
    const bool detailed = s >= 40;
    // The centre lies up and to the left of the middle to leave room for the tail. In a square of
    // 100 the ring spans 4 to 88, and the tail with its outline reaches about 89.
    const QPointF centre = square.topLeft() + QPointF(s * 0.46, s * 0.46);
    const qreal r = s * 0.42;
    // A thicker ring keeps small icons legible: at 16 px, r is 6.72 and the ring about 1.6 px
    // wide, where the finer ratio would give about 1.1.
    const qreal ring = r * (detailed ? 0.17 : 0.24);

    QLinearGradient ringFill(centre - QPointF(r, r), centre + QPointF(r, r));
    ringFill.setColorAt(0, QColor(0x3f, 0x86, 0xd8));
    ringFill.setColorAt(1, navy);
    // Two ellipses in one path: under the default odd-even fill rule the inner one becomes a hole,
    // leaving only the ring painted.
    QPainterPath ringShape;
    ringShape.addEllipse(centre, r, r);
    ringShape.addEllipse(centre, r - ring, r - ring);
    p.setPen(Qt::NoPen);
    p.fillPath(ringShape, ringFill);
    // Fills the hole with white, so the emblem's inside stays white on a transparent icon too.
    p.setBrush(Qt::white);
    p.drawEllipse(centre, r - ring, r - ring);

    // Everything inside the ring is measured in this radius, so the screen scales with the emblem.
    const qreal inner = r - ring;
    if (!detailed) {
        p.setBrush(navy);
        p.drawRect(QRectF(centre.x() - inner * 0.62, centre.y() - inner * 0.5, inner * 1.24, inner * 0.9));
    } else {
        // Sits a little higher and is less tall than the plain screen, which leaves room below for
        // the stand and its foot.
        const QRectF screen(centre.x() - inner * 0.62, centre.y() - inner * 0.52, inner * 1.24, inner * 0.80);
        p.setBrush(navy);
        p.drawRoundedRect(screen, inner * 0.07, inner * 0.07);
        const qreal border = inner * 0.08;
        QLinearGradient glass(screen.topLeft(), screen.bottomLeft());
        glass.setColorAt(0, QColor(0xe4, 0xef, 0xfc));
        glass.setColorAt(1, QColor(0xc4, 0xda, 0xf5));
        p.setBrush(glass);
        // Inset on all sides, so the navy rectangle beneath remains visible as the monitor's
        // frame.
        p.drawRect(screen.adjusted(border, border, -border, -border));
        QPainterPath stand;
        stand.moveTo(centre.x() - inner * 0.10, screen.bottom());
        stand.lineTo(centre.x() + inner * 0.10, screen.bottom());
        stand.lineTo(centre.x() + inner * 0.16, screen.bottom() + inner * 0.20);
        stand.lineTo(centre.x() - inner * 0.16, screen.bottom() + inner * 0.20);
        stand.closeSubpath();
        p.setBrush(navy);
        p.drawPath(stand);
        // The foot begins at 0.18, just above the stand's end at 0.20; the overlap avoids a gap
        // between them.
        p.drawRoundedRect(QRectF(centre.x() - inner * 0.32, screen.bottom() + inner * 0.18, inner * 0.64, inner * 0.09),
                          inner * 0.04, inner * 0.04);

        // A prompt on the screen: ">_" in the accent colour.
        p.setPen(QPen(orange, inner * 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        // Start of the ">" stroke. It runs down 2h, from 30% to 64% of the screen's height, and
        // the underscore lies level with its lower end.
        const QPointF at = screen.topLeft() + QPointF(screen.width() * 0.22, screen.height() * 0.30);
        const qreal h = screen.height() * 0.17;
        p.drawPolyline(QPolygonF({at, at + QPointF(h, h), at + QPointF(0, 2 * h)}));
        p.drawLine(at + QPointF(h * 1.6, 2 * h), at + QPointF(h * 3.0, 2 * h));
    }

    // The tail of the "Q", outlined in white so it stands clear of the ring.
    const QPointF direction(std::cos(M_PI / 4), std::sin(M_PI / 4));
    // Picture coordinates grow downwards, so the 45-degree direction points to the lower right.
    // The stroke starts just inside the ring's inner edge and ends 22% beyond its outer radius,
    // crossing the ring completely.
    const QPointF from = centre + direction * (r - ring * 1.6);
    const QPointF to = centre + direction * r * 1.22;
    p.setBrush(Qt::NoBrush);
    // The wider white stroke must come first. The orange one then covers its middle and leaves a
    // rim of (1.9 - 1.15) / 2, about 0.38 of the ring's width, on each side.
    p.setPen(QPen(Qt::white, ring * 1.9, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    p.setPen(QPen(orange, ring * 1.15, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
}

// A payment card filling the picture: a rounded card in a vertical gradient
// with a soft sheen, its label centred in plain bold type.
QImage card(int width, int height, QColor top, QColor bottom, const QString& label, int labelSize, qreal letterSpacing)
{
    QImage image = canvas(width, height, windowGrey);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The half-pixel inset puts the 1 px outline exactly on the outermost row and column of pixels
    // instead of blurring it over two.
    const QRectF body(0.5, 0.5, width - 1, height - 1);
    QLinearGradient fill(0, 0, 0, height);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.setPen(QPen(bottom.darker(130), 1));
    p.setBrush(fill);
    p.drawRoundedRect(body, 4, 4);

    // A triangle over the top right corner; on a 70 x 30 card it runs from (38.5, 0) to (70, 0) to
    // (70, 16.5).
    QPainterPath sheen;
    sheen.moveTo(width * 0.55, 0);
    sheen.lineTo(width, 0);
    sheen.lineTo(width, height * 0.55);
    sheen.closeSubpath();
    QPainterPath clip;
    clip.addRoundedRect(body, 4, 4);
    // The triangle reaches the square corner of the picture, so it is clipped to the rounded body.
    // The clip is lifted again before the label is drawn.
    p.setClipPath(clip);
    p.fillPath(sheen, QColor(255, 255, 255, 28));
    p.setClipping(false);

    centredText(p, body, label, sans(labelSize, true, letterSpacing), Qt::white);
    return image;
}

}  // namespace

QImage companyLogo()
{
    QImage image = canvas(650, 410, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    p.setPen(QPen(QColor(0xd5, 0xdc, 0xe6), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(8, 8, 634, 394), 18, 18);

    emblem(p, QRectF(235, 28, 180, 180));
    // This band starts above the lower edge of the emblem's square (208), but the emblem's drawing
    // ends near 188, so the two do not touch.
    centredText(p, QRectF(0, 200, 650, 90), QStringLiteral("QOR"), sans(84, true, 6), navy);
    centredText(p, QRectF(0, 292, 650, 36), QStringLiteral("COMPUTER SERVICES"), sans(26, false, 7), slate);

    p.setPen(QPen(orange, 3, Qt::SolidLine, Qt::RoundCap));
    // Centred on x = 325, half the picture's width, like the text bands; widening the picture
    // means moving it too.
    p.drawLine(QPointF(265, 342), QPointF(385, 342));
    centredText(p, QRectF(0, 350, 650, 30), QStringLiteral("Sales   \u00b7   Service   \u00b7   Repairs"),
                sans(17, false, 1), QColor(0x7a, 0x86, 0x96));
    return image;
}

QImage arrow(bool pointsRight)
{
    QImage image = canvas(40, 40, windowGrey);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF button(2.5, 2.5, 35, 35);
    QLinearGradient fill(0, 2, 0, 38);
    fill.setColorAt(0, QColor(0x58, 0x97, 0xe0));
    fill.setColorAt(1, QColor(0x1f, 0x4f, 0x91));
    p.setPen(QPen(QColor(0x17, 0x3c, 0x70), 1));
    p.setBrush(fill);
    p.drawRoundedRect(button, 8, 8);

    // Drawn pointing right, mirrored for the left arrow.
    if (!pointsRight) {
        // Together these map x to 40 - x: the tip at 31 lands on 9 and the tail at 9 on 31. The
        // shape is centred on 20, so it stays in the middle of the button, which is already
        // painted.
        p.translate(40, 0);
        p.scale(-1, 1);
    }
    QPainterPath shape;
    shape.moveTo(9, 16.5);
    shape.lineTo(19, 16.5);
    shape.lineTo(19, 10);
    shape.lineTo(31, 20);
    shape.lineTo(19, 30);
    shape.lineTo(19, 23.5);
    shape.lineTo(9, 23.5);
    shape.closeSubpath();
    // The round-joined outline in the fill's own colour softens the arrow's corners and widens it
    // by 0.6 px all round.
    p.setPen(QPen(Qt::white, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(shape);
    return image;
}

QImage visaCard()
{
    return card(70, 30, QColor(0x23, 0x4f, 0xa8), QColor(0x12, 0x2d, 0x6e), QStringLiteral("VISA"), 15, 1.5);
}

QImage masterCard()
{
    // The card does not shrink its label to fit, so the longer names use a smaller size and no
    // extra spacing.
    return card(70, 30, QColor(0x4a, 0x50, 0x5a), QColor(0x25, 0x29, 0x30), QStringLiteral("MasterCard"), 11, 0);
}

QImage interacCard()
{
    return card(50, 30, QColor(0x2a, 0x85, 0x66), QColor(0x15, 0x55, 0x40), QStringLiteral("Interac"), 11, 0);
}

QImage cheque()
{
    QImage image = canvas(50, 30, windowGrey);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor ink(0x6b, 0x5b, 0x2e);
    p.setPen(QPen(QColor(0xb0, 0xa4, 0x7e), 1));
    p.setBrush(QColor(0xf8, 0xf3, 0xe0));
    p.drawRoundedRect(QRectF(0.5, 0.5, 49, 29), 2, 2);

    p.setFont(sans(7, true, 0.2));
    p.setPen(ink);
    p.drawText(QRectF(4, 2, 30, 9), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("CHEQUE"));
    p.setPen(QPen(ink, 0.8));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(36.5, 3.5, 9, 7));
    p.setFont(sans(7, true));
    // Text takes its colour from the pen, which is still the ink pen set for the box around it.
    p.drawText(QRectF(36.5, 3.5, 9, 7), Qt::AlignCenter, QStringLiteral("$"));

    p.setPen(QPen(QColor(0x9a, 0x8c, 0x62), 0.8));
    p.drawLine(QPointF(4, 16.5), QPointF(46, 16.5));
    p.drawLine(QPointF(4, 24.5), QPointF(22, 24.5));
    p.drawLine(QPointF(27, 24.5), QPointF(46, 24.5));

    // A signature in blue ink above the last line.
    QPainterPath signature;
    signature.moveTo(28, 23);
    signature.cubicTo(30, 17, 32, 17, 32, 22);
    signature.cubicTo(33, 19, 35, 19, 36, 22);
    signature.cubicTo(38, 18, 41, 18, 44, 21);
    p.setPen(QPen(QColor(0x1d, 0x3f, 0x9a), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The white brush from the amount box is still set; without this, drawPath would fill the open
    // curve as if it were closed.
    p.setBrush(Qt::NoBrush);
    p.drawPath(signature);
    return image;
}

QImage productLogo()
{
    QImage image = canvas(90, 80, windowGrey);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient fill(0, 0, 0, 80);
    fill.setColorAt(0, QColor(0x2a, 0x5a, 0x9c));
    fill.setColorAt(1, navy);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(1, 1, 88, 78), 10, 10);
    centredText(p, QRectF(0, 12, 90, 36), QStringLiteral("QOR"), sans(30, true, 2), Qt::white);
    p.setPen(QPen(orange, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(27, 50), QPointF(63, 50));
    centredText(p, QRectF(0, 53, 90, 18), QStringLiteral("2015"), sans(13, true, 2), QColor(0xff, 0xc0, 0x80));
    return image;
}

QImage shopPhoto()
{
    // Painted from the back wall forwards, so each object covers what stands behind it.
    QImage image = canvas(80, 60, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient wall(0, 0, 0, 40);
    wall.setColorAt(0, QColor(0xee, 0xe6, 0xd8));
    wall.setColorAt(1, QColor(0xd8, 0xcb, 0xb4));
    // The wall runs 2 px below the counter's upper edge at 40, so no white shows between them.
    p.fillRect(QRectF(0, 0, 80, 42), wall);

    // A shelf of boxed parts on the back wall.
    p.fillRect(QRectF(44, 12, 34, 1.5), QColor(0x8a, 0x6a, 0x48));
    const QColor boxes[] = {QColor(0x3f, 0x86, 0xd8), QColor(0xe0, 0x7b, 0x2a), QColor(0x5f, 0x9e, 0x6e),
                            QColor(0x9a, 0xa4, 0xb0)};
    // One height for each box colour; the two arrays and the loop's count of 4 must change
    // together.
    const qreal heights[] = {7, 9, 6, 8};
    qreal x = 47;
    for (int i = 0; i < 4; ++i) {
        // Each box stands on the shelf's upper edge at y = 12, so its top is 12 minus its height.
        // The last starts at 69.5 and ends at 75.5, short of the shelf's end at 78.
        p.fillRect(QRectF(x, 12 - heights[i], 6, heights[i]), boxes[i]);
        x += 7.5;
    }

    // The counter: a lit top edge over a wooden front.
    p.fillRect(QRectF(0, 40, 80, 3), QColor(0xc0, 0x8a, 0x58));
    QLinearGradient front(0, 43, 0, 60);
    front.setColorAt(0, QColor(0x8a, 0x5a, 0x35));
    front.setColorAt(1, QColor(0x5e, 0x3b, 0x22));
    p.fillRect(QRectF(0, 43, 80, 17), front);
    p.setPen(QPen(QColor(0x4e, 0x31, 0x1c), 0.8));
    // Lines at x = 20, 40 and 60 divide the front into four equal panels.
    for (int panel = 1; panel < 4; ++panel)
        p.drawLine(QPointF(panel * 20, 45), QPointF(panel * 20, 58));

    // A monitor showing a blue screen, with its keyboard.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2b, 0x2e, 0x33));
    p.drawRoundedRect(QRectF(10, 14, 28, 20), 1.5, 1.5);
    QLinearGradient screen(0, 16, 0, 32);
    screen.setColorAt(0, QColor(0x6c, 0xaa, 0xec));
    screen.setColorAt(1, QColor(0x2a, 0x5f, 0xae));
    // Inset 2 px on every side of the casing, which leaves the dark bezel.
    p.fillRect(QRectF(12, 16, 24, 16), screen);
    p.fillRect(QRectF(14, 19, 12, 1.5), QColor(255, 255, 255, 200));
    p.fillRect(QRectF(14, 23, 16, 1.5), QColor(255, 255, 255, 150));
    p.fillRect(QRectF(14, 27, 9, 1.5), QColor(255, 255, 255, 150));
    p.setBrush(QColor(0x3a, 0x3e, 0x45));
    // Neck and foot share the monitor's centre at x = 24, and the foot ends at y = 40, on the
    // counter's edge.
    p.drawRect(QRectF(22, 34, 4, 4));
    p.drawRoundedRect(QRectF(17, 37.5, 14, 2.5), 1, 1);
    p.setBrush(QColor(0xcf, 0xd3, 0xd8));
    QPainterPath keyboard;
    // Wider at the front edge than at the back, so the keyboard seems to lie flat on the counter.
    keyboard.moveTo(36, 41.5);
    keyboard.lineTo(52, 41.5);
    keyboard.lineTo(50, 39.5);
    keyboard.lineTo(38, 39.5);
    keyboard.closeSubpath();
    p.drawPath(keyboard);

    // A tower case with its power light.
    QLinearGradient tower(58, 0, 70, 0);
    tower.setColorAt(0, QColor(0x4a, 0x4f, 0x57));
    tower.setColorAt(1, QColor(0x2a, 0x2d, 0x33));
    p.setBrush(tower);
    // Its bottom is at 19 + 21 = 40, so the case stands on the counter like the monitor.
    p.drawRoundedRect(QRectF(58, 19, 12, 21), 1, 1);
    p.fillRect(QRectF(60, 22, 8, 1.2), QColor(0x8a, 0x90, 0x98));
    p.fillRect(QRectF(60, 25, 8, 1.2), QColor(0x8a, 0x90, 0x98));
    p.setBrush(QColor(0x6d, 0xe0, 0x7a));
    p.drawEllipse(QPointF(64, 35), 1.1, 1.1);
    return image;
}

QImage aboutPicture()
{
    QImage image = canvas(280, 210, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient fill(0, 0, 0, 210);
    fill.setColorAt(0, QColor(0xf7, 0xfa, 0xfd));
    fill.setColorAt(1, QColor(0xdc, 0xe7, 0xf4));
    p.setPen(QPen(QColor(0xc2, 0xcf, 0xdf), 1));
    p.setBrush(fill);
    p.drawRect(QRectF(0.5, 0.5, 279, 209));

    // At 90 px this is above the emblem's threshold of 40, so the stand and prompt are drawn.
    emblem(p, QRectF(95, 14, 90, 90));
    centredText(p, QRectF(0, 104, 280, 36), QStringLiteral("QOR 2015"), sans(28, true, 2), navy);
    centredText(p, QRectF(0, 138, 280, 20), QStringLiteral("COMPUTER SERVICES"), sans(12, false, 3), slate);
    p.setPen(QPen(orange, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(110, 166), QPointF(170, 166));
    centredText(p, QRectF(0, 172, 280, 20), QStringLiteral("Customers \u00b7 Appointments \u00b7 Sales \u00b7 Service"),
                sans(11, false), QColor(0x5f, 0x6b, 0x7a));
    return image;
}

QImage windowIcon(int size)
{
    QImage image = canvas(size, size, Qt::transparent);
    {
        // The inner block ends the painter before the image is converted below; painting must be
        // finished by then.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        emblem(p, QRectF(0, 0, size, size));
    }
    // Drawing used premultiplied alpha; the returned icon has plain alpha, the form PNG stores.
    return image.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace qor::drawings
