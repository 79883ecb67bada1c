// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "app/windowstart.h"

namespace slate {

namespace {

// The platforms asked for: the -platform option wins over QT_QPA_PLATFORM; each may carry
// options after ":" and the variable may list several, tried in turn.
QStringList platformsAskedFor(const QStringList& arguments, const QProcessEnvironment& env) {
    QString asked = env.value(QStringLiteral("QT_QPA_PLATFORM"));
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& word = arguments.at(i);
        if (word == QLatin1String("-platform") || word == QLatin1String("--platform"))
            asked = arguments.value(i + 1);
        else if (word.startsWith(QLatin1String("-platform=")) ||
                 word.startsWith(QLatin1String("--platform=")))
            asked = word.section(QLatin1Char('='), 1);
    }
    QStringList platforms;
    for (const QString& entry : asked.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        platforms << entry.section(QLatin1Char(':'), 0, 0).trimmed();
    return platforms;
}

bool canShow(const QString& platform, const QProcessEnvironment& env) {
    if (platform == QLatin1String("xcb"))
        return !env.value(QStringLiteral("DISPLAY")).isEmpty();
    if (platform.startsWith(QLatin1String("wayland")))
        return !env.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    // offscreen, minimal, vnc, linuxfb, eglfs and the like need no session; an unknown name
    // is left to Qt to judge.
    return true;
}

}  // namespace

QString missingDisplayMessage(const QStringList& arguments, const QProcessEnvironment& env,
                              const QString& program) {
    QStringList platforms = platformsAskedFor(arguments, env);
    if (platforms.isEmpty())
        platforms << QStringLiteral("xcb") << QStringLiteral("wayland");
    for (const QString& platform : platforms) {
        if (canShow(platform, env))
            return {};
    }
    return QStringLiteral(
               "%1: the window needs a graphical session, and there is none here (neither "
               "DISPLAY nor WAYLAND_DISPLAY is set).\n"
               "To convert without a window use the command line, for example:\n"
               "  %1 convert talk.odp talks/\n"
               "\"%1 --help\" tells more.\n")
        .arg(program);
}

}  // namespace slate
