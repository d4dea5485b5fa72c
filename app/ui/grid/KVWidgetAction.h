// One row of the video grid's right-click menu: a skin icon and a text, 240 x 40. The action's text is
// the row's text too, so the menu reads the same to a screen reader as to the eye.
#pragma once

#include <QString>
#include <QWidget>
#include <QWidgetAction>

class QLabel;

// The widget a KVWidgetAction shows in a menu; the style sheet names it for its background and hover.
class KVWidgetActionWidget : public QWidget {
    Q_OBJECT

public:
    explicit KVWidgetActionWidget(QWidget* parent = nullptr);

    void setSkinIcon(const QString& name);
    void setRowText(const QString& text);
    QString rowText() const;

private:
    QLabel* icon_;
    QLabel* text_;
};

class KVWidgetAction : public QWidgetAction {
    Q_OBJECT

public:
    explicit KVWidgetAction(QObject* parent = nullptr);

    // `name` is a skin picture such as "playback/Snap"; its svg is drawn.
    void setSkinIcon(const QString& name);
    void setRowText(const QString& text);

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    QString iconName_;
};
