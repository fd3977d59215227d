#pragma once

#include <QApplication>
#include <QObject>
#include <exception>
#include <functional>
#include <vector>

// Receives every error that escapes an event of the application. The newest
// one alive gets them; without one, errors are written to standard error.
class ApplicationEvents : public QObject
{
    Q_OBJECT
public:
    explicit ApplicationEvents(QObject *owner);
    ~ApplicationEvents() override;

    std::function<void(QObject *sender, const std::exception &error)> OnException;
};

// The application object. No exception may cross Qt's event loop: whatever an
// event handler lets escape is caught here and handed to the application's
// events component, as is whatever escapes a call made through Guarded().
class SorvikApplication : public QApplication
{
    Q_OBJECT
public:
    SorvikApplication(int &argc, char **argv);
    ~SorvikApplication() override;

    bool notify(QObject *receiver, QEvent *event) override;

    // Posts a quit request that the message loop takes from its queue, so it
    // also ends a loop that has not started yet. With `shownFirst`, a window
    // not yet on the screen, the request is posted only once that window has
    // been shown for `shownFor` milliseconds, so that a person sees it come
    // and go; Terminated() answers true at once all the same.
    void Terminate(QWidget *shownFirst = nullptr, int shownFor = 0);
    bool Terminated() const { return m_terminated; }

    // Runs `work`; an error that escapes it goes where an error escaping an event goes.
    static void Guarded(QObject *sender, const std::function<void()> &work);
    static void HandleException(QObject *sender, const std::exception &error);

    static SorvikApplication *Instance();

    // Test seam: forget a quit request so that one test's ending does not end the next.
    void ResetTerminationForTesting() { m_terminated = false; }

private:
    friend class ApplicationEvents;
    std::vector<ApplicationEvents *> m_events;
    bool m_terminated = false;
};
