/*
 * Turns key presses into a running calculation. Digit and point keys edit the display text; an
 * operator key reads that text as the current number, carries out the operator stored by an
 * earlier key and then stores its own. The running result is replaced only when each step of the
 * calculation has passed the checks for range and division by zero. The equals and percentage keys
 * also round that result and write it back to the display.
 */
#include "calculator/engine/CalculatorEngine.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(CalculatorEngine)
};

const QString ErrorSource = errorSource(u"CalculatorEngine");

} // namespace

CalculatorEngine::CalculatorEngine(QChar decimalSeparator) : m_separator(decimalSeparator) {}

AppError CalculatorEngine::divisionByZero()
{
    return AppError::application(11, ErrorSource, Text::tr("Division by zero"));
}

AppError CalculatorEngine::overflow()
{
    return AppError::application(6, ErrorSource, Text::tr("Overflow"));
}

void CalculatorEngine::setDisplay(const QString& text)
{
    m_display = text;
}

void CalculatorEngine::pressDigit(int digit)
{
    if (digit < 0 || digit > 9)
        return;
    m_display += QChar(u'0' + digit);
}

bool CalculatorEngine::pressDecimalPoint()
{
    // A result on the display may carry a point of its own although no operator key has been typed
    // since; a second one would make the rest of the number unreadable.
    if (caldecimal || std::any_of(m_display.cbegin(), m_display.cend(), [this](QChar c) { return isSeparator(c); }))
        return false;
    // The point key alone gives "0." instead of a bare separator.
    if (m_display.isEmpty())
        m_display = QStringLiteral("0");
    m_display += m_separator;
    caldecimal = true;
    return true;
}

void CalculatorEngine::backspace()
{
    if (m_display.isEmpty())
        return;
    // Taking the point off lets pressDecimalPoint accept a new one. The test must come before
    // chop, while the character is still there.
    if (isSeparator(m_display.back()))
        caldecimal = false;
    m_display.chop(1);
}

void CalculatorEngine::setDecimalPlaces(int places)
{
    calctodecimal = std::clamp(places, 0, MaxDecimalPlaces);
}

Decimal CalculatorEngine::rounded(const Decimal& value) const
{
    // Rounding to the shown digits first keeps a tiny division error from costing a whole unit: 1
    // / 3 * 3 arrives as a row of nines just below 1, becomes 1 here, and then floors to 1 instead
    // of 0.99.
    const Decimal seen = value.roundSignificant(ShownDigits);
    // With 2 places, Up turns 0.125 into 0.12 and 0.135 into 0.14; Down turns -0.121 into -0.13.
    return calcround == Rounding::Up ? seen.roundHalfEven(calctodecimal) : seen.floor(calctodecimal);
}

Decimal CalculatorEngine::displayNumber() const
{
    // An empty display reads as zero.
    return Decimal::parse(m_display, m_separator);
}

void CalculatorEngine::show(const Decimal& value)
{
    m_display = value.roundSignificant(ShownDigits).toString(m_separator);
}

Status CalculatorEngine::pressOperator(Key key)
{
    caldecimal = false;
    if (key == Key::Clear) {
        m_display.clear();
        calcresult = {};
        calcoperator = Operator::None;
        return {};
    }

    // A typed number beyond what the calculator holds cannot take part in anything.
    const Decimal typed = displayNumber();
    // Leaving before applyOperator keeps the rejected text on the display and the pending operator
    // and running result unchanged.
    if (typed.exceedsDoubleRange())
        return overflow();
    calccurrent = typed;

    switch (key) {
    case Key::Plus:
    case Key::Minus:
    case Key::Times:
    case Key::Divide: {
        // The stored operator runs before the new one replaces it, which gives left-to-right
        // order: 2 + 3 * 4 = makes 2, then 5, then 20.
        const Status status = applyOperator(calcoperator);
        calcoperator = key == Key::Plus    ? Operator::Plus
                       : key == Key::Minus ? Operator::Minus
                       : key == Key::Times ? Operator::Times
                                           : Operator::Divide;
        return status;
    }
    case Key::Equals: {
        const Status status = applyOperator(calcoperator);
        calcoperator = Operator::Equals;
        // This also runs after a failed step: 8 / 0 = returns the error and shows the 8 again,
        // rounded, because applyOperator has cleared the display.
        calcresult = rounded(calcresult);
        show(calcresult);
        return status;
    }
    case Key::PercentEquals:
        // The pending operator must be saved before it is overwritten, since applyOperator picks
        // the percentage formula by it.
        calcoperator2 = calcoperator;
        calcoperator = Operator::Percent;
        return applyOperator(Operator::Percent);
    case Key::Clear:
        break;
    }
    return {};
}

Status CalculatorEngine::applyOperator(Operator op)
{
    m_display.clear();

    // Every step is checked, so an intermediate beyond the range fails the calculation even when
    // the next step would bring it back.
    Status outcome;
    auto checked = [&outcome](const Decimal& value) {
        // Only the first failure is recorded; later steps still run, but their values are
        // discarded.
        if (outcome && value.exceedsDoubleRange())
            outcome = overflow();
        return value;
    };
    auto divide = [&outcome, &checked](const Decimal& a, const Decimal& b) {
        if (b.isZero()) {
            if (outcome)
                outcome = divisionByZero();
            // The zero is a placeholder that lets the formula finish; the failed outcome keeps it
            // out of the running result.
            return Decimal();
        }
        return checked(a / b);
    };
    const Decimal hundred = Decimal::fromInteger(100);

    Decimal result;
    bool showResult = false;
    switch (op) {
    case Operator::None:
        result = calccurrent;
        break;
    case Operator::Plus:
        result = checked(calccurrent + calcresult);
        break;
    case Operator::Minus:
        result = checked(calcresult - calccurrent);
        break;
    case Operator::Times:
        result = checked(calccurrent * calcresult);
        break;
    case Operator::Divide:
        result = divide(calcresult, calccurrent);
        break;
    case Operator::Percent:
        // With 10 typed after 200, plus gives 200 + 20 = 220, minus gives 180 and times gives 20.
        // For 50 / 200 the result is 25, the share in percent.
        switch (calcoperator2) {
        case Operator::Plus:
            result = checked(calcresult + divide(checked(calccurrent * calcresult), hundred));
            break;
        case Operator::Minus:
            result = checked(calcresult - divide(checked(calcresult * calccurrent), hundred));
            break;
        case Operator::Times:
            result = divide(checked(calccurrent * calcresult), hundred);
            break;
        case Operator::Divide:
            result = checked(divide(calcresult, calccurrent) * hundred);
            break;
        default:
            return {};
        }
        result = rounded(result);
        showResult = true;
        break;
    case Operator::Equals:
        return {};
    }

    // Returning before the assignment keeps the running result from before this step.
    if (!outcome)
        return outcome;
    calcresult = result;
    if (showResult)
        show(calcresult);
    return {};
}
