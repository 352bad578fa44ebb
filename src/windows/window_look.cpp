#include "windows/window_look.h"

#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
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
    // The sizes a title bar, a task bar and a window switcher use. Each is
    // decoded as it is added, and the larger ones, which the desktop entry
    // and the executable's icon carry, would cost the start-up a tenth of
    // its time.
    QIcon icon;
    for (const int size : {16, 32, 48, 64})
        icon.addFile(QString(":/icons/tarnellcd-%1.png").arg(size), QSize(size, size));
    return icon;
}

namespace {

// Painted here rather than through a style sheet, whose engine would cost
// the start-up a fifth of its time and a megabyte.
class FrameGroupBox : public QGroupBox {
  public:
    using QGroupBox::QGroupBox;

  protected:
    void paintEvent(QPaintEvent*) override
    {
        constexpr int kFrameTop = 6;    // the frame line runs through the caption
        constexpr int kCaptionLeft = 8; // where the caption's gap in the line starts
        constexpr int kCaptionPadding = 2;
        QPainter painter(this);
        const QRect caption(kCaptionLeft, 0,
                            fontMetrics().horizontalAdvance(title()) + 2 * kCaptionPadding,
                            fontMetrics().height());
        painter.save();
        painter.setClipRegion(QRegion(rect()).subtracted(caption));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRoundedRect(QRectF(rect().adjusted(0, kFrameTop, -1, -1)).translated(0.5, 0.5),
                                2, 2);
        painter.restore();
        style()->drawItemText(&painter, caption.adjusted(kCaptionPadding, 0, 0, 0),
                              Qt::AlignLeft | Qt::AlignTop, palette(), isEnabled(), title(),
                              QPalette::WindowText);
    }
};

} // namespace

QGroupBox* makeGroupBox(QWidget* parent, const char* name, const QRect& geometry,
                        const char* caption)
{
    auto* group = new FrameGroupBox(QString::fromUtf8(caption), parent);
    group->setObjectName(name);
    group->setGeometry(geometry);
    return group;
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
