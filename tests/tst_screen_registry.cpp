// The rule this test keeps: every screen that code opens by name, ScreenFactory::make("Name", ...), is a
// screen some feature registers in its registerScreens(), or one that is still to be built and is
// named on stillToBuild below. An opener can then never reach a name that nobody serves by accident;
// until the screen is built it opens a PendingScreen on purpose.
//
// The issue that builds a screen registers it and takes it off the list (a registered name still listed
// fails here). A new name opened across features goes either into a
// registerScreens() or, with the issue that will build it, onto the list.
//
// The names are read from the source tree at run time, so the openers must write them as literals
// (a name held in a variable fails here rather than escaping the check).

#include "TestEnvironment.h"
#include "account/AccountScreens.h"
#include "app/BaseViewController.h"
#include "app/ScreenFactory.h"
#include "devices/DevicesScreens.h"
#include "diagnostics/DiagnosticsScreens.h"
#include "settings/SettingsScreens.h"
#include "shell/ShellScreens.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

// Screens opened across features (or by the start-up) that no feature builds yet; the home screen opens
// them unless noted.
const QStringList stillToBuild {};

struct Opener
{
    QString name; // empty when the call does not give the name as a literal
    QString where; // "shell/ShellScreens.cpp:12"
};

bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The text with comments blanked out, and with the insides of string, character and raw literals blanked
// too when blankLiterals is set. Line breaks and positions stay, so an offset in one form is the same
// place in the other and in the file.
QString withoutComments(const QString& text, bool blankLiterals = false)
{
    enum class State { Code, LineComment, BlockComment, Text, Character, RawText };
    State state = State::Code;
    QString rawEnd;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        switch (state) {
        case State::Code:
            if (c == u'/' && next == u'/') {
                state = State::LineComment;
                out += QLatin1String("  ");
                ++i;
            } else if (c == u'/' && next == u'*') {
                state = State::BlockComment;
                out += QLatin1String("  ");
                ++i;
            } else if (c == u'"') {
                qsizetype start = i;
                while (start > 0 && isIdentifierChar(text[start - 1]))
                    --start;
                const QStringView prefix = QStringView(text).mid(start, i - start);
                if (prefix == u"R" || prefix == u"u8R" || prefix == u"uR" || prefix == u"UR" || prefix == u"LR") {
                    const qsizetype open = text.indexOf(u'(', i);
                    rawEnd = QLatin1Char(')') + text.mid(i + 1, open - i - 1) + QLatin1Char('"');
                    state = State::RawText;
                } else {
                    state = State::Text;
                }
                out += c;
            } else if (c == u'\'' && !(i > 0 && text[i - 1].isDigit())) { // not a digit separator
                state = State::Character;
                out += c;
            } else {
                out += c;
            }
            break;
        case State::LineComment:
            if (c == u'\n') {
                state = State::Code;
                out += c;
            } else {
                out += QLatin1Char(' ');
            }
            break;
        case State::BlockComment:
            if (c == u'*' && next == u'/') {
                state = State::Code;
                out += QLatin1String("  ");
                ++i;
            } else {
                out += c == u'\n' ? c : QLatin1Char(' ');
            }
            break;
        case State::Text:
        case State::Character:
            if (c == u'\\' && i + 1 < text.size()) {
                out += blankLiterals ? QStringLiteral("  ") : QString(c) + next;
                ++i;
            } else if (c == (state == State::Text ? u'"' : u'\'') || c == u'\n') {
                state = State::Code;
                out += c;
            } else {
                out += blankLiterals ? QLatin1Char(' ') : c;
            }
            break;
        case State::RawText:
            if (QStringView(text).mid(i).startsWith(rawEnd)) {
                out += rawEnd;
                i += rawEnd.size() - 1;
                state = State::Code;
            } else {
                out += blankLiterals && c != u'\n' ? QLatin1Char(' ') : c;
            }
            break;
        }
    }
    return out;
}

// Every call ScreenFactory::make( in the sources under root, with the name it passes.
QList<Opener> scanOpeners(const QString& root)
{
    static const QRegularExpression call(QStringLiteral("\\bScreenFactory\\s*::\\s*make\\s*\\("));
    // "Name", u"Name"_s, or the literal inside QStringLiteral(...), QLatin1String(...), QString(...),
    // QString::fromUtf8(...) or QString::fromLatin1(...).
    static const QRegularExpression literal(
        QStringLiteral("\\G\\s*(?:(?:QStringLiteral|QLatin1String|QLatin1StringView|QString(?:\\s*::\\s*from(?:Utf8|"
                       "Latin1))?)\\s*\\(\\s*)?u?\"([^\"\\\\]*)\""));

    QList<Opener> openers;
    QDirIterator files(root, { QStringLiteral("*.cpp"), QStringLiteral("*.h") }, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString relative = QDir(root).relativeFilePath(path);
        if (relative == QLatin1String("app/ScreenFactory.cpp")) // the definition, not a call
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(path));
        const QString text = QString::fromUtf8(file.readAll());
        // Calls are looked for in the code alone (not in texts that mention one), names read with the
        // literals in place.
        const QString code = withoutComments(text, true);
        const QString withLiterals = withoutComments(text);
        for (auto it = call.globalMatch(code); it.hasNext();) {
            const QRegularExpressionMatch found = it.next();
            const QRegularExpressionMatch name = literal.match(withLiterals, found.capturedEnd());
            const int line = int(QStringView(code).left(found.capturedStart()).count(u'\n')) + 1;
            openers.append(
                { name.hasMatch() ? name.captured(1) : QString(), QStringLiteral("%1:%2").arg(relative).arg(line) });
        }
    }
    return openers;
}

} // namespace

class TestScreenRegistry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        shell::registerScreens();
        settings::registerScreens();
        devices::registerScreens();
        account::registerScreens();
        diagnostics::registerScreens();
        m_openers = scanOpeners(QStringLiteral(VESTARO_SCREEN_SOURCES));
    }

    // A scan that finds nothing would pass every check below.
    void theScanSeesTheOpeners()
    {
        QVERIFY2(std::any_of(m_openers.cbegin(), m_openers.cend(),
                             [](const Opener& o) {
                                 return o.name == QLatin1String("CloudLoginViewController")
                                     && o.where.startsWith(QLatin1String("shell/AppDelegate.cpp:"));
                             }),
                 "the start-up's ScreenFactory::make(QStringLiteral(\"CloudLoginViewController\")) was not found");

        // The scanner itself: literals in their usual wrappings count, comments and other texts do not.
        // (Raw strings would be the natural way to write this, but moc cannot read them.)
        const char* sample = "\n"
                             "ScreenFactory::make(QStringLiteral(\"A\"));\n"
                             "auto b = ScreenFactory::make(\"B\", { { \"isOneKeyCheckLogin\", true } });\n"
                             "ScreenFactory::make(\n"
                             "    QLatin1String(\"C\"));\n"
                             "// ScreenFactory::make(\"InALineComment\");\n"
                             "/* ScreenFactory::make(\"InABlock\n"
                             "   Comment\"); */\n"
                             "const char* url = \"http://host/\"; ScreenFactory::make(u\"D\"_s);\n"
                             "QString s = \"ScreenFactory::make(\\\"InAText\\\")\";\n"
                             "auto re = R\"re(ScreenFactory::make(\"InARaw\"))re\";\n"
                             "ScreenFactory::make(name);\n";
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("sample.cpp")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(sample);
        file.close();
        QStringList names;
        for (const Opener& o : scanOpeners(dir.path()))
            names << o.name + QLatin1Char('@') + o.where;
        QCOMPARE(
            names,
            QStringList({ "A@sample.cpp:2", "B@sample.cpp:3", "C@sample.cpp:4", "D@sample.cpp:9", "@sample.cpp:12" }));
    }

    void everyOpenerNamesItsScreenAsALiteral()
    {
        QStringList unnamed;
        for (const Opener& o : m_openers) {
            if (o.name.isEmpty())
                unnamed << o.where;
        }
        QVERIFY2(unnamed.isEmpty(),
                 qPrintable("write the screen's name as a literal at: " + unnamed.join(QLatin1String(", "))));
    }

    void everyOpenedNameIsRegisteredOrStillToBuild()
    {
        QStringList unknown;
        for (const Opener& o : m_openers) {
            if (!o.name.isEmpty() && !ScreenFactory::isRegistered(o.name) && !stillToBuild.contains(o.name))
                unknown << o.name + QLatin1String(" (") + o.where + QLatin1Char(')');
        }
        QVERIFY2(unknown.isEmpty(),
                 qPrintable("opened but neither registered nor still to build: " + unknown.join(QLatin1String(", "))));
    }

    void noRegisteredScreenIsStillListedAsToBuild()
    {
        QStringList stale;
        for (const QString& name : stillToBuild) {
            if (ScreenFactory::isRegistered(name))
                stale << name;
        }
        QVERIFY2(stale.isEmpty(),
                 qPrintable("registered now, take off stillToBuild: " + stale.join(QLatin1String(", "))));
        QCOMPARE(QSet<QString>(stillToBuild.cbegin(), stillToBuild.cend()).size(), stillToBuild.size());
    }

    // A name registered with another screen's maker (a copied line) opens the wrong page.
    void everyRegisteredNameMakesThatClass()
    {
        TestEnvironment env(TestEnvironment::Options { false, true });
        for (const QString& name : ScreenFactory::registeredNames()) {
            const auto screen = ScreenFactory::make(name);
            QVERIFY2(screen, qPrintable(name));
            QCOMPARE(screen->className(), name);
        }
    }

private:
    QList<Opener> m_openers;
};

QTEST_MAIN(TestScreenRegistry)
#include "tst_screen_registry.moc"
