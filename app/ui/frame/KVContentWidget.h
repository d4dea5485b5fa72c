// The main view of the program. It owns the player libraries' lifetime (initialised when the view is
// built, released when it goes) and the store the user opened: the store row of the search panel, the
// period edit with its calendar, the search controller and the watch that notices a pulled disk.
#pragma once

#include <QFrame>
#include <QTimer>
#include <optional>

#include "DiskInfo.h"
#include "DiskScanner.h"
#include "StoreLocation.h"

class KVComboBox;
class QLabel;
class QPushButton;
class periodDateTimeEdit;
class search;

class KVContentWidget : public QFrame {
    Q_OBJECT

public:
    static constexpr int kDiskCheckMs = 5000;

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
};
