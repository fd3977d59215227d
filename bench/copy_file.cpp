// The tool's backup copy, called through the function the start-up uses.
//   sorvik_bench_copy SOURCE TARGET
// Prints the time the copy took (temporary file, bytes, flush, rename):
//   copy_ms=<milliseconds>
#include "platform/system/FileCopy.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: sorvik_bench_copy SOURCE TARGET\n");
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString target = QString::fromLocal8Bit(argv[2]);
    const auto start = std::chrono::steady_clock::now();
    const SystemError error = CopyFileReplacing(source, target);
    const auto end = std::chrono::steady_clock::now();
    if (!error.Ok()) {
        std::fprintf(stderr, "copy failed: %s\n", qPrintable(error.Text()));
        return 1;
    }
    std::printf("copy_ms=%.3f\n", std::chrono::duration<double, std::milli>(end - start).count());
    return 0;
}
