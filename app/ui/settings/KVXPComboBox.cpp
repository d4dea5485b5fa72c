/*
 * Copies the palette, sets HighlightedText to opaque black in three colour groups, and applies the
 * result.
 */
#include "KVXPComboBox.h"

KVXPComboBox::KVXPComboBox(QWidget* parent) : QComboBox(parent) {
    QPalette colours = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colours.setColor(group, QPalette::HighlightedText, QColor(0, 0, 0, 255));
    setPalette(colours);
}
