/*
 * Feeds one input first to the decimal type and then to the calculator engine, and aborts at the
 * first broken rule, which the fuzzer reports as a crash. The decimal part parses the whole text
 * and its two halves and tests identities of arithmetic and rounding on them. The key part keeps
 * one engine for the whole input, so each key acts on the state left by the keys before it, and
 * the display and result are checked after each.
 */
#include "calculator/engine/CalculatorEngine.h"
#include "calculator/engine/Decimal.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool onlyNumberCharacters(const QString& text)
{
    for (const QChar c : text)
        if (!(c.isDigit() || c == u'-' || c == u'.'))
            return false;
    return true;
}

} // namespace

// The input is read as display text and, byte by byte, as keys. What the display shows must always be
// a number (never "inf" or "nan"), read back as itself, and the arithmetic must agree with itself.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    const Decimal x = Decimal::parse(text);
    check(Decimal::parse(x.toString()) == x);
    const qsizetype half = text.size() / 2;
    const Decimal a = Decimal::parse(text.left(half));
    const Decimal b = Decimal::parse(text.mid(half));
    check(a + b == b + a);
    check(a * b == b * a);
    check((a - a).isZero());
    check(a - b == -(b - a));
    for (int places = 0; places <= CalculatorEngine::MaxDecimalPlaces; ++places) {
        const Decimal down = x.floor(places);
        const Decimal up = x.roundHalfEven(places);
        check(down.floor(places) == down);
        check(up.roundHalfEven(places) == up);
        // Floor has to go down for negative values too: -1.25 at one place must give -1.3, leaving
        // 0.05. Cutting it to -1.2 would leave -0.05 and abort.
        check(!(x - down).isNegative());
    }

    CalculatorEngine engine;
    using Key = CalculatorEngine::Key;
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t byte = data[i];
        // The low four bits pick the action and the high four its argument: 0x3B is 11 with 3, so
        // it presses operator key 3.
        switch (byte % 16) {
        case 10:
            (void)engine.pressDecimalPoint();
            break;
        case 11:
            (void)engine.pressOperator(Key(byte / 16 % 7));
            break;
        case 12:
            engine.backspace();
            break;
        case 13:
            engine.setDecimalPlaces(byte / 16);
            break;
        case 14:
            engine.setRounding(byte & 16 ? CalculatorEngine::Rounding::Up : CalculatorEngine::Rounding::Down);
            break;
        case 15:
            (void)engine.pressOperator(Key::Equals);
            break;
        default:
            engine.pressDigit(byte % 16);
            break;
        }
        check(onlyNumberCharacters(engine.display()));
        check(!engine.result().exceedsDoubleRange());
    }
    return 0;
}
