/*
 * Provides the pause between two tries of a change and puts a failed change into words: cause()
 * recognises a lock or a read-only book, and showFailure() chooses the box by whether a cause was
 * found.
 */
#include "addressbook/ui/DatabaseWait.h"

#include "addressbook/engine/modMain.h"
#include "platform/UiServices.h"
#include "shell/ErrorBoxes.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

namespace {

// Gives the free functions below a tr() with a translation context of their own.
struct Text
{
    Q_DECLARE_TR_FUNCTIONS(DatabaseWait)
};

} // namespace

namespace DatabaseWait {

void pause()
{
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

QString cause(const AppError& error)
{
    // The lock is tested first, so a busy error is told as passing even when the book is also not
    // writable.
    if (SqlRun::isBusy(error))
        return Text::tr("Another program is changing the address book and keeps it locked, so nothing was changed. "
                        "Try again in a moment.");
    // With a book that is not writable, any SQLite error counts as read-only, even if its own code
    // says something else.
    if (SqlRun::isReadOnly(error) || (!modMain::writable() && error.domain == AppError::Domain::Sqlite))
        return Text::tr("The address book %1 is read-only (the file, its folder or the disk), so nothing was changed.")
            .arg(QDir::toNativeSeparators(modMain::databasePath()));
    return {};
}

void showFailure(const AppError& error, QWidget* parent)
{
    if (const QString why = cause(error); !why.isEmpty())
        ui().message(parent, why, UiServices::Buttons::Ok, UiServices::Icon::Exclamation, Text::tr("Not Changed"));
    else
        ShowSystemError(error, parent);
}

} // namespace DatabaseWait
