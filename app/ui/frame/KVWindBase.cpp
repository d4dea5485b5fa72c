/*
 * Builds the frameless top-level window from the title bar stacked above the content view, wires
 * the title bar's requests to minimize, close, maximize, restore and move it, and starts
 * maximized. Closing goes through one confirmation question; on yes, playback stops, the window
 * hides, and a one-second timer polls until the content reports all work ended, then closes for
 * real. Until then closeEvent refuses each close and turns it into the question.
 */
#include "KVWindBase.h"

#include <QCloseEvent>
#include <QIcon>
#include <QScopedValueRollback>
#include <QScreen>
#include <QVBoxLayout>

#include "Dialog_Base.h"
#include "KVContentWidget.h"
#include "LanguageTable.h"
#include "Skin.h"
#include "TitleBar.h"
#include "kvMessagebox.h"

namespace {

const char* const kTitle = "TARN-VIDEO PLAYER";
constexpr int kExitQuestion = 146;
constexpr int kExitTitle = 147;

}  // namespace

KVWindBase::KVWindBase(QWidget* parent)
    : QFrame(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint),
      titleBar_(new TitleBar(this)),
      content_(new KVContentWidget(this)) {
    setObjectName("BaseWindow");
    setWindowTitle(kTitle);
    setWindowIcon(QIcon(Skin::iconFile("app.png")));
    content_->setObjectName("Contents");
    content_->setStyleSheet(".KVContentWidget{background: #FFFFFF;}");

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(titleBar_);
    layout->addWidget(content_);

    connect(titleBar_, &TitleBar::minRequest, this, &KVWindBase::minWindBase);
    connect(titleBar_, &TitleBar::closeRequest, this, &KVWindBase::closeWindBase);
    connect(titleBar_, &TitleBar::showMinRequest, this, &KVWindBase::showMinResponse);
    connect(titleBar_, &TitleBar::showMaxRequest, this, &KVWindBase::showMaxResponse);
    connect(titleBar_, &TitleBar::moveWindowRequest, this, &KVWindBase::MoveWindow);
    connect(titleBar_, &TitleBar::languageChangedTitle, this, &KVWindBase::languageChangedBaseResp);

    closeTimer_.setInterval(1000);
    connect(&closeTimer_, &QTimer::timeout, this, &KVWindBase::closeWhenWorkEnded);

    // The normal rectangle is set and made the minimum size before maximizing, so the rectangle
    // that restoring returns to is this centred one.
    const QRect normal = initialGeometry(screen()->availableGeometry());
    setGeometry(normal);
    setMinimumSize(normal.size());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    showMaxResponse();
    titleBar_->setMaximized(true);
}

// The desktop area picks the size: below 745473 it is 924x728, below 1152001 it is 1024x728,
// otherwise 1280x900. For example, 1366x768 has an area of 1049088, which gives 1024x728 at an
// offset of (171, 20).
QRect KVWindBase::initialGeometry(const QRect& available) {
    const qint64 area = qint64(available.width()) * available.height();
    QSize size(1280, 900);
    if (area < 1152001)
        size = area < 745473 ? QSize(924, 728) : QSize(1024, 728);
    // The halves are taken of the distance, so a window larger than the desktop is shifted, not centred.
    const int x = available.x() + qAbs(available.width() - size.width()) / 2;
    const int y = available.y() + qAbs(available.height() - size.height()) / 2;
    return {QPoint(x, y), size};
}

// Drags are ignored while maximized, so the geometry saved for restoring stays where the user left
// it.
void KVWindBase::MoveWindow(QPoint offset) {
    if (!maximizeState_.isMaximized())
        move(pos() + offset);
}

void KVWindBase::minWindBase() {
    showMinimized();
}

void KVWindBase::closeWindBase() {
    // One question at a time: the window system may ask to close while it is on screen.
    if (asking_)
        return;
    // The rollback clears asking_ on every return, including a refused question.
    const QScopedValueRollback<bool> asking(asking_, true);
    auto* question = new kvMessagebox;
    question->setText(LanguageTable::text(kExitQuestion));
    Dialog_Base confirmation(question, LanguageTable::text(kExitTitle), this, true, 0);
    if (confirmation.exec() != Widget_DialogBase::Confirmed)
        return;
    // Stopping playback first starts the work ending that closeWhenWorkEnded then polls for each
    // second.
    content_->stopAll();
    closeTimer_.start();
    hide();
}

void KVWindBase::closeWhenWorkEnded() {
    if (!content_->allWorkEnded())
        return;
    closeTimer_.stop();
    closeConfirmed_ = true;
    close();
}

void KVWindBase::closeEvent(QCloseEvent* event) {
    if (closeConfirmed_) {
        QFrame::closeEvent(event);
        return;
    }
    event->ignore();
    // Once confirmed, the window closes by itself when the work has ended.
    if (!closeTimer_.isActive()) {
        // Deferred, so the question is not opened from inside the close event. While the timer
        // runs, a confirmed close is already pending and further closes are dropped silently.
        QTimer::singleShot(0, this, &KVWindBase::closeWindBase);
    }
}

void KVWindBase::showMinResponse() {
    // Restores the geometry saved at maximizing; does nothing when the window is not maximized.
    if (const std::optional<QRect> normal = maximizeState_.restore())
        setGeometry(*normal);
}

void KVWindBase::showMaxResponse() {
    if (const std::optional<QRect> available = maximizeState_.maximize(*this))
        setGeometry(*available);
}

void KVWindBase::languageChangedBaseResp() {
    titleBar_->setTitleText(kTitle);
    content_->languageChangedResp();
}
