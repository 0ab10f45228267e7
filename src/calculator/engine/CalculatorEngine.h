#pragma once

#include "calculator/engine/Decimal.h"
#include "platform/Result.h"

#include <QString>

// The calculator without its window: a left-to-right four-function calculator with a percentage
// key, results rounded to 0 to 8 decimal places either to the even neighbour of a tie ("Up") or
// toward negative infinity ("Down"). Keys go in, the display text comes out; a failed calculation
// is returned to the window, which tells the user.
class CalculatorEngine
{
public:
    // The operator keys in the order of their indices on the keypad.
    enum class Key { Equals, Plus, Minus, Times, Divide, PercentEquals, Clear };
    enum class Rounding { Up, Down };
    enum class Operator { None, Plus, Minus, Times, Divide, Percent, Equals };

    static constexpr int MaxDecimalPlaces = 8;
    // Results are rounded on what the display would show of them: 15 significant digits.
    static constexpr int ShownDigits = 15;

    // A new calculator: 2 places, "Down", nothing pending. `decimalSeparator` is what the display
    // shows and the decimal-point key types; '.' is always read as well.
    explicit CalculatorEngine(QChar decimalSeparator = u'.');

    const QString& display() const { return m_display; }
    // Text the user typed or pasted into the display.
    void setDisplay(const QString& text);

    void pressDigit(int digit);
    // False, and the display unchanged, when the number already has its decimal point.
    bool pressDecimalPoint();
    // Runs the whole key; a calculation that failed (division by zero, overflow) is returned after
    // the key has finished, with the running result as it was before that step.
    Status pressOperator(Key key);
    // Takes the last character off the display.
    void backspace();

    void setDecimalPlaces(int places);
    int decimalPlaces() const { return calctodecimal; }
    void setRounding(Rounding rounding) { calcround = rounding; }
    Rounding rounding() const { return calcround; }

    const Decimal& result() const { return calcresult; }
    Operator pendingOperator() const { return calcoperator; }
    // `value` as a result is rounded with the current places and mode.
    Decimal rounded(const Decimal& value) const;

    static AppError divisionByZero();
    static AppError overflow();

private:
    Status applyOperator(Operator op);
    Decimal displayNumber() const;
    void show(const Decimal& value);
    bool isSeparator(QChar c) const { return c == u'.' || c == m_separator; }

    QChar m_separator;
    QString m_display;

    Decimal calcresult;
    Decimal calccurrent;
    Operator calcoperator = Operator::None;
    Operator calcoperator2 = Operator::None; // pending when "% =" was pressed
    bool caldecimal = false;                 // the number being typed has its decimal point
    int calctodecimal = 2;
    Rounding calcround = Rounding::Down;
};
