#include "platform/ib/ClientLoader.h"
#include "platform/system/Descriptors.h"
#include "platform/system/QuitSignals.h"
#include "platform/system/SessionEnd.h"
#include "platform/ui/SorvikApplication.h"
#include "workflow/umain.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    // Before any library is loaded, Qt's own included.
    RestrictLibrarySearch();
    // Before anything is opened: a low limit would end the run midway.
    RaiseOpenFileLimit();
    // The quit signals (SIGTERM, SIGINT, SIGHUP and the others QuitSignals.h
    // lists) end the run as Close does. Taken over before any thread exists,
    // so that every thread leaves them to the message loop; if that cannot be
    // done, they keep their usual effect.
    if (const SystemError error = QuitSignals::Install(); !error.Ok())
        std::fprintf(stderr, "The quit signals keep their usual effect: %s\n",
                     error.Text().toUtf8().constData());
    // The tool takes no command-line arguments, and Qt's own (-style,
    // -platform, -qwindowtitle, ...) must not change it either: Qt is given
    // the program's name alone.
    char noName[] = "";
    char *programOnly[] = {argc > 0 && argv[0] ? argv[0] : noName, nullptr};
    int programOnlyCount = 1;
    SorvikApplication app(programOnlyCount, programOnly);
    QCoreApplication::setApplicationName(ApplicationTitle);
    QuitSignals quitSignals;

    auto *window = new TfrmSorvikMain;
    QObject::connect(&quitSignals, &QuitSignals::Received, window, &TfrmSorvikMain::CloseIfQuitRequested);
    // Windows may end the process once the end of the session is answered:
    // the run's end is done before that answer (the session may end while
    // it is under way, at the box of a failed save: the entries logged since
    // are left with the rest), and then every loop left, a box's included.
    OnSessionEnd([window] { return window->RepairUnderWay(); },
                 [window] {
                     window->EndWithTheSession();
                     window->EndRun();
                     QCoreApplication::exit(0);
                 });
    // An error here goes to the application-wide handler; the window is shown all the same.
    window->Start();
    // Unless the session ended while a box of the start-up waited.
    if (!SessionHasEnded()) {
        window->show();
        app.exec();
    }

    window->EndRun();
    delete window;
    // Whatever the outcome of the run, the program ends with 0.
    return 0;
}
