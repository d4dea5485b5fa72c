// Main view responsiveness: how long the GUI thread stalls while the real main view works in a 1400x900
// window, measured as the lateness of a 10 ms timer (actual interval - 10 ms), in two phases.
// 1. Search: a day of 25,000 events on each of four channels (an index-only disk image, written once into
//    build/bench-stores/mainview-search); the user picks four channels, ticks CH1..CH4, sets the whole
//    day and presses Search. The phase lasts until the search is idle again plus 500 ms for the timeline
//    to paint, so it covers the search, spreading the records over windows and rows, the result table and
//    painting.
// 2. Playback: the demo store, four windows playing from 09:00:00 for 10 s.
// Run it under an X server: `xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/mainview_bench`.
// Goal per phase: the longest stall under 100 ms. A measurement, not a test: it prints and exits 0.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QRadioButton>
#include <cstdio>
#include <exception>
#include <memory>

#include "CHCheckWidget.h"
#include "DemoStore.h"
#include "EventPump.h"
#include "KVChannelChoose.h"
#include "KVContentWidget.h"
#include "LanguageTable.h"
#include "SearchStore.h"
#include "StallProbe.h"
#include "Widget_LocalPlayback_Video.h"
#include "periodDateTimeEdit.h"

namespace {

using mainviewbench::StallFigures;
using mainviewbench::StallProbe;

constexpr int kViewWidth = 1400;
constexpr int kViewHeight = 900;
constexpr int kSettleMs = 2000;
constexpr int kSearchTimeoutMs = 120'000;
constexpr int kPaintMs = 500;
constexpr int kPlayMs = 10'000;
constexpr int kStartTimeoutMs = 10'000;
constexpr double kGoalMs = 100;
constexpr std::size_t kWorstShown = 5;

struct PhaseRow {
    const char* name;
    double wallMs;
    StallFigures stalls;
};

// Clicks the child's button the way a user does; false when the view has no such control.
template <typename Button>
bool click(const QWidget& parent, const char* container, const QString& text, const QString& name = {}) {
    const auto* box = parent.findChild<QWidget*>(container);
    if (box == nullptr)
        return false;
    for (Button* button : box->findChildren<Button*>()) {
        if ((!text.isEmpty() && button->text() == text) || (!name.isEmpty() && button->objectName() == name)) {
            button->click();
            return true;
        }
    }
    return false;
}

bool chooseFourChannels(KVContentWidget& view) {
    if (!click<QRadioButton>(view, "m_pSelectWidget", "4"))
        return false;
    QCoreApplication::processEvents();
    for (int ch = 1; ch <= mainviewbench::kSearchChannels; ++ch) {
        const QString name = QString("chkCH%1").arg(ch);
        auto* box = view.findChild<QWidget*>("m_pChannelWidget");
        auto* check = box == nullptr ? nullptr : box->findChild<QCheckBox*>(name);
        if (check == nullptr)
            return false;
        if (!check->isChecked())
            check->click();
    }
    return true;
}

void printWorst(const StallFigures& f) {
    for (const mainviewbench::Stall& s : f.worst)
        std::printf("    %.1f ms late at %.0f ms into the phase\n", s.lateMs, s.atMs);
}

// Phase 1; false when the view could not be driven.
bool searchPhase(KVContentWidget& view, const QString& image, StallProbe& probe, PhaseRow& row, size_t& records) {
    view.openStore(image);
    gridbench::pumpUntil([&] { return view.searchIdle(); }, kSearchTimeoutMs);
    gridbench::pumpFor(kSettleMs);
    if (!chooseFourChannels(view)) {
        std::fprintf(stderr, "the channel count or channel boxes were not found\n");
        return false;
    }
    const QDate day = mainviewbench::kSearchDay;
    view.periodEdit()->setPeriod(QDateTime(day, QTime(0, 0, 0), Qt::UTC), QDateTime(day, QTime(23, 59, 59), Qt::UTC));
    gridbench::pumpFor(kSettleMs);
    auto* search = view.findChild<QAbstractButton*>("m_pBtnSearch");
    if (search == nullptr || !search->isEnabled()) {
        std::fprintf(stderr, "the search button was not found or not enabled\n");
        return false;
    }

    QElapsedTimer wall;
    probe.start();
    wall.start();
    search->click();
    const bool ended = gridbench::pumpUntil([&] { return view.searchIdle(); }, kSearchTimeoutMs);
    gridbench::pumpFor(kPaintMs);
    row.wallMs = static_cast<double>(wall.nsecsElapsed()) / 1e6;
    probe.stop();
    row.stalls = probe.figures(kWorstShown);
    records = view.dayResults().size();
    if (!ended)
        std::printf("  the search did not end within %d ms\n", kSearchTimeoutMs);
    return ended;
}

// Phase 2; returns how many windows were playing at the end.
int playbackPhase(KVContentWidget& view, const QString& store, StallProbe& probe, PhaseRow& row) {
    view.openStore(store);
    gridbench::pumpUntil([&] { return view.searchIdle(); }, kSearchTimeoutMs);
    gridbench::pumpFor(kSettleMs);

    QElapsedTimer wall;
    probe.start();
    wall.start();
    view.playFrom(mainviewbench::kDemoStart, {0, 1, 2, 3});
    gridbench::pumpUntil(
        [&] {
            for (const Widget_LocalPlayback_Video* window : view.windows())
                if (!window->isPlaying())
                    return false;
            return true;
        },
        kStartTimeoutMs);
    gridbench::pumpFor(static_cast<int>(std::max<qint64>(0, kPlayMs - wall.elapsed())));
    row.wallMs = static_cast<double>(wall.nsecsElapsed()) / 1e6;
    probe.stop();
    row.stalls = probe.figures(kWorstShown);
    int playing = 0;
    for (const Widget_LocalPlayback_Video* window : view.windows())
        playing += window->isPlaying() ? 1 : 0;
    view.stopAll();
    gridbench::pumpUntil([&] { return view.allWorkEnded(); }, kStartTimeoutMs);
    return playing;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (QGuiApplication::platformName() != "xcb") {
        std::fprintf(stderr, "mainview_bench needs an X display (run it under xvfb-run -a)\n");
        return 1;
    }
    QString image;
    try {
        image = mainviewbench::searchStore(MAINVIEW_SEARCH_WORK);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the search store could not be written: %s\n", e.what());
        return 1;
    }
    const QString demo = mainviewbench::demoStore();
    if (demo.isEmpty()) {
        std::fprintf(stderr, "mkrfs could not write the demo store\n");
        return 1;
    }
    if (!LanguageTable::load(QCoreApplication::applicationDirPath() + "/Language/ENU.xml"))
        std::fprintf(stderr, "no language table beside the program: the view shows empty texts\n");

    auto view = std::make_unique<KVContentWidget>();
    view->resize(kViewWidth, kViewHeight);
    view->move(0, 0);
    view->show();
    StallProbe probe;

    std::printf("search: %d channels x %d events of %s ...\n", mainviewbench::kSearchChannels,
                mainviewbench::kEventsPerChannel, qPrintable(mainviewbench::kSearchDay.toString(Qt::ISODate)));
    std::fflush(stdout);
    PhaseRow search{"search", 0, {}};
    size_t records = 0;
    const bool searched = searchPhase(*view, image, probe, search, records);

    std::printf("playback: the demo store, four windows from %s for %d s ...\n",
                qPrintable(mainviewbench::kDemoStart.toString(Qt::ISODate)), kPlayMs / 1000);
    std::fflush(stdout);
    PhaseRow playback{"playback", 0, {}};
    const int playing = playbackPhase(*view, demo, probe, playback);

    std::printf("\n%-9s %10s %8s %12s %12s\n", "phase", "wall ms", "ticks", "max stall", "p99 stall");
    for (const PhaseRow* row : {&search, &playback})
        std::printf("%-9s %10.0f %8d %9.1f ms %9.1f ms\n", row->name, row->wallMs, row->stalls.ticks, row->stalls.maxMs,
                    row->stalls.p99Ms);
    std::printf("search: %zu records in the day results\n", records);
    std::printf("playback: %d of 4 windows playing at the end\n", playing);
    for (const PhaseRow* row : {&search, &playback}) {
        std::printf("%s, longest stalls:\n", row->name);
        printWorst(row->stalls);
    }
    std::printf("search goal: longest stall under %.0f ms: %s\n", kGoalMs,
                searched && search.stalls.maxMs < kGoalMs ? "met" : "not met");
    std::printf("playback goal: longest stall under %.0f ms: %s\n", kGoalMs,
                playing == 4 && playback.stalls.maxMs < kGoalMs ? "met" : "not met");
    return 0;
}
