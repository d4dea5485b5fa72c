// The channel-count chooser of the search panel: a caption over a row of radio buttons "1" to "64". A
// hidden radio with no text stands for "no count chosen", since an exclusive group cannot otherwise be
// left with nothing checked.
#pragma once

#include <QList>
#include <QWidget>

class QButtonGroup;
class QLabel;
class QRadioButton;

class KVChannelChoose : public QWidget {
    Q_OBJECT

public:
    explicit KVChannelChoose(QWidget* parent = nullptr);

    // The number of the radio clicked last; 0 for none.
    int selectedCount() const { return selected_; }
    // Disabling leaves "1" usable: a single channel can always be searched.
    void setChoiceEnabled(bool enabled);
    // Checks the hidden radio and forgets the count, without reporting it.
    void checkNone();
    // Checks the smallest count that reaches the channel number, without reporting it; that count.
    int checkCountReaching(int channel);
    void retranslate();

signals:
    void getSelectChs(int count);

private:
    QLabel* caption_;
    QButtonGroup* group_;
    QList<QRadioButton*> radios_;
    QRadioButton* none_;
    int selected_ = 0;
};
