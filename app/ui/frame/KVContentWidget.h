// The main view of the program. It owns the player libraries' lifetime (initialised when the view is
// built, released when it goes) and the store the user opened: the store row of the search panel, the
// period edit with its calendar, the search controller and the watch that notices a pulled disk. It
// spreads a day's recordings over the grid of playback windows, with the timeline below the grid.
#pragma once

#include <QDateTime>
#include <QFrame>
#include <QTimer>
#include <optional>
#include <vector>

#include "DiskInfo.h"
#include "DiskScanner.h"
#include "StoreLocation.h"
#include "rfs/rfs_types.h"

class KVComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class Widget_LocalPlayback_TimeCtrl;
class Widget_LocalPlayback_Video;
class Widget_LocalPlayback_Videos;
class periodDateTimeEdit;
class search;

class KVContentWidget : public QFrame {
    Q_OBJECT

public:
    static constexpr int kDiskCheckMs = 5000;
    static constexpr int kWindowCount = 4;
    static constexpr int kLayoutDelayMs = 100;

    explicit KVContentWidget(QWidget* parent = nullptr);
    ~KVContentWidget() override;

    // Stops every playback and export; what it started ends on its own worker threads.
    void stopAll();
    // Whether everything stopAll() ended has finished, so that the program may close.
    bool allWorkEnded() const;

    // Finds the store at the path (a folder, an image, a disk or a card's disk) and attaches it, or
    // says why it cannot; what was open stays open then.
    void openStore(const QString& path);

    // Where discovery, the disk watch and the command line look; tests give a tree of their own.
    void setSystem(const tarn::SystemPaths& paths, const tarn::DiskScanner& scanner);
    search* searchController() const { return search_; }
    bool storeIsHdd() const { return isHdd_; }
    std::optional<tarn::DiskInfo> watchedDisk() const { return watchedDisk_; }
    bool diskCheckRunning() const { return diskCheck_.isActive(); }
    periodDateTimeEdit* periodEdit() const { return periodLineEdit; }

    // Searches the day of the time on the channels (numbers from 0) and plays every window that has
    // recordings at or after it from there.
    void playFrom(const QDateTime& time, const QList<int>& channels);
    // Says that the playback options of the command line could not be read.
    void refuseStartArguments();
    // Lays the grid out in an arrangement (see Widget_LocalPlayback_Videos) and the timeline to match.
    void applyLayout(int index, bool keepCurrent);
    const std::vector<Widget_LocalPlayback_Video*>& windows() const { return windows_; }
    Widget_LocalPlayback_Video* currentWindow() const { return current_; }
    Widget_LocalPlayback_Videos* grid() const { return grid_; }
    Widget_LocalPlayback_TimeCtrl* timeline() const { return timeline_; }
    // The day results as the windows got them: outside the search span dropped, the rest clipped to it.
    const std::vector<rfs_event_t>& dayResults() const { return dayResults_; }

signals:
    // After every attach; true when the hard-disk reader reads the store.
    void setplayTypeSig(bool isHdd);
    // Before the store is detached: whatever holds its reader handles lets go of them now.
    void storeDetaching();

public slots:
    // Sets every text of the view again from the language table.
    void languageChangedResp();
    void on_m_pBtnSelect_clicked();
    void on_m_pBtnSelectfilepath_clicked();
    void onComSelectPath(int index);
    void removeItemRsp(qint64 key);
    // Names the first remembered card folder that is gone.
    void scanPathIsExist();
    void checkDisk();
    // Marks the days of the shown month that hold recordings.
    void monSearchSD();
    void reciveSearchResult(int kind, int result);
    void IncompleteDocumentSlot(const QString& text);
    // Plays every window whose records belong to its channel; the first that plays becomes current.
    void AllplayVideo();
    void FullScreen();
    void curIndexChangedRes(int window);
    void changePlayPos(QTime time, int window);
    // A double click shows that window alone, the next one the arrangement before.
    void mouseDoubleRes();

private:
    void buildStoreRow();
    // Asks before an attach would write to a disk; images and folders are never asked about.
    bool repairConfirmed(const tarn::StoreLocation& location);
    bool attachStore(const tarn::StoreLocation& location);
    void detachStore();
    void createSearch(bool card);
    void resetSearchState();
    void showAttachFailure(const QString& reason);
    void showNewestDay(const tarn::StoreProbe& probe);
    // The folder the user picks, when it holds a store's "index0"; empty otherwise.
    QString askForStoreFolder();
    void rememberCardFolder(const QString& folder);
    void buildPlaybackArea(QWidget* area);
    void spreadDayResults(int result);
    void stopWindows();
    void clearWindows();
    void startPendingPlayback();

    QPushButton* m_pBtnSelect;
    QPushButton* m_pBtnSelectfilepath;
    KVComboBox* m_pComSelectPath;
    QLabel* label_4;
    periodDateTimeEdit* periodLineEdit;

    search* search_ = nullptr;
    bool isHdd_ = false;
    std::optional<tarn::DiskInfo> watchedDisk_;
    tarn::SystemPaths systemPaths_;
    tarn::DiskScanner scanner_;
    QTimer diskCheck_;
    bool monthSearchRunning_ = false;
    bool monthSearchAgain_ = false;
    qint64 nextFolderKey_ = 1;

    Widget_LocalPlayback_Video* current_ = nullptr;
    std::vector<Widget_LocalPlayback_Video*> windows_;
    QStackedWidget* m_pVideosStackedWidget = nullptr;
    Widget_LocalPlayback_Videos* grid_ = nullptr;
    Widget_LocalPlayback_TimeCtrl* timeline_ = nullptr;
    int previousLayout_ = 0;
    QTimer layoutTimer_;
    QDateTime searchStart_;
    QDateTime searchEnd_;
    int recordTypeMask_ = -1;
    std::vector<rfs_event_t> dayResults_;
    // The time the command line asked to play from, until the day search of it has reported.
    std::optional<QDateTime> pendingPlay_;
};
