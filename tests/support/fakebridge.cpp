// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "support/fakebridge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QUrl>

namespace slate {

// Stands in for an office object and carries a label such as "document#2" and the URL of the
// document it came from. It raises the shared live counter while it exists, and because the
// counter is shared it stays valid even if the object outlives the bridge.
class FakeBridge::Object : public OfficeObject {
  public:
    Object(QString label, QString url, std::shared_ptr<std::atomic<int>> live)
        : label(std::move(label)), url(std::move(url)), live_(std::move(live)) {
        ++*live_;
    }
    ~Object() override { --*live_; }

    const QString label;
    const QString url;

  private:
    std::shared_ptr<std::atomic<int>> live_;
};

namespace {

// An invalid value reads "<empty>" and a bool reads "true" or "false"; any other value uses its
// string form.
QString describeValue(const QVariant& value) {
    if (!value.isValid())
        return QStringLiteral("<empty>");
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return value.toString();
}

// Returns the value of the first property named URL, or an empty string when there is none.
QString urlProperty(const PropertyList& properties) {
    for (const PropertyValue& p : properties) {
        if (p.name == QLatin1String("URL"))
            return p.value.toString();
    }
    return {};
}

// A URL that is not a local file gives an empty path, and a folder cannot be written; both throw
// OfficeError, as a failed open or write does.
void writeLocalFile(const QString& url, const QByteArray& content) {
    const QString path = QUrl(url).toLocalFile();
    if (path.isEmpty() || QFileInfo(path).isDir())
        throw OfficeError(QStringLiteral("cannot write to %1").arg(url));
    // The office creates missing folders on the way.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) < 0)
        throw OfficeError(QStringLiteral("cannot write to %1").arg(url));
}

}  // namespace

// For Hidden=true and FilterName=X this gives "[Hidden=true, FilterName=X]"; an empty list gives
// "[]".
QString describe(const PropertyList& properties) {
    QStringList parts;
    for (const PropertyValue& p : properties)
        parts << p.name + QLatin1Char('=') + describeValue(p.value);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// For example "hasExportFilter(MS PowerPoint 97)", which is the form tests compare against log().
QString FakeBridge::Call::text() const {
    return name + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Writes of dispatch results go to local files unless a test replaces writeTarget.
FakeBridge::FakeBridge()
    : writeTarget(writeLocalFile), live_(std::make_shared<std::atomic<int>>(0)) {}

// Releasing wakes any call still hanging, so it returns instead of waiting out its timeout.
FakeBridge::~FakeBridge() {
    release();
}

// Rules are tried in the order they were added, and the first one that matches decides the call.
void FakeBridge::addRule(const Rule& rule) {
    std::lock_guard lock(mutex_);
    rules_.append(rule);
}

void FakeBridge::failAt(const QString& call, const QString& description, int occurrence,
                        const QString& contains) {
    addRule({Action::Fail, call, occurrence, contains, description});
}

void FakeBridge::hangAt(const QString& call, int occurrence, const QString& contains) {
    addRule({Action::Hang, call, occurrence, contains, {}});
}

void FakeBridge::clearRules() {
    std::lock_guard lock(mutex_);
    rules_.clear();
}

void FakeBridge::setHangTimeout(std::chrono::milliseconds timeout) {
    std::lock_guard lock(mutex_);
    hangTimeout_ = timeout;
}

// The flag is never reset, so any hang started after this returns at once; waiters are notified
// after the lock is dropped.
void FakeBridge::release() {
    {
        std::lock_guard lock(mutex_);
        released_ = true;
    }
    hangChanged_.notify_all();
}

// True as soon as any call is inside hang, or false once the timeout has passed without one.
bool FakeBridge::waitUntilHanging(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return hangChanged_.wait_for(lock, timeout, [this] { return hanging_ > 0; });
}

QList<FakeBridge::Call> FakeBridge::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

QStringList FakeBridge::log() const {
    std::lock_guard lock(mutex_);
    QStringList out;
    for (const Call& c : calls_)
        out << c.text();
    return out;
}

// Counts every call of that name since the last clearLog, including calls that threw; a name never
// called gives 0.
int FakeBridge::count(const QString& name) const {
    std::lock_guard lock(mutex_);
    return counts_.value(name);
}

// Resetting the counts makes a rule's occurrence number count from 1 again. The font-tracking mark
// is reset too, because the log it points into is now empty.
void FakeBridge::clearLog() {
    std::lock_guard lock(mutex_);
    calls_.clear();
    trackedFrom_ = 0;
    counts_.clear();
}

int FakeBridge::liveObjects() const {
    return *live_;
}

// Numbers run per kind and start at 1, so the first two documents are "document#1" and
// "document#2"; clearLog does not reset them.
OfficeRef FakeBridge::make(const QString& kind, const QString& url) {
    int number;
    {
        std::lock_guard lock(mutex_);
        number = ++kindCounts_[kind];
    }
    return std::make_shared<Object>(kind + QLatin1Char('#') + QString::number(number), url, live_);
}

// Logs the call and its count under the lock, runs onCall outside it, and then applies the first
// matching rule. Occurrence 0 matches every call of that name; otherwise it matches only the nth,
// counted from 1, so failing at 2 on loadComponentFromURL hits only the second load. A contains
// string must appear in the call's text or its URL. Rules that throw do so after the call is
// logged. A hang that is released returns no action, and the remaining actions go back to the
// caller to act on.
std::optional<FakeBridge::Action> FakeBridge::begin(Call& call) {
    std::optional<Rule> matched;
    {
        std::lock_guard lock(mutex_);
        const int occurrence = ++counts_[call.name];
        call.index = calls_.size();
        calls_.append(call);
        for (const Rule& rule : rules_) {
            if (rule.call != call.name)
                continue;
            if (rule.occurrence != 0 && rule.occurrence != occurrence)
                continue;
            if (!rule.contains.isEmpty() && !call.text().contains(rule.contains) &&
                !call.url.contains(rule.contains))
                continue;
            matched = rule;
            break;
        }
    }
    if (onCall)
        onCall(call);
    if (!matched)
        return std::nullopt;
    switch (matched->action) {
        case Action::Fail:
            throw OfficeError(matched->description);
        case Action::Unavailable:
            throw OfficeUnavailableError(matched->description);
        case Action::Gone:
            throw OfficeGoneError(matched->description);
        case Action::Hang:
            hang(call);
            return std::nullopt;
        default:
            return matched->action;
    }
}

// Writes the result's label onto the logged entry. The bounds check covers a clearLog that ran in
// between, and a null result leaves the entry unchanged.
void FakeBridge::finish(const Call& call, const OfficeRef& result) {
    std::lock_guard lock(mutex_);
    if (call.index >= 0 && call.index < calls_.size() && result)
        calls_[call.index].result = static_cast<Object&>(*result).label;
}

// Raises the hanging count and notifies waitUntilHanging, then waits for release. If hangTimeout_
// passes first, the count drops and the call throws with the call's name and the timeout in
// milliseconds.
void FakeBridge::hang(const Call& call) {
    std::unique_lock lock(mutex_);
    ++hanging_;
    hangChanged_.notify_all();
    const bool answered = hangChanged_.wait_for(lock, hangTimeout_, [this] { return released_; });
    --hanging_;
    if (!answered) {
        throw OfficeError(QStringLiteral("The office did not answer %1 within %2 ms")
                              .arg(call.name)
                              .arg(hangTimeout_.count()));
    }
}

// A rule on this call throws before any service manager is made; the office-presence tests rely on
// this to simulate an office that is missing or does not answer.
OfficeRef FakeBridge::doObtainServiceManager(const QString& automationName) {
    Call call{QStringLiteral("obtainServiceManager"), {automationName}, {}, {}, {}};
    begin(call);
    OfficeRef sm = make(QStringLiteral("serviceManager"), {});
    finish(call, sm);
    return sm;
}

// Only the desktop and dispatch-helper services are known; any other name is logged and then
// throws.
OfficeRef FakeBridge::doCreateInstance(OfficeObject& serviceManager, const QString& serviceName) {
    auto& sm = static_cast<Object&>(serviceManager);
    Call call{QStringLiteral("createInstance"), {serviceName}, sm.label, {}, {}};
    begin(call);
    QString kind = QStringLiteral("service");
    if (serviceName == kDesktopService)
        kind = QStringLiteral("desktop");
    else if (serviceName == kDispatchHelperService)
        kind = QStringLiteral("dispatchHelper");
    else
        throw OfficeError(QStringLiteral("Unknown service %1").arg(serviceName));
    OfficeRef object = make(kind, {});
    finish(call, object);
    return object;
}

// Only the PropertyValue type is known, and it comes back default-built.
PropertyValue FakeBridge::doBridgeGetStruct(OfficeObject& serviceManager, const QString& typeName) {
    auto& sm = static_cast<Object&>(serviceManager);
    Call call{QStringLiteral("Bridge_GetStruct"), {typeName}, sm.label, {}, {}};
    begin(call);
    if (typeName != kPropertyValueType)
        throw OfficeError(QStringLiteral("Unknown type %1").arg(typeName));
    return {};
}

OfficeRef FakeBridge::doLoadComponentFromURL(OfficeObject& desktop, const QString& url,
                                             const QString& targetFrameName, qint16 searchFlags,
                                             const PropertyList& arguments) {
    return loaded(Call{QStringLiteral("loadComponentFromURL"),
                       {url, targetFrameName, QString::number(searchFlags), describe(arguments)},
                       static_cast<Object&>(desktop).label,
                       url,
                       {}});
}

// An EmptyDocument rule returns a null reference, with no object made and no result logged.
OfficeRef FakeBridge::loaded(Call call) {
    if (begin(call) == Action::EmptyDocument)
        return {};
    OfficeRef document = make(QStringLiteral("document"), call.url);
    finish(call, document);
    return document;
}

// The password comes from the last key in iteration order that appears in the URL; with none, the
// load is a plain one. Each tried password raises given, so with toTry {"a","b"} and password "b"
// given rises by 2 and the document loads. If none matches, the load is logged and returns null.
OfficeRef FakeBridge::doLoadWithPasswords(OfficeObject& desktop, const QString& url,
                                          const QString& targetFrameName, qint16 searchFlags,
                                          const PropertyList& arguments,
                                          DocumentPasswords& passwords) {
    QString password;
    for (auto it = passwordOf.cbegin(); it != passwordOf.cend(); ++it) {
        if (url.contains(it.key()))
            password = it.value();
    }
    if (password.isEmpty())
        return doLoadComponentFromURL(desktop, url, targetFrameName, searchFlags, arguments);
    passwords.asked = true;
    for (const QString& tried : passwords.toTry) {
        ++passwords.given;
        if (tried == password)
            return doLoadComponentFromURL(desktop, url, targetFrameName, searchFlags, arguments);
    }
    // Refused, as the office's load is when the password request is answered "no".
    Call call{QStringLiteral("loadComponentFromURL"),
              {url, targetFrameName, QString::number(searchFlags), describe(arguments)},
              static_cast<Object&>(desktop).label,
              url,
              {}};
    begin(call);
    return {};
}

OfficeRef FakeBridge::doLoadPresentationToRead(OfficeObject& serviceManager, const QString& url,
                                               const PropertyList& arguments) {
    return loaded(Call{QStringLiteral("loadPresentationToRead"),
                       {url, describe(arguments)},
                       static_cast<Object&>(serviceManager).label,
                       url,
                       {}});
}

OfficeRef FakeBridge::doGetCurrentController(OfficeObject& document) {
    return objectOf(QStringLiteral("getCurrentController"), document, QStringLiteral("controller"));
}

OfficeRef FakeBridge::doGetFrame(OfficeObject& controller) {
    return objectOf(QStringLiteral("getFrame"), controller, QStringLiteral("frame"));
}

// The new object takes over the source's URL, so calls made later on a controller or frame still
// log the document's URL.
OfficeRef FakeBridge::objectOf(const QString& callName, OfficeObject& from, const QString& kind) {
    auto& source = static_cast<Object&>(from);
    Call call{callName, {}, source.label, source.url, {}};
    begin(call);
    OfficeRef made = make(kind, source.url);
    finish(call, made);
    return made;
}

// The target is the arguments' URL property. DispatchFailure and SilentNoWrite return without
// writing anything; otherwise content is written first, and a failed write becomes a Failure.
// UnknownResult writes and then returns a default-built result.
DispatchResult FakeBridge::doExecuteDispatch(OfficeObject& dispatchHelper, OfficeObject& frame,
                                             const QString& command, const QString& targetFrameName,
                                             qint16 searchFlags, const PropertyList& arguments) {
    auto& helper = static_cast<Object&>(dispatchHelper);
    auto& f = static_cast<Object&>(frame);
    const QString target = urlProperty(arguments);
    Call call{
        QStringLiteral("executeDispatch"),
        {f.label, command, targetFrameName, QString::number(searchFlags), describe(arguments)},
        helper.label,
        target,
        {}};
    const std::optional<Action> action = begin(call);
    if (action == Action::DispatchFailure)
        return {true, DispatchState::Failure};
    if (action == Action::SilentNoWrite)
        return {true, DispatchState::Success};
    try {
        if (writeTarget)
            writeTarget(target, content);
    } catch (const OfficeError&) {
        // The office reports a save it could not make instead of raising.
        return {true, DispatchState::Failure};
    }
    if (action == Action::UnknownResult)
        return {};
    return {true, DispatchState::Success};
}

// Closing is only logged; the object and its live count stay until its last reference goes.
void FakeBridge::doClose(OfficeObject& document, bool deliverOwnership) {
    auto& doc = static_cast<Object&>(document);
    Call call{QStringLiteral("Close"),
              {deliverOwnership ? QStringLiteral("true") : QStringLiteral("false")},
              doc.label,
              doc.url,
              {}};
    begin(call);
}

// The call is logged, and may fail or hang by rule, before the filter list is consulted.
bool FakeBridge::doHasExportFilter(const QString& filterName) {
    Call call{QStringLiteral("hasExportFilter"), {filterName}, {}, {}, {}};
    begin(call);
    return exportFilters.contains(filterName);
}

// A deck of one slide holding the single text "Title".
PresentationDigest FakeBridge::oneSlide() {
    PresentationDigest deck;
    deck.slides << SlideDigest{};
    deck.slides.first().texts << QStringLiteral("Title");
    return deck;
}

// Decks are looked up by the file name of the document's URL, falling back to anyDeck.
PresentationDigest FakeBridge::doDescribePresentation(OfficeObject& document,
                                                      const DigestReading& reading) {
    auto& doc = static_cast<Object&>(document);
    Call call{QStringLiteral("describePresentation"),
              {reading.fonts ? QStringLiteral("with fonts") : QStringLiteral("quick")},
              doc.label,
              doc.url,
              {}};
    begin(call);
    return decks.value(QUrl(doc.url).fileName(), anyDeck);
}

// Kept out of the call log, which tests compare whole with the calls a file's steps make.
void FakeBridge::doStartFontTracking() {
    std::lock_guard lock(mutex_);
    // Font uses are gathered only from loads logged after this mark.
    trackedFrom_ = calls_.size();
}

// Only loadComponentFromURL entries count, looked up by file name, so documents opened with
// loadPresentationToRead add no font uses.
QList<FontUse> FakeBridge::doFinishFontTracking() {
    std::lock_guard lock(mutex_);
    QList<FontUse> uses;
    for (qsizetype i = trackedFrom_; i < calls_.size(); ++i) {
        if (calls_[i].name == QLatin1String("loadComponentFromURL"))
            uses << fontUses.value(QUrl(calls_[i].url).fileName());
    }
    return uses;
}

// slideBoxes is keyed by the full URL, and a missing URL gives one blank slide. An empty wanted
// list renders every slide, and slide numbers start at 1. Each image is 300/400 as tall as it is
// wide; at 800 px the scale is 2, the image is 800×600 and a box at (10,20) sized 30×40 is drawn
// at (20,40) sized 60×80. Files are named baseName-N.png, and a failed save throws.
QStringList FakeBridge::doRenderSlides(OfficeObject& document, const QString& folder,
                                       const QString& baseName, int pixelWidth,
                                       const QList<int>& wanted) {
    auto& doc = static_cast<Object&>(document);
    QStringList numbers;
    for (const int slide : wanted)
        numbers << QString::number(slide);
    Call call{QStringLiteral("renderSlides"),
              {folder, baseName, QString::number(pixelWidth), numbers.join(u',')},
              doc.label,
              doc.url,
              {}};
    begin(call);
    const QList<QList<QRect>> slides =
        slideBoxes.value(doc.url, QList<QList<QRect>>{QList<QRect>{}});
    QStringList written;
    const double scale = pixelWidth / 400.0;
    for (qsizetype i = 0; i < slides.size(); ++i) {
        if (!wanted.isEmpty() && !wanted.contains(int(i + 1)))
            continue;
        QImage picture(pixelWidth, qRound(300 * scale), QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        for (const QRect& box : slides[i]) {
            painter.fillRect(
                QRectF(box.x() * scale, box.y() * scale, box.width() * scale, box.height() * scale),
                Qt::black);
        }
        painter.end();
        const QString path = folder + QStringLiteral("/%1-%2.png").arg(baseName).arg(i + 1);
        if (!picture.save(path, "PNG"))
            throw OfficeError(QStringLiteral("cannot write %1").arg(path));
        written << path;
    }
    return written;
}

}  // namespace slate
