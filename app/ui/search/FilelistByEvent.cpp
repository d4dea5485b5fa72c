/*
 * Builds the event-list page, still without content, and sets its object name.
 */
#include "FilelistByEvent.h"

FilelistByEvent::FilelistByEvent(QWidget* parent) : QWidget(parent) {
    setObjectName("FilelistByEvent");
}
