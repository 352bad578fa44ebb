#include "windows/window_look.h"

#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

namespace tarnellcd {

QFont formFont()
{
    QFont font;
    font.setFamilies({"MS Sans Serif", "Liberation Sans", "Arial", "DejaVu Sans"});
    font.setPixelSize(11);
    return font;
}

QFont displayLineFont()
{
    QFont font;
    font.setFamilies({"Courier New", "Liberation Mono", "DejaVu Sans Mono"});
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(11);
    return font;
}

QIcon programIcon()
{
    QIcon icon;
    for (const int size : {16, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 32.0, size / 32.0);
        p.setPen(QPen(QColor(60, 60, 60), 3));
        p.drawArc(QRectF(9, 3, 14, 16), 0, 180 * 16); // shackle
        p.drawLine(QPointF(9, 11), QPointF(9, 15));
        p.drawLine(QPointF(23, 11), QPointF(23, 15));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(214, 160, 30));
        p.drawRoundedRect(QRectF(5, 14, 22, 16), 3, 3); // body
        p.setBrush(QColor(40, 40, 40));
        p.drawEllipse(QPointF(16, 21), 2.5, 2.5); // keyhole
        p.drawRect(QRectF(15, 22, 2, 5));
        pixmap.setDevicePixelRatio(1);
        icon.addPixmap(pixmap);
    }
    return icon;
}

QString groupBoxStyle()
{
    return "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
           "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
           " left: 8px; padding: 0 2px; }";
}

void applyFont(QWidget& widget, const QFont& font)
{
    widget.setFont(font);
    for (QWidget* child : widget.findChildren<QWidget*>())
        child->setFont(font);
}

QPushButton* makeSpeedButton(QWidget* parent, const char* name, const QRect& geometry,
                             const char* caption)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    return button;
}

void makeFixedWindow(QWidget& window, int clientWidth, int clientHeight)
{
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window.setFixedSize(clientWidth, clientHeight);
}

} // namespace tarnellcd
