// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtEndian>

#include <functional>

#include "office/fileurl.h"
#include "office/officecalls.h"
#include "officefixture.h"

// Results read back by the real office: defects planted through the office are named, and
// faithful results are not flagged.
namespace slate::testing {
namespace {

// The executable under test is found in the folder named by SLATE_TEST_BIN_DIR.
QString program() {
    return qEnvironmentVariable("SLATE_TEST_BIN_DIR") + QStringLiteral("/slatemere-converter");
}

// A text frame at the foot of a slide.
QString frame(const QString& paragraph) {
    // The paragraph is inserted as raw markup, so callers may pass spans and fields.
    return QStringLiteral(
               "<draw:frame svg:x=\"2cm\" svg:y=\"12cm\" svg:width=\"20cm\" "
               "svg:height=\"2cm\"><draw:text-box><text:p>%1</text:p></draw:text-box>"
               "</draw:frame>")
        .arg(paragraph);
}

// How the word "up" on slide 2 looks.
QString spanStyle(const char* colour, const char* font) {
    // Style T1 is the style the span around "up" in deck() names, so only that word changes with
    // `colour` and `font`.
    return QStringLiteral(
               "<style:style style:name=\"T1\" style:family=\"text\"><style:text-properties "
               "fo:color=\"%1\" fo:font-family=\"%2\"/></style:style>")
        .arg(QLatin1String(colour), QLatin1String(font));
}

// The third slide's table and a box at `boxX` cm.
QString tableAndBox(const char* first, const char* second, int boxX = 20) {
    // The two-argument arg() fills %1 and %2. The chained arg() then fills %3, the lowest marker
    // still left. The box stands at 20 cm by default; the planted cases move it to 10 cm on the
    // slide and to 40 cm, off the slide.
    return QStringLiteral(
               "<draw:frame svg:x=\"14cm\" svg:y=\"2cm\" svg:width=\"8cm\" "
               "svg:height=\"2cm\"><table:table><table:table-column "
               "table:number-columns-repeated=\"2\"/><table:table-row><table:table-cell><text:p>"
               "%1</text:p></table:table-cell><table:table-cell><text:p>%2</text:p>"
               "</table:table-cell></table:table-row></table:table></draw:frame>"
               "<draw:rect svg:x=\"%3cm\" svg:y=\"10cm\" svg:width=\"3cm\" svg:height=\"2cm\"/>")
        .arg(QLatin1String(first), QLatin1String(second))
        .arg(boxX);
}

// A bar chart of two regions on the third slide, its own table inside it.
QString chart(const char* north) {
    // `cell` uses %1 twice, so the value attribute and the shown text agree. The chart's own table
    // has a Q3 header, North holding `north` and South holding 7. chart("12") and chart("9")
    // differ only in North's value.
    const QString cell = QStringLiteral(
        "<table:table-cell office:value-type=\"float\" office:value=\"%1\"><text:p>%1</text:p>"
        "</table:table-cell>");
    const QString label = QStringLiteral(
        "<table:table-cell office:value-type=\"string\"><text:p>%1</text:p></table:table-cell>");
    return QStringLiteral(
               "<draw:frame svg:x=\"2cm\" svg:y=\"6cm\" svg:width=\"10cm\" svg:height=\"5cm\">"
               "<draw:object><office:document xmlns:chart=\"urn:oasis:names:tc:opendocument:xmlns:"
               "chart:1.0\" office:mimetype=\"application/vnd.oasis.opendocument.chart\" "
               "office:version=\"1.2\"><office:body><office:chart><chart:chart "
               "chart:class=\"chart:bar\" svg:width=\"10cm\" svg:height=\"5cm\"><chart:plot-area "
               "table:cell-range-address=\"local-table.$A$1:.$B$3\" "
               "chart:data-source-has-labels=\"both\"><chart:axis chart:dimension=\"x\" "
               "chart:name=\"primary-x\"/><chart:axis chart:dimension=\"y\" "
               "chart:name=\"primary-y\"/><chart:series chart:values-cell-range-address="
               "\"local-table.$B$2:.$B$3\" chart:label-cell-address=\"local-table.$B$1\"/>"
               "</chart:plot-area><table:table table:name=\"local-table\">"
               "<table:table-header-columns><table:table-column/></table:table-header-columns>"
               "<table:table-columns><table:table-column/></table:table-columns>"
               "<table:table-header-rows><table:table-row><table:table-cell/>%1</table:table-row>"
               "</table:table-header-rows><table:table-rows><table:table-row>%2%3"
               "</table:table-row><table:table-row>%4%5</table:table-row></table:table-rows>"
               "</table:table></chart:chart></office:chart></office:body></office:document>"
               "</draw:object></draw:frame>")
        .arg(label.arg(QStringLiteral("Q3")), label.arg(QStringLiteral("North")),
             cell.arg(QLatin1String(north)), label.arg(QStringLiteral("South")),
             cell.arg(QStringLiteral("7")));
}

// Where slide 2's red picture stands, another: one blue pixel, or a disc on a transparent
// ground.
QString otherPicture(bool transparent = false) {
    // The disc's bounding box runs from 12 to 52 pixels. On the single pixel it lies outside the
    // image, so that pixel stays blue. On the 64-pixel image it is a green disc on a transparent
    // ground. The PNG is embedded in the frame as base64.
    QImage pixel(transparent ? 64 : 1, transparent ? 64 : 1, QImage::Format_ARGB32);
    pixel.fill(transparent ? Qt::transparent : Qt::blue);
    QPainter painter(&pixel);
    painter.setBrush(Qt::darkGreen);
    painter.drawEllipse(QPoint(32, 32), 20, 20);
    painter.end();
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    pixel.save(&png, "PNG");
    return QStringLiteral(
               "<draw:frame svg:x=\"12cm\" svg:y=\"7cm\" svg:width=\"3cm\" svg:height=\"3cm\">"
               "<draw:image><office:binary-data>%1</office:binary-data></draw:image>"
               "</draw:frame>")
        .arg(QString::fromLatin1(png.data().toBase64()));
}

// Three slides, each with a box, the second with a picture and notes, the third with a table
// and another box.
SlideContent deck() {
    // Slide 2 holds the picture, the notes, the "Sales up" frame with "up" in style T1, and black
    // Liberation Sans text. Slide 3 holds the table and the box.
    SlideContent d{
        {QStringLiteral("Opening"), QStringLiteral("Q3 results"), QStringLiteral("Closing")}, true};
    d.pictures = {0, 1, 0};
    d.notes = {QString(), QStringLiteral("Mention the dip"), QString()};
    d.more = {QString(),
              frame(QStringLiteral("Sales <text:span text:style-name=\"T1\">up"
                                   "</text:span>")),
              tableAndBox("North", "12")};
    d.styles = spanStyle("#000000", "Liberation Sans");
    return d;
}

// Slides 2 and 3 trade places, with all they hold.
void swapLastTwo(SlideContent& d) {
    // Every per-slide list is swapped, so each slide keeps its own picture, notes and extra
    // markup.
    d.slideTexts.swapItemsAt(1, 2);
    d.pictures.swapItemsAt(1, 2);
    d.notes.swapItemsAt(1, 2);
    d.more.swapItemsAt(1, 2);
}

// Sources whose faithful results the export changes in ways no reader would call a loss.
const QList<std::pair<const char*, std::function<void(SlideContent&)>>> kFaithful{
    {"frametext",
     [](SlideContent& d) {
         d.more = {
             QStringLiteral("<draw:frame svg:x=\"2cm\" svg:y=\"8cm\" svg:width=\"6cm\" "
                            "svg:height=\"4cm\"><draw:image><office:binary-data>%PICTURE%"
                            "</office:binary-data><text:p>Caption</text:p></draw:image>"
                            "</draw:frame>")};
     }},
    {"notesnumbers",
     [](SlideContent& d) {
         d.more = {QStringLiteral(
             "<presentation:notes><draw:frame presentation:class=\"notes\" svg:x=\"2cm\" "
             "svg:y=\"14cm\" svg:width=\"17cm\" svg:height=\"8cm\"><draw:text-box><text:p>"
             "Speak slowly</text:p></draw:text-box></draw:frame><draw:frame "
             "presentation:class=\"page-number\" svg:x=\"15cm\" svg:y=\"26cm\" "
             "svg:width=\"4cm\" svg:height=\"1cm\"><draw:text-box><text:p><text:page-number>"
             "1</text:page-number></text:p></draw:text-box></draw:frame></presentation:notes>")};
     }},
    {"chart", [](SlideContent& d) { d.more[2] += chart("12"); }},
    {"drawings",
     [](SlideContent& d) {
         d.more[0] = QStringLiteral(
             "<draw:g><draw:rect draw:id=\"from\" svg:x=\"3cm\" svg:y=\"6cm\" svg:width=\"2.17cm\" "
             "svg:height=\"1.33cm\"/><draw:ellipse svg:x=\"6.1cm\" svg:y=\"6.3cm\" "
             "svg:width=\"1.9cm\" svg:height=\"1.9cm\"/></draw:g><draw:rect "
             "draw:transform=\"rotate (0.5236) translate (10.3cm 9.7cm)\" svg:width=\"4.1cm\" "
             "svg:height=\"2.3cm\"><text:p>Turned</text:p></draw:rect><draw:line "
             "svg:x1=\"15.2cm\" svg:y1=\"6.1cm\" svg:x2=\"21.7cm\" svg:y2=\"11.3cm\"/><draw:rect "
             "draw:id=\"to\" svg:x=\"22cm\" svg:y=\"2cm\" svg:width=\"3cm\" svg:height=\"2cm\"/>"
             "<draw:connector draw:type=\"standard\" draw:start-shape=\"from\" "
             "draw:start-glue-point=\"1\" draw:end-shape=\"to\" draw:end-glue-point=\"3\" "
             "svg:x1=\"4cm\" svg:y1=\"6cm\" svg:x2=\"22cm\" svg:y2=\"3cm\"/>");
     }},
    {"transparentpicture", [](SlideContent& d) { d.more[1] += otherPicture(true); }},
    {"datefields",
     [](SlideContent& d) {
         d.more = {frame(QStringLiteral(
             "Printed <text:date text:fixed=\"true\">01.02.2020</text:date>, updated "
             "<text:date text:fixed=\"false\">13.12.2026</text:date> on slide "
             "<text:page-number>1</text:page-number>"))};
     }},
};

// One planted case: its name is the source's base name, and `verdict` is the verdict the report
// must give. When `says` is empty, the report must list no differences. Otherwise the listed
// differences must contain it.
struct Planted {
    const char* name;
    // How the deck behind the planted result differs; none: the program's own result stays.
    std::function<void(SlideContent&)> change;
    const char* verdict;
    const char* says;  // in the differences; empty: none
    // The slide the pictures name as differing as well, if any.
    const char* pictures = "";
    // What the source holds apart from deck(), for a change the export itself makes.
    std::function<void(SlideContent&)> source = {};
};

class VerifyOfficeTest : public OfficeSuite {
  protected:
    // Kept for the whole test, so the convert run and the verify run share office profiles.
    QTemporaryDir cache;  // the command line's office profiles

    // Waits up to four minutes. The status is -1 when the program did not exit normally. Standard
    // output always goes to `out`, and standard error only when `err` is given.
    int run(const QStringList& arguments, QString* out, QString* err = nullptr) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
        process.setProcessEnvironment(env);
        process.start(program(), arguments);
        EXPECT_TRUE(process.waitForFinished(240000));
        *out = QString::fromUtf8(process.readAllStandardOutput());
        const QString errors = QString::fromUtf8(process.readAllStandardError());
        if (err)
            *err = errors;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
};

TEST_F(VerifyOfficeTest, NamesEachPlantedDefectAndFindsFaithfulResultsTheSame) {
    // Cases with no `change` keep the program's own result: faithful as it is, scene with its
    // source's 3D scene, swappedA and swappedB exchanged below, and truncated cut in half.
    // chartdata's source holds the 12 chart, while its planted result is made from deck() with the
    // 9 chart.
    const QList<Planted> table{
        {"faithful", {}, "same", ""},
        {"deleted", [](SlideContent& d) { d.slideTexts.removeLast(); }, "differs",
         "3 slides, result has 2; slide 3 missing"},
        {"hidden",
         [](SlideContent& d) {
             d.hidden = {false, true, false};
         },
         "differs", "slide 2: hidden, shown in the source"},
        {"text", [](SlideContent& d) { d.slideTexts[0] = QStringLiteral("Opening words"); },
         "differs", "slide 1: text \"Opening\" became \"Opening words\"",
         "slide 1: pictures differ"},
        {"picture", [](SlideContent& d) { d.pictures = {}; }, "differs",
         "slide 2: 1 of 1 picture missing", "slide 2: pictures differ"},
        {"notes", [](SlideContent& d) { d.notes = {}; }, "differs", "slide 2: notes missing"},
        {"font", [](SlideContent& d) { d.styles = spanStyle("#000000", "DejaVu Serif"); },
         "differs", "slide 2: text \"Sales up\" looks otherwise: Arial 18pt #000000 / DejaVu Serif",
         "slide 2: pictures differ"},
        {"background", [](SlideContent& d) { d.styles = spanStyle("#ffffff", "Liberation Sans"); },
         "differs", "slide 2: text \"Sales up\" coloured like the background",
         "slide 2: pictures differ"},
        {"scene",
         {},
         "differs",
         "slide 1: a drawing shape became a picture; it looks the same but cannot be edited",
         "",
         [](SlideContent& d) {
             d.more = {QStringLiteral(
                 "<dr3d:scene svg:x=\"14cm\" svg:y=\"2cm\" svg:width=\"5cm\" "
                 "svg:height=\"5cm\"><dr3d:cube dr3d:min-edge=\"(-1000 -1000 -1000)\" "
                 "dr3d:max-edge=\"(1000 1000 1000)\"/></dr3d:scene>")};
         }},
        {"reordered", swapLastTwo, "differs", "slides 2 and 3 in another order"},
        {"cells", [](SlideContent& d) { d.more[2] = tableAndBox("12", "North"); }, "differs",
         "slide 3: the texts of a table's cells row 1, column 1 and row 1, column 2 swapped"},
        {"titleswap",
         [](SlideContent& d) {
             d.slideTexts[1] = QStringLiteral("Sales up");
             d.more[1] = frame(QStringLiteral("Q3 results"));
         },
         "differs", "slide 2: the texts of two shapes swapped: \"Q3 results\" and \"Sales up\""},
        {"moved", [](SlideContent& d) { d.more[2] = tableAndBox("North", "12", 10); }, "differs",
         "slide 3: a drawing shape moved on the slide"},
        {"fill",
         [](SlideContent& d) {
             d.more[2].replace(QStringLiteral("<draw:rect "),
                               QStringLiteral("<draw:rect draw:style-name=\"red\" "));
             d.styles += QStringLiteral(
                 "<style:style style:name=\"red\" style:family=\"graphic\"><style:graphic-"
                 "properties draw:fill=\"solid\" draw:fill-color=\"#ff0000\"/></style:style>");
         },
         "differs", "slide 3: a drawing shape filled #ff0000, was #"},
        {"boxgone", [](SlideContent& d) { d.withShape = false; }, "differs",
         "slide 1: 1 of 1 drawing shape missing", "slide 1: pictures differ"},
        {"offslide", [](SlideContent& d) { d.more[2] = tableAndBox("North", "12", 40); }, "differs",
         "slide 3: a shape moved off the slide", "slide 3: pictures differ"},
        {"picturereplaced",
         [](SlideContent& d) {
             d.pictures = {};
             d.more[1] += otherPicture();
         },
         "differs", "slide 2: a picture was replaced"},
        {"chartdata", [](SlideContent& d) { d.more[2] += chart("9"); }, "differs",
         "slide 3: the chart's data changed", "",
         [](SlideContent& d) { d.more[2] += chart("12"); }},
        {"swappedA", {}, "differs", "3 slides, result has 1"},
        {"swappedB", {}, "differs", "1 slide, result has 3"},
        {"truncated", {}, "unreadable", "cannot open"},
    };
    const QString sources = path(QStringLiteral("src"));
    const QString results = path(QStringLiteral("out"));
    const QString planted = path(QStringLiteral("planted"));
    const QString pictures = path(QStringLiteral("pictures"));
    QDir().mkpath(sources);
    QDir().mkpath(results);
    QDir().mkpath(planted);
    // swappedB's source is a different one-slide deck, so exchanging results gives each side the
    // wrong slide count.
    for (const Planted& p : table) {
        SlideContent d = QLatin1String(p.name) == QLatin1String("swappedB")
                             ? SlideContent{{QStringLiteral("Other deck")}, false}
                             : deck();
        if (p.source)
            p.source(d);
        makeOdp(bridge(), sources + QStringLiteral("/%1.odp").arg(QLatin1String(p.name)), d);
    }
    for (const auto& [name, change] : kFaithful) {
        SlideContent d = deck();
        change(d);
        makeOdp(bridge(), sources + QStringLiteral("/%1.odp").arg(QLatin1String(name)), d);
    }
    // The bundled samples, whose faithful results must not be flagged either.
    const QDir samples(qEnvironmentVariable("SLATE_TEST_BIN_DIR") + QStringLiteral("/Samples"));
    for (const QString& sample : samples.entryList({QStringLiteral("*.odp")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(samples.filePath(sample), sources + QLatin1Char('/') + sample));

    // Converting with --verify flags no faithful result, only the one the export changes, as
    // verify does below.
    QString out;
    QString err;
    // Both runs are expected to end with status 4, since each has at least one result that
    // differs. Here only the 3D scene source may be reported as differing.
    ASSERT_EQ(run({QStringLiteral("convert"), QStringLiteral("--verify-pictures"), pictures,
                   QStringLiteral("-q"), QStringLiteral("-j"), QStringLiteral("2"),
                   QStringLiteral("-o"), results, sources},
                  &out, &err),
              4)
        << err.toStdString();
    for (const QString& line : err.split(u'\n').filter(QStringLiteral("differs")))
        EXPECT_TRUE(
            line.contains(QStringLiteral("scene.odp: differs: slide 1: a drawing shape became")))
            << line.toStdString();

    const auto result = [&](const char* name) {
        return results + QStringLiteral("/%1.ppt").arg(QLatin1String(name));
    };
    // Each planted result is saved by the office directly, in place of the program's result. The
    // old result is removed first, so the save never meets an existing file.
    for (const Planted& p : table) {
        if (!p.change)
            continue;
        SlideContent d = deck();
        p.change(d);
        const QString variant = planted + QStringLiteral("/%1.odp").arg(QLatin1String(p.name));
        makeOdp(bridge(), variant, d);
        QFile::remove(result(p.name));
        ASSERT_TRUE(
            saveThroughOffice(bridge(), variant, result(p.name), kPowerPoint97).succeeded());
    }
    // The two results are exchanged through a spare name in "planted": swappedA's 3-slide source
    // gets the 1-slide result, and swappedB the other way round.
    ASSERT_TRUE(QFile::rename(result("swappedA"), planted + QStringLiteral("/a.ppt")));
    ASSERT_TRUE(QFile::rename(result("swappedB"), result("swappedA")));
    ASSERT_TRUE(QFile::rename(planted + QStringLiteral("/a.ppt"), result("swappedB")));
    QFile truncated(result("truncated"));
    // Half the bytes are dropped, so the result can no longer be opened.
    ASSERT_TRUE(truncated.resize(truncated.size() / 2));

    // `--report -` writes one JSON object per source on standard output.
    EXPECT_EQ(run({QStringLiteral("verify"), QStringLiteral("--verify-pictures"), pictures,
                   QStringLiteral("-q"), QStringLiteral("--report"), QStringLiteral("-"),
                   QStringLiteral("-o"), results, sources},
                  &out, &err),
              4)
        << err.toStdString();
    QHash<QString, QJsonObject> lines;
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
        // Keyed by the source's complete base name, so "faithful.odp" becomes "faithful". A
        // missing line gives an empty object, whose empty verdict fails the check.
        lines.insert(
            QFileInfo(object.value(QStringLiteral("source")).toString()).completeBaseName(),
            object);
    }
    for (const Planted& p : table) {
        const QJsonObject line = lines.value(QLatin1String(p.name));
        const QString differences = line.value(QStringLiteral("differences"))
                                        .toVariant()
                                        .toStringList()
                                        .join(QStringLiteral("; "));
        EXPECT_EQ(line.value(QStringLiteral("verdict")).toString(), QLatin1String(p.verdict))
            << p.name << ": " << differences.toStdString();
        EXPECT_TRUE(*p.says ? differences.contains(QLatin1String(p.says)) : differences.isEmpty())
            << p.name << ": " << differences.toStdString();
        EXPECT_TRUE(!*p.pictures || differences.contains(QLatin1String(p.pictures)))
            << p.name << ": " << differences.toStdString();
    }
    // The first run left its page in the folder: the second keeps it and makes its own.
    QFile page(pictures + QStringLiteral("/pictures-1/index.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(page.readAll()).contains(QStringLiteral("picture.odp")));
    // The bundled samples keep their .odp suffix and the faithful cases have none;
    // completeBaseName() maps both to the keys used above.
    QStringList faithful = samples.entryList({QStringLiteral("*.odp")}, QDir::Files);
    for (const auto& [name, change] : kFaithful)
        faithful << QLatin1String(name);
    for (const QString& sample : faithful) {
        const QJsonObject line = lines.value(QFileInfo(sample).completeBaseName());
        EXPECT_EQ(line.value(QStringLiteral("verdict")).toString(), QStringLiteral("same"))
            << sample.toStdString() << ": "
            << line.value(QStringLiteral("differences"))
                   .toVariant()
                   .toStringList()
                   .join(u';')
                   .toStdString();
    }
}

// A result opened to be read, with no window, reads as one opened in a hidden window does.
TEST_F(VerifyOfficeTest, ResultOpenedWithNoWindowReadsAsAShownOne) {
    // The deck is exported once for each source, then opened twice: in a hidden window and with no
    // window. Both readings must describe the same presentation, and both documents are closed
    // afterwards.
    QStringList sources{path(QStringLiteral("rich.odp"))};
    makeOdp(bridge(), sources[0], deck());
    const QDir samples(QStringLiteral(SLATE_SAMPLES_DIR));
    for (const QString& sample : samples.entryList({QStringLiteral("*.odp")}, QDir::Files))
        sources << samples.filePath(sample);
    for (const QString& source : sources) {
        const QString ppt = path(QFileInfo(source).completeBaseName() + QStringLiteral(".ppt"));
        ASSERT_TRUE(saveThroughOffice(bridge(), source, ppt, kPowerPoint97).succeeded());
        const OfficeRef shown = openForReading(bridge(), ppt);
        const OfficeRef bare = officecalls::loadResultToRead(
            bridge(), bridge().obtainServiceManager(), fileUrlFromPath(ppt));
        ASSERT_TRUE(bare) << source.toStdString();
        EXPECT_TRUE(bridge().describePresentation(shown) == bridge().describePresentation(bare))
            << source.toStdString();
        bridge().close(shown, true);
        bridge().close(bare, true);
    }
}

// The reader the program loads into the office reads as the connection does, and an office
// that cannot load it (here a file that is no library) is read over the connection.
TEST_F(VerifyOfficeTest, ReaderInsideTheOfficeReadsAsTheConnectionDoes) {
    // A file that cannot be loaded as the reader. With it, the second bridge has to read over the
    // connection, which the two readsInOffice() checks confirm.
    QFile notALibrary(path(QStringLiteral("reader.so")));
    ASSERT_TRUE(notALibrary.open(QIODevice::WriteOnly));
    notALibrary.write("not a library");
    notALibrary.close();
    OfficeOptions options = testOfficeOptions();
    options.readerLibrary = notALibrary.fileName();
    UnoBridge wire(options);

    SlideContent rich = deck();
    // A hidden second slide is added, so the deck also tests the reading of hidden slides.
    rich.hidden = {false, true, false};
    makeOdp(bridge(), path(QStringLiteral("rich.odp")), rich);
    QStringList sources{path(QStringLiteral("rich.odp"))};
    const QDir samples(QStringLiteral(SLATE_SAMPLES_DIR));
    for (const QString& sample : samples.entryList({QStringLiteral("*.odp")}, QDir::Files))
        sources << samples.filePath(sample);
    const auto digestOf = [](UnoBridge& through, const QString& file,
                             const DigestReading& reading) {
        const OfficeRef document = openForReading(through, file);
        const PresentationDigest digest = through.describePresentation(document, reading);
        through.close(document, true);
        return digest;
    };
    for (const QString& source : sources) {
        for (const DigestReading reading : {DigestReading{}, DigestReading{true}}) {
            const PresentationDigest inside = digestOf(bridge(), source, reading);
            // The digest must not be empty, so the equality is not just between two empty digests.
            EXPECT_FALSE(inside.slides.isEmpty()) << source.toStdString();
            EXPECT_TRUE(inside == digestOf(wire, source, reading)) << source.toStdString();
        }
    }
    EXPECT_TRUE(bridge().readsInOffice());
    EXPECT_FALSE(wire.readsInOffice());
    // Slides are drawn inside the office as over the connection: the ones asked for, alike.
    const auto drawnBy = [&](UnoBridge& through, const QString& name) {
        const OfficeRef document = openForReading(through, sources[0]);
        // The deck has three slides, so slide 9 is not drawn and two files come back; the second
        // is named after slide 3.
        const QStringList drawn = through.renderSlides(document, dir_.path(), name, 320, {1, 3, 9});
        through.close(document, true);
        return drawn;
    };
    const QStringList inside = drawnBy(bridge(), QStringLiteral("inside"));
    const QStringList overWire = drawnBy(wire, QStringLiteral("wire"));
    ASSERT_EQ(inside.size(), 2);
    ASSERT_EQ(overWire.size(), 2);
    EXPECT_TRUE(inside[1].endsWith(QLatin1String("inside-3.bmp")));
    for (qsizetype i = 0; i < inside.size(); ++i) {
        EXPECT_EQ(QImage(inside[i]), QImage(overWire[i])) << i;
        // A whole bitmap file, whose header counts its bytes as a strict reader expects.
        QFile file(inside[i]);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        ASSERT_GE(bytes.size(), 6);
        // In a BMP file, bytes 2 to 5 hold the file's size, little-endian. The earlier ASSERT on
        // at least 6 bytes keeps that read inside the data.
        EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 2), quint32(bytes.size())) << i;
    }

    // An office started afresh, as after a hang, gets a reader of its own.
    bridge().restart();
    EXPECT_TRUE(digestOf(bridge(), sources[0], {}) == digestOf(wire, sources[0], {}));
    EXPECT_TRUE(bridge().readsInOffice());
    // The second bridge started an office of its own, which is ended here.
    wire.shutdown();
}

}  // namespace
}  // namespace slate::testing
