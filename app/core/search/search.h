// The program's door to one attached store: attaches and detaches it, turns the user's choice into the
// reader's search records and runs the searches on its own worker thread. Results travel back to the
// GUI thread with the signal that reports them; monthResult(), dayResults() and tagResults() return
// that copy. Call everything from the GUI thread.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "SearchRequest.h"
#include "StoreReader.h"

class kvFileOpt;

class search : public QObject {
    Q_OBJECT

public:
    using MonthDays = std::array<uint32_t, 31>;

    enum ResultKind { MonthKind = 0, DayKind = 3 };

    // Detaches the store after the searches still waiting have run.
    ~search() override;

    // Attaches the store at path as disk 0; directoryMode names a folder store. writeProtected: nothing
    // is written to the medium, and what the attach repairs is repaired in memory only. False when the
    // reader refuses it; attachFailure() then says the reader's code.
    bool initDisk(const QString& path, bool directoryMode, bool writeProtected = false);
    // Lets every posted search finish, stops the open search and removes the store. True when the
    // store was removed, or none was attached.
    bool uninitDisk();

    // kind non-zero: days with labels instead of recordings.
    bool monthSearch(const QDateTime& start, const QDateTime& end, int recordTypes, int kind);
    // dataType non-zero: pictures instead of recordings.
    bool daySearch(const QDateTime& start, const QDateTime& end, int recordTypes, int dataType);
    // One list of all chosen channels, stopped at once.
    bool mergedDaySearch(const QDateTime& start, const QDateTime& end, int recordTypes, int dataType);
    // Labels whose names contain the keyword (empty: all).
    bool tagSearch(const QDateTime& start, const QDateTime& end, int recordTypes, const QByteArray& keyword);
    // The recordings of one channel, for playing a label.
    bool channelEventSearch(const QDateTime& start, const QDateTime& end, int recordTypes, int dataType,
                            int channel);

    const MonthDays& monthResult() const { return monthDays_; }
    const std::vector<rfs_event_t>& dayResults() const { return dayResults_; }
    const std::vector<rfs_label_t>& tagResults() const { return tagResults_; }

    // The store's channel count for the stream searched: N for the main stream, 2N for the second.
    void setChannelCount(int count) { channelCount_ = count; }
    int channelCount() const { return channelCount_; }
    // The channel numbers of the chosen names, ascending; all 256 while no name is chosen.
    QList<int> selectedChannels() const;
    void setChannelNames(const QStringList& names) { channelNames_ = names; }
    void clearChannels();

    QString storePath() const { return path_; }
    int attachFailure() const { return attachFailure_; }

signals:
    void searchResSig(int kind, int result);
    void TagsearchResSig(int kind, int result);
    void searchTagEventSig();
    // Chosen channel numbers (from 128 up) for which the readers keep no lists: left out of the search.
    void channelsOutOfReach(const QList<int>& channels);

protected:
    search(const tarn::StoreReader& reader, QObject* parent);

    const tarn::StoreReader& reader() const { return reader_; }
    // After a successful attach, on the GUI thread.
    virtual void attached(const QString& path, bool directoryMode);
    // A day search's results have arrived; the default reports them.
    virtual void reportDayResults(int handle);
    virtual bool keepsLabels() const = 0;

private:
    using Delivery = std::function<void()>;

    kvFileOpt& worker();
    // Runs on the worker thread; delivers on the GUI thread unless the store changed meanwhile.
    void deliver(Delivery delivery);
    // What the reader is asked for: data_type, search_type and record_type of its parameter record.
    struct SearchKind {
        uint8_t dataType;
        uint8_t searchType;
        int recordTypes;
    };
    // False, with nothing to post, without a store or with a span that ends before it starts.
    bool prepare(SearchRequest& request, const QList<int>& channels, const QDateTime& start, const QDateTime& end,
                 const SearchKind& kind);
    QList<int> searchableChannels();
    void stopOpenSearch();
    std::vector<rfs_event_t> eventsOf(int handle, const QList<int>& channels) const;
    void postEventSearch(SearchRequest request, bool channelEvents);

    const tarn::StoreReader& reader_;
    kvFileOpt* worker_ = nullptr;
    QString path_;
    int attachFailure_ = 0;
    // Counts attachments, so that results of a store that has gone are dropped.
    std::atomic<uint64_t> attachment_{0};
    int channelCount_ = 0;
    QStringList channelNames_;

    // Only the worker thread touches the open search handle.
    int handle_ = -1;

    MonthDays monthDays_{};
    std::vector<rfs_event_t> dayResults_;
    std::vector<rfs_label_t> tagResults_;
};
