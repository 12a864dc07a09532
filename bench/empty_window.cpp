// The baseline of bench/startup: an empty Qt Widgets window of the app's size that prints "first paint"
// and ends at its first paint, as vestaro does with VESTARO_BENCH_FIRST_PAINT.
#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

class EmptyWindow final : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        std::fputs("first paint\n", stdout);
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
