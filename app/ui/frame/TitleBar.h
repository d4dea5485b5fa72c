// The main window's title bar: the program's title, the menu of settings and about, and the window
// buttons.
#pragma once

#include <QPixmap>

#include "DraggableTitleBar.h"

class Dialog_Base;
class QAction;
class QLabel;
class QMenu;
class SSToolButton;
class Widget_Config;

class TitleBar : public DraggableTitleBar {
    Q_OBJECT

public:
    explicit TitleBar(QWidget* parent = nullptr);

    // An empty text leaves the title as it is.
    void setTitleText(const QString& text);
    // Painted left, stretched middle, right; until set the bar shows its style sheet's background.
    void setBackgrounds(const QPixmap& left, const QPixmap& middle, const QPixmap& right);
    // Shows restore in place of maximize while the window is maximized.
    void setMaximized(bool maximized);

signals:
    void minRequest();
    void closeRequest();
    void showMinRequest();
    void showMaxRequest();
    void languageChangedTitle();

public slots:
    // Re-reads every text after the language table changed and tells the window.
    void retranslate();
    // Shows the about page in a modal dialog.
    void showAbout();
    // Shows the settings page, filled with the stored settings, in its modal dialog.
    void showSettings();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    SSToolButton* addWindowButton(const char* objectName, const char* sprite);
    void applyTexts();
    void requestMaximize();
    void requestRestore();

    QLabel* title_;
    SSToolButton* about_;
    SSToolButton* minimize_;
    SSToolButton* restore_;
    SSToolButton* maximize_;
    SSToolButton* close_;
    QMenu* menu_;
    QAction* settingsAction_;
    QAction* aboutAction_;
    Widget_Config* settingsPage_;
    Dialog_Base* settingsDialog_;
    QPixmap left_;
    QPixmap middle_;
    QPixmap right_;
    bool paintBackgrounds_ = false;
    bool maximized_ = false;
};
