/*
 * Turns the checked channel names and the chosen span into zero-based store channel numbers,
 * stream names and a filled parameter record. channelNumbersOf is the only name parser, and
 * streamChannelNames builds on its numbers.
 */
#include "SearchRequest.h"

#include <QRegularExpression>
#include <algorithm>

QList<int> channelNumbersOf(const QStringList& names) {
    // Only the first run of digits counts, so "CH12 sub3" gives 12, which is stored as 11. The
    // pattern is static, so it is compiled once.
    static const QRegularExpression digits("\\d+");
    QList<int> numbers;
    for (const QString& name : names) {
        const QRegularExpressionMatch match = digits.match(name);
        if (!match.hasMatch())
            continue;
        bool ok = false;
        const int number = match.captured().toInt(&ok);
        // toInt fails on a digit run too long for an int. Such a name is skipped, like a number
        // outside 1..256.
        if (!ok || number < 1 || number > kChannelNumbers)
            continue;
        if (!numbers.contains(number - 1))
            numbers.append(number - 1);
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

QStringList streamChannelNames(const QStringList& checked, int channelCount, bool secondStream) {
    QStringList names;
    for (const QString& name : checked) {
        const QList<int> number = channelNumbersOf({name});
        if (number.isEmpty())
            continue;
        // Example: with channelCount 16 on the second stream, "CH3" parses to 2 and becomes
        // "CH19".
        names.append(QString("CH%1").arg(number.front() + 1 + (secondStream ? channelCount : 0)));
    }
    return names;
}

rfs_time_t toRfsTime(const QDateTime& time) {
    const QDate d = time.date();
    const QTime t = time.time();
    rfs_time_t out{};
    out.second = static_cast<uint8_t>(t.second());
    out.minute = static_cast<uint8_t>(t.minute());
    out.hour = static_cast<uint8_t>(t.hour());
    out.day = static_cast<uint8_t>(d.day());
    out.month = static_cast<uint8_t>(d.month());
    out.year = static_cast<uint16_t>(d.year() - 2000);
    return out;
}

QDateTime fromRfsTime(const rfs_time_t& time) {
    // Nothing is checked here. Out-of-range fields give an invalid QDateTime, and the result is in
    // local time.
    return QDateTime(QDate(time.year + 2000, time.month, time.day), QTime(time.hour, time.minute, time.second));
}

bool spanIsOrdered(const QDateTime& start, const QDateTime& end) {
    // A span where start equals end passes.
    return start.isValid() && end.isValid() && start <= end;
}

SearchRequest makeRequest(const QList<int>& channels, int channelCount, const QDateTime& start, const QDateTime& end) {
    SearchRequest request;
    request.channels = channels;
    for (const int c : channels)
        request.channelBits[c / 8] |= static_cast<uint8_t>(1u << (c % 8));
    request.param.record_type = -1;
    // Example: channelCount 16 with channels {3, 20} gives chnCnt 21, so the reader looks at bit
    // 20. The result is clamped to 0..256.
    request.param.chnCnt = std::clamp(std::max(channelCount, channels.isEmpty() ? 0 : channels.last() + 1), 0,
                                      kChannelNumbers);
    request.param.start = toRfsTime(start);
    request.param.end = toRfsTime(end);
    return request;
}
