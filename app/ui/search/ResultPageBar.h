// The page controls under a result table: first and previous page, the page box with the page count,
// next and last page. It asks for pages; the table that owns the paging shows them.
#pragma once

#include <QList>
#include <QPair>
#include <QWidget>

#include "ResultPaging.h"

class QLabel;
class QLineEdit;
class SSToolButton;

class ResultPageBar : public QWidget {
    Q_OBJECT

public:
    static constexpr auto kWrongPageMessage = "Please fill in the correct number of pages!";

    // The bar reads `paging`, which must outlive it.
    explicit ResultPageBar(const ResultPaging& paging, QWidget* parent = nullptr);

    // Writes the current page and the page count of the paging into the box and the label.
    void refresh();
    // Sets the tooltips and names of the buttons and the page box again from the language table.
    void retranslate();

signals:
    // A button or Enter in the page box chose a page other than the shown one.
    void pageRequested(int page);

private:
    SSToolButton* stepButton(const char* sprite, int nameText, ResultPaging::Step step);
    void onTyped(const QString& text);
    void onEntered();

    const ResultPaging& paging_;
    QLineEdit* pageBox_;
    QLabel* pageCount_;
    // Each step button with the language text that names it.
    QList<QPair<SSToolButton*, int>> stepButtons_;
};
