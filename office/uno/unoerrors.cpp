// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "office/uno/unoerrors.h"

#include <QRegularExpression>

#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <cppuhelper/exc_hlp.hxx>

#include "office/officebridge.h"
#include "office/uno/unovalues.h"

namespace slate::uno_detail {

namespace css = com::sun::star;

// Drops only a trailing source position, then trims the text: "Cannot load at /src/file.cxx:120"
// becomes "Cannot load". The pattern is anchored to the end, so an "at x:1" earlier in the message
// stays.
QString withoutSourcePosition(const QString& message) {
    static const QRegularExpression position(QStringLiteral("\\s+at\\s+\\S+:\\d+\\s*$"));
    QString text = message;
    text.remove(position);
    return text.trimmed();
}

// Must run while an exception is being handled: the bare throw rethrows it, and with none active
// the program ends through std::terminate. DisposedException is caught before css::uno::Exception,
// its base, so that a dropped connection becomes OfficeGoneError and not a plain OfficeError.
void rethrowAsOfficeError() {
    try {
        throw;
    } catch (const AppError&) {
        throw;
    } catch (const css::lang::DisposedException& e) {
        throw OfficeGoneError(QStringLiteral("The office stopped answering (DisposedException: %1)")
                                  .arg(withoutSourcePosition(toQString(e.Message))));
    } catch (const css::uno::Exception& e) {
        const QString message = withoutSourcePosition(toQString(e.Message));
        if (!message.isEmpty())
            throw OfficeError(message);
        // With no message, the error is named by its UNO type: "com.sun.star.io.IOException" gives
        // "IOException". A name without a dot is kept whole, since lastIndexOf gives -1.
        const css::uno::Any caught = cppu::getCaughtException();
        QString type = toQString(caught.getValueTypeName());
        type = type.mid(type.lastIndexOf(QLatin1Char('.')) + 1);
        throw OfficeError(QStringLiteral("The office reported an error (%1)").arg(type));
    } catch (const std::exception& e) {
        throw OfficeError(QString::fromUtf8(e.what()));
    } catch (...) {
        throw OfficeError(QStringLiteral("The office call failed for an unknown reason"));
    }
}

// Gets the description by letting rethrowAsOfficeError throw and catching the result as an
// AppError. It has the same precondition of an active exception.
QString caughtExceptionDescription() {
    try {
        rethrowAsOfficeError();
    } catch (const AppError& e) {
        return e.description();
    }
}

}  // namespace slate::uno_detail
