// The recordings a search found, listed by start time a page at a time. Each record carries a tick that
// stays with it across pages; the header box ticks or clears every record.
#pragma once

#include <QList>
#include <QWidget>
#include <vector>

#include "ResultPaging.h"
#include "rfs/rfs_types.h"

class QCheckBox;
class QTableWidget;
class ResultPageBar;
class SSToolButton;

// A ticked record as a download takes it: its place in the list and the texts its row shows.
struct CheckedRecord {
    int index;  // the running number - 1
    quint32 sizeBytes;
    QString numberText;
    QString startText;
    rfs_event_t record;
};

class FileTableByTime : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSizeRole = 357;  // the raw size in bytes, on the size cell

    explicit FileTableByTime(QWidget* parent = nullptr);

    // Replaces all records, clears all ticks and shows page 1.
    void setRecords(const std::vector<rfs_event_t>& records);
    void clear();
    // 20 rows a page instead of 6.
    void setLargePages(bool large);
    // The download button under the table.
    void setDownloadEnabled(bool enabled);
    // The ticked records, in record order.
    QList<CheckedRecord> collectCheckedRows() const;
    // Sets the header texts and tooltips again from the language table.
    void retranslate();

    // "1K"-style size of a record: kilobytes while under a megabyte, else megabytes; nothing is "0M".
    static QString sizeText(quint32 bytes);
    static QString startText(const rfs_time_t& start);

signals:
    void downloadSig();

public slots:
    // The header box was clicked: ticks every record unless all are ticked, then clears them all.
    void OnCheckAll();
    // A cell changed; a change of a tick cell is written to its record.
    void OnItemCheckeChanged(int row, int column);
    void OnPageBtnClick(int page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPage(int page);
    void refreshHeaderBox();

    QTableWidget* table_;
    QCheckBox* headerBox_;
    SSToolButton* download_;
    ResultPaging paging_;
    ResultPageBar* pageBar_;
    std::vector<rfs_event_t> records_;
    std::vector<bool> ticked_;
};
