/*
 * Runs the main window's event loop; window and QApplication are destroyed before the exit code
 * goes to leaveProcessAfterSound.
 */
#include "sound/soundlayer.h"
#include "ui/appsetup.h"
#include "window/frmSluchovka.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    int code = 0;
    {
        QApplication app(argc, argv);
        sluchovka::setUpApplication();
        sluchovka::frmSluchovka window;
        window.show();
        code = app.exec();
    }
    return sluchovka::leaveProcessAfterSound(code);
}
