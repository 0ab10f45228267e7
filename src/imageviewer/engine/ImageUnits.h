#pragma once

#include "platform/Result.h"

#include <QString>

#include <optional>

class QScreen;

// Twips (1/1440 inch) and the other units the image viewer measures in, and the number texts it
// shows. Geometry is kept in twips; the screen says how many twips make one pixel.
namespace ImageUnits {

inline constexpr double TwipsPerInch = 1440.0;
inline constexpr double TwipsPerMillimetre = 1440.0 / 25.4;
inline constexpr double TwipsPerCentimetre = 1440.0 / 2.54;
inline constexpr double TwipsPerPoint = 20.0;

// Twips per pixel across (x) and down (y).
struct Tpp
{
    double x = 15.0;
    double y = 15.0;
};

// From the screen's logical resolution; 15 × 15 (96 dots per inch) without a screen.
Tpp screenTpp(const QScreen* screen);

// Rounds to the nearest whole number, halves to the even neighbour.
double roundHalfEven(double value);

// A 16-bit whole number as the arithmetic of the viewer keeps it: rounded half to even, and an
// overflow error (number 6) outside −32768…32767.
Result<qint16> toInteger16(double value);
AppError overflowError();

// Single-precision decimal text: at most 7 significant digits, no trailing zeros, the locale's
// decimal separator, "E+07" style exponents for very large or small numbers.
QString singleText(double value);
// The same with double precision (at most 15 significant digits).
QString doubleText(double value);
// Reads a number typed with the locale's decimal separator (or "."); nullopt when it is none.
std::optional<double> readNumber(const QString& text);

} // namespace ImageUnits
