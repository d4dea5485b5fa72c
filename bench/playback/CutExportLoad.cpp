/*
 * Builds a clipped list of the store's records for each channel from one open search, then runs
 * one thread per list that exports it into the temporary folder again and again until stop_ is
 * set. The constructor fills cuts_ and sizes figures_ to match, so each thread writes only its own
 * slot and no lock is needed. start() belongs after an empty unready(), and stop() joins the
 * threads before it reads and sums figures_. The destructor stops the threads first and ends the
 * search last, because the exports read records that the search lists.
 */
#include "CutExportLoad.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QList>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "DayResults.h"
#include "FileDigest.h"
#include "GridStore.h"
#include "SearchRequest.h"
#include "StoreLocation.h"
#include "StoreReader.h"

namespace playbackbench {

namespace {

namespace fs = std::filesystem;

constexpr int kNiceLevel = 10;
// What the reader lists for each channel on its own.
constexpr uint8_t kRecordingData = 0;
constexpr uint8_t kListPerChannel = 3;

// Empty when the calling thread now runs at the priority; else why not.
std::string lowerThisThread(ExportPriority priority) {
    int result = 0;
    // Zeroed, because SCHED_BATCH and SCHED_IDLE accept only a static priority of 0.
    sched_param param{};
    // Normal changes nothing and reports success; in the other cases a failing call leaves result
    // at -1, with errno saying why.
    switch (priority) {
        case ExportPriority::Normal:
            return {};
        case ExportPriority::Nice:
            // On Linux, setpriority with a thread id under PRIO_PROCESS sets the nice value of
            // that thread alone, so the GUI and player threads keep theirs.
            result = setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kNiceLevel);
            break;
        case ExportPriority::Batch:
            // Linux: 0 names the calling thread, not the whole process.
            result = sched_setscheduler(0, SCHED_BATCH, &param);
            break;
        case ExportPriority::Idle:
            result = sched_setscheduler(0, SCHED_IDLE, &param);
            break;
    }
    // errno is read right after the failing call, before anything else can overwrite it.
    return result == 0 ? std::string() : std::string("the priority could not be set: ") + std::strerror(errno);
}

}  // namespace

std::optional<ExportPriority> priorityNamed(const std::string& name) {
    for (const ExportPriority p :
         {ExportPriority::Normal, ExportPriority::Nice, ExportPriority::Batch, ExportPriority::Idle})
        if (name == priorityText(p))
            return p;
    return std::nullopt;
}

const char* priorityText(ExportPriority priority) {
    switch (priority) {
        case ExportPriority::Normal:
            return "normal";
        case ExportPriority::Nice:
            return "nice";
        case ExportPriority::Batch:
            return "batch";
        case ExportPriority::Idle:
            return "idle";
    }
    return "?";
}

CutExportLoad::CutExportLoad(const QString& store, int count, ExportPriority priority)
    : wanted_(count), priority_(priority) {
    std::string reason;
    const std::optional<tarn::StoreLocation> location = tarn::locateStore(store.toStdString(), {}, reason);
    // search_ stays -1 here, which unready() reports.
    if (!location)
        return;
    // The reader is chosen by where the store lies, and the same flag sets each cut's hddStore
    // below.
    reader_ = location->card ? &tarn::sdStoreReader() : &tarn::hddStoreReader();
    QList<int> channels;
    for (int c = 0; c < count; ++c)
        channels.append(c);
    const QDateTime& from = gridbench::kRecordingStart;
    const QDateTime& to = gridbench::kRecordingEnd;
    SearchRequest request = makeRequest(channels, count, from, to);
    request.param.data_type = kRecordingData;
    request.param.search_type = kListPerChannel;
    search_ = reader_->findStart(request.bound(), nullptr);
    // A negative handle means the search did not start; cuts_ stays empty.
    if (search_ < 0)
        return;
    for (const int c : channels) {
        std::vector<rfs_event_t> records;
        // A channel whose records cannot be read is skipped, so cuts_ ends up shorter than wanted_
        // and unready() refuses to start.
        if (reader_->events(search_, c, records) != 0)
            continue;
        tarn::PieceExport cut;
        cut.pieces = tarn::dropAndClip(records, from, to);
        cut.hddStore = !location->card;
        // Summed over the unclipped records, counting only each record's bytes inside from..to.
        for (const rfs_event_t& record : records)
            cut.expectedBytes += tarn::bytesWithin(record, tarn::rfsTimeOf(from), tarn::rfsTimeOf(to));
        if (!cut.pieces.empty())
            cuts_.push_back(std::move(cut));
    }
    // One slot per thread, sized before any thread starts, so the vector never reallocates while
    // the threads hold references into it.
    figures_.resize(cuts_.size());
}

CutExportLoad::~CutExportLoad() {
    stop();
    if (search_ >= 0)
        reader_->findStop(search_);
}

std::string CutExportLoad::unready() const {
    if (search_ < 0)
        return "the store's records could not be searched";
    if (static_cast<int>(cuts_.size()) != wanted_)
        return "not every channel has records to export";
    if (!folder_.isValid())
        return "no temporary folder for the exports";
    return {};
}

void CutExportLoad::start() {
    stop_ = false;
    for (size_t i = 0; i < cuts_.size(); ++i)
        threads_.emplace_back(&CutExportLoad::exportLoop, this, i);
}

// When called again, it finds threads_ empty and only sums figures_ once more.
CutExportLoad::Figures CutExportLoad::stop() {
    stop_ = true;
    for (std::thread& t : threads_)
        t.join();
    threads_.clear();
    Figures sum;
    for (const ThreadFigures& f : figures_) {
        sum.files += f.files;
        sum.megabytes += static_cast<double>(f.bytes) / 1e6;
        sum.seconds += f.seconds;
        // A thread with no completed export adds nothing to the rate, which also avoids dividing
        // by 0. Example: 100 MB in 10 s and 50 MB in 5 s sum to 10 + 10 = 20 MB/s.
        if (f.seconds > 0)
            sum.megabytesPerSecond += static_cast<double>(f.bytes) / 1e6 / f.seconds;
        // Only the first failure, in channel order, is kept.
        if (sum.failure.empty())
            sum.failure = f.failure;
    }
    return sum;
}

void CutExportLoad::exportLoop(size_t index) {
    ThreadFigures& figures = figures_[index];
    // If the priority cannot be set, this is recorded as the failure, but the exports still run at
    // the unchanged priority.
    figures.failure = lowerThisThread(priority_);
    const fs::path folder = folder_.path().toStdString();
    const auto stopAsked = [this] { return stop_.load(); };
    for (int n = 0; !stop_; ++n) {
        // The names are unique per thread and pass; for example, the third export of the thread at
        // index 0 writes cut-1-2.mp4.
        const fs::path file = folder / ("cut-" + std::to_string(index + 1) + "-" + std::to_string(n) + ".mp4");
        const auto started = std::chrono::steady_clock::now();
        const tarn::ExportOutcome outcome = tarn::exportPieces(cuts_[index], {file, false, false}, stopAsked, {});
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // Stopped means stop_ was seen in the middle of an export; that partial export is not
        // counted.
        if (outcome.status == tarn::ExportStatus::Stopped)
            break;
        if (outcome.status != tarn::ExportStatus::Complete) {
            if (figures.failure.empty())
                figures.failure = "export " + std::to_string(index + 1) + " ended with status " +
                                  std::to_string(static_cast<int>(outcome.status)) + ", reader code " +
                                  std::to_string(outcome.readerCode) + " " + outcome.error;
            break;
        }
        std::error_code error;
        const uintmax_t size = fs::file_size(outcome.file, error);
        // If the size cannot be read, the file still counts but its bytes do not.
        if (!error)
            figures.bytes += size;
        figures.seconds += seconds;
        ++figures.files;
        // Kept, the files would fill the disk within the run.
        fs::remove(outcome.file, error);
        // The error_code overload does not throw, so a failed removal is ignored.
        fs::remove(tarn::digestPathOf(outcome.file), error);
    }
}

}  // namespace playbackbench
