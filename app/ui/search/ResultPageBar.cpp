/*
 * Builds the paging strip around a ResultPaging that it reads but never changes. Step buttons and
 * Enter in the page box work out a target page through the paging, and emit pageRequested only
 * when it differs from the current page. The box and count change only when refresh is called
 * after the paging moves. While typing, text is clamped by correctedTyping. On Enter it is checked
 * by enteredPage, and a refused page shows a message and puts the current page back.
 */
#include "ResultPageBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "LanguageTable.h"
#include "Model_MsgHelper.h"
#include "SSToolButton.h"
#include "Skin.h"

namespace {

constexpr int kStepButtonSize = 16;
constexpr int kPageBoxWidth = 40;

constexpr int kTextFirstPage = 206;
constexpr int kTextPreviousPage = 207;
constexpr int kTextNextPage = 208;
constexpr int kTextLastPage = 209;
constexpr int kTextPageNumber = 210;

}  // namespace

// pageBox_ and the step buttons must all exist before retranslate and refresh run at the end.
// stepButton fills stepButtons_, which retranslate walks.
ResultPageBar::ResultPageBar(const ResultPaging& paging, QWidget* parent) : QWidget(parent), paging_(paging) {
    pageBox_ = new QLineEdit(QStringLiteral("1"), this);
    pageBox_->setObjectName("pageBox");
    pageBox_->setFixedWidth(kPageBoxWidth);
    // textEdited fires only on user edits, not on setText, so the correction that onTyped writes
    // back does not call onTyped again.
    connect(pageBox_, &QLineEdit::textEdited, this, &ResultPageBar::onTyped);
    connect(pageBox_, &QLineEdit::returnPressed, this, &ResultPageBar::onEntered);

    pageCount_ = new QLabel(this);
    pageCount_->setObjectName("pageCount");

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stepButton("comm/first", kTextFirstPage, ResultPaging::Step::First));
    layout->addWidget(stepButton("comm/prev", kTextPreviousPage, ResultPaging::Step::Previous));
    layout->addWidget(pageBox_);
    layout->addWidget(pageCount_);
    layout->addWidget(stepButton("comm/next", kTextNextPage, ResultPaging::Step::Next));
    layout->addWidget(stepButton("comm/last", kTextLastPage, ResultPaging::Step::Last));
    retranslate();
    refresh();
}

void ResultPageBar::retranslate() {
    // Each accessible name is copied from the new tooltip, so the two stay equal after a language
    // change.
    for (const auto& [button, nameText] : stepButtons_) {
        button->setToolTip(LanguageTable::text(nameText));
        button->setAccessibleName(button->toolTip());
    }
    pageBox_->setToolTip(LanguageTable::text(kTextPageNumber));
    pageBox_->setAccessibleName(pageBox_->toolTip());
}

// The lambda captures `step` by value. pageAfter returns the current page when the paging cannot
// move, so with page 3 of 3, Next gives min(3, 4) = 3 and nothing is emitted.
SSToolButton* ResultPageBar::stepButton(const char* sprite, int nameText, ResultPaging::Step step) {
    auto* button = new SSToolButton(this);
    // The step pictures are single 16-pixel pictures, not state sprites.
    button->setupSprite(Skin::path(sprite, SkinKind::Svg), 0, kStepButtonSize, 0);
    button->setFixedSize(kStepButtonSize, kStepButtonSize);
    stepButtons_.append({button, nameText});
    connect(button, &SSToolButton::clicked, this, [this, step] {
        const int page = paging_.pageAfter(step);
        if (page != paging_.currentPage())
            emit pageRequested(page);
    });
    return button;
}

void ResultPageBar::refresh() {
    // setText does not fire textEdited, so the shown page is not corrected here. With five pages
    // the label reads "/5".
    pageBox_->setText(QString::number(paging_.currentPage()));
    pageCount_->setText(QStringLiteral("/%1").arg(paging_.pageCount()));
}

// With a page count of 5, typing "12" becomes "5" and "-3" becomes "1". Text such as "0" or "" is
// not a number above the count or below zero, so it stands until Enter.
void ResultPageBar::onTyped(const QString& text) {
    const QString corrected = paging_.correctedTyping(text);
    if (corrected != text)
        pageBox_->setText(corrected);
}

// For example, "0" is below 1 and is refused, so the box falls back to the current page. A valid
// page equal to the current one emits nothing.
void ResultPageBar::onEntered() {
    const std::optional<int> page = paging_.enteredPage(pageBox_->text());
    if (!page) {
        Model_MsgHelper::instance().showMessage(QString::fromLatin1(kWrongPageMessage));
        pageBox_->setText(QString::number(paging_.currentPage()));
        return;
    }
    if (*page != paging_.currentPage())
        emit pageRequested(*page);
}
