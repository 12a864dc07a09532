/*
 * Checks UTF-8 from the lead byte's range, and narrows the allowed second byte for leads whose
 * sequences would be overlong, surrogates or past U+10FFFF. validPrefix skips all-ASCII eight-byte
 * words and hands each other position to sequenceLength.
 */
#include "Utf8Scan.h"

#include <cstring>

int Utf8Scan::sequenceLength(const unsigned char* data, qsizetype i, qsizetype size)
{
    const unsigned char lead = data[i];
    if (lead < 0x80)
        return 1;
    int length = 0;
    unsigned char low = 0x80, high = 0xBF; // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // overlong
        else if (lead == 0xED)
            high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90; // overlong
        else if (lead == 0xF4)
            high = 0x8F; // above U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut off by the end of the buffer is invalid, so a reply split mid-character gives
    // a prefix that ends before that lead byte.
    if (i + length > size)
        return 0;
    if (data[i + 1] < low || data[i + 1] > high)
        return 0;
    for (int k = 2; k < length; ++k) {
        if (data[i + k] < 0x80 || data[i + k] > 0xBF)
            return 0;
    }
    return length;
}

qsizetype Utf8Scan::validPrefix(const char* data, qsizetype size)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    constexpr quint64 highBits = 0x8080808080808080ULL;
    qsizetype i = 0;
    while (i < size) {
        while (i + 8 <= size) {
            quint64 word;
            std::memcpy(&word, bytes + i, sizeof word);
            // One byte with its top bit set sends the whole word to the byte-wise path, which
            // starts again at i, the word's first byte.
            if (word & highBits)
                break;
            i += 8;
        }
        if (i >= size)
            break;
        const int length = sequenceLength(bytes, i, size);
        if (length == 0)
            return i;
        i += length;
    }
    return size;
}
