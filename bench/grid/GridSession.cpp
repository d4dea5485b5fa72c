/*
 * Wraps the main content widget for the grid benchmark. The constructor builds the widget, shows
 * it at a fixed size and opens the store; startPlaying asks it to play four channels;
 * waitUntilPlaying runs the GUI events until the grid and its windows report playback. The window
 * list, timeline and surface sizes are read straight from the view, so waitUntilPlaying should
 * follow startPlaying.
 */
#include "GridSession.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "EventPump.h"
#include "KVContentWidget.h"
#include "LanguageTable.h"
#include "Widget_LocalPlayback_TimeCtrl.h"
#include "Widget_LocalPlayback_Video.h"
#include "Widget_LocalPlayback_Videos.h"
#include "Widget_Video.h"
#include "playSD.h"

namespace gridbench {

namespace {

// The layout index the grid reports for its 2x2 arrangement, which waitUntilPlaying compares
// against.
constexpr int kFourWindowLayout = 1;
// The store panel on the left takes about 300 pixels; the timeline takes the bottom of the 1000 lines.
constexpr int kViewWidth = 1580;
constexpr int kViewHeight = 1000;

}  // namespace

GridSession::GridSession(const QString& store) {
    if (!LanguageTable::load(QCoreApplication::applicationDirPath() + "/Language/ENU.xml"))
        std::fprintf(stderr, "no language table beside the program: the view shows empty texts\n");
    view_ = std::make_unique<KVContentWidget>();
    view_->resize(kViewWidth, kViewHeight);
    view_->move(0, 0);
    view_->show();
    view_->openStore(store);
}

GridSession::~GridSession() = default;

void GridSession::startPlaying(const QDateTime& from) {
    view_->playFrom(from, {0, 1, 2, 3});
}

bool GridSession::waitUntilPlaying(int timeoutMs) {
    return pumpUntil(
        [this] {
            // The layout and every window's played time must all hold on the same check. A window
            // that reports playing but has a played time of zero or less still counts as not
            // ready.
            if (view_->grid()->layoutIndex() != kFourWindowLayout)
                return false;
            for (const Widget_LocalPlayback_Video* window : windows())
                if (!window->isPlaying() || window->player()->playedTimeUs() <= 0)
                    return false;
            return true;
        },
        timeoutMs);
}

const std::vector<Widget_LocalPlayback_Video*>& GridSession::windows() const {
    return view_->windows();
}

Widget_LocalPlayback_TimeCtrl& GridSession::timeline() const {
    return *view_->timeline();
}

QString GridSession::surfaceSizes() const {
    QStringList sizes;
    for (const Widget_LocalPlayback_Video* window : windows())
        sizes.append(QString("%1x%2").arg(window->surface()->width()).arg(window->surface()->height()));
    return sizes.join(", ");
}

}  // namespace gridbench
