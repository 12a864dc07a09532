// The baseline of bench/startup: an empty Qt Widgets window of the app's size that prints "first paint"
// with its peak resident set (VmHWM, KiB) and ends at its first paint, as vestaro does with
// VESTARO_BENCH_FIRST_PAINT.
#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

// VmHWM of this process: its peak resident set so far, in KiB; -1 when unknown.
long peakResidentKiB()
{
    long kib = -1;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            if (std::sscanf(line, "VmHWM: %ld", &kib) == 1)
                break;
        }
        std::fclose(status);
    }
    return kib;
}

class EmptyWindow final : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        std::printf("first paint %ld\n", peakResidentKiB());
        std::fflush(stdout);
        std::_Exit(0);
    }
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    EmptyWindow window;
    window.resize(375, 667);
    window.show();
    return QApplication::exec();
}
