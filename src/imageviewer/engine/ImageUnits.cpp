/*
 * Supplies the twips-per-pixel factor, the rounding and the number texts, so that the viewer's
 * sizes and messages follow one set of rules. toInteger16 relies on roundHalfEven, and both text
 * functions go through numberText; none of them keeps any state.
 */
#include "imageviewer/engine/ImageUnits.h"

#include <QCoreApplication>
#include <QLocale>
#include <QScreen>

#include <cfenv>
#include <cmath>

namespace ImageUnits {

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(ImageUnits)
};

} // namespace

Tpp screenTpp(const QScreen* screen)
{
    if (!screen)
        return {};
    const double dpiX = screen->logicalDotsPerInchX();
    const double dpiY = screen->logicalDotsPerInchY();
    // A resolution of 96 gives 15 and 120 gives 12; zero or less falls back to 15, which avoids a
    // division by zero.
    return {dpiX > 0 ? TwipsPerInch / dpiX : 15.0, dpiY > 0 ? TwipsPerInch / dpiY : 15.0};
}

double roundHalfEven(double value)
{
    // nearbyint follows the current rounding mode, which is to-nearest-even unless someone changed it.
    const int previous = std::fegetround();
    if (previous != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    if (previous != FE_TONEAREST)
        std::fesetround(previous);
    return rounded;
}

AppError overflowError()
{
    return AppError::application(6, errorSource(u"frmImageMain"), Text::tr("Overflow"));
}

Result<qint16> toInteger16(double value)
{
    // NaN would pass both range comparisons below, so it is stopped here.
    if (!std::isfinite(value))
        return overflowError();
    const double rounded = roundHalfEven(value);
    // The range is tested after rounding: 32767.4 fits, 32767.5 becomes 32768 and overflows, and
    // -32768.5 becomes -32768 and fits.
    if (rounded < -32768.0 || rounded > 32767.0)
        return overflowError();
    return static_cast<qint16>(rounded);
}

namespace {

QString numberText(double value, int digits)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = locale.toString(value, 'g', digits);
    // The older platform wrote exponents as "E+07"; the locale's exponential sign is usually "e".
    const QString exponential = locale.exponential();
    if (text.contains(exponential))
        text.replace(exponential, QStringLiteral("E"));
    return text;
}

} // namespace

QString singleText(double value)
{
    return numberText(double(float(value)), 7);
}

QString doubleText(double value)
{
    return numberText(value, 15);
}

std::optional<double> readNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    // The user's locale goes first; the "." form is tried only when that fails.
    double value = QLocale().toDouble(trimmed, &ok);
    if (!ok)
        value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace ImageUnits
