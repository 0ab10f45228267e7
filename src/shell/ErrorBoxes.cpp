/*
 * Formats an error code and its description into a translated message and shows it through the UI
 * service as a critical box with one OK button.
 */
#include "shell/ErrorBoxes.h"

#include "platform/UiServices.h"

#include <QCoreApplication>

void ShowApplicationError(qint64 code, const QString& description, QWidget* parent)
{
    // The two-argument arg() fills both places in one pass, so a "%1" inside the description stays
    // as it is.
    ui().message(parent,
                 QCoreApplication::translate("ErrorBoxes", "An error has occurred: \r\nCode: %1\r\nDetail: %2")
                     .arg(QString::number(code), description),
                 UiServices::Buttons::Ok, UiServices::Icon::Critical,
                 QCoreApplication::translate("ErrorBoxes", "Velmora - Error Message"));
}

void ShowSystemError(qint64 code, const QString& description, QWidget* parent)
{
    // Unlike the application box, this text stays on one line.
    ui().message(parent,
                 QCoreApplication::translate("ErrorBoxes", "An error has occurred - Code: %1 Description: %2")
                     .arg(QString::number(code), description),
                 UiServices::Buttons::Ok, UiServices::Icon::Critical,
                 QCoreApplication::translate("ErrorBoxes", "System Error!"));
}
