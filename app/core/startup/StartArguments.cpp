/*
 * Reads the command line into the store to open and an optional playback start. The first argument
 * after the program is the store, unless it is the scale-restart marker. The remaining arguments
 * must be --time and --channels pairs, each given at most once. Any other word, a repeated option,
 * a value that does not parse, or a missing --time marks playback as malformed, and the store is
 * still returned.
 */
#include "StartArguments.h"

namespace {

std::optional<QList<int>> parseChannels(const QString& text) {
    QList<int> channels;
    for (const QString& part : text.split(',')) {
        bool ok = false;
        const int number = part.trimmed().toInt(&ok);
        // Channels are typed from 1 and kept from 0, so "1, 3" gives {0, 2}; a repeat or a number
        // outside 1..kHighestStartChannel rejects the whole list.
        if (!ok || number < 1 || number > kHighestStartChannel || channels.contains(number - 1))
            return std::nullopt;
        channels.append(number - 1);
    }
    if (channels.size() > kMaxStartChannels)
        return std::nullopt;
    return channels;
}

// Read as date and clock apart: parsed as one local time, a time in the local zone's daylight-saving gap
// would be refused, though the recorder's clock has it.
std::optional<QDateTime> parseTime(const QString& text) {
    const QStringList parts = text.split(' ');
    if (parts.size() != 2)
        return std::nullopt;
    const QDate date = QDate::fromString(parts.at(0), "yyyy-MM-dd");
    const QTime clock = QTime::fromString(parts.at(1), "HH:mm:ss");
    if (!date.isValid() || !clock.isValid())
        return std::nullopt;
    // The date and clock are labelled UTC so that no zone conversion shifts the recorder's
    // wall-clock time.
    return QDateTime(date, clock, Qt::UTC);
}

}  // namespace

StartArguments parseStartArguments(const QStringList& arguments) {
    StartArguments result;
    if (arguments.size() < 2 || arguments.at(1).startsWith("scale:"))
        return result;
    result.store = arguments.at(1);
    if (arguments.size() == 2)
        return result;

    std::optional<QDateTime> time;
    std::optional<QList<int>> channels;
    bool malformed = false;
    for (int i = 2; i < arguments.size() && !malformed; i += 2) {
        const QString& option = arguments.at(i);
        // An option with no value after it gets an empty string, which both parsers refuse.
        const QString value = i + 1 < arguments.size() ? arguments.at(i + 1) : QString();
        if (option == "--time" && !time) {
            time = parseTime(value);
            malformed = !time;
        } else if (option == "--channels" && !channels) {
            channels = parseChannels(value);
            malformed = !channels;
        } else {
            malformed = true;
        }
    }
    if (malformed || !time) {
        result.playbackMalformed = true;
        return result;
    }
    // Without --channels, playback starts on channels 0 to 3.
    result.playback = PlaybackStart{*time, channels.value_or(QList<int>{0, 1, 2, 3})};
    return result;
}
