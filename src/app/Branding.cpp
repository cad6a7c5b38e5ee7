#include "Branding.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace vell3 {

namespace {

// The largest bold font up to `pixels` high in which `text` fits `width`.
QFont FittingFont(const QString& text, int pixels, int width) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setBold(true);
    for (int size = std::max(8, pixels); size >= 6; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(text) <= width) {
            break;
        }
    }
    return font;
}

// A white picture of `size` that `draw` paints on with smoothed edges.
template <typename Draw> QPixmap Drawn(QSize size, Draw draw) {
    QPixmap picture(size);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    painter.end();
    return picture;
}

// A name from `left` to the picture's right edge, centred in its height, in
// the largest bold font up to two fifths of the height that fits `width`.
void DrawName(QPainter& painter, QSize size, int left, int width, const QString& name) {
    const int h = size.height();
    painter.setFont(FittingFont(name, h * 2 / 5, width));
    painter.drawText(QRect(left, 0, size.width() - left, h), Qt::AlignLeft | Qt::AlignVCenter,
                     name);
}

} // namespace

const ContactTexts& MakerContact() {
    static const ContactTexts texts{"1400 Ridgeview Parkway, Suite 210", "Ambervale, OR 97000",
                                    "www.ambervale.example", "support@ambervale.example",
                                    "(c) Ambervale Software"};
    return texts;
}

const ContactTexts& ResellerContact() {
    static const ContactTexts texts{"27 Harbor Street", "Brisquel, ME 04000",
                                    "www.brisquel.example", MakerContact().eMail,
                                    "Distributed by Brisquel"};
    return texts;
}

QPixmap ProductLogo(QSize size) {
    return Drawn(size, [size](QPainter& painter) {
        QLinearGradient band(0, 0, size.width(), 0);
        band.setColorAt(0, QColor(0, 51, 153));
        band.setColorAt(1, QColor(0, 102, 204));
        painter.fillRect(QRect(QPoint(0, 0), size), band);
        // A stylised envelope at the left, the product's name beside it.
        const int h = size.height();
        const QRect envelope(h / 5, h / 4, h * 4 / 5, h / 2);
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(envelope);
        painter.drawLine(envelope.topLeft(), envelope.center());
        painter.drawLine(envelope.topRight(), envelope.center());
        const int textLeft = envelope.right() + h / 4;
        DrawName(painter, size, textLeft, size.width() - textLeft - h / 5,
                 QStringLiteral("Vell3 Certified Mail"));
    });
}

QPixmap MakerLogo(QSize size) {
    return Drawn(size, [size](QPainter& painter) {
        const int h = size.height();
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(204, 122, 0));
        painter.drawEllipse(QRect(h / 6, h / 6, h * 2 / 3, h * 2 / 3));
        painter.setPen(QColor(102, 61, 0));
        DrawName(painter, size, h, size.width() - h - h / 6, QStringLiteral("Ambervale Software"));
    });
}

} // namespace vell3
