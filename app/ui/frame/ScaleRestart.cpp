/*
 * Measures the first screen to choose a scale factor and, when a restart is needed, starts the
 * program again detached with the chosen scale placed in QT_SCALE_FACTOR.
 */
#include "ScaleRestart.h"

#include <QDebug>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>

#include "ScaleFactor.h"

double firstScreenScaleFactor() {
    const auto screens = QGuiApplication::screens();
    if (screens.isEmpty()) {
        return 1.0;
    }
    const QScreen* screen = screens.first();
    qInfo() << "screen->size:" << screen->size();
    qInfo() << "screen->geometry:" << screen->geometry();
    qInfo() << "screen->physicalSize:" << screen->physicalSize();
    // Uses the geometry's size in logical pixels together with the vertical physical dots per
    // inch.
    return screenScaleFactor(screen->geometry().width(), screen->geometry().height(), screen->physicalDotsPerInchY());
}

bool restartScaled(const QString& program, double factor) {
    const double scale = restartScale(factor);
    QProcess process;
    process.setProgram(program);
    process.setArguments({scaleArgument(scale)});
    // The argument only tells the new instance to skip this check; the variable is what scales it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_SCALE_FACTOR", QString::number(scale));
    process.setProcessEnvironment(environment);
    // Detached, so the new instance outlives this one, which returns 0 to the caller in StartUp.
    const bool started = process.startDetached();
    qInfo().noquote() << (started ? "resetWnd:" : "resetWnd failed:") << program << scaleArgument(scale);
    return started;
}
