// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "common/settings.h"

#include <QLocale>
#include <QSettings>

#include <cmath>
#include <memory>

#include "common/errorpolicy.h"
#include "common/product.h"

namespace slate {

namespace {

// A function-local static whose empty value selects the platform's native store. setSettingsFile
// fills it with an INI file path, and an empty path goes back to the native store.
QString& overridePath() {
    static QString path;
    return path;
}

// A fresh object per call: QSettings re-reads the file when another copy changed it, and the
// write is flushed before the object goes.
std::unique_ptr<QSettings> openStore() {
    std::unique_ptr<QSettings> store;
    // With an override, the file is read as INI at that exact path; without one, the native scope
    // is used with the product's names.
    if (overridePath().isEmpty()) {
        store =
            std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                        product::kSettingsApplication, product::kSettingsSection);
    } else {
        store = std::make_unique<QSettings>(overridePath(), QSettings::IniFormat);
    }
    // Only our own section counts: no organisation-wide or system-wide values leak in.
    store->setFallbacksEnabled(false);
    return store;
}

// A "/" or "\" would make QSettings file the value in a sub-group.
void checkKey(const QString& key) {
    // An empty key is refused as well as one holding a separator.
    if (key.isEmpty() || key.contains(QLatin1Char('/')) || key.contains(QLatin1Char('\\')))
        throw AppError(QStringLiteral("Invalid setting name \"%1\"").arg(key));
}

// Ties each Setting to the name it is stored under and the value used while the store lacks it.
struct SettingEntry {
    Setting key;
    const char* name;
    SettingDefault fallback;
};

// Searches the table in order. A Setting not listed throws an AppError that gives only its integer
// value.
const SettingEntry& entry(Setting key) {
    static const SettingEntry table[] = {
        {Setting::Text1, "Text1", QString()},
        {Setting::Option1, "Option1", 1},
        {Setting::Option2, "Option2", 0},
        {Setting::LastFolderDot, "LastFolderDot", QString()},
        {Setting::LastFolder, "LastFolder", QString()},
        {Setting::Extension, "Extension", "odp"},
        {Setting::Snapshot, "Snapshot", QString()},
        {Setting::Offices, "Offices", "auto"},
        {Setting::Verify, "Verify", false},
    };
    for (const SettingEntry& e : table) {
        if (e.key == key)
            return e;
    }
    throw AppError(QStringLiteral("Unknown setting %1").arg(static_cast<int>(key)));
}

}  // namespace

QString settingName(Setting key) {
    return QString::fromLatin1(entry(key).name);
}

// Goes through the string overload, so checkKey and a fresh store apply here too.
QString GetSetting(Setting key) {
    return GetSetting(settingName(key), entry(key).fallback);
}

std::optional<QString> ReadSetting(Setting key) {
    return ReadSetting(settingName(key));
}

void SaveSetting(Setting key, const QString& value) {
    SaveSetting(settingName(key), value);
}

bool GetBooleanSetting(Setting key) {
    return GetBooleanSetting(settingName(key), entry(key).fallback);
}

std::optional<QString> ReadSetting(const QString& key) {
    checkKey(key);
    // contains() tells an absent key (nullopt) apart from one stored as an empty string (""). Only
    // the absent key falls back to the default.
    const auto store = openStore();
    if (!store->contains(key))
        return std::nullopt;
    return store->value(key).toString();
}

QString GetSetting(const QString& key, const SettingDefault& fallback) {
    // The fallback's text is used only when ReadSetting finds no value at all.
    return ReadSetting(key).value_or(fallback.text());
}

void SaveSetting(const QString& key, const QString& value) {
    checkKey(key);
    const auto store = openStore();
    // QSettings would rewrite a file it could not parse from the part it understood.
    if (store->status() == QSettings::FormatError) {
        throw AppError(QStringLiteral("The settings file \"%1\" is damaged. It was left unchanged "
                                      "and the setting \"%2\" was not saved.")
                           .arg(store->fileName(), key));
    }
    store->setValue(key, value);
    // Status is checked after sync(), because a failed write to disk only shows up once the data
    // has been flushed.
    store->sync();
    if (store->status() != QSettings::NoError) {
        throw AppError(QStringLiteral("The setting \"%1\" could not be saved: the settings file "
                                      "\"%2\" cannot be read or written.")
                           .arg(key, store->fileName()));
    }
}

// Trims, then accepts True or False in any case, so " TRUE " is true. Anything else must parse as
// a finite C-locale number: "0.0" is false and "2" is true. Text that is not a number, or a
// non-finite value, throws.
bool ReadBoolean(const QString& text) {
    const QString word = text.trimmed();
    if (word.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = QLocale::c().toDouble(word, &ok);
    if (ok && std::isfinite(number))
        return number != 0.0;
    throw AppError(
        QStringLiteral("Type mismatch: \"%1\" is neither True, False nor a number").arg(text));
}

bool GetBooleanSetting(const QString& key, const SettingDefault& fallback) {
    // The fallback text goes through ReadBoolean as well, so a default has to be one of the
    // accepted forms.
    const QString text = GetSetting(key, fallback);
    try {
        return ReadBoolean(text);
    } catch (const AppError& e) {
        // The user has to find the value to mend it.
        throw AppError(QStringLiteral("%1 (the setting \"%2\" in the settings file \"%3\")")
                           .arg(e.description(), key, settingsFilePath()));
    }
}

// Builds a store only to ask for its file name. With an override set, this is the override's path.
QString settingsFilePath() {
    return openStore()->fileName();
}

void setSettingsFile(const QString& path) {
    overridePath() = path;
}

QString settingsFileOverride() {
    return overridePath();
}

}  // namespace slate
