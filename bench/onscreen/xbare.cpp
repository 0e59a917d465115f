// The yardstick for a key's way to the screen: a bare Qt Widgets window of the main window's
// size that repaints all of itself on every key release.
#include "probe.h"

#include <QApplication>
#include <QKeyEvent>

namespace {
class BareWindow : public QWidget {
protected:
    void keyReleaseEvent(QKeyEvent *event) override
    {
        if (!event->isAutoRepeat())
            update();
    }
};
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    BareWindow window;
    window.setFixedSize(args.size() > 2 ? args[1].toInt() : 561, args.size() > 2 ? args[2].toInt() : 419);
    window.move(0, 0);
    sluchovka::bench::ScreenProbe probe(window);
    window.show();
    return app.exec();
}
