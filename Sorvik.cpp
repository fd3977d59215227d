#include "platform/ui/SorvikApplication.h"
#include "workflow/umain.h"

int main(int argc, char *argv[])
{
    SorvikApplication app(argc, argv);
    QCoreApplication::setApplicationName(ApplicationTitle);

    auto *window = new TfrmSorvikMain;
    // An error here goes to the application-wide handler; the window is shown all the same.
    SorvikApplication::Guarded(window, [window] { window->FormCreate(); });
    window->show();
    app.exec();

    SorvikApplication::Guarded(window, [window] { window->FormDestroy(); });
    delete window;
    // Whatever the outcome of the run, the program ends with 0.
    return 0;
}
