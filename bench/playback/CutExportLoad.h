// Cut exports as load beside playback: one thread per channel exports that channel's records, clipped
// to a span, through the program's export routine into a temporary folder, again and again until told
// to stop, each file and its digest removed once written. Each thread may lower its own scheduling
// priority first, to see whether the players keep their pace when the exports yield to them.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ExportPieces.h"
#include "StoreReader.h"

namespace playbackbench {

enum class ExportPriority {
    Normal,  // as the program's export worker runs today
    Nice,    // nice 10 for the thread
    Batch,   // SCHED_BATCH: no wakeup preemption of the players, same weight
    Idle,    // SCHED_IDLE: only what the players leave
};

// "normal", "nice", "batch", "idle"; nothing for other names.
std::optional<ExportPriority> priorityNamed(const std::string& name);
const char* priorityText(ExportPriority priority);

class CutExportLoad {
public:
    struct Figures {
        int files = 0;                  // exports completed
        double megabytes = 0;           // their MP4 files
        double seconds = 0;             // the time those exports took, summed over the threads
        double megabytesPerSecond = 0;  // summed over the threads: each one's bytes over its own time
        std::string failure;            // the first export that did not complete, in one sentence
    };

    // Searches the attached store for the records of channels 0..count-1 over the grid's recording, each
    // channel's list clipped to it as the cut dialog hands it to the export. The search stays open while
    // the exports run: the reader reads only records that a search still lists.
    CutExportLoad(const QString& store, int count, ExportPriority priority);
    // Stops and joins the threads, then ends the search.
    ~CutExportLoad();
    CutExportLoad(const CutExportLoad&) = delete;
    CutExportLoad& operator=(const CutExportLoad&) = delete;

    // Empty when ready to start; else what is missing.
    std::string unready() const;
    // One thread per channel.
    void start();
    // Asks the exports in progress to stop, waits for them and sums up.
    Figures stop();

private:
    struct ThreadFigures {
        int files = 0;
        uint64_t bytes = 0;
        double seconds = 0;
        std::string failure;
    };

    void exportLoop(size_t index);

    const tarn::StoreReader* reader_ = nullptr;
    int search_ = -1;
    std::vector<tarn::PieceExport> cuts_;
    int wanted_;
    ExportPriority priority_;
    QTemporaryDir folder_;
    std::atomic<bool> stop_{false};
    std::vector<ThreadFigures> figures_;
    std::vector<std::thread> threads_;
};

}  // namespace playbackbench
