#include "platform/ui/SorvikApplication.h"

#include "platform/system/Exceptions.h"

#include <QEvent>
#include <QMetaObject>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

ApplicationEvents::ApplicationEvents(QObject *owner) : QObject(owner)
{
    if (auto *app = SorvikApplication::Instance())
        app->m_events.push_back(this);
}

ApplicationEvents::~ApplicationEvents()
{
    if (auto *app = SorvikApplication::Instance())
        app->m_events.erase(std::remove(app->m_events.begin(), app->m_events.end(), this), app->m_events.end());
}

namespace {
// Read by Qt's X11 platform when the application object is made, so set
// before. A repair repaints the progress bar's strip a few hundred times
// while it holds the message loop; through shared memory the X11 platform
// has to wait for the X server to finish with the previous picture before
// each of them (a round trip, and the event thread woken for its answer).
// Sent over the connection instead, a strip is a few kilobytes and nothing
// waits. The few whole paints of the window cost a copy more. A person's
// own setting of it is left as it is. (Other platforms never read it.)
int &WithoutSharedPaintMemory(int &argc)
{
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    return argc;
}
} // namespace

SorvikApplication::SorvikApplication(int &argc, char **argv) : QApplication(WithoutSharedPaintMemory(argc), argv) {}

SorvikApplication::~SorvikApplication() = default;

SorvikApplication *SorvikApplication::Instance()
{
    return qobject_cast<SorvikApplication *>(QCoreApplication::instance());
}

bool SorvikApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        HandleException(receiver, error);
    } catch (...) {
        HandleException(receiver, std::runtime_error("An unknown error occurred."));
    }
    return false;
}

namespace {

// Posts the quit request once its window has been on the screen for a
// while: counted from its first exposure, which comes only once the window
// manager (or Windows) has put it there and it can be drawn, and at the
// latest a few seconds after it was shown.
class QuitOnceShown : public QObject
{
public:
    QuitOnceShown(QWidget *window, int shownFor) : QObject(window), m_window(window), m_shownFor(shownFor)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show && !m_native) {
            m_native = m_window->windowHandle();
            if (m_native)
                m_native->installEventFilter(this);
            QTimer::singleShot(NeverExposedAfter, this, &QuitOnceShown::Quit);
        } else if (watched == m_native && event->type() == QEvent::Expose && m_native->isExposed()) {
            m_native->removeEventFilter(this);
            QTimer::singleShot(m_shownFor, this, &QuitOnceShown::Quit);
        }
        return false;
    }

private:
    void Quit()
    {
        QCoreApplication::quit();
        deleteLater();
    }

    static constexpr int NeverExposedAfter = 3000;
    QWidget *m_window;
    QWindow *m_native = nullptr;
    int m_shownFor;
};

} // namespace

void SorvikApplication::Terminate(QWidget *shownFirst, int shownFor)
{
    m_terminated = true;
    if (shownFirst && !shownFirst->isVisible())
        new QuitOnceShown(shownFirst, shownFor);
    else
        QMetaObject::invokeMethod(this, &QCoreApplication::quit, Qt::QueuedConnection);
}

void SorvikApplication::Guarded(QObject *sender, const std::function<void()> &work)
{
    try {
        work();
    } catch (const std::exception &error) {
        HandleException(sender, error);
    } catch (...) {
        HandleException(sender, std::runtime_error("An unknown error occurred."));
    }
}

void SorvikApplication::HandleException(QObject *sender, const std::exception &error)
{
    SorvikApplication *app = Instance();
    ApplicationEvents *events = app && !app->m_events.empty() ? app->m_events.back() : nullptr;
    if (events && events->OnException) {
        // The handler must not throw either: there is nobody left to catch it.
        try {
            events->OnException(sender, error);
            return;
        } catch (const std::exception &inner) {
            std::fprintf(stderr, "Error in the error handler: %s\n", inner.what());
        } catch (...) {
        }
    }
    std::fprintf(stderr, "Unhandled error (%s): %s\n", qPrintable(ClassNameOf(error)), qPrintable(MessageOf(error)));
}
