#include "app/ReplyTexts.h"

#include <QtTest>

Q_DECLARE_METATYPE(ReplyKind)
Q_DECLARE_METATYPE(ReplyTexts::Context)

// The shared words for request outcomes. A null text means the screen words the case itself, so no case
// may fall back to an empty message by accident.
class TestReplyTexts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void text_data()
    {
        QTest::addColumn<ReplyKind>("kind");
        QTest::addColumn<ReplyTexts::Context>("context");
        QTest::addColumn<QString>("text");
        using C = ReplyTexts::Context;
        QTest::newRow("save failed") << ReplyKind::TransportFailure << C::Save << "设置超时";
        QTest::newRow("save refused") << ReplyKind::Refused << C::Save << "设置失败";
        QTest::newRow("save answered without its result") << ReplyKind::NoRecord << C::Save << "设置失败";
        QTest::newRow("save done") << ReplyKind::Accepted << C::Save << QString();
        QTest::newRow("save, sign-in lapsed: the screen's words") << ReplyKind::NotSignedIn << C::Save << QString();
        QTest::newRow("load failed") << ReplyKind::TransportFailure << C::Load << "连接路由器失败，请重试。";
        QTest::newRow("load answered without its data") << ReplyKind::NoRecord << C::Load << "路由器无响应";
        QTest::newRow("load, sign-in lapsed") << ReplyKind::NotSignedIn << C::Load << "登录失败";
        QTest::newRow("load done") << ReplyKind::Accepted << C::Load << QString();
        QTest::newRow("load refused: the screen's words") << ReplyKind::Refused << C::Load << QString();
    }
    void text()
    {
        QFETCH(ReplyKind, kind);
        QFETCH(ReplyTexts::Context, context);
        QFETCH(QString, text);
        const QString words = ReplyTexts::text(kind, context);
        QCOMPARE(words, text);
        QCOMPARE(words.isNull(), text.isNull());
        // An outcome reads the same words as its kind.
        QCOMPARE(ReplyTexts::text(ReplyOutcome<int> { kind, std::nullopt, std::nullopt }, context), text);
    }
};

QTEST_GUILESS_MAIN(TestReplyTexts)
#include "tst_reply_texts.moc"
