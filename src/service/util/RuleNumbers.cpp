#include "RuleNumbers.h"

#include <QStringList>

#include <algorithm>

namespace {

// The end of the run of digits that starts at `from`.
qsizetype digitRunEnd(const QString& text, qsizetype from)
{
    qsizetype end = from;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    return end;
}

// Two runs of digits by their value: leading zeros dropped, then the longer run is the larger number,
// and runs of one length compare digit by digit. No conversion, so any length works.
int compareDigitRuns(QStringView a, QStringView b)
{
    auto significant = [](QStringView run) {
        qsizetype zeros = 0;
        while (zeros + 1 < run.size() && run.at(zeros) == QLatin1Char('0'))
            ++zeros;
        return run.mid(zeros);
    };
    const QStringView x = significant(a);
    const QStringView y = significant(b);
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    return x.compare(y);
}

} // namespace

int RuleNumbers::compare(const QString& a, const QString& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            const qsizetype endA = digitRunEnd(a, i);
            const qsizetype endB = digitRunEnd(b, j);
            if (const int order = compareDigitRuns(QStringView(a).mid(i, endA - i), QStringView(b).mid(j, endB - j)))
                return order;
            i = endA;
            j = endB;
            continue;
        }
        if (a.at(i) != b.at(j))
            return a.at(i) < b.at(j) ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

QString RuleNumbers::list(const QList<ReplyValue>& numbers)
{
    QStringList texts;
    for (const ReplyValue& number : numbers) {
        const QString text = number.text();
        if (!text.isEmpty())
            texts.append(text);
    }
    std::stable_sort(texts.begin(), texts.end(), [](const QString& a, const QString& b) { return compare(a, b) > 0; });
    return texts.join(QLatin1Char('|'));
}
