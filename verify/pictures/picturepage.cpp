// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "verify/pictures/picturepage.h"

#include <QDir>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>

namespace slate {

namespace {

// Everything up to and including the page's top heading; html() appends the summary, one section
// per file, and closes the body and the document.
const char kHead[] = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Slides whose pictures differ</title>
<style>
body { font-family: sans-serif; margin: 1.5em; color: #222; }
section { margin-bottom: 2.5em; }
h2 { font-size: 1.2em; border-bottom: 1px solid #ccc; }
h3 { font-size: 1em; font-weight: normal; }
.pair { display: flex; gap: 1.5em; flex-wrap: wrap; }
figure { margin: 0; }
img { border: 1px solid #999; max-width: 640px; height: auto; }
.none { width: 640px; height: 360px; border: 1px dashed #999; display: flex;
        align-items: center; justify-content: center; color: #666; }
</style>
</head>
<body>
<h1>Slides whose pictures differ</h1>
)";

QString escaped(const QString& text) {
    return text.toHtmlEscaped();
}

// A picture beside the page, or a placeholder for the side that has no such slide.
QString figure(const QString& file, const QString& side, int slide) {
    // With no file, a dashed box of the same size as a picture stands in for the slide the other
    // document lacks.
    QString html = QStringLiteral("<figure>");
    if (file.isEmpty()) {
        html += QStringLiteral("<div class=\"none\">no slide %1</div>").arg(slide);
    } else {
        // Percent-encoding turns the name into a relative link to a file beside the page; slashes
        // are encoded too, so the link never reaches outside the page's folder.
        const QString link = QString::fromLatin1(QUrl::toPercentEncoding(file));
        html += QStringLiteral("<img src=\"%1\" alt=\"%2, slide %3\">")
                    .arg(escaped(link), side)
                    .arg(slide);
    }
    return html + QStringLiteral("<figcaption>%1</figcaption></figure>").arg(side);
}

// Descending order by changed share; used with stable sorts, so slides with equal shares keep the
// order they were given in.
bool largerChange(const SlidePictureDifference& a, const SlidePictureDifference& b) {
    return a.changedShare > b.changedShare;
}

}  // namespace

void PicturePage::add(const QString& name, const QList<SlidePictureDifference>& differences) {
    // Every compared file is appended, even one with no differences, so it counts on the page and
    // noteFonts() can find it later.
    std::lock_guard lock(mutex_);
    files_.append({name, differences});
}

void PicturePage::noteFonts(const QString& name, const QString& fonts) {
    std::lock_guard lock(mutex_);
    // Every entry of that name gets the fonts; with no entry yet nothing is kept, so this must
    // follow add() for that file.
    for (File& file : files_) {
        if (file.name == name)
            file.fonts = fonts;
    }
}

QString PicturePage::html() const {
    QList<File> files;
    {
        std::lock_guard lock(mutex_);
        files = files_;
    }
    // The largest changes first: files by their most changed slide, then the slides in each.
    for (File& file : files) {
        std::stable_sort(file.differences.begin(), file.differences.end(), largerChange);
    }
    std::stable_sort(files.begin(), files.end(), [](const File& a, const File& b) {
        // A file with no differing slides counts as 0, so fonts-only files come last; equal shares
        // fall back to name order.
        const double left = a.differences.isEmpty() ? 0 : a.differences.first().changedShare;
        const double right = b.differences.isEmpty() ? 0 : b.differences.first().changedShare;
        return left != right ? left > right : a.name < b.name;
    });
    const auto differing = std::count_if(files.begin(), files.end(),
                                         [](const File& f) { return !f.differences.isEmpty(); });
    QString html = QString::fromUtf8(kHead);
    html += QStringLiteral("<p>Files compared: %1. With slides whose pictures differ: %2.</p>\n")
                .arg(files.size())
                .arg(differing);
    for (const File& file : files) {
        // Files whose slides are all alike and whose fonts were not replaced still count above,
        // but get no section.
        if (file.differences.isEmpty() && file.fonts.isEmpty())
            continue;
        html += QStringLiteral("<section>\n<h2>%1</h2>\n").arg(escaped(file.name));
        if (!file.fonts.isEmpty())
            html += QStringLiteral("<p>Fonts replaced: %1</p>\n").arg(escaped(file.fonts));
        for (const SlidePictureDifference& d : file.differences) {
            html += QStringLiteral("<h3>%1</h3>\n<div class=\"pair\">").arg(escaped(d.text()));
            html += figure(d.sourcePicture, QStringLiteral("Source"), d.slide);
            html += figure(d.resultPicture, QStringLiteral("Result"), d.slide);
            html += QStringLiteral("</div>\n");
        }
        html += QStringLiteral("</section>\n");
    }
    return html + QStringLiteral("</body>\n</html>\n");
}

bool PicturePage::write(const QString& dir, QString* why) const {
    const QString path = dir + QStringLiteral("/index.html");
    QSaveFile file(path);
    // QSaveFile writes to a temporary file that only commit() puts in place, so a failed write
    // leaves any earlier index.html as it was.
    if (!QDir().mkpath(dir) || !file.open(QIODevice::WriteOnly) ||
        file.write(html().toUtf8()) < 0 || !file.commit()) {
        if (why) {
            *why = QStringLiteral("%1 could not be written: %2")
                       .arg(QDir::toNativeSeparators(path), file.errorString());
        }
        return false;
    }
    return true;
}

QString picturesFolderOf(const QString& dir, QString* why) {
    const QDir given(dir);
    // A missing folder is used if mkpath makes it; an existing one only if it holds no entries at
    // all, hidden and system ones included. If mkpath fails, the folder still does not exist, so
    // the loop is skipped and the error is returned.
    if (!given.exists()
            ? QDir().mkpath(dir)
            : given.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        return given.absolutePath();
    // mkdir fails on a name that exists: whatever is made here is the run's own.
    for (int n = 1; given.exists() && n <= 1000; ++n) {
        // Names are tried from pictures-1 upward; at most 1000 tries, then the run gives up.
        const QString name = QStringLiteral("pictures-%1").arg(n);
        if (given.mkdir(name))
            return given.absoluteFilePath(name);
    }
    if (why)
        *why = QStringLiteral("no folder of the run's own can be made in it");
    return {};
}

}  // namespace slate
