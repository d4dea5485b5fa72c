// A page tab of the search panel: the tab text and a close button. Its look follows the dynamic
// properties "hover", "selected" and "pressed", which the skin's style sheet reads. A screen reader
// sees it as a page tab it can press.
#pragma once

#include <QFrame>

class QLabel;
class SSToolButton;

class KVFaceDevBtn : public QFrame {
    Q_OBJECT

public:
    static constexpr int kWidth = 159;
    static constexpr int kHeight = 43;

    explicit KVFaceDevBtn(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }
    void setAlignment(Qt::Alignment alignment);
    // Nothing happens when the state is already `selected`, unless `force` asks to apply it again.
    void setSelected(bool selected, bool force = false);
    bool isSelected() const { return selected_; }
    void hideCloseButton();

signals:
    void btnClicked();
    void closeTabReq();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setStyleProperty(const char* name, bool value);
    void nameCloseButton();

    QLabel* m_pLabName;
    SSToolButton* m_pBtnClose;
    QString text_;
    bool selected_ = false;
    bool pressSeen_ = false;
};
