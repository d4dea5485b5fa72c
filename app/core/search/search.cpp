/*
 * Runs searches against one attached store. The GUI thread checks each request and posts it to a
 * worker created on first use. The worker calls the reader, and deliver() carries the result back
 * to the GUI thread, where it is stored and signalled. An attachment counter is raised on every
 * attach and detach, and a delivery whose count no longer matches is dropped. The open day-search
 * handle is touched only on the worker: each new day or merged search closes it first, and
 * detaching closes it through a blocking send.
 */
#include "search.h"

#include <QtDebug>

#include "kvFileOpt.h"

namespace {

// The store is always disk 0. The other values fill the search_type and data_type fields of the
// parameter record.
constexpr int kDisk = 0;
constexpr uint8_t kMonthSearch = 0;
constexpr uint8_t kMergedList = 2;
constexpr uint8_t kListPerChannel = 3;
constexpr uint8_t kPictureData = 1;
constexpr uint8_t kLabelData = 2;

uint8_t pictureOrRecording(int dataType) {
    // Any non-zero dataType selects pictures, and 0 selects recordings.
    return dataType != 0 ? kPictureData : uint8_t{0};
}

}  // namespace

search::search(const tarn::StoreReader& reader, QObject* parent) : QObject(parent), reader_(reader) {}

search::~search() {
    // uninitDisk runs first, so the worker can close the open handle before it is stopped.
    uninitDisk();
    if (worker_ != nullptr)
        worker_->stop();
}

kvFileOpt& search::worker() {
    // The worker is created on first use with this object as parent. initDisk calls this, so a
    // worker exists after any successful attach.
    if (worker_ == nullptr)
        worker_ = new kvFileOpt(this);
    return *worker_;
}

bool search::initDisk(const QString& path, bool directoryMode, bool writeProtected) {
    // Any earlier store is detached first, so disk 0 holds at most one store.
    uninitDisk();
    qDebug() << "search::initDisk path:" << path << "directory:" << directoryMode << "protected:" << writeProtected;
    // Write protection is set before the disk is added. If it fails, the add is skipped and the
    // failure code is kept.
    attachFailure_ = reader_.setWriteProtect(writeProtected);
    if (attachFailure_ == 0)
        attachFailure_ = reader_.addDisk(kDisk, path.toStdString(), directoryMode);
    qDebug() << "add disk ret:" << attachFailure_ << path;
    if (attachFailure_ != 0)
        return false;
    path_ = path;
    // Raising the counter after attaching drops deliveries that were posted for the previous
    // store.
    ++attachment_;
    attached(path, directoryMode);
    worker();
    return true;
}

void search::attached(const QString&, bool) {}

bool search::uninitDisk() {
    // Searches already posted run to their end first: none may start on a store that is gone.
    if (worker_ != nullptr)
        worker_->send([this] { stopOpenSearch(); });
    // The month result is cleared and the counter raised even when no store was attached. This
    // drops results already queued for the GUI thread.
    monthDays_ = {};
    ++attachment_;
    // With no path there is nothing to remove, and that counts as success.
    if (path_.isEmpty())
        return true;
    const int result = reader_.removeDisk(kDisk);
    qDebug() << "remove disk:" << path_ << result;
    path_.clear();
    return result == 0;
}

void search::clearChannels() {
    channelNames_.clear();
    channelCount_ = 0;
}

QList<int> search::selectedChannels() const {
    if (!channelNames_.isEmpty())
        return channelNumbersOf(channelNames_);
    QList<int> all;
    // With no names chosen, every store channel number from 0 to 255 is searched.
    for (int c = 0; c < kChannelNumbers; ++c)
        all.append(c);
    return all;
}

void search::deliver(Delivery delivery) {
    // The attachment count is read on the worker when the result is ready, then compared again on
    // the GUI thread. Any attach or detach in between drops the result. The queued call runs in
    // this object's thread.
    QMetaObject::invokeMethod(
        this,
        [this, attachment = attachment_.load(), delivery = std::move(delivery)] {
            if (attachment == attachment_)
                delivery();
        },
        Qt::QueuedConnection);
}

void search::stopOpenSearch() {
    // Calling this again does nothing, because a closed handle is marked -1.
    if (handle_ < 0)
        return;
    reader_.findStop(handle_);
    handle_ = -1;
    qDebug() << "day search end";
}

bool search::prepare(SearchRequest& request, const QList<int>& channels, const QDateTime& start, const QDateTime& end,
                     const SearchKind& kind) {
    // Nothing is posted without a store or an ordered span. The kind's fields replace the
    // record_type of -1 that makeRequest sets.
    if (path_.isEmpty() || !spanIsOrdered(start, end))
        return false;
    request = makeRequest(channels, channelCount_, start, end);
    request.param.data_type = kind.dataType;
    request.param.search_type = kind.searchType;
    request.param.record_type = kind.recordTypes;
    return true;
}

QList<int> search::searchableChannels() {
    QList<int> reachable;
    QList<int> beyond;
    for (const int c : selectedChannels())
        (c < kReaderChannels ? reachable : beyond).append(c);
    if (!beyond.isEmpty())
        emit channelsOutOfReach(beyond);
    return reachable;
}

bool search::monthSearch(const QDateTime& start, const QDateTime& end, int recordTypes, int kind) {
    SearchRequest request;
    // Month searches use selectedChannels, not searchableChannels, so channels from 128 up stay
    // in.
    if (!prepare(request, selectedChannels(), start, end, {kind != 0 ? kLabelData : uint8_t{0}, kMonthSearch, recordTypes}))
        return false;
    // The old result is cleared at once, so monthResult shows no stale span while the search runs.
    monthDays_ = {};
    // The request is copied into the task, and bound() points chnBit into that copy. This is why
    // the lambda is mutable.
    worker().post([this, request]() mutable {
        MonthDays days{};
        const int result = reader_.monthDays(request.bound(), days);
        qDebug() << "mon search result:" << result;
        deliver([this, days, result] {
            monthDays_ = days;
            emit searchResSig(MonthKind, result);
        });
    });
    return true;
}

std::vector<rfs_event_t> search::eventsOf(int handle, const QList<int>& channels) const {
    std::vector<rfs_event_t> found;
    std::vector<rfs_event_t> list;
    for (const int c : channels) {
        // A channel whose list fails to read is skipped. The other channels' records are appended
        // in channel order.
        if (reader_.events(handle, c, list) == 0)
            found.insert(found.end(), list.begin(), list.end());
    }
    return found;
}

void search::postEventSearch(SearchRequest request, bool channelEvents) {
    dayResults_.clear();
    worker().post([this, request, channelEvents]() mutable {
        // Any earlier handle is closed first, so at most one search stays open.
        stopOpenSearch();
        // The handle stays open: frame sources walk its lists until the next search or the detach.
        handle_ = reader_.findStart(request.bound(), nullptr);
        // The handle is copied so the delivery reports this search's handle, even if a later
        // search replaces handle_.
        const int handle = handle_;
        std::vector<rfs_event_t> found;
        if (handle >= 0)
            found = eventsOf(handle, request.channels);
        qDebug() << "day search:" << handle << "records:" << found.size();
        deliver([this, handle, found = std::move(found), channelEvents] {
            dayResults_ = found;
            if (channelEvents)
                emit searchTagEventSig();
            else
                reportDayResults(handle);
        });
    });
}

bool search::daySearch(const QDateTime& start, const QDateTime& end, int recordTypes, int dataType) {
    SearchRequest request;
    if (!prepare(request, searchableChannels(), start, end, {pictureOrRecording(dataType), kListPerChannel, recordTypes}))
        return false;
    postEventSearch(request, false);
    return true;
}

bool search::channelEventSearch(const QDateTime& start, const QDateTime& end, int recordTypes, int dataType,
                                int channel) {
    SearchRequest request;
    // The channel range is checked here, because this path skips searchableChannels.
    if (channel < 0 || channel >= kReaderChannels ||
        !prepare(request, {channel}, start, end, {pictureOrRecording(dataType), kListPerChannel, recordTypes}))
        return false;
    postEventSearch(request, true);
    return true;
}

void search::reportDayResults(int handle) {
    emit searchResSig(DayKind, handle);
}

bool search::mergedDaySearch(const QDateTime& start, const QDateTime& end, int recordTypes, int dataType) {
    SearchRequest request;
    if (!prepare(request, searchableChannels(), start, end, {pictureOrRecording(dataType), kMergedList, recordTypes}))
        return false;
    dayResults_.clear();
    worker().post([this, request]() mutable {
        stopOpenSearch();
        // A local handle is used because it is stopped right after reading, so handle_ stays -1.
        // The merged list is read as channel 0.
        const int handle = reader_.findStart(request.bound(), nullptr);
        std::vector<rfs_event_t> found;
        if (handle >= 0) {
            reader_.events(handle, 0, found);
            reader_.findStop(handle);
        }
        deliver([this, handle, found = std::move(found)] {
            dayResults_ = found;
            emit searchResSig(DayKind, handle);
        });
    });
    return true;
}

bool search::tagSearch(const QDateTime& start, const QDateTime& end, int recordTypes, const QByteArray& keyword) {
    SearchRequest request;
    if (!prepare(request, searchableChannels(), start, end, {kLabelData, kListPerChannel, recordTypes}))
        return false;
    tagResults_.clear();
    // keepsLabels is read on the GUI thread before posting, so the worker never calls the virtual
    // function.
    const bool labels = keepsLabels();
    worker().post([this, request, keyword, labels]() mutable {
        int result = 0;
        std::vector<rfs_label_t> found;
        if (labels) {
            // An empty keyword passes null. A failed start skips every channel read, but
            // labelsStop still runs.
            result = reader_.labelsStart(request.bound(), keyword.isEmpty() ? nullptr : keyword.constData());
            std::vector<rfs_label_t> list;
            for (const int c : request.channels) {
                if (result == 0 && reader_.labels(c, list) == 0)
                    found.insert(found.end(), list.begin(), list.end());
            }
            reader_.labelsStop();
        }
        deliver([this, result, found = std::move(found)] {
            tagResults_ = found;
            // If the subclass keeps no labels, this reports result 0 with an empty list.
            emit TagsearchResSig(DayKind, result);
        });
    });
    return true;
}
