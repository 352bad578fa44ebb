// The yardstick for bench/startup.sh: the smallest Qt Widgets window, or,
// with --label, one that also draws a line of text (so loads a font).
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    if (argc > 1 && std::strcmp(argv[1], "--label") == 0)
        new QLabel(QString::fromUtf8("Adres urządzenia:"), &window);
    window.resize(217, 380);
    window.show();
    return QApplication::exec();
}
