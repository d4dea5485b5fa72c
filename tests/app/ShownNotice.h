// The text of the notice the program shows now, empty when none is up.
#pragma once

#include <QLabel>
#include <QStringList>

#include "Model_MsgHelper.h"
#include "Widget_Popup.h"

inline QString shownNotice() {
    Widget_Popup* popup = Model_MsgHelper::instance().currentPopup();
    if (popup == nullptr || !popup->isVisible())
        return {};
    QStringList texts;
    for (QLabel* label : popup->findChildren<QLabel*>())
        texts.append(label->text());
    return texts.join(' ');
}
