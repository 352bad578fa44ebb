#include "windows/window_look.h"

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
    // One icon for the windows, the Windows executable and the desktop.
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QString(":/icons/tarnellcd-%1.png").arg(size), QSize(size, size));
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
