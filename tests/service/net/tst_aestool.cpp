/*
 * Checks AESTool's AES-128 envelope. Text is encrypted to upper-case hex and decrypted back from
 * hex that may be loose, and every refusal comes back as nullopt. The known answers pin padding
 * and block layout. Further tests cover the key taken from the VESTARO_CIPHER_KEY setting, a key
 * of the wrong length, plaintext that is not UTF-8, and the hex helpers stringToByte and
 * hexStringFromString. A fresh TestEnvironment per test keeps a key setting from leaking into the
 * next one.
 */
#include "TestEnvironment.h"
#include "service/net/AESTool.h"

#include <QtTest>

// The envelope cipher against vectors made with the openssl command line, under the shipped key:
//   printf '%s' "<text>" | openssl enc -aes-128-ecb -K 5665737461726F526F75746572417070 -nosalt | xxd -p -u
Q_DECLARE_METATYPE(std::optional<QByteArray>)

class TestAESTool : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, true }); }
    void cleanup() { m_env.reset(); }

    void knownAnswers_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("hex");
        // Each block is encrypted on its own: the 16-byte row ends with this same block, and the
        // 17-byte row starts with the 16-byte row's first block.
        QTest::newRow("empty: one block of padding") << QString() << "9764FD910D34C983F263EA984F195A4C";
        QTest::newRow("15 bytes") << "action=get&SSID"
                                  << "496069E2EB863167B183F1C111020156";
        QTest::newRow("16 bytes: a whole padding block follows")
            << "action=get&SSID="
            << "51F2C4DCE0C773F3E7CBED6AAEAD82C39764FD910D34C983F263EA984F195A4C";
        QTest::newRow("17 bytes") << "action=get&SSID=a"
                                  << "51F2C4DCE0C773F3E7CBED6AAEAD82C392C6C089C7FEA958BB5A36FF29CB2BC7";
        QTest::newRow("non-ASCII as UTF-8") << QString::fromUtf8("SSID=路由器&PASSWORD=密码")
                                            << "1B6AD26D6D8140A3FB2B6F025DD6C4728DEE9C127F8CC9A0081CCFC6BF75BB12";
    }
    void knownAnswers()
    {
        QFETCH(QString, plain);
        QFETCH(QString, hex);
        // Checked both ways on each vector: encryption gives this exact upper-case hex, and
        // decryption gives back the text.
        QCOMPARE(AESTool::AES128EncryptWithContent(plain), std::optional(hex));
        QCOMPARE(AESTool::AES128DecryptWithContent(hex), std::optional(plain));
    }

    void decryptionAcceptsLooseHex_data()
    {
        QTest::addColumn<QString>("hex");
        const QString upper = "51F2C4DCE0C773F3E7CBED6AAEAD82C392C6C089C7FEA958BB5A36FF29CB2BC7";
        QTest::newRow("lower case") << upper.toLower();
        QTest::newRow("blanks between pairs") << "51 F2 C4 DC E0 C7 73 F3 E7 CB ED 6A AE AD 82 C3 92 C6 C0 89 C7 FE A9 "
                                                 "58 BB 5A 36 FF 29 CB 2B C7";
        // One line break in the middle of the hex and one at the end.
        QTest::newRow("line breaks") << upper.left(32) + "\r\n" + upper.mid(32) + "\n";
    }
    void decryptionAcceptsLooseHex()
    {
        QFETCH(QString, hex);
        QCOMPARE(AESTool::AES128DecryptWithContent(hex), std::optional<QString>("action=get&SSID=a"));
    }

    void decryptionRefuses_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::newRow("odd length") << "9764FD910D34C983F263EA984F195A4";
        QTest::newRow("a G") << "9764FD910D34C983F263EA984F195A4G";
        // A tab is not one of the skipped blanks.
        QTest::newRow("a tab") << "9764FD910D34C983\tF263EA984F195A4C";
        // Eight bytes are less than one block.
        QTest::newRow("not a whole block") << "9764FD910D34C983";
        // Empty hex gives no block at all, unlike empty plaintext, which encrypts to one block.
        QTest::newRow("empty") << "";
        // Decrypts, but the padding is wrong under this key.
        QTest::newRow("bad padding") << "00112233445566778899AABBCCDDEEFF";
    }
    void decryptionRefuses()
    {
        QFETCH(QString, hex);
        QCOMPARE(AESTool::AES128DecryptWithContent(hex), std::nullopt);
    }

    void decryptionRefusesTextThatIsNotUtf8()
    {
        const QByteArray key = QByteArray::fromHex("5665737461726F526F75746572417070");
        // Raw bytes under the same key as the vectors; decrypting them gives valid padding, but
        // the bytes are not UTF-8.
        const auto cipher = AESTool::encrypt(QByteArray("ok \xff\xfe"), key);
        QVERIFY(cipher);
        QCOMPARE(AESTool::AES128DecryptWithContent(AESTool::hexStringFromString(*cipher)), std::nullopt);
    }

    void keyIsTheSetting()
    {
        // The setting replaces the built-in key: encryption under it differs from encryption under
        // the vector key, and decryption follows it too.
        m_env->setEnv("VESTARO_CIPHER_KEY", "000102030405060708090A0B0C0D0E0F");
        const auto hex = AESTool::AES128EncryptWithContent("action=get");
        QVERIFY(hex);
        QVERIFY(*hex
                != AESTool::AES128EncryptWithContent("action=get",
                                                     QByteArray::fromHex("5665737461726F526F75746572417070")));
        QCOMPARE(AESTool::AES128DecryptWithContent(*hex), std::optional<QString>("action=get"));
        // An explicit 5-byte key is refused.
        QCOMPARE(AESTool::AES128EncryptWithContent("x", QByteArray("short")), std::nullopt);
    }

    // Blanks, CR and LF are skipped anywhere, also between the two digits of a byte; anything else that
    // is not a digit, and an odd count of digits, give nothing.
    void hexText_data()
    {
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<std::optional<QByteArray>>("bytes");
        const std::optional<QByteArray> nothing;
        // Only blanks give an empty array, not nothing.
        QTest::newRow("blanks only") << QByteArray(" \r\n") << std::optional(QByteArray());
        QTest::newRow("blank inside a byte") << QByteArray(" 0a F\r\nf ") << std::optional(QByteArray("\x0a\xff", 2));
        QTest::newRow("long run") << QByteArray("00112233445566778899AaBbCcDdEeFf")
                                  << std::optional(QByteArray::fromHex("00112233445566778899aabbccddeeff"));
        QTest::newRow("odd count") << QByteArray("0a0") << nothing;
        QTest::newRow("odd count split by a blank") << QByteArray("0a0 ") << nothing;
        QTest::newRow("not a digit late") << QByteArray("0a0b0c0g") << nothing;
        QTest::newRow("not a digit in the second place") << QByteArray("0x") << nothing;
        QTest::newRow("plain JSON") << QByteArray("{\"ret\":1}") << nothing;
        QTest::newRow("tab is no blank") << QByteArray("0a\t0b") << nothing;
    }
    void hexText()
    {
        QFETCH(QByteArray, hex);
        QFETCH(std::optional<QByteArray>, bytes);
        QCOMPARE(AESTool::stringToByte(hex), bytes);
    }

    void stringToByte()
    {
        // The QString overload agrees: empty text decodes to an empty array.
        QCOMPARE(AESTool::stringToByte(QString()), std::optional(QByteArray()));
        QCOMPARE(AESTool::stringToByte(QString("0aFf")), std::optional(QByteArray("\x0a\xff", 2)));
        // Encoding writes two upper-case digits per byte and keeps leading zeros.
        QCOMPARE(AESTool::hexStringFromString(QByteArray("\x00\x0f\xab", 3)), QString("000FAB"));
        QCOMPARE(AESTool::hexStringFromString({}), QString());
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_GUILESS_MAIN(TestAESTool)
#include "tst_aestool.moc"
