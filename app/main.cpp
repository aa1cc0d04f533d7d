// The program: the main window, then the hidden About window, then the event loop.
#include "app/About.h"
#include "app/MainWindow.h"
#include "app/ModalUi.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[]) {
    // The program takes no arguments: none are handed on, not even to the toolkit.
    Q_UNUSED(argc);
    int toolkitArgc = 1;
    char* toolkitArgv[] = {argv[0], nullptr};
    QApplication application(toolkitArgc, toolkitArgv);
    // The caption of every message and error box.
    QApplication::setApplicationName(u"Korvanelle Bible Convertor"_s);
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(u":/icons/bible-convertor-%1.png"_s.arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    // The menu entry bible-convertor.desktop, whose icon a Wayland desktop shows for the window.
    QGuiApplication::setDesktopFileName(u"bible-convertor"_s);

    korv::QtModalUi modalUi;
    WindowEnvironment environment;
    environment.modalUi = &modalUi;
    environment.executablePath = QCoreApplication::applicationFilePath();
    MainWindow mainWindow(environment);
    if (!mainWindow.shouldRun())
        return 0;

    // Made once, hidden, and shown from the menu.
    mainWindow.setAboutBox(new AboutBox(&mainWindow));
    mainWindow.show();

    // For the start-up smoke test only: close the window once the event loop runs.
    if (qEnvironmentVariableIsSet("KORV_TEST_CLOSE_AT_START"))
        QTimer::singleShot(0, &mainWindow, &QWidget::close);
    return application.exec();
}
