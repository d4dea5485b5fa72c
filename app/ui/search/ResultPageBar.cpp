#include "ResultPageBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "Model_MsgHelper.h"
#include "SSToolButton.h"
#include "Skin.h"

namespace {

constexpr int kStepButtonSize = 16;
constexpr int kPageBoxWidth = 40;

}  // namespace

ResultPageBar::ResultPageBar(const ResultPaging& paging, QWidget* parent) : QWidget(parent), paging_(paging) {
    pageBox_ = new QLineEdit(QStringLiteral("1"), this);
    pageBox_->setObjectName("pageBox");
    pageBox_->setFixedWidth(kPageBoxWidth);
    pageBox_->setToolTip(QStringLiteral("Page number"));
    pageBox_->setAccessibleName(pageBox_->toolTip());
    connect(pageBox_, &QLineEdit::textEdited, this, &ResultPageBar::onTyped);
    connect(pageBox_, &QLineEdit::returnPressed, this, &ResultPageBar::onEntered);

    pageCount_ = new QLabel(this);
    pageCount_->setObjectName("pageCount");

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stepButton("comm/first", QStringLiteral("First page"), ResultPaging::Step::First));
    layout->addWidget(stepButton("comm/prev", QStringLiteral("Previous page"), ResultPaging::Step::Previous));
    layout->addWidget(pageBox_);
    layout->addWidget(pageCount_);
    layout->addWidget(stepButton("comm/next", QStringLiteral("Next page"), ResultPaging::Step::Next));
    layout->addWidget(stepButton("comm/last", QStringLiteral("Last page"), ResultPaging::Step::Last));
    refresh();
}

SSToolButton* ResultPageBar::stepButton(const char* sprite, const QString& role, ResultPaging::Step step) {
    auto* button = new SSToolButton(this);
    // The step pictures are single 16-pixel pictures, not state sprites.
    button->setupSprite(Skin::path(sprite, SkinKind::Svg), 0, kStepButtonSize, 0);
    button->setFixedSize(kStepButtonSize, kStepButtonSize);
    button->setToolTip(role);
    button->setAccessibleName(role);
    connect(button, &SSToolButton::clicked, this, [this, step] {
        const int page = paging_.pageAfter(step);
        if (page != paging_.currentPage())
            emit pageRequested(page);
    });
    return button;
}

void ResultPageBar::refresh() {
    pageBox_->setText(QString::number(paging_.currentPage()));
    pageCount_->setText(QStringLiteral("/%1").arg(paging_.pageCount()));
}

void ResultPageBar::onTyped(const QString& text) {
    const QString corrected = paging_.correctedTyping(text);
    if (corrected != text)
        pageBox_->setText(corrected);
}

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
