// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "cli/cliargs.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QRegularExpression>

#include <optional>
#include <utility>

#include "common/platform/filesystem.h"
#include "office/officepool.h"

namespace slate {

namespace {

using Kind = ParsedCommandLine::Kind;

// Builds the result for a command line that cannot be run: kind UsageError with the message to
// show, and every other field at its default.
ParsedCommandLine usageError(const QString& message) {
    ParsedCommandLine parsed;
    parsed.kind = Kind::UsageError;
    parsed.error = message;
    return parsed;
}

// A result of the given kind with default arguments. The parsers fill in convert or service
// afterwards; Help and Version need nothing more.
ParsedCommandLine ofKind(Kind kind) {
    ParsedCommandLine parsed;
    parsed.kind = kind;
    return parsed;
}

// Every option of the convert command, declared once: the parser reads them and --help lists
// them from here.
struct ConvertOptions {
    // Each option with a short name lists it before the long one, so spelled() reports it by its
    // long name, here --output-dir.
    QCommandLineOption outputDir{
        {QStringLiteral("o"), QStringLiteral("output-dir")},
        QStringLiteral("Save every result in DIR (it must exist); without it each result is "
                       "saved beside its source."),
        QStringLiteral("DIR")};
    // A set but empty value is a usage error, both in convert (takeTexts) and in fonts
    // (parseFonts).
    QCommandLineOption extension{
        {QStringLiteral("e"), QStringLiteral("extension")},
        QStringLiteral("Extension of the files a folder adds (default odp; * for every file)."),
        QStringLiteral("EXT")};
    // It has only a long name. numberOf checks its value as a whole number of at least 1.
    QCommandLineOption timeout{
        QStringLiteral("timeout"),
        QStringLiteral("Give up on an office call, and on a started office's "
                       "first answer, after SECONDS (default 300 and 60)."),
        QStringLiteral("SECONDS")};
    // Its value goes through officeCount, which accepts auto or a number from 1 to kMaxOffices.
    QCommandLineOption jobs{
        {QStringLiteral("j"), QStringLiteral("jobs")},
        QStringLiteral("Convert on N offices at once, each with a private profile; auto (the "
                       "default) starts one per core, as many as the free memory holds (about "
                       "250 MB each)."),
        QStringLiteral("N")};
    QCommandLineOption restartAfter{
        QStringLiteral("restart-after"),
        QStringLiteral("Restart each office after N files (default 200; 0: never), so its "
                       "memory use stays bounded."),
        QStringLiteral("N")};
    // It may be repeated. takeTexts collects every value in order and rejects an empty or repeated
    // one.
    QCommandLineOption office{
        QStringLiteral("office"),
        QStringLiteral("Use an office already listening there, e.g. "
                       "\"socket,host=127.0.0.1,port=2002;urp;\"; given several times, the "
                       "files are shared between them."),
        QStringLiteral("CONNECTION")};
    // parseShard reads the value and also gets the environment, for auto.
    QCommandLineOption shard{
        QStringLiteral("shard"),
        QStringLiteral("Convert only part K of N (0 <= K < N): the files are dealt out by result "
                       "name, so N tasks given 0/N to N-1/N convert every file once between "
                       "them. auto (or auto/N) takes K and N from a Slurm array, Kubernetes "
                       "Indexed Job or AWS Batch array."),
        QStringLiteral("K/N|auto")};
    // It is declared without a value name, so the parser treats it as a flag and rejects a value
    // given with it; the unexpected-value message in usageMessage covers that.
    QCommandLineOption update{
        QStringLiteral("update"),
        QStringLiteral("Convert a file only when its result is missing, is not a whole "
                       "PowerPoint 97 file, or is older than the file; a killed run started "
                       "again with it converts only the rest.")};
    QCommandLineOption verify{
        QStringLiteral("verify"),
        QStringLiteral("Read each result back and compare it with its source: slides, hidden "
                       "slides, texts, pictures, tables, charts, embedded documents, media, "
                       "where each shape stands and its fill, and notes. A result that differs is "
                       "kept and named with its differences. "
                       "With --update, results found up to date are compared too.")};
    // Setting it also turns on verify in parseConvert, once takeTexts has read its folder.
    QCommandLineOption verifyPictures{
        QStringLiteral("verify-pictures"),
        QStringLiteral("Verify, and also compare each slide of the source and of the result as "
                       "small pictures; DIR/index.html then shows the slides that differ, the "
                       "two pictures side by side with the change marked. A DIR that holds "
                       "files already gets a new folder of the run's own (DIR/pictures-N)."),
        QStringLiteral("DIR")};
    QCommandLineOption report{
        QStringLiteral("report"),
        QStringLiteral("Append one JSON line per file to FILE (- for standard output, which "
                       "then carries nothing else): source, target, status (converted, failed, "
                       "up-to-date, skipped), cause, seconds, host."),
        QStringLiteral("FILE")};
    QCommandLineOption passwordFile{
        QStringLiteral("password-file"),
        QStringLiteral("Try each line of FILE as the password of every password-protected file, "
                       "in order (- for standard input). Without it such files fail."),
        QStringLiteral("FILE")};
    QCommandLineOption allowUnprotected{
        QStringLiteral("allow-unprotected"),
        QStringLiteral("Save the results of password-protected files without a password, which "
                       "LibreOffice cannot give a PowerPoint 97 file; without it they are not "
                       "converted.")};
    QCommandLineOption timings{QStringLiteral("timings"),
                               QStringLiteral("Print how long each file took and how much of it "
                                              "the office spent loading and saving (on "
                                              "standard error).")};
    QCommandLineOption quiet{{QStringLiteral("q"), QStringLiteral("quiet")},
                             QStringLiteral("Print nothing but the failures.")};
    QCommandLineOption verbose{{QStringLiteral("v"), QStringLiteral("verbose")},
                               QStringLiteral("Print every failure in full, step by step, "
                                              "instead of one line per failed file.")};
    QCommandLineOption noService{
        QStringLiteral("no-service"),
        QStringLiteral("Start offices of this command's own even when this user's service "
                       "runs (see the service command).")};
    // The top-level, service and fonts parsers share this option and each add it themselves.
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Show this help.")};
    // Convert, verify and the top level accept it; service and fonts do not.
    QCommandLineOption version{QStringLiteral("version"), QStringLiteral("Show the version.")};

    // Registers every option and the PATH positional on a parser. Both commandLineHelp and
    // parseConvert call it, so the option list in --help matches what convert accepts.
    void addTo(QCommandLineParser& parser) const {
        parser.addOptions({outputDir, extension, timeout, jobs, restartAfter, office, shard, update,
                           verify, verifyPictures, report, passwordFile, allowUnprotected, timings,
                           quiet, verbose, noService, help, version});
        // The third argument is the syntax help prints, which shows that several paths may follow.
        parser.addPositionalArgument(
            QStringLiteral("PATH"),
            QStringLiteral("A file to convert, or a folder whose files of the extension, in it "
                           "and in all its sub-folders, are converted."),
            QStringLiteral("PATH..."));
    }
};

// The parser's own complaint in the command line's words.
QString usageMessage(const QCommandLineParser& parser, const QStringList& arguments) {
    // Only the first unknown name is reported. The parser keeps names without their dashes, so the
    // dashes are put back by length: "x" becomes "-x" and "frobnicate" becomes "--frobnicate",
    // however the user wrote it.
    if (!parser.unknownOptionNames().isEmpty()) {
        const QString name = parser.unknownOptionNames().first();
        return QStringLiteral("unknown option \"%1\"")
            .arg((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    }
    // These match the parser's English error texts, whose quotes hold the option as typed. For
    // example, Missing value after '--timeout'. becomes option --timeout needs a value. Both are
    // static, so each is compiled once. A text they do not match is passed on unchanged.
    static const QRegularExpression missing(QStringLiteral("^Missing value after '(.*)'\\.$"));
    static const QRegularExpression unexpected(
        QStringLiteral("^Unexpected value after '(.*)'\\.$"));
    const QString text = parser.errorText();
    if (const auto m = missing.match(text); m.hasMatch())
        return QStringLiteral("option %1 needs a value").arg(m.captured(1));
    if (const auto m = unexpected.match(text); m.hasMatch())
        return QStringLiteral("option %1 takes no value").arg(m.captured(1));
    Q_UNUSED(arguments);
    return text;
}

// The option as the user wrote it, for messages: its long name.
QString spelled(const QCommandLineOption& option) {
    // names() keeps the declaration order, and every option here lists its long name last: {"j",
    // "jobs"} gives "--jobs".
    return QStringLiteral("--") + option.names().last();
}

// A whole number of at least `least`, or the usage error naming `what` it must be.
std::optional<QString> numberOf(const QCommandLineParser& parser, const QCommandLineOption& option,
                                int least, const QString& what, int& into) {
    // The optional holds an error, not a number: nullopt means no problem. An unset option leaves
    // `into` as it was, so the caller's default stands.
    if (!parser.isSet(option))
        return std::nullopt;
    const QString v = parser.value(option);
    bool ok = false;
    // toInt fails on text that is not an integer or does not fit in an int. For example, --timeout
    // 0 with least 1 gives: --timeout needs a whole number of seconds above 0, not "0".
    const int number = v.toInt(&ok);
    if (!ok || number < least)
        return QStringLiteral("%1 needs %2, not \"%3\"").arg(spelled(option), what, v);
    into = number;
    return std::nullopt;
}

// A number of offices from 1 to kMaxOffices, or "auto".
std::optional<int> officeCount(const QString& text) {
    // Only the exact lowercase word counts. It maps to the sentinel kAutoJobs, so callers can tell
    // auto from a number without parsing again.
    if (text == QLatin1String("auto"))
        return kAutoJobs;
    bool ok = false;
    const int count = text.toInt(&ok);
    // For example, "0", "-2", "two" or one above kMaxOffices all give nullopt, which each caller
    // turns into its --jobs message.
    if (!ok || count < 1 || count > kMaxOffices)
        return std::nullopt;
    return count;
}

// The options with a text value; an empty one counts as missing.
std::optional<QString> takeTexts(const QCommandLineParser& parser, const ConvertOptions& o,
                                 ConvertArguments& c) {
    // Each pair ties an option to the field it fills, and the fields are filled in this order. The
    // first empty value in that order is the one reported; for example, --report= gives: option
    // --report needs a value.
    for (const auto& [option, into] :
         {std::pair{&o.outputDir, &c.outputDir}, std::pair{&o.extension, &c.extension},
          std::pair{&o.report, &c.reportPath}, std::pair{&o.passwordFile, &c.passwordFile},
          std::pair{&o.verifyPictures, &c.picturesDir}}) {
        if (!parser.isSet(*option))
            continue;
        *into = parser.value(*option);
        if (into->isEmpty())
            return QStringLiteral("option %1 needs a value").arg(spelled(*option));
    }
    // values() gives every --office in command-line order. Repeats are caught by exact text, so
    // two spellings of the same connection pass as two offices.
    for (const QString& connection : parser.values(o.office)) {
        if (connection.isEmpty())
            return QStringLiteral("option --office needs a value");
        if (c.officeConnections.contains(connection))
            return QStringLiteral("the office \"%1\" is given twice").arg(connection);
        c.officeConnections << connection;
    }
    return std::nullopt;
}

// Checks jobs, shard, restart-after and timeout, in that order, and returns the first error.
// Fields filled before the error stay filled, but parseConvert then returns only the usage error.
std::optional<QString> takeNumbers(const QCommandLineParser& parser, const ConvertOptions& o,
                                   ConvertArguments& c) {
    if (parser.isSet(o.jobs)) {
        // c.jobs stays nullopt when --jobs is absent. parseConvert relies on that to tell a given
        // --jobs from no --jobs when it checks against --office.
        c.jobs = officeCount(parser.value(o.jobs));
        if (!c.jobs) {
            return QStringLiteral(
                       "--jobs needs a number of offices from 1 to %1, or auto, not "
                       "\"%2\"")
                .arg(kMaxOffices)
                .arg(parser.value(o.jobs));
        }
    }
    if (parser.isSet(o.shard)) {
        QString why;
        // The environment is handed over as a getter, so parseShard can look up variables only
        // when it needs them. `why` holds its message when it returns nothing.
        c.shard = parseShard(parser.value(o.shard), &why,
                             [](const char* name) { return qEnvironmentVariable(name); });
        if (!c.shard)
            return why;
    }
    // least 0 lets 0 through, which the help text describes as never restarting.
    if (auto error = numberOf(parser, o.restartAfter, 0,
                              QStringLiteral("a number of files (0: never)"), c.restartAfter))
        return error;
    return numberOf(parser, o.timeout, 1, QStringLiteral("a whole number of seconds above 0"),
                    c.timeoutSeconds);
}

// The convert command, or with `verifyOnly` the verify command, which takes the same options
// but converts nothing.
ParsedCommandLine parseConvert(const QStringList& arguments, bool verifyOnly = false) {
    const ConvertOptions o;
    QCommandLineParser parser;
    o.addTo(parser);
    const QString command = verifyOnly ? QStringLiteral("verify") : QStringLiteral("convert");
    // parse() skips its first element as the program name. The command word goes there, so the
    // user's arguments are all parsed.
    const bool parsed = parser.parse(QStringList{command} + arguments);
    // Help and version are checked before the parse result. A recognised --help therefore wins
    // over a mistake elsewhere on the line: convert --help --frobnicate shows the help.
    if (parser.isSet(o.help))
        return ofKind(Kind::Help);
    if (parser.isSet(o.version))
        return ofKind(Kind::Version);
    if (!parsed)
        return usageError(usageMessage(parser, arguments));
    ParsedCommandLine result = ofKind(Kind::Convert);
    ConvertArguments& c = result.convert;
    c.quiet = parser.isSet(o.quiet);
    c.verbose = parser.isSet(o.verbose);
    c.timings = parser.isSet(o.timings);
    c.update = parser.isSet(o.update);
    c.allowUnprotected = parser.isSet(o.allowUnprotected);
    c.noService = parser.isSet(o.noService);
    // The verify command always verifies. Otherwise only --verify turns verification on, or
    // --verify-pictures further down.
    c.verify = parser.isSet(o.verify) || verifyOnly;
    c.verifyOnly = verifyOnly;
    // This is checked before the text and number options, so its message comes ahead of their
    // errors.
    if (verifyOnly && c.update)
        return usageError(QStringLiteral("verify converts nothing, so --update has no use there"));
    c.paths = parser.positionalArguments();
    if (auto error = takeTexts(parser, o, c))
        return usageError(*error);
    // This must come after takeTexts, because takeTexts fills picturesDir from --verify-pictures.
    c.verify = c.verify || !c.picturesDir.isEmpty();
    if (auto error = takeNumbers(parser, o, c))
        return usageError(*error);
    if (c.quiet && c.verbose)
        return usageError(QStringLiteral("--quiet and --verbose cannot be given together"));
    // This is checked after every option, so a bad option value is reported before a missing path.
    if (c.paths.isEmpty())
        return usageError(QStringLiteral("no file or folder given"));
    // Any given --jobs, auto included, conflicts with even one --office.
    if (c.jobs && !c.officeConnections.isEmpty()) {
        return usageError(
            QStringLiteral("--jobs starts offices, --office uses running ones: "
                           "give one of them"));
    }
    return result;
}

// The service command's options; --jobs, --timeout and --restart-after are convert's own.
struct ServiceOptions {
    // numberOf requires at least 1 second. When unset, the default in ServiceArguments stands.
    QCommandLineOption idleExit{
        QStringLiteral("idle-exit"),
        QStringLiteral("End after SECONDS without a conversion (default 600)."),
        QStringLiteral("SECONDS")};
    QCommandLineOption status{QStringLiteral("status"),
                              QStringLiteral("Tell whether this user's service runs and what "
                                             "its offices do; exit status 3 when none runs.")};
    QCommandLineOption stop{QStringLiteral("stop"),
                            QStringLiteral("End this user's service and its offices.")};
};

// Reuses convert's jobs, timeout, restart-after and help options, so their names, value names and
// help text match. Unlike parseConvert, it checks the parse result before --help, so service
// --help --frobnicate is a usage error. It has no --version.
ParsedCommandLine parseService(const QStringList& arguments) {
    const ConvertOptions c;
    const ServiceOptions o;
    QCommandLineParser parser;
    parser.addOptions({c.jobs, c.timeout, c.restartAfter, o.idleExit, o.status, o.stop, c.help});
    if (!parser.parse(QStringList{QStringLiteral("service")} + arguments))
        return usageError(usageMessage(parser, arguments));
    if (parser.isSet(c.help))
        return ofKind(Kind::Help);
    // Any leftover word is rejected, and the first one is named in the message.
    if (!parser.positionalArguments().isEmpty()) {
        return usageError(QStringLiteral("the service takes no files: \"%1\"")
                              .arg(parser.positionalArguments().first()));
    }
    ParsedCommandLine result = ofKind(Kind::Service);
    ServiceArguments& s = result.service;
    // The two actions exclude each other. With neither set, the action is Serve.
    if (parser.isSet(o.status) && parser.isSet(o.stop))
        return usageError(QStringLiteral("--status and --stop cannot be given together"));
    s.action = parser.isSet(o.status) ? ServiceArguments::Action::Status
               : parser.isSet(o.stop) ? ServiceArguments::Action::Stop
                                      : ServiceArguments::Action::Serve;
    // Same rule and message as takeNumbers, but stored in the service's own field.
    if (parser.isSet(c.jobs)) {
        s.jobs = officeCount(parser.value(c.jobs));
        if (!s.jobs) {
            return usageError(
                QStringLiteral("--jobs needs a number of offices from 1 to %1, or auto, not \"%2\"")
                    .arg(kMaxOffices)
                    .arg(parser.value(c.jobs)));
        }
    }
    // Restart-after, timeout and idle-exit are checked in that order, and the first error ends
    // parsing. Unset values keep the ServiceArguments defaults.
    if (auto error = numberOf(parser, c.restartAfter, 0,
                              QStringLiteral("a number of files (0: never)"), s.restartAfter))
        return usageError(*error);
    if (auto error =
            numberOf(parser, c.timeout, 1, QStringLiteral("a whole number of seconds above 0"),
                     s.timeoutSeconds))
        return usageError(*error);
    if (auto error =
            numberOf(parser, o.idleExit, 1, QStringLiteral("a whole number of seconds above 0"),
                     s.idleExitSeconds))
        return usageError(*error);
    return result;
}

// The fonts command: the paths and the extension, as convert finds files.
ParsedCommandLine parseFonts(const QStringList& arguments) {
    // Only --extension and --help are accepted. Files are chosen as convert chooses them, so the
    // result carries them in its convert arguments.
    const ConvertOptions c;
    QCommandLineParser parser;
    parser.addOptions({c.extension, c.help});
    if (!parser.parse(QStringList{QStringLiteral("fonts")} + arguments))
        return usageError(usageMessage(parser, arguments));
    if (parser.isSet(c.help))
        return ofKind(Kind::Help);
    ParsedCommandLine result = ofKind(Kind::Fonts);
    result.convert.paths = parser.positionalArguments();
    // When unset, ConvertArguments keeps its own default extension. An empty extension, given or
    // default, is refused next.
    if (parser.isSet(c.extension))
        result.convert.extension = parser.value(c.extension);
    if (result.convert.extension.isEmpty())
        return usageError(QStringLiteral("--extension needs an extension, such as odp, or *"));
    if (result.convert.paths.isEmpty())
        return usageError(QStringLiteral("no file or folder given"));
    return result;
}

}  // namespace

// Starts at 1 to leave out the program name. Each argument is kept even when it is invalid, and
// the same decoded text goes into both lists, so an exact-text lookup in `undecodable` finds it
// later.
QStringList decodeArguments(int argc, char** argv, QStringList* undecodable) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        bool valid = true;
        arguments << decodeFileName(QByteArrayView(argv[i]), &valid);
        if (!valid && undecodable)
            *undecodable << arguments.last();
    }
    return arguments;
}

// The command first, then the command's own options: before it only help and the version.
ParsedCommandLine parseCommandLine(const QStringList& arguments) {
    if (arguments.isEmpty())
        return usageError(QStringLiteral("no command given"));
    const ConvertOptions o;
    QCommandLineParser top;
    top.addOptions({o.help, o.version});
    // A single positional, the command. Its description would only appear in this parser's help,
    // which is never printed.
    top.addPositionalArgument(QStringLiteral("command"), QStringLiteral("convert"));
    // Everything from the first positional on stays positional, so the command's own options reach
    // its parser untouched. For example, convert -o out a.odp gives rest = convert, -o, out,
    // a.odp.
    top.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    // An empty program name is put first for parse() to skip. Parsing fails when something before
    // the command is not help or version, for example -q convert. The message names the first
    // argument: as an option if it starts with a dash, otherwise as a command.
    if (!top.parse(QStringList{QString()} + arguments)) {
        return usageError(QStringLiteral("unknown %1 \"%2\"")
                              .arg(arguments.first().startsWith(QLatin1Char('-'))
                                       ? QStringLiteral("option")
                                       : QStringLiteral("command"),
                                   arguments.first()));
    }
    if (top.isSet(o.help))
        return ofKind(Kind::Help);
    if (top.isSet(o.version))
        return ofKind(Kind::Version);
    // value(0) gives an empty string when no word follows the top-level options, which then ends
    // as unknown command "".
    const QStringList rest = top.positionalArguments();
    const QString command = rest.value(0);
    // help used as a command ignores everything after it.
    if (command == QLatin1String("help"))
        return ofKind(Kind::Help);
    if (command == QLatin1String("service"))
        return parseService(rest.mid(1));
    if (command == QLatin1String("verify"))
        return parseConvert(rest.mid(1), true);
    if (command == QLatin1String("fonts"))
        return parseFonts(rest.mid(1));
    if (command != QLatin1String("convert"))
        return usageError(QStringLiteral("unknown command \"%1\"").arg(command));
    return parseConvert(rest.mid(1));
}

// Walks the arguments in order and stops at the first one that is not an existing path, not one of
// Qt's own options, and does not look like a path.
QString windowArgumentsError(const QStringList& arguments,
                             const std::function<bool(const QString&)>& exists) {
    // What QApplication takes for itself; written with one dash or two, the value after it
    // or after "=".
    static const QStringList withValue{
        QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
        QStringLiteral("qwindowgeometry"), QStringLiteral("geometry"),
        QStringLiteral("qwindowtitle"),    QStringLiteral("title"),
        QStringLiteral("qwindowicon"),     QStringLiteral("icon"),
        QStringLiteral("display"),         QStringLiteral("name"),
        QStringLiteral("session"),         QStringLiteral("style"),
        QStringLiteral("stylesheet"),      QStringLiteral("visual"),
        QStringLiteral("ncols"),           QStringLiteral("cmap"),
        QStringLiteral("qmljsdebugger")};
    // Qt options that take no value.
    static const QStringList flags{QStringLiteral("reverse"),     QStringLiteral("widgetcount"),
                                   QStringLiteral("nograb"),      QStringLiteral("dograb"),
                                   QStringLiteral("testability"), QStringLiteral("sync")};
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& word = arguments.at(i);
        // Existing paths are accepted before any other test, so a file really named -x or convert
        // is taken as a file.
        if (exists(word))
            continue;
        if (word.startsWith(QLatin1Char('-'))) {
            // Drops one or two leading dashes and everything from "=" on: --platform=xcb and
            // -platform both give platform.
            const QString name = word.mid(word.startsWith(QLatin1String("--")) ? 2 : 1)
                                     .section(QLatin1Char('='), 0, 0);
            if (withValue.contains(name)) {
                // Without "=", the value is the next word and is skipped whatever it holds. At the
                // end of the list, the increment just ends the loop.
                if (!word.contains(QLatin1Char('=')))
                    ++i;
                continue;
            }
            if (flags.contains(name))
                continue;
            return QStringLiteral("unknown option \"%1\"").arg(word);
        }
        // A name with a folder or an extension is a path, there or not: the window says which
        // are missing. A bare word that names nothing is a command mistyped.
        if (!word.contains(QLatin1Char('/')) && !word.contains(QLatin1Char('.')))
            return QStringLiteral("unknown command \"%1\"").arg(word);
    }
    // An empty result means every argument was accepted.
    return {};
}

namespace {

// What convert and verify are for, by example.
QString examplesHelp() {
    // Its %1 placeholders stand for the program name. commandLineHelp fills them with one arg()
    // call over this text and the next, joined.
    return QStringLiteral(
        "\n"
        "Examples:\n"
        "  %1 convert talk.odp\n"
        "      writes talk.ppt beside talk.odp\n"
        "  %1 convert -o ~/ppt ~/talks\n"
        "      converts every .odp under ~/talks into the folder ~/ppt\n"
        "  %1 convert -e '*' inbox\n"
        "      converts every file under inbox, whatever its extension\n"
        "  %1 convert -q *.odp || echo \"some failed\"\n"
        "      prints only the failures, one line each, for scripts\n"
        "  %1 convert --shard 0/3 --update --report r0.jsonl ~/talks\n"
        "      converts the first of three parts, resumable, with a report\n"
        "  %1 verify -o ~/ppt ~/talks\n"
        "      compares the results in ~/ppt with their sources, converting nothing\n"
        "  %1 convert --verify-pictures check talk.odp\n"
        "      also compares the slides as pictures; check/index.html shows those that\n"
        "      differ\n"
        "  %1 convert -v broken.odp\n"
        "      shows each step that failed, to find out why\n"
        "\n"
        "Run without a command to open the window; files and folders named then\n"
        "are listed in it, as a drop of them would be.\n"
        "\n");
}

// The commands besides convert and verify.
QString otherCommandsHelp() {
    // As with the examples, commandLineHelp fills its %1 placeholders in its second arg() call.
    return QStringLiteral(
        "Usage: %1 service [-j N|auto] [--idle-exit SECONDS] | --status | --stop\n"
        "Keeps offices started and warm for this user, so that a convert call for a\n"
        "few files does not wait for an office to start; convert uses it whenever it\n"
        "answers. Start it with \"%1 service &\", or let systemd start it on the first\n"
        "call: systemctl --user enable --now slatemere-converter.socket. It ends after\n"
        "--idle-exit seconds without a conversion (default 600). convert runs on\n"
        "offices of its own instead with --no-service, --office, --verify,\n"
        "--password-file or SLATEMERE_OFFICE_URL, and when --timeout, --restart-after,\n"
        "SLATEMERE_OFFICE or a --jobs number above the service's differ from the\n"
        "service's own, or with other groups or another view of the files (-v: why).\n"
        "\n"
        "Usage: %1 fonts [-e EXT] PATH...\n"
        "Lists the fonts the presentations ask for that this machine lacks, read from\n"
        "the files themselves (no office needed): how many of them ask for each, what is\n"
        "shown instead, and the package that keeps the layout where there is one. Exit\n"
        "status 0 when no text would change its layout, 1 when some would or a file\n"
        "could not be read.\n"
        "\n");
}

}  // namespace

QString commandLineHelp(const QString& programName) {
    // A parser used only for its help text; it never parses.
    QCommandLineParser parser;
    ConvertOptions().addTo(parser);
    // The parser writes the options from their declarations; the usage line and the examples
    // are the command line's own.
    QString options = parser.helpText();
    // helpText() starts with the parser's own usage line, which names no command. Everything
    // before Options: is cut, keeping the option list and the PATH argument section after it.
    options = options.mid(options.indexOf(QStringLiteral("Options:")));
    // Placeholders are filled by two separate arg() calls, one on the header and one on the
    // trailing texts. The parser's option text sits between them and is never searched for %1.
    return QStringLiteral(
               "Usage: %1 convert [OPTIONS] PATH...\n"
               "       %1 verify [OPTIONS] PATH...\n"
               "Converts presentations to PowerPoint 97 (.ppt) files through LibreOffice.\n"
               "verify converts nothing: it compares the results already there (found as\n"
               "convert names them) with their sources, as --verify does after each save.\n"
               "A PATH that is a file is converted as it is; a PATH that is a folder adds every\n"
               "file of the chosen extension in it and in all its sub-folders. A file reached\n"
               "twice is converted once.\n"
               "\n")
               .arg(programName) +
           options +
           (examplesHelp() + otherCommandsHelp() +
            QStringLiteral(
                "Progress and failures go to standard error; \"Done.\" and the summary to "
                "standard\n"
                "output. Exit status: 0 every file converted, 1 some file failed or some folder\n"
                "could not be read, 2 usage error or nothing to convert, 3 the office could not\n"
                "be reached, 4 no file failed but some result differs from its source (with\n"
                "--verify, or verify).\n"))
               .arg(programName);
}

}  // namespace slate
