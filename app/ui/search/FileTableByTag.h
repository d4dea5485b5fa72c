// The tags a search found, a page at a time; each row has a play button for its tag.
#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "ResultPaging.h"
#include "rfs/rfs_types.h"

class QTableWidget;
class ResultPageBar;

class FileTableByTag : public QWidget {
    Q_OBJECT

public:
    explicit FileTableByTag(QWidget* parent = nullptr);

    // Replaces all tags and shows page 1.
    void setRecords(const std::vector<rfs_label_t>& tags);
    void clear();
    // 25 rows a page instead of 7.
    void setLargePages(bool large);
    // The tag of the selected row, if a row is selected.
    std::optional<rfs_label_t> selectedTag() const;
    // Sets the play buttons' and the page bar's tooltips again from the language table.
    void retranslate();

    // The tag's name up to its terminating zero, which a full-length name may lack.
    static QString tagName(const rfs_label_t& tag);

signals:
    // A row's play button was pressed; its row is selected by then.
    void playSig();

public slots:
    void OnPageBtnClick(int page);

private:
    void showPage(int page);

    QTableWidget* table_;
    ResultPaging paging_;
    ResultPageBar* pageBar_;
    std::vector<rfs_label_t> tags_;
};
