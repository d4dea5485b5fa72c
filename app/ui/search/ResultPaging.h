// The paging rules both result tables share: how many records a page holds, which page holds a record,
// and what the page box accepts while typing and on Enter.
#pragma once

#include <QString>
#include <optional>

class ResultPaging {
public:
    enum class Step { First, Previous, Next, Last };

    ResultPaging(int pageSize, int largePageSize);

    // New records: page 1 is shown.
    void reset(int recordCount);
    // Switching keeps the page that holds the first shown record.
    void setLarge(bool large);
    bool isLarge() const { return large_; }

    int pageSize() const { return large_ ? largePageSize_ : pageSize_; }
    int recordCount() const { return recordCount_; }
    // At least 1, so that an empty list still reads as one (empty) page.
    int pageCount() const;
    int currentPage() const { return currentPage_; }
    // The 1-based page of the 0-based record.
    int pageOf(int record) const;
    // The 0-based record at the top of the current page, and how many the page shows.
    int firstShown() const { return (currentPage_ - 1) * pageSize(); }
    int shownCount() const;

    // Pages outside 1..pageCount() are refused.
    bool showPage(int page);
    // The page a page button leads to; the current page where it cannot move.
    int pageAfter(Step step) const;

    // The page box while typing: a number above the page count becomes the page count, a negative number
    // "1"; anything else stands.
    QString correctedTyping(const QString& text) const;
    // The page box on Enter: the page to show, or nothing when the text is no page of the list.
    std::optional<int> enteredPage(const QString& text) const;

private:
    int pageSize_;
    int largePageSize_;
    bool large_ = false;
    int recordCount_ = 0;
    int currentPage_ = 1;
};
