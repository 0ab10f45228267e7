#include "shell/ErrorBoxes.h"

#include "platform/UiServices.h"

void ShowApplicationError(qint64 code, const QString& description, QWidget* parent)
{
    ui().message(parent,
                 QStringLiteral("An error has occurred: \r\nCode: ") + QString::number(code) +
                     QStringLiteral("\r\nDetail: ") + description,
                 UiServices::Buttons::Ok, UiServices::Icon::Critical, QStringLiteral("Velmora - Error Message"));
}

void ShowSystemError(qint64 code, const QString& description, QWidget* parent)
{
    ui().message(parent,
                 QStringLiteral("An error has occurred - Code: ") + QString::number(code) +
                     QStringLiteral(" Description: ") + description,
                 UiServices::Buttons::Ok, UiServices::Icon::Critical, QStringLiteral("System Error!"));
}
