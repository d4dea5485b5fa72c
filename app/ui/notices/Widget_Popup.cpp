/*
 * Builds the frameless tool-tip window that shows one notice, in a fixed 220 by 165 size. It
 * stacks a coloured bar, an optional result icon, the wrapped message, an optional picture and an
 * optional path link. setContent fills each part and shows or hides it. showFor moves the window
 * to the bottom-right of the primary screen and starts a single-shot timer. closeResponse, reached
 * from the timer, the close button or a caller, hides the window and emits HideWidget. Clicking
 * the picture opens the file, and activating the link reveals the file in its folder.
 */
#include "Widget_Popup.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include "FileReveal.h"
#include "Picture_label.h"
#include "Skin.h"

namespace {

constexpr int kIconSize = 24;
constexpr int kPictureHeight = 72;
const char* const kFailureColour = "#E43333";
const char* const kBarColour = "background-color:rgb(15,76,178);";

// The href carries the full path, which linkActivated hands to openFolder, while the shown text
// may be elided. Both are HTML-escaped, so a path containing < or & stays plain text.
QString linkHtml(const QString& filePath, const QString& shownText) {
    return QStringLiteral("<a href=\"%1\" style=\"color:rgb(15,76,178);\">%2</a>")
        .arg(filePath.toHtmlEscaped(), shownText.toHtmlEscaped());
}

}  // namespace

Widget_Popup::Widget_Popup(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint),
      bar_(new QFrame(this)),
      icon_(new QLabel(this)),
      message_(new QLabel(this)),
      picture_(new Picture_label(this)),
      link_(new QLabel(this)) {
    setObjectName("tooltip");
    setAttribute(Qt::WA_StyledBackground);
    setFixedSize(kWidth, kHeight);

    bar_->setObjectName("bar");
    bar_->setFixedHeight(4);
    bar_->setStyleSheet(kBarColour);
    icon_->setObjectName("resultIcon");
    icon_->setFixedSize(kIconSize, kIconSize);
    icon_->hide();
    message_->setObjectName("message");
    message_->setWordWrap(true);
    picture_->setObjectName("picture");
    picture_->hide();
    link_->setObjectName("link");
    link_->setCursor(Qt::PointingHandCursor);
    link_->setTextFormat(Qt::RichText);
    link_->hide();

    auto* close = new QToolButton(this);
    close->setObjectName("close");
    close->setAutoRaise(true);
    close->setIcon(QIcon(Skin::path("comm/close", true, "svg")));
    close->setFixedSize(18, 18);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(8, 6, 4, 0);
    header->addWidget(icon_, 0, Qt::AlignTop);
    header->addWidget(message_, 1);
    header->addWidget(close, 0, Qt::AlignTop);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->setSpacing(4);
    layout->addWidget(bar_);
    layout->addLayout(header);
    layout->addWidget(picture_, 0, Qt::AlignHCenter);
    layout->addWidget(link_, 0, Qt::AlignHCenter);
    layout->addStretch();

    closeTimer_.setSingleShot(true);
    connect(&closeTimer_, &QTimer::timeout, this, &Widget_Popup::closeResponse);
    connect(close, &QToolButton::clicked, this, &Widget_Popup::closeResponse);
    connect(picture_, &Picture_label::openFileReq, this, &Widget_Popup::openFile);
    connect(link_, &QLabel::linkActivated, this, &Widget_Popup::openFolder);
}

void Widget_Popup::setContent(const QString& message, PopupStyle style, const QString& filePath) {
    filePath_ = filePath;
    message_->setText(message);
    const bool failed = style == PopupStyle::Failure;
    // A failure turns the message and the bar red; the other styles clear the message colour and
    // put the bar back to blue.
    message_->setStyleSheet(failed ? QStringLiteral("color:%1;").arg(kFailureColour) : QString());
    bar_->setStyleSheet(failed ? QStringLiteral("background-color:%1;").arg(kFailureColour) : kBarColour);
    icon_->setVisible(style != PopupStyle::Message);
    if (style != PopupStyle::Message) {
        icon_->setPixmap(QIcon(Skin::path(failed ? "comm/failed" : "comm/success", true, "svg")).pixmap(kIconSize));
    }

    link_->setVisible(!filePath.isEmpty());
    if (!filePath.isEmpty()) {
        // The shown path is cut with an ellipsis to 160 pixels in the link's font; a shorter path
        // is shown whole.
        link_->setText(linkHtml(filePath, link_->fontMetrics().elidedText(filePath, Qt::ElideRight, kLinkWidth)));
    }
    // Only a picture that was written successfully is shown; a failed file may be missing or partial.
    QImage image;
    if (!failed && !filePath.isEmpty()) {
        QImageReader reader(filePath);
        reader.setAutoTransform(true);
        image = reader.read();
    }
    picture_->setVisible(!image.isNull());
    if (!image.isNull()) {
        // The picture keeps its aspect ratio within 204 by 72 pixels; a 1920 by 1080 picture is
        // shown at 128 by 72.
        picture_->setFixedSize(image.size().scaled(kWidth - 16, kPictureHeight, Qt::KeepAspectRatio));
        picture_->setPixmap(QPixmap::fromImage(image));
    }
}

QPoint Widget_Popup::placement(const QRect& available, const QSize& size) {
    // Example: an available area at (0,0), 1920 by 1040, and a 220 by 165 pop-up give (1699, 875).
    // The pop-up sits one pixel in from the right edge and flush with the bottom.
    return {available.x() + available.width() - size.width() - 1, available.y() + available.height() - size.height()};
}

void Widget_Popup::showFor(int durationMs) {
    // Without a primary screen, the window shows wherever it already stands.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(placement(screen->availableGeometry(), size()));
    }
    show();
    closeTimer_.start(durationMs);
}

void Widget_Popup::closeResponse() {
    closeTimer_.stop();
    hide();
    emit HideWidget();
}

void Widget_Popup::openFile() {
    if (!filePath_.isEmpty()) {
        openWithDefaultApplication(filePath_);
    }
}

void Widget_Popup::openFolder(const QString& filePath) {
    revealInFolder(filePath);
}
