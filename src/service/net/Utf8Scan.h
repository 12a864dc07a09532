#pragma once

#include <QByteArray>

// Strict UTF-8 checks for the reply decoder, without decoding: overlong forms, surrogates and code
// points above U+10FFFF are invalid, as in Qt's own decoder. Replies are mostly ASCII, so ASCII runs
// are skipped eight bytes at a time.
class Utf8Scan final
{
public:
    // Length of the valid sequence that starts at data[i], or 0 when the bytes there are not one.
    static int sequenceLength(const unsigned char* data, qsizetype i, qsizetype size);
    // How many leading bytes form valid UTF-8.
    static qsizetype validPrefix(const char* data, qsizetype size);
    static bool isValid(const QByteArray& bytes)
    {
        return validPrefix(bytes.constData(), bytes.size()) == bytes.size();
    }
};
