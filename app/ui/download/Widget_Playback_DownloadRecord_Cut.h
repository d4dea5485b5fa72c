// The cut dialog: exports, for each playback window, the part of its recordings inside the span marked on
// the timeline into one MP4 file per window, with its SHA-256 beside it. Each window has its own worker, so
// windows are exported in parallel; each shows its progress and opens its folder once its file is in place.
#pragma once

#include <QMap>
#include <QString>
#include <array>

#include "CutPiece.h"
#include "Widget_DialogBase.h"

class ExportWorker;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class Widget_Playback_DownloadRecord_Cut : public Widget_DialogBase {
    Q_OBJECT

public:
    static constexpr int kWindows = 4;

    explicit Widget_Playback_DownloadRecord_Cut(QWidget* parent = nullptr);
    ~Widget_Playback_DownloadRecord_Cut() override;

    // Keys are "CH%1" with the channel number from 1.
    void setCutPieces(const QMap<QString, CutPiece>& pieces);
    void setTargetFolder(const QString& folder);
    bool running() const { return running_; }
    // The file a window has placed, empty until then.
    QString fileOfWindow(int window) const;
    double selectedSizeMiB() const { return selectedMiB_; }

    // "%0.2fG" above 1000 MiB, else "%0.2fM".
    static QString selectedSizeText(double mebibytes);
    // "%0.2fG" above 1000 MiB, else whole mebibytes, at least two digits, and "M".
    static QString freeSpaceText(qint64 mebibytes);
    // The MiB of the records that fall inside [start, end], each record scaled by its share inside.
    static double selectedMiB(const std::vector<rfs_event_t>& records, const QDateTime& start, const QDateTime& end);

signals:
    void fileStatusSig(int percent, int window);
    void sendStopdowning();
    // A window's records gave no frame.
    void NoRecordFile(int window);

public slots:
    void InitDownloadWnd();
    void stopDownload();
    void fileStatusSlot(int percent, int window);
    void selectCustomDirectory();
    void openDownloadFilePath();
    void on_m_pBtnDownload_clicked();

private:
    struct WindowState {
        QGroupBox* group = nullptr;
        QProgressBar* bar = nullptr;
        QPushButton* openFolder = nullptr;
        ExportWorker* worker = nullptr;
        const CutPiece* piece = nullptr;
        QString key;
        QString file;       // placed
        bool exporting = false;
    };

    void buildForm();
    void showFreeSpace();
    void windowFinished(int window, int status, const QString& file, const QString& error);
    void failed(const QString& detail);
    void setIdleControls(bool idle);
    bool groupInUse(const WindowState& state) const;

    QLabel* m_pLabStartTime;
    QLabel* m_pLabEndTime;
    QLabel* m_pLabSelectSize;
    QLabel* m_pLabFree;
    QLabel* m_pLabFreeSize;
    QLineEdit* m_pLineEditDownload;
    QPushButton* m_pBtnDownloadDir;
    QPushButton* m_pBtnDownload;
    QPushButton* m_pBtnStop;

    std::array<WindowState, kWindows> windows_;
    QMap<QString, CutPiece> pieces_;
    QDateTime spanStart_;
    QDateTime spanEnd_;
    QString targetFolder_;
    double selectedMiB_ = 0;
    bool running_ = false;
};
