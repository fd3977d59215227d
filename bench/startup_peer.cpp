// The start-up peer: what any Qt program that shows a window of the tool's
// size and attaches to the tool's database must spend.
//   sorvik_bench_startup DATABASE
// Prints the moment the window is shown and the database attached, as
// milliseconds since local midnight (the clock of the tool's run log), then ends:
//   ready_ms=<milliseconds>
#include <ibase.h>

#include <QApplication>
#include <QFile>
#include <QTime>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: sorvik_bench_startup DATABASE\n");
        return 2;
    }

    QWidget window;
    window.setWindowTitle(QStringLiteral("Start-up peer"));
    window.setFixedSize(491, 126); // the tool's window

    const char *user = std::getenv("SORVIK_DB_USER");
    const char *password = std::getenv("SORVIK_DB_PASSWORD");
    user = user && *user ? user : "sm3ag0l";
    password = password ? password : "";
    if (std::strlen(user) > 255 || std::strlen(password) > 255) {
        std::fprintf(stderr, "connection parameter longer than 255 bytes\n");
        return 2;
    }
    QByteArray dpb(1, static_cast<char>(isc_dpb_version1));
    dpb.append(static_cast<char>(isc_dpb_user_name)).append(static_cast<char>(std::strlen(user))).append(user);
    dpb.append(static_cast<char>(isc_dpb_password)).append(static_cast<char>(std::strlen(password))).append(password);
    const QByteArray path = QFile::encodeName(QString::fromLocal8Bit(argv[1]));
    ISC_STATUS_ARRAY status = {};
    isc_db_handle db = 0;
    isc_attach_database(status, 0, path.constData(), &db, static_cast<short>(dpb.size()), dpb.constData());
    if (status[0] == 1 && status[1] != 0) {
        std::fprintf(stderr, "isc_attach_database failed\n");
        return 1;
    }

    window.show();
    // The first turn of the message loop after show(): the point at which the
    // tool, too, could begin to say it runs.
    QTimer::singleShot(0, &app, [&] {
        std::printf("ready_ms=%d\n", QTime::currentTime().msecsSinceStartOfDay());
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    app.exec();
    isc_detach_database(status, &db);
    return 0;
}
