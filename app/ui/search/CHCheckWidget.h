// The channel check list of the search panel: one check box per channel of the chosen store, "CH1" to
// "CHn". At most four may be checked at once, one per playback window; the rest are disabled until one
// is unchecked. Every change reports the checked channels in the order the user checked them, which is
// the order they fill the windows.
#pragma once

#include <QList>
#include <QScrollArea>
#include <QStringList>

class QCheckBox;

class CHCheckWidget : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int kMaxChecked = 4;

    explicit CHCheckWidget(QWidget* parent = nullptr);

    // Replaces the boxes by `count` unchecked ones; reports an empty choice when channels were checked.
    void setChannelCount(int count);
    int channelCount() const { return boxes_.size(); }
    // The texts of the checked boxes in the order they were checked.
    QStringList checkedChannels() const;
    // Checks the named boxes in the given order and unchecks the others, as when restoring an earlier
    // choice; unknown names and names past the fourth are ignored. Reports the result once.
    void setCheckedChannels(const QStringList& names);

signals:
    void ChkStateChangeSig(const QStringList& checked);

private:
    void onBoxToggled(QCheckBox* box, bool checked);
    void updateEnabledBoxes();

    QWidget* grid_ = nullptr;
    QList<QCheckBox*> boxes_;
    QList<QCheckBox*> checked_;
};
