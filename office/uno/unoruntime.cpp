// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "office/uno/unoruntime.h"

#include <QFileInfo>

#include <cppuhelper/bootstrap.hxx>
#include <rtl/bootstrap.hxx>

#include <mutex>

#include "office/officebridge.h"
#include "office/uno/unoerrors.h"
#include "office/uno/unovalues.h"

namespace slate::uno_detail {

// The lock is held through the bootstrap, so concurrent first callers wait instead of
// bootstrapping twice. Later calls return the same context. A failed bootstrap leaves the context
// empty, so the next call tries again.
css::uno::Reference<css::uno::XComponentContext> localUnoContext() {
    static std::mutex mutex;
    static css::uno::Reference<css::uno::XComponentContext> context;
    std::lock_guard lock(mutex);
    if (context.is())
        return context;
    // A URE_BOOTSTRAP set in the environment is used as it is. Otherwise it is pointed at the
    // office's fundamentalrc. The vnd.sun.star.pathname: prefix marks a system path rather than a
    // URL, and the file is checked first so its absence gets a readable error.
    if (qEnvironmentVariableIsEmpty("URE_BOOTSTRAP")) {
        const QString rc = QStringLiteral(SLATE_LO_PROGRAM_DIR "/fundamentalrc");
        if (!QFileInfo::exists(rc)) {
            throw OfficeUnavailableError(
                kCannotStart +
                QStringLiteral("the UNO runtime settings \"%1\" are missing").arg(rc));
        }
        rtl::Bootstrap::set(rtl::OUString("URE_BOOTSTRAP"),
                            toOUString(QStringLiteral("vnd.sun.star.pathname:") + rc));
    }
    try {
        context = cppu::defaultBootstrap_InitialComponentContext();
    } catch (const css::uno::Exception& e) {
        throw OfficeUnavailableError(kCannotStart +
                                     QStringLiteral("the UNO runtime did not start (%1)")
                                         .arg(withoutSourcePosition(toQString(e.Message))));
    }
    return context;
}

}  // namespace slate::uno_detail
