/*
 * Makes a page tab from a frame holding a label and a close button. Left-button clicks and the
 * Space, Return and Enter keys become btnClicked, and the close button becomes closeTabReq. Its
 * look follows the "hover", "selected" and "pressed" properties, and each change re-polishes the
 * widget. The first tab built installs an accessibility factory, once per program. Through it each
 * tab appears as a page tab whose name falls back to its text, whose state reports the selection,
 * and whose press action emits btnClicked.
 */
#include "KVFaceDevBtn.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>

#include "LanguageTable.h"
#include "SSToolButton.h"
#include "Skin.h"

namespace {

// Language-table entry put before the tab text in the close button's tooltip and name.
constexpr int kTextClose = 39;

const char* const kSelectedTextStyle = "color: #336ed3;";
const char* const kUnselectedTextStyle = "color: #9fc3d6;";

// Without this a screen reader would see a plain frame: no role, no name, nothing to press.
class TabButtonAccessible : public QAccessibleWidget {
public:
    explicit TabButtonAccessible(KVFaceDevBtn* tab) : QAccessibleWidget(tab, QAccessible::PageTab) {}

    QString text(QAccessible::Text t) const override {
        // An explicit accessible name wins; otherwise the reader hears the tab text.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return tab()->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.checkable = true;
        // Selected and checked both mirror the selection, so a reader reports the current tab
        // whichever state it reads.
        state.selected = tab()->isSelected();
        state.checked = tab()->isSelected();
        return state;
    }

    QStringList actionNames() const override {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& actionName) override {
        // Pressing through the reader emits the same signal as a click or a key.
        if (actionName == pressAction())
            emit tab()->btnClicked();
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    // The cast holds because the factory makes this interface only for objects whose class name
    // matches.
    KVFaceDevBtn* tab() const { return static_cast<KVFaceDevBtn*>(widget()); }
};

QAccessibleInterface* tabButtonAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("KVFaceDevBtn") && object != nullptr && object->isWidgetType())
        return new TabButtonAccessible(static_cast<KVFaceDevBtn*>(object));
    return nullptr;
}

void installAccessibleFactory() {
    // A function-local static runs its initializer once, so building many tabs installs the
    // factory only once.
    static const bool installed = [] {
        QAccessible::installFactory(tabButtonAccessible);
        return true;
    }();
    (void)installed;
}

}  // namespace

KVFaceDevBtn::KVFaceDevBtn(QWidget* parent) : QFrame(parent) {
    // Installed before any interface for this widget is requested, so the tab gets the custom one.
    installAccessibleFactory();
    setObjectName("KVFaceDevBtn");
    setFixedSize(kWidth, kHeight);
    setFocusPolicy(Qt::TabFocus);
    // Every property starts false, so style sheet selectors on them match from the first paint.
    setProperty("hover", false);
    setProperty("selected", false);
    setProperty("pressed", false);

    m_pLabName = new QLabel(this);
    m_pLabName->setObjectName("m_pLabName");
    m_pBtnClose = new SSToolButton(this);
    m_pBtnClose->setObjectName("m_pBtnClose");
    m_pBtnClose->setFixedWidth(20);
    m_pBtnClose->setMinimumSize(16, 16);
    m_pBtnClose->setIconSize(QSize(16, 16));
    m_pBtnClose->setIcon(QIcon(Skin::path("comm/close", true, "svg")));
    connect(m_pBtnClose, &SSToolButton::clicked, this, &KVFaceDevBtn::closeTabReq);

    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->addWidget(m_pLabName);
    layout->addWidget(m_pBtnClose);
    // Named at once, before any tab text exists, so the close button is never nameless.
    nameCloseButton();
}

void KVFaceDevBtn::setText(const QString& text) {
    text_ = text;
    m_pLabName->setText(text);
    nameCloseButton();
    // A text change alters the accessible name only when that name falls back to the text, so only
    // then is NameChanged sent.
    if (accessibleName().isEmpty()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

// The owner sets the text again after a language change, so the close button's name follows too.
void KVFaceDevBtn::nameCloseButton() {
    // trimmed drops the trailing space left by an empty text; with the text "Front", the name is
    // the close word, a space, then "Front".
    m_pBtnClose->setToolTip(QString("%1 %2").arg(LanguageTable::text(kTextClose), text_).trimmed());
    m_pBtnClose->setAccessibleName(m_pBtnClose->toolTip());
}

void KVFaceDevBtn::setAlignment(Qt::Alignment alignment) {
    m_pLabName->setAlignment(alignment);
}

void KVFaceDevBtn::setSelected(bool selected, bool force) {
    if (selected == selected_ && !force)
        return;
    // Measured before selected_ is overwritten; a forced call that changes nothing restyles but
    // sends no event.
    const bool changed = selected != selected_;
    selected_ = selected;
    m_pLabName->setStyleSheet(QString::fromLatin1(selected ? kSelectedTextStyle : kUnselectedTextStyle));
    setStyleProperty("selected", selected);
    if (changed) {
        // Here the state flags which states changed, not their new values.
        QAccessible::State states;
        states.selected = true;
        states.checked = true;
        QAccessibleStateChangeEvent event(this, states);
        QAccessible::updateAccessibility(&event);
    }
}

void KVFaceDevBtn::hideCloseButton() {
    m_pBtnClose->hide();
}

void KVFaceDevBtn::setStyleProperty(const char* name, bool value) {
    setProperty(name, value);
    // A style sheet reads dynamic properties only when the widget is polished again.
    style()->unpolish(this);
    style()->polish(this);
    update();
}

void KVFaceDevBtn::enterEvent(QEvent* event) {
    QFrame::enterEvent(event);
    setStyleProperty("hover", true);
}

void KVFaceDevBtn::leaveEvent(QEvent* event) {
    QFrame::leaveEvent(event);
    setStyleProperty("hover", false);
}

void KVFaceDevBtn::mousePressEvent(QMouseEvent* event) {
    // Other buttons keep the frame's default handling and never click the tab.
    if (event->button() != Qt::LeftButton) {
        QFrame::mousePressEvent(event);
        return;
    }
    // No signal yet; the click is emitted on release.
    pressSeen_ = true;
    setStyleProperty("pressed", true);
}

// A release away from the tab still counts as a click: the tab was pressed, and a slipping mouse should
// not lose the page change.
void KVFaceDevBtn::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QFrame::mouseReleaseEvent(event);
        return;
    }
    setStyleProperty("pressed", false);
    if (pressSeen_) {
        // Cleared so that one press yields one click.
        pressSeen_ = false;
        emit btnClicked();
    }
}

void KVFaceDevBtn::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A held key repeats, but only its first press clicks; these keys are consumed rather than
        // passed on.
        if (!event->isAutoRepeat())
            emit btnClicked();
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}
