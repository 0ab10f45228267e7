#pragma once

#include "addressbook/engine/SqlRun.h"
#include "platform/Result.h"

#include <QDeadlineTimer>
#include <QString>

#include <functional>

// Changes to the address book wait here for another program's lock: a statement waits only a
// moment itself (AddressDatabase::BusyTimeoutMs), and the change is tried again for a few seconds
// with the window painting meanwhile.
namespace DatabaseWait {

inline constexpr int PatienceMs = 5000;

// Lets the windows paint for a tenth of a second; the user's input waits, so the command that is
// waiting cannot be given a second time meanwhile.
void pause();

template <typename T> Result<T> whileBusy(const std::function<Result<T>()>& attempt)
{
    const QDeadlineTimer deadline(PatienceMs);
    while (true) {
        Result<T> result = attempt();
        if (result || !SqlRun::isBusy(result.error()) || deadline.hasExpired())
            return result;
        pause();
    }
}

// Why a change could not be written, when the cause is another program's lock or a book that cannot
// be written; empty for any other failure.
QString cause(const AppError& error);
// Says why a change failed: the cause above in a box of its own, anything else as a system error.
void showFailure(const AppError& error, QWidget* parent);

} // namespace DatabaseWait
