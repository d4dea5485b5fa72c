/*
 * Runs the editor for one end of a cut span. The constructor parses the current ends, falling back
 * to the allowed range, and fills the time edit with the end being edited. confirm asks refusal
 * whether the typed time fits: a start must lie at or after earliest_ and before end_, and an end
 * must lie after start_ and at or before latest_. Only an accepted time ends the dialog, through
 * doneRequest with ConfirmedWithValue; ask wraps this in a modal Dialog_Base.
 */
#include "kvModifyDownloadTime.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "Dialog_Base.h"
#include "LanguageTable.h"
#include "Model_MsgHelper.h"
#include "TableButton.h"

namespace {

// Indices into LanguageTable for the editor's labels, refusal reasons and buttons.
constexpr int kTextStartTime = 129;
constexpr int kTextEndTime = 130;
constexpr int kTextStartOutOfRange = 131;
constexpr int kTextEndOutOfRange = 132;
constexpr int kTextEndNotAfterStart = 133;
constexpr int kTextCancel = 109;
constexpr int kTextOk = 145;

const char* const kTextFormat = "hh:mm:ss";

// Trims and parses "hh:mm:ss". Text that does not parse, including empty text, gives the fallback.
QTime readTime(const QString& text, const QTime& fallback) {
    const QTime time = QTime::fromString(text.trimmed(), kTextFormat);
    return time.isValid() ? time : fallback;
}

// Writes each field with two digits, so 8:05:03 shows as "08:05:03".
QString rangeEnd(const QTime& time) {
    return QString::asprintf("%02d:%02d:%02d", time.hour(), time.minute(), time.second());
}

}  // namespace

// An invalid earliest or latest opens the range to the whole day, 00:00:00 to 23:59:59.
kvModifyDownloadTime::kvModifyDownloadTime(const QString& startText, const QString& endText, const QTime& earliest,
                                           const QTime& latest, Edge edited, QWidget* parent)
    : Widget_DialogBase(parent),
      earliest_(earliest.isValid() ? earliest : QTime(0, 0, 0)),
      latest_(latest.isValid() ? latest : QTime(23, 59, 59)),
      edited_(edited) {
    setObjectName("kvModifyDownloadTime");
    resize(260, 130);
    start_ = readTime(startText, earliest_);
    end_ = readTime(endText, latest_);

    range_ = new QLabel(QString("%1 ~ %2").arg(rangeEnd(earliest_), rangeEnd(latest_)), this);
    range_->setObjectName("m_pLabRange");
    range_->setAlignment(Qt::AlignCenter);
    label_ = new QLabel(title(), this);
    label_->setObjectName("m_pLabTime");
    edit_ = new QTimeEdit(this);
    edit_->setObjectName("m_pTimeEdit");
    edit_->setDisplayFormat("H:mm:ss");
    // The whole day stays typeable: a time outside the range is refused with a reason, not clamped silently.
    edit_->setTime(edited_ == Edge::Start ? start_ : end_);
    edit_->setAccessibleName(label_->text());
    edit_->setAccessibleDescription(range_->text());
    label_->setBuddy(edit_);
    ok_ = tableButton(LanguageTable::text(kTextOk), this);
    cancel_ = tableButton(LanguageTable::text(kTextCancel), this);
    ok_->setAccessibleName(ok_->text());
    cancel_->setAccessibleName(cancel_->text());
    ok_->setDefault(true);

    auto* timeRow = new QHBoxLayout;
    timeRow->addStretch();
    timeRow->addWidget(label_);
    timeRow->addWidget(edit_);
    timeRow->addStretch();
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(ok_);
    buttonRow->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(range_);
    layout->addLayout(timeRow);
    layout->addStretch();
    layout->addLayout(buttonRow);

    connect(ok_, &QPushButton::clicked, this, &kvModifyDownloadTime::confirm);
    connect(cancel_, &QPushButton::clicked, this, [this] { emit doneRequest(Cancelled, nullptr); });
}

QTime kvModifyDownloadTime::time() const {
    return edit_->time();
}

QString kvModifyDownloadTime::title() const {
    return LanguageTable::text(edited_ == Edge::Start ? kTextStartTime : kTextEndTime);
}

// The other end is fixed, so each case needs only one comparison against it. For example, with
// end_ at 09:00:00, a start typed as 09:00:00 is refused as not before the end. For an end, the
// start check runs before the latest check.
std::optional<int> kvModifyDownloadTime::refusal(const QTime& time) const {
    if (edited_ == Edge::Start) {
        if (time < earliest_)
            return kTextStartOutOfRange;
        if (time >= end_)
            return kTextEndNotAfterStart;
        return std::nullopt;
    }
    if (time <= start_)
        return kTextEndNotAfterStart;
    if (time > latest_)
        return kTextEndOutOfRange;
    return std::nullopt;
}

void kvModifyDownloadTime::confirm() {
    if (const std::optional<int> reason = refusal(time())) {
        Model_MsgHelper::instance().showMessage(LanguageTable::text(*reason));
        edit_->setFocus();
        return;
    }
    emit doneRequest(ConfirmedWithValue, this);
}

// The editor has no parent here; the frame's layout makes it a child of the dialog. The time is
// read before the dialog on the stack is destroyed.
std::optional<QTime> kvModifyDownloadTime::ask(QWidget* parent, const QString& startText, const QString& endText,
                                               const QTime& earliest, const QTime& latest, Edge edited) {
    auto* editor = new kvModifyDownloadTime(startText, endText, earliest, latest, edited);
    Dialog_Base dialog(editor, editor->title(), parent);
    if (dialog.exec() != ConfirmedWithValue)
        return std::nullopt;
    return editor->time();
}
