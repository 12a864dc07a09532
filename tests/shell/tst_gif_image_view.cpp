#include "TestEnvironment.h"
#include "platform/Scheduler.h"
#include "shell/MCGIFImageView.h"

#include <QtTest>

#include <optional>

namespace {

// The four colours of the fixtures' palette; frame i is solid colour i % 4.
const QList<QColor> kColours { QColor(220, 30, 30), QColor(30, 200, 60), QColor(40, 60, 230), QColor(250, 250, 250) };

void appendWord(QByteArray& out, int value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

// The picture data of one 8 × 8 frame of one colour index: LZW codes of 3 bits, a clear code before
// every two pixels so the code size never grows, packed from the lowest bit up into sub-blocks.
QByteArray solidImageData(int colourIndex)
{
    constexpr int clear = 4;
    constexpr int end = 5;
    QList<int> codes;
    for (int pixel = 0; pixel < 64; pixel += 2)
        codes << clear << colourIndex << colourIndex;
    codes << end;
    QByteArray packed;
    quint32 bits = 0;
    int count = 0;
    for (const int code : codes) {
        bits |= quint32(code) << count;
        count += 3;
        while (count >= 8) {
            packed.append(char(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    }
    if (count > 0)
        packed.append(char(bits & 0xFF));
    QByteArray out;
    out.append(char(2)); // code size
    for (qsizetype at = 0; at < packed.size(); at += 255) {
        const QByteArray block = packed.mid(at, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    out.append(char(0));
    return out;
}

// A GIF of solid 8 × 8 frames; a frame's delay, in hundredths of a second, goes into a graphic control
// block before it, and a frame without one has none.
QByteArray gif(const QList<std::optional<int>>& delays)
{
    QByteArray out("GIF89a");
    appendWord(out, 8);
    appendWord(out, 8);
    out.append(char(0x81)); // a global colour table of 4 entries
    out.append(char(0));
    out.append(char(0));
    for (const QColor& colour : kColours) {
        out.append(char(colour.red()));
        out.append(char(colour.green()));
        out.append(char(colour.blue()));
    }
    for (int frame = 0; frame < delays.size(); ++frame) {
        if (delays[frame]) {
            out.append("\x21\xF9\x04\x00", 4);
            appendWord(out, *delays[frame]);
            out.append("\x00\x00", 2);
        }
        out.append(char(0x2C));
        appendWord(out, 0);
        appendWord(out, 0);
        appendWord(out, 8);
        appendWord(out, 8);
        out.append(char(0));
        out.append(solidImageData(frame % 4));
    }
    out.append(char(0x3B));
    return out;
}

QColor shownColour(const MCGIFImageView& view)
{
    const QImage image = view.image();
    return image.isNull() ? QColor() : image.pixelColor(4, 4);
}

} // namespace

class TestGifImageView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, true }); }
    void cleanup() { m_env.reset(); }

    // Each frame stays for its stored delay, at least a hundredth of a second, and the last one is
    // followed by the first.
    void framesStayForTheirStoredDelays_data()
    {
        QTest::addColumn<QList<std::optional<int>>>("stored");
        QTest::addColumn<QList<int>>("shownMs");
        QTest::newRow("10, 50 and 0 hundredths")
            << QList<std::optional<int>> { 10, 50, 0 } << QList<int> { 100, 500, 10 };
        QTest::newRow("no delay blocks") << QList<std::optional<int>> { std::nullopt, std::nullopt, std::nullopt }
                                         << QList<int> { 10, 10, 10 };
        QTest::newRow("one hundredth, then two seconds")
            << QList<std::optional<int>> { 1, 200 } << QList<int> { 10, 2000 };
        QTest::newRow("a block on some frames only")
            << QList<std::optional<int>> { std::nullopt, 30, std::nullopt, 7 } << QList<int> { 10, 300, 10, 70 };
    }
    void framesStayForTheirStoredDelays()
    {
        QFETCH(QList<std::optional<int>>, stored);
        QFETCH(QList<int>, shownMs);
        MCGIFImageView view;
        view.setData(gif(stored));
        QVERIFY(view.animating());
        QCOMPARE(view.imageFrameArray().size(), stored.size());
        for (int frame = 0; frame < shownMs.size(); ++frame) {
            QCOMPARE(view.imageFrameArray().at(frame).duration(), shownMs[frame] / 1000.0);
            QCOMPARE(view.currentImageIndex(), frame);
            QCOMPARE(shownColour(view), kColours[frame]);
            Scheduler::shared().advance(shownMs[frame] - 1);
            QCOMPARE(view.currentImageIndex(), frame);
            Scheduler::shared().advance(1);
        }
        QCOMPARE(view.currentImageIndex(), 0);
        QCOMPARE(shownColour(view), kColours[0]);
        QCOMPARE(Scheduler::shared().pendingCount(), 1); // the first frame's time, again
    }

    void oneFrameIsAStillPicture()
    {
        MCGIFImageView view;
        view.setData(gif({ 10 }));
        QCOMPARE(shownColour(view), kColours[0]);
        QVERIFY(view.imageFrameArray().isEmpty());
        QVERIFY(!view.animating());
        QCOMPARE(Scheduler::shared().pendingCount(), 0);
    }

    // On a playing view: the bytes of no image stop it and show nothing; no bytes change nothing.
    void bytesThatAreNoImageShowNothing()
    {
        MCGIFImageView view;
        view.setData(gif({ 10, 10 }));
        view.setData(QByteArray());
        QVERIFY(view.animating());
        QCOMPARE(Scheduler::shared().pendingCount(), 1);

        view.setData("GIF89a, or so it says");
        QVERIFY(view.image().isNull());
        QVERIFY(view.imageFrameArray().isEmpty());
        QVERIFY(!view.animating());
        QCOMPARE(Scheduler::shared().pendingCount(), 0);
    }

    void aStillPictureStopsPlaybackAtOnce_data()
    {
        QTest::addColumn<bool>("named");
        QTest::newRow("pixels") << false;
        QTest::newRow("a named picture") << true;
    }
    void aStillPictureStopsPlaybackAtOnce()
    {
        QFETCH(bool, named);
        MCGIFImageView view;
        view.setData(gif({ 10, 10, 10 }));
        Scheduler::shared().advance(100);
        QCOMPARE(view.currentImageIndex(), 1);

        QImage still(8, 8, QImage::Format_ARGB32);
        still.fill(Qt::black);
        if (named)
            view.setImageNamed("loading_fail");
        else
            view.setImage(still);
        QCOMPARE(Scheduler::shared().pendingCount(), 0);
        QVERIFY(!view.animating());
        QVERIFY(view.imageFrameArray().isEmpty());
        Scheduler::shared().advance(1000);
        if (named)
            QCOMPARE(view.imageName(), QString("loading_fail"));
        else
            QCOMPARE(shownColour(view), QColor(Qt::black));
    }

    // Off holds the frame on screen; on goes on with the next one at its own pace.
    void animatingOffAndOnAgain()
    {
        MCGIFImageView view;
        view.setData(gif({ 10, 20, 30 }));
        view.setAnimating(false);
        Scheduler::shared().advance(1000);
        QCOMPARE(view.currentImageIndex(), 0);
        QCOMPARE(view.imageFrameArray().size(), 3);
        QCOMPARE(Scheduler::shared().pendingCount(), 0);

        view.setAnimating(true);
        QCOMPARE(view.currentImageIndex(), 1);
        Scheduler::shared().advance(199);
        QCOMPARE(view.currentImageIndex(), 1);
        Scheduler::shared().advance(1);
        QCOMPARE(view.currentImageIndex(), 2);
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_MAIN(TestGifImageView)
#include "tst_gif_image_view.moc"
