// Started by bench_startup beside Orvanel, never shipped: the least any Qt Widgets program does
// before its first window is painted, in the same harness and on the same machine. A main window
// with a menu bar, a status bar and one plain widget, shown; when that widget has been painted
// for the first time it prints "startup-floor-painted" on stdout and ends at once. What Orvanel
// takes beyond this is its own start; what this takes is the machine's and Qt's.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

class FirstPaint : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), palette().base());
        std::printf("startup-floor-painted\n");
        std::fflush(stdout);
        std::_Exit(0);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&File"));
    window.statusBar()->showMessage(QStringLiteral("-"));
    window.setCentralWidget(new FirstPaint);
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
