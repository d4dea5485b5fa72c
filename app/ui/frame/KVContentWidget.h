// The main view of the program. It owns the player libraries' lifetime (initialised when the view is
// built, released when it goes) and the store the user opened: the search panel with its two pages
// (recordings by time, tags), the search controller and the watch that notices a pulled disk. It
// spreads a day's recordings over the grid of playback windows, with the timeline and the control bar
// below the grid, and turns every command of the panel and the bar into calls on the windows.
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

class CHCheckWidget;
class CheckComboBox;
class FileTableByTag;
class FileTableByTime;
class FilelistByEvent;
class KVChannelChoose;
class KVComboBox;
class KVFaceDevBtn;
class KvCalendar;
class PlaybackControlBar;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShortcut;
class QStackedWidget;
class QTabWidget;
class QToolButton;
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
    static constexpr int kTagPlaySeconds = 300;
    enum PlayState { Stopped = 0, PausedOrChanged = 1, Playing = 2 };
    static constexpr auto kSearchBusyText = "The current search is not complete!";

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
    periodDateTimeEdit* tagPeriodEdit() const { return periodLineEditTag; }
    PlaybackControlBar* controlBar() const { return controlBar_; }
    FileTableByTime* timeTable() const { return m_pTabByTime; }
    FileTableByTag* tagTable() const { return m_pTabByTag; }
    bool searchIdle() const { return searchIdle_; }
    int playState() const { return playState_; }
    bool soundOn() const { return soundOn_; }
    int volume() const { return volume_; }
    bool labelPage() const { return labelPage_; }
    // The record types the next search asks for.
    quint32 recordTypeMask() const { return recordTypeMask_; }
    const std::vector<rfs_label_t>& labelResults() const { return labelResults_; }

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
    void onBtnRecordTypeClick();
    void onBtnSearchClicked();
    // Exports the ticked rows of the result table, each into a file of its own.
    void onDownLoadBtnClicked();
    // Clip mode on; in clip mode, exports the marked span of the chosen windows.
    void onBtnClipVideoClicked();
    // The day or tag search over the period of the page shown.
    void daySearchSD();
    void reciveTagSearchResult(int kind, int result);
    void onPlayBtn();
    void onPauseBtn();
    void onAllStopBtn();
    void normalPlayVideo();
    void fasterVideo();
    void slowerVideo();
    void singleFrame();
    void onBtnZoom();
    void onCaptureBtn();
    void onSoundBtn();
    void valueChangedResp(int value);
    void setVolumeResp(int value);
    void setSoundResp(bool on);
    void setPlayOrPauseState(bool playing, int state);
    void updateSpeed(quint8 speed);
    void onComSelectStreamType(int index);
    void OnTagWidgetClick();
    void OnReplayWidgetClick();
    void ChkStateChangeSlot(const QStringList& names);
    void getSelectChsSlot(int count);
    // Plays the recordings around the tag chosen in the tag table, in window 0.
    void onSearchTagVideo();
    void searchTagPlays();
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
    static void notice(const QString& text);
    void buildForm();
    QWidget* buildReplayPage();
    QWidget* buildTagPage();
    void connectPanel();
    void connectControlBar();
    void connectWindow(Widget_LocalPlayback_Video* window);
    void setUpKeys();
    void retranslatePanel();
    void setPanelShown(bool shown);
    void showPage(bool labels);
    // The calendar of the page shown.
    KvCalendar* pageCalendar() const;
    periodDateTimeEdit* pagePeriod() const;
    bool secondStream() const;
    // The store's channel count as the searches take it: doubled on the second stream, whose channels
    // are numbered after the main ones.
    int searchedChannelCount() const;
    // Sets the names the searches take and, with any chosen, marks their days in the calendar.
    void chooseChannels(const QStringList& names);
    // Ends a search: the search buttons work again.
    void endSearch();
    void setResultCommandsEnabled(bool enabled);
    void setControlButtonsEnabled(bool enabled);
    void pauseWindows();
    void resumeWindows();
    // The current window's command, after which the play button offers Play again.
    void stepCurrent(int (Widget_LocalPlayback_Video::*command)());
    void onWindowStopped();
    void playTagRecords();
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

    QFrame* m_pLeftFrame;
    KVFaceDevBtn* m_pBtnReplay;
    KVFaceDevBtn* m_pBtnTag;
    QStackedWidget* stackedWidget;
    QPushButton* m_pBtnSelect;
    QPushButton* m_pBtnSelectfilepath;
    KVChannelChoose* m_pSelectWidget;
    KVComboBox* m_pComSelectPath;
    CHCheckWidget* m_pChannelWidget;
    QLabel* label_4;
    periodDateTimeEdit* periodLineEdit;
    QLabel* label_5;
    QComboBox* m_pCombStreamType;
    QLabel* label;
    CheckComboBox* m_pCheckRecordWidget;
    QPushButton* m_pBtnRecordType;
    QPushButton* m_pBtnSearch;
    QPushButton* m_pBtnHide;
    QTabWidget* tabWidget;
    FileTableByTime* m_pTabByTime;
    FilelistByEvent* m_pTabByEvent;
    QPushButton* m_pBtnDownload;
    QPushButton* m_pBtnSelectTag;
    KVChannelChoose* m_pSelectWidgetTag;
    CHCheckWidget* m_pChannelWidgetTag;
    QLabel* label_6;
    periodDateTimeEdit* periodLineEditTag;
    QLabel* label_2;
    QLineEdit* m_pLineKeyWord;
    QPushButton* m_pBtnSearchTag;
    QPushButton* m_pBtnHideTag;
    QTabWidget* tabWidget_2;
    FileTableByTag* m_pTabByTag;
    QToolButton* showPanel_;
    PlaybackControlBar* controlBar_ = nullptr;
    // The bar's keys for the grid while it fills the screen as a window of its own.
    QList<QShortcut*> fullScreenKeys_;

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
    quint32 recordTypeMask_ = 0xFFFFFFFF;
    std::vector<rfs_event_t> dayResults_;
    std::vector<rfs_label_t> labelResults_;
    QDateTime labelPlayStart_;
    QDateTime labelPlayEnd_;
    bool searchIdle_ = true;
    int playState_ = Stopped;
    bool soundOn_ = false;
    int volume_ = 25;
    bool labelPage_ = false;
    bool clipMode_ = false;
    int channelCount_ = 0;
    // The names the searches take, as chosen on the page shown.
    QStringList channelNames_;
    // The time the command line asked to play from, until the day search of it has reported.
    std::optional<QDateTime> pendingPlay_;
};
