// A combo box whose entries can be removed from its list: each row carries a remove button, except the
// rows whose key is 0.
#pragma once

#include <QComboBox>
#include <QWidget>

class QLabel;
class QListWidget;
class SSToolButton;

class KVComboBoxItem : public QWidget {
    Q_OBJECT

public:
    KVComboBoxItem(const QString& text, qint64 key, QWidget* parent = nullptr);

    qint64 key() const { return key_; }
    QString text() const;
    void setText(const QString& text);

signals:
    void SignalRemoveItem(qint64 key);
    void SignalShowItem(qint64 key);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLabel* label_;
    SSToolButton* remove_ = nullptr;
    qint64 key_;
};

class KVComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit KVComboBox(QWidget* parent = nullptr);

    void addEntry(const QString& text, qint64 key);
    // -1 when absent.
    int indexOfText(const QString& text) const;
    // Empty when absent.
    QString textOfKey(qint64 key) const;
    void selectIndex(int index);
    void selectText(const QString& text);
    void setEntryText(int index, const QString& text);
    // Removes the entry of the key; the others are then keyed by their positions, 0, 1, 2, ...
    void removeEntry(qint64 key);

    void hidePopup() override;

signals:
    void removeItemReq(qint64 key);

public slots:
    void SlotShowItem(qint64 key);
    void SlotRemoveItem(qint64 key);

private:
    int indexOfKey(qint64 key) const;
    void setRow(int index, const QString& text, qint64 key);

    QListWidget* list_;
};
