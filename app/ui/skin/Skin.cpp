/*
 * Builds resource paths from one shared theme name, which starts as darkgreen and is changed for
 * every later call by setTheme. Every kind except Icon and StyleSheet comes from the theme's
 * single picture folder.
 */
#include "Skin.h"

#include <QCoreApplication>
#include <QFile>

namespace {

// A function-local static is created on first use, so the name exists whenever the first path is
// asked for.
QString& currentTheme() {
    static QString theme = QStringLiteral("darkgreen");
    return theme;
}

QString pictureFolder() {
    return ":/png/res/" + currentTheme() + "/png/";
}

}  // namespace

QString Skin::theme() {
    return currentTheme();
}

void Skin::setTheme(const QString& theme) {
    currentTheme() = theme;
}

QString Skin::path(const QString& name, SkinKind kind, bool withExtension) {
    const auto withOptional = [&](const QString& base, const char* extension) {
        return withExtension ? base + extension : base;
    };
    switch (kind) {
        case SkinKind::Png:
            // For example, with the starting theme, path("play", SkinKind::Png) gives
            // ":/png/res/darkgreen/png/play.png".
            return withOptional(pictureFolder() + name, ".png");
        case SkinKind::Icon:
            return withOptional(":/icon/res/" + currentTheme() + "/icon/" + name, ".icon");
        case SkinKind::StyleSheet:
            return withOptional(":/qss/res/" + currentTheme() + "/" + name, ".qss");
        case SkinKind::Gif:
            return withOptional(pictureFolder() + name, ".gif");
        case SkinKind::Bmp:
            return withOptional(pictureFolder() + name, ".bmp");
        case SkinKind::Svg:
            return withOptional(pictureFolder() + name, ".svg");
    }
    return {};
}

QString Skin::path(const QString& name, bool withExtension, const QString& typeText) {
    // The test is case-sensitive, so "SVG" gives the png path.
    return path(name, typeText.contains("svg") ? SkinKind::Svg : SkinKind::Png, withExtension);
}

QString Skin::animationPath(const QString& name) {
    return path(name, SkinKind::Gif);
}

QString Skin::iconFile(const QString& name) {
    const QString local = QCoreApplication::applicationDirPath() + "/skin/" + name;
    // The local file is looked up on every call, with no theme and no added extension; the
    // fallback is the same name in the current theme's picture folder.
    return QFile::exists(local) ? local : pictureFolder() + name;
}
