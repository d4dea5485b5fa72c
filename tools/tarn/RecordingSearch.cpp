/*
 * Runs recording searches against the attached reader, either one month's day masks or per-channel
 * recording events over a span. It builds a SearchParam from the Query and passes reader errors to
 * searchFailed.
 */
#include "RecordingSearch.h"

#include "AttachedStore.h"
#include "ReaderSearch.h"

namespace tarn {

// The span runs from 00:00:00 on day 1 to one second before the next month, with December rolling
// into January of the next year. For February 2024, next is 2024-03-01 00:00:00, so last is
// 2024-02-29 23:59:59.
DayMasks findRecordingDays(const Query& query, const rfs::CalendarTime& month) {
    const rfs::CalendarTime first{month.year, month.month, 1, 0, 0, 0};
    const rfs::CalendarTime next = month.month == 12 ? rfs::CalendarTime{month.year + 1, 1, 1, 0, 0, 0}
                                                     : rfs::CalendarTime{month.year, month.month + 1, 1, 0, 0, 0};
    const rfs::CalendarTime last = rfs::fromEpochSeconds(rfs::toEpochSeconds(next) - 1);
    const SearchParam param(query, SearchData::Recordings, SearchType::Month, first, last);
    DayMasks days{};
    const int32_t result = attachedReader().monthDays(*param.get(), days);
    // Only a negative result counts as failure here.
    if (result < 0)
        searchFailed(result);
    return days;
}

std::vector<ChannelRecordings> findRecordings(const Query& query, const rfs::CalendarTime& from,
                                              const rfs::CalendarTime& to) {
    // One search handle serves every channel in turn; any nonzero result from events fails the
    // search, unlike the month search.
    const SearchParam param(query, SearchData::Recordings, SearchType::PerChannel, from, to);
    const SearchHandle handle(param);

    std::vector<ChannelRecordings> found;
    for (const Channel& channel : query.channels) {
        ChannelRecordings recordings{channel, {}};
        const int32_t result =
            attachedReader().events(handle.get(), query.layout.storeChannel(channel), recordings.events);
        if (result != 0)
            searchFailed(result);
        found.push_back(std::move(recordings));
    }
    return found;
}

}  // namespace tarn
