/*
 * Keeps the page state of a record list as a record count, a current page and a choice between two
 * page sizes. Page count, first shown record, shown count and step targets are all computed from
 * these on each call. Pages are 1-based and records 0-based.
 */
#include "ResultPaging.h"

#include <algorithm>

ResultPaging::ResultPaging(int pageSize, int largePageSize) : pageSize_(pageSize), largePageSize_(largePageSize) {}

void ResultPaging::reset(int recordCount) {
    // A negative count is stored as 0.
    recordCount_ = std::max(recordCount, 0);
    currentPage_ = 1;
}

// firstShown must be read before large_ changes, because it depends on pageSize. For example,
// moving from size 20 to 100 on page 3 keeps record 40, which is on page 1.
void ResultPaging::setLarge(bool large) {
    const int firstRecord = firstShown();
    large_ = large;
    currentPage_ = pageOf(firstRecord);
}

int ResultPaging::pageCount() const {
    // Ceiling division: 45 records at 20 a page give (45 + 19) / 20 = 3.
    return std::max(1, (recordCount_ + pageSize() - 1) / pageSize());
}

int ResultPaging::pageOf(int record) const {
    return record / pageSize() + 1;
}

int ResultPaging::shownCount() const {
    // On page 3 of 45 records at 20 a page, this shows 45 - 40 = 5. The clamp keeps an empty list
    // at 0.
    return std::clamp(recordCount_ - firstShown(), 0, pageSize());
}

bool ResultPaging::showPage(int page) {
    if (page < 1 || page > pageCount())
        return false;
    currentPage_ = page;
    return true;
}

int ResultPaging::pageAfter(Step step) const {
    switch (step) {
        case Step::First:
            return 1;
        case Step::Previous:
            return std::max(1, currentPage_ - 1);
        case Step::Next:
            return std::min(pageCount(), currentPage_ + 1);
        case Step::Last:
            return pageCount();
    }
    return currentPage_;
}

QString ResultPaging::correctedTyping(const QString& text) const {
    bool isNumber = false;
    // toInt fails on empty or non-numeric text, and such text is returned unchanged.
    const int number = text.toInt(&isNumber);
    if (!isNumber)
        return text;
    if (number > pageCount())
        return QString::number(pageCount());
    if (number < 0)
        return QStringLiteral("1");
    return text;
}

std::optional<int> ResultPaging::enteredPage(const QString& text) const {
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    if (!isNumber || number < 1 || number > pageCount())
        return std::nullopt;
    return number;
}
