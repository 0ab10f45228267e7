/*
 * Checks a pocket-style calculator engine through the keys a user would press, and the decimal
 * number type under it on its own. The key tests feed a string to type(), which presses one key
 * per character and gathers the messages reported, and then compare those messages and the display
 * with the expected row. The Decimal tests parse text, apply one operation and compare the printed
 * result, so parsing and printing are exercised along with the arithmetic. Slots ending in _data
 * run first and fill the table that the slot of the same name fetches from by column name.
 */
#include "calculator/engine/CalculatorEngine.h"
#include "calculator/engine/Decimal.h"

#include <QtTest>

#include <limits>

using Rounding = CalculatorEngine::Rounding;
using Key = CalculatorEngine::Key;

// Lets the enum travel through a QTest column: addColumn, the streaming of rows and QFETCH need
// its meta type. The macro has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(CalculatorEngine::Rounding)

namespace {

// Types `keys` into the engine: digits, "." the decimal point, "+", "-", "X", "/", "%" for "% =",
// "=", "C" for "Clr", "<" for Backspace. Returns what the user was told, one line per message.
QStringList type(CalculatorEngine& engine, const QString& keys)
{
    QStringList told;
    for (const QChar c : keys) {
        if (c.isDigit()) {
            engine.pressDigit(c.digitValue());
            continue;
        }
        if (c == u'.') {
            // A refused point comes back as false rather than as a Status, so it gets a text of
            // its own in the list.
            if (!engine.pressDecimalPoint())
                told.append(QStringLiteral("two points"));
            continue;
        }
        if (c == u'<') {
            engine.backspace();
            continue;
        }
        // The last branch takes whatever is left, so a mistyped character in a row acts as Clr
        // instead of failing the test.
        const Key key = c == u'+'   ? Key::Plus
                        : c == u'-' ? Key::Minus
                        : c == u'X' ? Key::Times
                        : c == u'/' ? Key::Divide
                        : c == u'%' ? Key::PercentEquals
                        : c == u'=' ? Key::Equals
                                    : Key::Clear;
        const Status status = engine.pressOperator(key);
        // Joins number and text with a space, giving for example "11 Division by zero", the form
        // in which the rows below spell their expected messages.
        if (!status)
            told.append(QString::number(status.error().number) + u' ' + status.error().description);
    }
    return told;
}

Decimal dec(const char* text)
{
    return Decimal::parse(QString::fromLatin1(text));
}

} // namespace

class tst_CalculatorEngine : public QObject
{
    Q_OBJECT

private slots:
    // What the display shows after a key sequence, with the places and rounding chosen first.
    void keys_data()
    {
        QTest::addColumn<int>("places");
        QTest::addColumn<Rounding>("rounding");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QStringList>("told");

        const Rounding up = Rounding::Up;
        const Rounding down = Rounding::Down;
        // Streams the values in the order the columns were added; QTest matches them by position
        // and type. Leaving out the last argument means that the row expects no message at all.
        auto row = [](const char* name, int places, Rounding rounding, const char* keys, const char* display,
                      QStringList told = {}) {
            QTest::newRow(name) << places << rounding << QString::fromLatin1(keys) << QString::fromLatin1(display)
                                << told;
        };
        // The documented cases.
        row("2 + 3 = at 2 down", 2, down, "2+3=", "5");
        row("10 / 4 = at 2 down", 2, down, "10/4=", "2.5");
        row("1 + 2 = at 0 up", 0, up, "1+2=", "3");
        // 0.125 lies midway between 0.12 and 0.13 and goes to the even last digit, 2. The next
        // row, 0.135, lies between 0.13 and 0.14 and so goes up to 4.
        row("0.125 = at 2 up: tie to even", 2, up, "0.125=", "0.12");
        row("0.135 = at 2 up: tie to even", 2, up, "0.135=", "0.14");
        // With + and - the percentage is taken of the first number: 10% of 200 is 20, giving 220
        // or 180. With X the percentage itself is the answer, 20, and 50 / 200% is 50 / 2 = 25.
        row("a + p percent", 2, up, "200+10%", "220");
        row("a - p percent", 2, up, "200-10%", "180");
        row("a X p percent", 2, up, "200X10%", "20");
        row("a / p percent", 2, up, "50/200%", "25");
        row("5 / 0 = shows the error, then 5", 2, down, "5/0=", "5", {QStringLiteral("11 Division by zero")});
        row("two points on an empty display", 2, down, "..", "0.", {QStringLiteral("two points")});
        row("= first copies the display", 2, up, "7.456=", "7.46");
        row("= first on an empty display", 2, up, "=", "0");
        // After 200+10% both the running result and the display hold 220. Pressing = repeats the
        // percentage step with them: 220% of 220 is 484, and 220 + 484 = 704.
        row("= right after % = repeats the step", 2, up, "200+10%=", "704");

        // "Down" rounds toward negative infinity and leaves short values alone.
        row("1 + 2 = at 0 down", 0, down, "1+2=", "3");
        row("0.01 + 0.02 = at 2 down", 2, down, "0.01+0.02=", "0.03");
        row("2.5 at 2 down is unchanged", 2, down, "2.5=", "2.5");
        row("7.456 at 2 down", 2, down, "7.456=", "7.45");
        // 1 - 2.345 is -1.345, which lies between -1.35 and -1.34; rounding down takes the lower
        // one. Cutting off digits would give -1.34 instead.
        row("negative at 2 down goes away from zero", 2, down, "1-2.345=", "-1.35");
        row("negative, tiny excess, at 2 down", 2, down, "0-1.001=", "-1.01");
        row("2 / 3 at 2 down", 2, down, "2/3=", "0.66");
        row("2 / 3 at 2 up", 2, up, "2/3=", "0.67");
        row("10 / 3 at 8 down", 8, down, "10/3=", "3.33333333");
        // 1 / 3 is kept to 18 digits, and three times that is 0.999999999999999999. Rounding this
        // straight down would show 0.99; brought to 15 significant digits first it is 1. The
        // quotient must not be cut to two places on the way either, since 0.33 X 3 is 0.99 too.
        row("1 / 3 X 3 at 2 down is what is seen: 1", 2, down, "1/3X3=", "1");
        // 7.5% of 19.99 is 1.49925, the sum is 21.48925, and only that sum is rounded down, to
        // 21.48.
        row("percent at 2 down", 2, down, "19.99+7.5%", "21.48");

        // Decimal, not binary: the value rounded is the one the user reads.
        row("0.1 + 0.2", 8, up, "0.1+0.2=", "0.3");
        row("0.1 + 0.2 at 8 down", 8, down, "0.1+0.2=", "0.3");
        // An exact tie between 1.00 and 1.01, so it goes to the even 1.00, shown without trailing
        // zeros as 1.
        row("1.005 at 2 up", 2, up, "1.005=", "1");
        row("1.015 at 2 up: the decimal tie, not the double below it", 2, up, "1.015=", "1.02");
        row("1.005 at 2 down", 2, down, "1.005=", "1");
        row("1 - 0.9", 8, up, "1-0.9=", "0.1");
        row("4.35 X 100", 0, up, "4.35X100=", "435");

        // Left to right, and continuing from a result.
        row("chain", 2, down, "1+2+3=", "6");
        row("no precedence", 2, down, "2+3X4=", "20");
        row("operator after = continues", 2, down, "2+3=X4=", "20");
        // A digit typed after = is appended to the result on display, 5 then 5 giving 55; it does
        // not start a new number.
        row("digits extend a shown result", 2, down, "2+3=5", "55");
        row("Clr forgets the running result", 2, down, "5+3C2=", "2");
        row("subtraction order", 2, down, "3-5=", "-2");
        row("division order", 2, up, "1/8=", "0.12");
        // Without a pending operator there is nothing to take a percentage of, and the display
        // ends up empty, with no message.
        row("percent with nothing pending does nothing", 2, up, "50%", "");
        row("Backspace", 2, down, "12<3=", "13");
        // Backspace removes the point, so the second one is accepted. The engine must go by what
        // the display holds now, not by whether the point key was pressed before.
        row("Backspace over the point allows it again", 2, up, "1.<.5=", "1.5");
        // The shown 2.5 already has a point, so another is refused. In the next row the shown 4
        // has none, and typing goes on from it to 4.5.
        row("point after a shown result with a point", 2, down, "10/4=.", "2.5", {QStringLiteral("two points")});
        row("point after a whole result", 2, down, "2+2=.5", "4.5");

        // Failures: never "inf" or "nan"; the result stays as it was.
        const QString big = QStringLiteral("1") + QString(308, u'0');
        QTest::newRow("overflow") << 2 << down << big + QStringLiteral("X10=") << big
                                  << QStringList{QStringLiteral("6 Overflow")};
        // 1000% of 1e308 is 1e309, out of range. After a failed % the display is empty, whereas
        // after a failed = it shows the old result; "50/0%" and "5/0=" differ in the same way.
        QTest::newRow("overflow in a percentage")
            << 2 << down << big + QStringLiteral("X1000%") << QString() << QStringList{QStringLiteral("6 Overflow")};
        // 1e154 X 1e154 is 1e308, just inside the range, and must be written out in full.
        QTest::newRow("largest product in range") << 0 << up
                                                  << QStringLiteral("1") + QString(154, u'0') + QStringLiteral("X1") +
                                                         QString(154, u'0') + QStringLiteral("=")
                                                  << QStringLiteral("1") + QString(308, u'0') << QStringList();
        const QString tooBig = QStringLiteral("1") + QString(309, u'0');
        QTest::newRow("typed number beyond range stays to be mended")
            << 2 << down << tooBig + QStringLiteral("+") << tooBig << QStringList{QStringLiteral("6 Overflow")};
        row("0 / 0", 2, down, "0/0=", "0", {QStringLiteral("11 Division by zero")});
        row("percent of zero divisor", 2, up, "50/0%", "", {QStringLiteral("11 Division by zero")});
        // The failed division leaves 5 as the result and on display, so + carries on from it and 5
        // + 1 gives 6.
        row("calculator usable after an error", 2, down, "5/0=+1=", "6", {QStringLiteral("11 Division by zero")});
        // The exact product is 9999999999999800000000000001. Its final 1 lies far beyond the
        // digits kept, so zeros fill up the places to the full 28 digits.
        row("15 significant digits, no exponent", 0, up,
            "99999999999999X99999999999999=", "9999999999999800000000000000");
    }

    void keys()
    {
        QFETCH(int, places);
        QFETCH(Rounding, rounding);
        QFETCH(QString, keys);
        QFETCH(QString, display);
        QFETCH(QStringList, told);

        // A fresh engine per row keeps pending operators and results from leaking into the next
        // one. Places and rounding are set before typing, as they apply when a key works out a
        // result.
        CalculatorEngine engine;
        engine.setDecimalPlaces(places);
        engine.setRounding(rounding);
        // This comparison is also what types the keys, so it has to come before the display is
        // read.
        QCOMPARE(type(engine, keys), told);
        QCOMPARE(engine.display(), display);
    }

    void startsAtTwoPlacesRoundingDown()
    {
        const CalculatorEngine engine;
        QCOMPARE(engine.decimalPlaces(), 2);
        QCOMPARE(engine.rounding(), Rounding::Down);
        QCOMPARE(engine.pendingOperator(), CalculatorEngine::Operator::None);
        QVERIFY(engine.result().isZero());
        QVERIFY(engine.display().isEmpty());
    }

    // The display reads the locale's separator as well as '.', and shows and types the locale's.
    void localeSeparator()
    {
        CalculatorEngine engine(u',');
        QCOMPARE(type(engine, QStringLiteral("1.5+")), QStringList());
        // An operator key takes the number over and empties the display, ready for the next one.
        QCOMPARE(engine.display(), QString());
        engine.setDisplay(QStringLiteral("2,25"));
        QCOMPARE(type(engine, QStringLiteral("=")), QStringList());
        QCOMPARE(engine.display(), QStringLiteral("3,75"));
        // The shown 3,75 already has its separator, written as a comma, and that counts as a point
        // when another is pressed.
        QCOMPARE(type(engine, QStringLiteral(".")), QStringList{QStringLiteral("two points")});
        QCOMPARE(type(engine, QStringLiteral("C1.")), QStringList());
        QCOMPARE(engine.display(), QStringLiteral("1,"));
    }

    // Text typed into the display reads as its numeric beginning, or 0.
    void typedDisplay_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("number then letters") << QStringLiteral("12abc") << QStringLiteral("12");
        QTest::newRow("letters") << QStringLiteral("abc") << QStringLiteral("0");
        QTest::newRow("exponent is not read") << QStringLiteral("1e5") << QStringLiteral("1");
        QTest::newRow("negative") << QStringLiteral("-4.5") << QStringLiteral("-4.5");
        QTest::newRow("second point ends it") << QStringLiteral("1.2.3") << QStringLiteral("1.2");
    }

    void typedDisplay()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        CalculatorEngine engine;
        // Moves away from the default of rounding down. The values have at most two places, so
        // what changes the text is the reading of it and not the rounding.
        engine.setRounding(Rounding::Up);
        engine.setDisplay(typed);
        QCOMPARE(type(engine, QStringLiteral("=")), QStringList());
        QCOMPARE(engine.display(), shown);
    }

    void decimalParse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("value");
        // The text doubles as the row's name, so a failure report shows the input itself.
        auto row = [](const char* text, const char* separator, const char* value) {
            QTest::newRow(text) << QString::fromLatin1(text) << QString::fromLatin1(separator)
                                << QString::fromLatin1(value);
        };
        row("", ".", "0");
        row("-", ".", "0");
        row(".", ".", "0");
        row("  -12.50xyz", ".", "-12.5");
        row(".5", ".", "0.5");
        row("-.5", ".", "-0.5");
        row("+7", ".", "7");
        row("1,5", ",", "1.5");
        // With '.' as the separator the comma is just a foreign character, so reading stops after
        // the 1.
        row("1,5", ".", "1");
        row("0000123", ".", "123");
        // Zero has no sign when printed, whichever way it was reached; the rounding table expects
        // the same of -0.001.
        row("-0", ".", "0");
        // 18 significant digits are kept. The dropped 901 is more than half a unit, so the last
        // kept digit goes from 8 to 9 and zeros hold the places.
        row("123456789012345678901", ".", "123456789012345679000");
        // Digits beyond what is kept still decide a tie.
        const QString zeros24(24, u'0');
        QTest::newRow("tie below the kept digits, to even")
            << QStringLiteral("1000000000000000005") + zeros24 << QStringLiteral(".")
            << QStringLiteral("100000000000000000") + QString(25, u'0');
        QTest::newRow("tie, odd, up") << QStringLiteral("1000000000000000015") + zeros24 << QStringLiteral(".")
                                      << QStringLiteral("100000000000000002") + QString(25, u'0');
        // The 19th digit is a 5 and looks like a tie, but the 1 at the very end puts the number
        // above it, so it must go up. A parser that ignored the far digits would round down to the
        // even 0.
        QTest::newRow("just above a tie, far down")
            << QStringLiteral("1000000000000000005") + QString(23, u'0') + QStringLiteral("1") << QStringLiteral(".")
            << QStringLiteral("100000000000000001") + QString(25, u'0');
        row("0.0000000000000000000001", ".", "0.0000000000000000000001");
    }

    void decimalParse()
    {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(QString, value);
        QCOMPARE(Decimal::parse(text, separator.at(0)).toString(), value);
    }

    void decimalArithmetic_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QChar>("op");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("result");
        auto row = [](const char* a, char op, const char* b, const char* result) {
            // The name is built in a temporary, which lives until the end of the full statement
            // and so through the newRow call.
            QTest::newRow(QByteArray(QByteArray(a) + ' ' + op + ' ' + b).constData())
                << QString::fromLatin1(a) << QChar::fromLatin1(op) << QString::fromLatin1(b)
                << QString::fromLatin1(result);
        };
        row("0.1", '+', "0.2", "0.3");
        row("1", '-', "0.9", "0.1");
        row("-1.5", '+', "1.5", "0");
        row("2", '-', "5", "-3");
        row("1", '/', "3", "0.333333333333333333");
        row("2", '/', "3", "0.666666666666666667");
        row("1", '/', "8", "0.125");
        row("-7", '/', "2", "-3.5");
        row("1.5", '*', "-1.5", "-2.25");
        row("123456789", '*', "987654321", "121932631112635269");
        // 18 digits kept, ties to even.
        row("100000000000000000", '+', "0.5", "100000000000000000");
        row("100000000000000001", '+', "0.5", "100000000000000002");
        // The small operand reaches far below the 18 digits kept, yet its last digit lifts the sum
        // off the tie and turns the result up. It must not be trimmed before the addition is
        // rounded.
        row("100000000000000000", '+', "0.50000000000000001", "100000000000000001");
        row("1000000000000000000", '+', "1", "1000000000000000000");
        row("1", '+', "0.000000000000000000001", "1");
        // The exact difference is 21 nines after the point; at 18 digits the carry runs all the
        // way up and gives 1 again.
        row("1", '-', "0.000000000000000000001", "1");
        row("999999999999999999", '*', "999999999999999999", "999999999999999998000000000000000000");
        // Below 1e-324 is zero.
        const QByteArray tiny = QByteArray("0.") + QByteArray(299, '0') + '1';
        row(tiny.constData(), '*', "0.000000000000000000000000000001", "0");
    }

    void decimalArithmetic()
    {
        QFETCH(QString, a);
        QFETCH(QChar, op);
        QFETCH(QString, b);
        QFETCH(QString, result);
        const Decimal x = Decimal::parse(a);
        const Decimal y = Decimal::parse(b);
        // Anything but +, - and * divides, so a new operator in the table needs a branch here.
        const Decimal r = op == u'+' ? x + y : op == u'-' ? x - y : op == u'*' ? x * y : x / y;
        QCOMPARE(r.toString(), result);
    }

    void decimalRounding_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("places");
        QTest::addColumn<QString>("halfEven");
        QTest::addColumn<QString>("floor");
        auto row = [](const char* value, int places, const char* halfEven, const char* floor) {
            QTest::newRow(QByteArray(QByteArray(value) + " at " + QByteArray::number(places)).constData())
                << QString::fromLatin1(value) << places << QString::fromLatin1(halfEven) << QString::fromLatin1(floor);
        };
        row("2.5", 0, "2", "2");
        row("3.5", 0, "4", "3");
        // Half-even goes to the even neighbour, -2, while floor goes toward negative infinity, -3.
        row("-2.5", 0, "-2", "-3");
        row("0.125", 2, "0.12", "0.12");
        row("1.005", 2, "1", "1");
        row("1.015", 2, "1.02", "1.01");
        row("1.23", 2, "1.23", "1.23");
        row("5", 0, "5", "5");
        // The value lies between -0.01 and 0. The nearest is 0, printed without a sign, but floor
        // takes -0.01. Two rows further on a far smaller negative must still floor to -0.01,
        // however little it is below zero.
        row("-0.001", 2, "0", "-0.01");
        row("0.001", 2, "0", "0");
        row("-0.0000000000000000000000000001", 2, "0", "-0.01");
        // Rounding carries through all the nines up to 1, while floor simply drops the ninth
        // place.
        row("0.999999999", 8, "1", "0.99999999");
        row("123456789.123456789", 8, "123456789.12345679", "123456789.12345678");
    }

    void decimalRounding()
    {
        QFETCH(QString, value);
        QFETCH(int, places);
        QFETCH(QString, halfEven);
        QFETCH(QString, floor);
        const Decimal x = Decimal::parse(value);
        QCOMPARE(x.roundHalfEven(places).toString(), halfEven);
        QCOMPARE(x.floor(places).toString(), floor);
    }

    void decimalSignificantDigits()
    {
        // 18 nines cut to 15 digits carry over into 1. This is the value that 1 / 3 X 3 produces
        // in the key tests.
        QCOMPARE(dec("0.999999999999999999").roundSignificant(15).toString(), QStringLiteral("1"));
        QCOMPARE(dec("123456789012345678").roundSignificant(15).toString(), QStringLiteral("123456789012346000"));
        // Leading zeros are not significant: counting starts at the first 1, so 15 digits end at
        // 345 and the 678 after them rounds that to 346.
        QCOMPARE(dec("0.0000123456789012345678").roundSignificant(15).toString(),
                 QStringLiteral("0.0000123456789012346"));
        QCOMPARE(dec("12.5").roundSignificant(15).toString(), QStringLiteral("12.5"));
    }

    void decimalRange()
    {
        // The largest double is 1.7976931348623157e308.
        QVERIFY(!Decimal::parse(QStringLiteral("17976931348623157") + QString(292, u'0')).exceedsDoubleRange());
        // One unit more in the 17th digit than the line above, with the same 309 digits in total,
        // is enough to be out of range.
        QVERIFY(Decimal::parse(QStringLiteral("17976931348623158") + QString(292, u'0')).exceedsDoubleRange());
        // The limit applies to the size of the number, so a large negative one exceeds it as well.
        QVERIFY((-Decimal::parse(QStringLiteral("1") + QString(309, u'0'))).exceedsDoubleRange());
        QVERIFY(!Decimal().exceedsDoubleRange());
        // The magnitude of the lowest value, 9223372036854775808, does not fit in a signed 64-bit
        // integer, so it cannot be had by plain negation. It has 19 digits; the last one, 8, is
        // rounded away and the 0 before it becomes 1.
        QCOMPARE(Decimal::fromInteger(std::numeric_limits<std::int64_t>::min()).toString(),
                 QStringLiteral("-9223372036854775810"));
    }
};

// Runs under QCoreApplication, so these tests need no screen or window system.
QTEST_GUILESS_MAIN(tst_CalculatorEngine)
#include "tst_calculatorengine.moc"
