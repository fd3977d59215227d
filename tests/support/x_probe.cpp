// A small X program for the end-to-end helpers' own test: one line of text in
// a window titled after the first argument; Return prints the line and ends it.
#include <QApplication>
#include <QLineEdit>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QLineEdit line;
    line.setWindowTitle(QString::fromLocal8Bit(argv[1]));
    QObject::connect(&line, &QLineEdit::returnPressed, [&] {
        std::printf("%s\n", qPrintable(line.text()));
        std::fflush(stdout);
        app.quit();
    });
    line.show();
    return app.exec();
}
