/*
 * Keeps the one UiServices instance the program talks to, and holds the parts that need no dialog:
 * the default title, filter conversion and font style lookup. ui() makes the Qt services when
 * nothing is installed, and setUiServices swaps in others. message() settles the title and passes
 * the rest on to the virtual showMessage().
 */
#include "platform/UiServices.h"

#include "platform/QtUiServices.h"

#include <QFontDatabase>
#include <QRegularExpression>

#include <cstdlib>
#include <limits>

namespace {

std::unique_ptr<UiServices>& current()
{
    static std::unique_ptr<UiServices> services;
    return services;
}

} // namespace

UiServices::Answer UiServices::message(QWidget* parent, const QString& text, Buttons buttons, Icon icon,
                                       const QString& title)
{
    return showMessage(parent, text, buttons, icon, title.isEmpty() ? applicationTitle() : title);
}

QString UiServices::applicationTitle()
{
    return QStringLiteral("VelmoraV2");
}

namespace {

QStringList patternList(const QString& patterns)
{
    static const QRegularExpression separators(QStringLiteral("[;,\\s]+"));
    return patterns.split(separators, Qt::SkipEmptyParts);
}

// Both lists are sorted before comparing, so "*.a;*.b" and "*.b, *.a" count as the same patterns.
bool samePatterns(const QString& a, const QString& b)
{
    QStringList first = patternList(a);
    QStringList second = patternList(b);
    first.sort();
    second.sort();
    return first == second;
}

} // namespace

QStringList UiServices::qtNameFilters(const QString& filter)
{
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\(([^()]*)\\)\\s*$"));
    const QStringList parts = filter.split(u'|');
    QStringList result;
    // Descriptions and patterns alternate; a last description without patterns is left out, and an
    // empty filter gives an empty list.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString& patterns = parts.at(i + 1);
        // Qt reads the patterns from the last brackets, separated by blanks; a description that
        // already shows them in brackets keeps its words and shows them once.
        QString description = parts.at(i).trimmed();
        const QRegularExpressionMatch shown = trailingPatterns.match(description);
        if (shown.hasMatch() && samePatterns(shown.captured(1), patterns))
            description.truncate(shown.capturedStart());
        // From "Logs (*.txt;*.log)|*.txt;*.log" the description has been cut to "Logs", and the
        // entry becomes "Logs (*.txt *.log)".
        result.append(description + QStringLiteral(" (") + patternList(patterns).join(u' ') + u')');
    }
    return result;
}

QString UiServices::styleNameOf(const QFont& font)
{
    // The family's style of the same slant and the nearest weight, at normal width.
    static const QRegularExpression otherWidth(
        QStringLiteral("condensed|expanded|narrow|wide|compressed|extended"), QRegularExpression::CaseInsensitiveOption);
    const QString family = font.families().value(0, font.family());
    const bool slanted = font.style() != QFont::StyleNormal;
    QString best;
    int bestScore = std::numeric_limits<int>::max();
    for (const QString& style : QFontDatabase::styles(family)) {
        const QFont candidate = QFontDatabase::font(family, style, 12);
        if ((candidate.style() != QFont::StyleNormal) != slanted)
            continue;
        // Weight counts most: a difference of 1 costs 4, more than the 2 for another width and the
        // 1 for italic against oblique together. On a tie the earlier style stays.
        const int score = std::abs(candidate.weight() - font.weight()) * 4 + (style.contains(otherWidth) ? 2 : 0) +
                          (candidate.style() == font.style() ? 0 : 1);
        if (score < bestScore) {
            bestScore = score;
            best = style;
        }
    }
    return best;
}

UiServices& ui()
{
    auto& services = current();
    if (!services)
        services = std::make_unique<QtUiServices>();
    return *services;
}

std::unique_ptr<UiServices> setUiServices(std::unique_ptr<UiServices> services)
{
    // Taken out first, since the assignment would destroy it. After a null argument the next ui()
    // call makes the Qt services again.
    auto previous = std::move(current());
    current() = std::move(services);
    return previous;
}
