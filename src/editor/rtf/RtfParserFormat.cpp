// Formatting: the character and paragraph words, and the Qt formats, lists and table rows they make.
#include "editor/rtf/RtfParser.h"

#include <QTextDocument>

namespace {

// Borders without \brdrw are Word's default, half a point.
constexpr int DefaultBorderTwips = 10;

// Turns the number from \levelnfc into a Qt list style. Numbers without a case of their own come
// out as decimal, so an unfamiliar numbering still shows as a numbered list. levelText matters
// just for 23 and 255, the bullet cases; listItem() has already cut the first character from a
// longer text.
QTextListFormat::Style styleForNumberFormat(int nfc, const QString& levelText)
{
    switch (nfc) {
    case 0:
        return QTextListFormat::ListDecimal;
    case 1:
        return QTextListFormat::ListUpperRoman;
    case 2:
        return QTextListFormat::ListLowerRoman;
    case 3:
        return QTextListFormat::ListUpperAlpha;
    case 4:
        return QTextListFormat::ListLowerAlpha;
    case 23:
    case 255: {
        // The bullet's character tells its shape: Word uses "o" for circles and Wingdings' square.
        const QString t = levelText.trimmed();
        // The shape tests want exactly one character after trimming, so a lone "o" gives a circle,
        // while "o)" or an empty text ends as a disc.
        if (t.size() == 1 && (t[0] == u'o' || t[0] == u'\u25CB' || t[0] == u'\u25E6'))
            return QTextListFormat::ListCircle;
        if (t.size() == 1 && (t[0] == u'\u00A7' || t[0] == u'\u25AA' || t[0] == u'\u25A0' || t[0] == u'\uF0A7'))
            return QTextListFormat::ListSquare;
        return QTextListFormat::ListDisc;
    }
    default:
        return QTextListFormat::ListDecimal;
    }
}

} // namespace

// Changes the character properties of the current group. The result says whether the word was
// recognised, not whether a value changed: a repeated \b still returns true, and false lets
// applyStyle() offer the word to applyParaWord(). Font and colour words store mere table indexes,
// which charFormat() looks up later.
bool RtfParser::applyCharWord(QByteArrayView name, int param, bool hasParam)
{
    RtfCharProps& c = state().chars;
    const bool on = !hasParam || param != 0;
    // The order inside matters: bytes read so far belong to the old formatting, so they are
    // flushed before the flag changes. Flushing afterwards would give them the new look. When the
    // value stays the same nothing is flushed, and a redundant word doesn't split the text.
    auto setFlag = [&](bool& flag) {
        if (flag != on) {
            flushBytes();
            flag = on;
            markFormatChanged();
        }
    };
    // The same flush, set and mark sequence as setFlag, for indexes, sizes and enum values.
    auto setValue = [&](auto& field, auto value) {
        if (field != value) {
            flushBytes();
            field = value;
            markFormatChanged();
        }
    };
    if (name == "b"_rtf)
        setFlag(c.bold);
    else if (name == "i"_rtf)
        setFlag(c.italic);
    else if (name == "strike"_rtf || name == "striked"_rtf)
        setFlag(c.strike);
    else if (name == "v"_rtf)
        setFlag(c.hidden);
    else if (name == "caps"_rtf || name == "scaps"_rtf)
        setFlag(c.caps);
    else if (name == "ul"_rtf)
        setValue(c.underline, on ? RtfCharProps::Single : RtfCharProps::NoUnderline);
    else if (name == "ulnone"_rtf)
        setValue(c.underline, RtfCharProps::NoUnderline);
    else if (name == "uldb"_rtf)
        setValue(c.underline, on ? RtfCharProps::Double : RtfCharProps::NoUnderline);
    else if (name == "uld"_rtf || name == "ulthd"_rtf)
        setValue(c.underline, on ? RtfCharProps::Dotted : RtfCharProps::NoUnderline);
    else if (name == "uldash"_rtf || name == "ulthdash"_rtf || name == "ulldash"_rtf || name == "ulthldash"_rtf)
        setValue(c.underline, on ? RtfCharProps::Dash : RtfCharProps::NoUnderline);
    else if (name == "uldashd"_rtf || name == "ulthdashd"_rtf)
        setValue(c.underline, on ? RtfCharProps::DashDot : RtfCharProps::NoUnderline);
    else if (name == "uldashdd"_rtf || name == "ulthdashdd"_rtf)
        setValue(c.underline, on ? RtfCharProps::DashDotDot : RtfCharProps::NoUnderline);
    else if (name == "ulwave"_rtf || name == "ulhwave"_rtf || name == "ululdbwave"_rtf)
        setValue(c.underline, on ? RtfCharProps::Wave : RtfCharProps::NoUnderline);
    else if (name == "ulth"_rtf)
        setValue(c.underline, on ? RtfCharProps::Thick : RtfCharProps::NoUnderline);
    else if (name == "ulw"_rtf)
        setValue(c.underline, on ? RtfCharProps::Word : RtfCharProps::NoUnderline);
    else if (name == "f"_rtf)
        setValue(c.font, param);
    else if (name == "fs"_rtf)
        setValue(c.halfPoints, hasParam ? std::clamp(param, 2, 3276) : 24);
    else if (name == "cf"_rtf)
        setValue(c.foreground, std::max(param, 0));
    else if (name == "cb"_rtf || name == "highlight"_rtf || name == "chcbpat"_rtf)
        setValue(c.background, std::max(param, 0));
    else if (name == "super"_rtf)
        setValue(c.vertical, RtfCharProps::Super);
    else if (name == "sub"_rtf)
        setValue(c.vertical, RtfCharProps::Sub);
    else if (name == "nosupersub"_rtf)
        setValue(c.vertical, RtfCharProps::Baseline);
    else if (name == "up"_rtf)
        setValue(c.vertical, param > 0 || !hasParam ? RtfCharProps::Super : RtfCharProps::Baseline);
    else if (name == "dn"_rtf)
        setValue(c.vertical, param > 0 || !hasParam ? RtfCharProps::Sub : RtfCharProps::Baseline);
    else if (name == "plain"_rtf) {
        // \plain replaces the whole struct without comparing it first, so it flushes and marks the
        // format changed even if nothing differs. The flush has to come before the reset.
        flushBytes();
        const QString link = c.link;
        c = RtfCharProps{};
        c.link = link; // a link belongs to the field, not to the formatting
        markFormatChanged();
    } else
        return false;
    return true;
}

// Changes the paragraph properties of the current group. Unlike applyCharWord() it neither flushes
// text nor marks the character format changed, because these values are read by blockFormat() and
// listItem(). Lengths stay in twips here and are converted in blockFormat().
bool RtfParser::applyParaWord(QByteArrayView name, int param, bool hasParam)
{
    RtfParaProps& p = state().para;
    if (name == "pard"_rtf) {
        // Replacing the struct also drops list membership, table state, tab stops and a tab type
        // still waiting for its position.
        p = RtfParaProps{};
    } else if (name == "ql"_rtf) {
        p.align = RtfParaProps::Left;
    } else if (name == "qr"_rtf) {
        p.align = RtfParaProps::Right;
    } else if (name == "qc"_rtf) {
        p.align = RtfParaProps::Center;
    } else if (name == "qj"_rtf || name == "qd"_rtf) {
        p.align = RtfParaProps::Justify;
    } else if (name == "li"_rtf || name == "lin"_rtf) {
        p.leftIndent = clampTwips(param);
    } else if (name == "ri"_rtf || name == "rin"_rtf) {
        p.rightIndent = clampTwips(param);
    } else if (name == "fi"_rtf) {
        p.firstIndent = clampTwips(param);
    } else if (name == "sb"_rtf) {
        p.spaceBefore = std::max(0, clampTwips(param));
    } else if (name == "sa"_rtf) {
        p.spaceAfter = std::max(0, clampTwips(param));
    } else if (name == "sl"_rtf) {
        // The sign is kept because it carries meaning: blockFormat() reads a negative value as a
        // fixed line height.
        p.lineSpacing = clampTwips(param);
    } else if (name == "slmult"_rtf) {
        p.lineMultiple = param != 0;
    } else if (name == "tqr"_rtf) {
        // A tab type word comes before its position, so the type waits in nextTabType until the
        // next \tx or \tb uses it.
        p.nextTabType = QTextOption::RightTab;
    } else if (name == "tqc"_rtf) {
        p.nextTabType = QTextOption::CenterTab;
    } else if (name == "tqdec"_rtf) {
        p.nextTabType = QTextOption::DelimiterTab;
    } else if (name == "tx"_rtf || name == "tb"_rtf) {
        // Caps the tab stops of a paragraph at 64; further ones are dropped, though the word still
        // counts as recognised.
        if (p.tabs.size() < 64) {
            QTextOption::Tab tab(clampTwips(param), p.nextTabType);
            if (p.nextTabType == QTextOption::DelimiterTab)
                tab.delimiter = u'.';
            p.tabs.append(tab);
        }
        // Done even when the tab was dropped, so that its type can't pass to a later tab stop.
        p.nextTabType = QTextOption::LeftTab;
    } else if (name == "pagebb"_rtf) {
        p.pageBreakBefore = !hasParam || param != 0;
    } else if (name == "intbl"_rtf) {
        p.inTable = true;
    } else if (name == "itap"_rtf) {
        // Nesting level 0 takes the paragraph out of the table, even after \intbl.
        p.nesting = param;
        p.inTable = param > 0;
    } else if (name == "ls"_rtf) {
        // A negative number becomes 0, which listItem() and blockFormat() take as no list. The
        // upper bound also keeps the key made in listItem() small: 32767 * 16 + 9 is 524281.
        p.listOverride = std::clamp(param, 0, 0x7FFF); // Word's own limit is 2000 lists
    } else if (name == "ilvl"_rtf) {
        // Levels 0 to 8 fit in the sixteen slots that listItem() reserves for each override.
        p.listLevel = std::clamp(param, 0, 8);
    } else {
        return false;
    }
    return true;
}

// Replays a style into the current state, ancestors first, so that a style's own words override
// what it inherits. Nothing is reset beforehand: properties the style doesn't name keep their
// values. An unknown number does nothing.
void RtfParser::applyStyle(int number, int depth)
{
    const auto it = m_styles.find(number);
    // The depth limit also ends a loop of styles based on each other, which would otherwise
    // recurse without end.
    if (it == m_styles.end() || depth > 8)
        return;
    const Style& style = it->second;
    if (style.basedOn >= 0)
        applyStyle(style.basedOn, depth + 1);
    for (const StyleWord& w : style.words) {
        // Character words are tried first, then paragraph words; a word that neither knows is
        // ignored.
        if (!applyCharWord(w.name, w.param, w.hasParam))
            applyParaWord(w.name, w.param, w.hasParam);
    }
}

// Builds the format from scratch out of the current group's properties. Whatever is not set here
// is left for the document's defaults to decide.
QTextCharFormat RtfParser::charFormat()
{
    const RtfCharProps& c = state().chars;
    QTextCharFormat f;
    // A negative index means no font was chosen, so the default font applies.
    const int fontIndex = c.font >= 0 ? c.font : m_defaultFont;
    auto font = m_fonts.find(fontIndex);
    // Symbol fonts' characters are read as the Unicode characters they show, in the body font.
    if (font == m_fonts.end() || symbolFontOf(font->second) != RtfSymbolFonts::Kind::None)
        font = m_fonts.find(m_defaultFont);
    // The default font may itself be missing, unnamed or a symbol font. Then no family is set,
    // rather than one whose glyphs don't match the Unicode text.
    if (font != m_fonts.end() && !font->second.name.isEmpty() &&
        symbolFontOf(font->second) == RtfSymbolFonts::Kind::None) {
        f.setFontFamilies(QStringList{font->second.name});
    }
    // Dividing by 2.0 keeps half sizes: \fs21 gives 10.5 points.
    f.setFontPointSize(c.halfPoints / 2.0);
    if (c.bold)
        f.setFontWeight(QFont::Bold);
    if (c.italic)
        f.setFontItalic(true);
    if (c.strike)
        f.setFontStrikeOut(true);
    if (c.caps)
        f.setFontCapitalization(QFont::AllUppercase);
    switch (c.underline) {
    case RtfCharProps::NoUnderline:
        break;
    case RtfCharProps::Dotted:
        f.setUnderlineStyle(QTextCharFormat::DotLine);
        break;
    case RtfCharProps::Dash:
        f.setUnderlineStyle(QTextCharFormat::DashUnderline);
        break;
    case RtfCharProps::DashDot:
        f.setUnderlineStyle(QTextCharFormat::DashDotLine);
        break;
    case RtfCharProps::DashDotDot:
        f.setUnderlineStyle(QTextCharFormat::DashDotDotLine);
        break;
    case RtfCharProps::Wave:
        f.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        break;
    // Single, double, thick and word underlines all end here, as Qt's text formats have just one
    // plain solid underline.
    default:
        f.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        break;
    }
    if (c.vertical == RtfCharProps::Super)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (c.vertical == RtfCharProps::Sub)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    // Index 0 and bad indexes give an invalid colour, which leaves the foreground unset instead of
    // forcing black.
    if (color(c.foreground).isValid())
        f.setForeground(color(c.foreground));
    if (color(c.background).isValid())
        f.setBackground(color(c.background));
    if (!c.link.isEmpty()) {
        f.setAnchor(true);
        f.setAnchorHref(c.link);
    }
    return f;
}

// Tells which list the current paragraph belongs to through a key: positive for \ls lists,
// negative for legacy numbering, and the default item for a plain paragraph. It also updates the
// m_lastPn* fields, so it depends on being called in paragraph order.
RtfDocumentBuilder::ListItem RtfParser::listItem()
{
    const RtfParaProps& p = state().para;
    RtfDocumentBuilder::ListItem item;
    if (p.listOverride > 0) {
        const int level = p.listLevel;
        // The disc remains if the override, its list or the level isn't in the tables, so the
        // paragraph still becomes a list item.
        QTextListFormat::Style style = QTextListFormat::ListDisc;
        const auto o = m_listOverrides.find(p.listOverride);
        if (o != m_listOverrides.end()) {
            const auto def = m_lists.find(o->second);
            if (def != m_lists.end() && std::size_t(level) < def->second.levels.size()) {
                const ListLevel& l = def->second.levels[level];
                // RTF puts the length of \leveltext in front of the text, so a longer text loses
                // its first character before the bullet shape is compared.
                style = styleForNumberFormat(l.numberFormat, l.text.size() > 1 ? l.text.mid(1) : l.text);
            }
        }
        // Each pair of override and level gets its own key: override 3 at level 2 gives 3 * 16 + 2
        // + 1 = 51. Since level + 1 is at most 9, neighbouring overrides can't collide.
        item.key = p.listOverride * 16 + level + 1;
        item.format.setStyle(style);
        item.format.setIndent(level + 1);
        // An \ls paragraph ends a run of legacy numbering; the next legacy paragraph gets a new
        // key.
        m_lastPnKey = 0;
        return item;
    }
    if (p.pnStyle != 0) {
        // Legacy numbering has no list identity: consecutive paragraphs of one kind form a list.
        if (m_lastPnKey == 0 || m_lastPnStyle != p.pnStyle * 16 + p.pnLevel) {
            // Keys count down from -1, which keeps them apart from the positive \ls keys. A change
            // of style or level starts a new one.
            m_lastPnKey = m_nextPnKey--;
            m_lastPnStyle = p.pnStyle * 16 + p.pnLevel;
        }
        item.key = m_lastPnKey;
        item.format.setStyle(QTextListFormat::Style(p.pnStyle));
        item.format.setIndent(p.pnLevel + 1);
        return item;
    }
    // A plain paragraph ends the run too, so equal numbering after it gets a new key instead of
    // joining the earlier list.
    m_lastPnKey = 0;
    return item;
}

// Converts the paragraph properties to Qt's pixels. Dividing twips by 15 assumes 96 pixels an
// inch, as an inch has 1440 twips: \li720 becomes 48.
QTextBlockFormat RtfParser::blockFormat() const
{
    const RtfParaProps& p = m_stack.back().para;
    QTextBlockFormat f;
    switch (p.align) {
    case RtfParaProps::Left:
        break;
    case RtfParaProps::Right:
        f.setAlignment(Qt::AlignRight);
        break;
    case RtfParaProps::Center:
        f.setAlignment(Qt::AlignHCenter);
        break;
    case RtfParaProps::Justify:
        f.setAlignment(Qt::AlignJustify);
        break;
    }
    const bool isListItem = p.listOverride > 0 || p.pnStyle != 0;
    if (isListItem) {
        // The list itself indents its items by the document's indent width a level; only the rest
        // is margin.
        const int level = p.listOverride > 0 ? p.listLevel : p.pnLevel;
        // With an indent width of 40, \li720 at level 0 leaves 48 - 40 = 8 as margin. \li360 gives
        // 24 - 40 = -16, and no margin is set. The first-line indent is not applied to list items.
        const double margin = p.leftIndent / 15.0 - m_document->indentWidth() * (level + 1);
        if (margin > 0)
            f.setLeftMargin(margin);
    } else {
        if (p.leftIndent != 0)
            f.setLeftMargin(p.leftIndent / 15.0);
        if (p.firstIndent != 0)
            f.setTextIndent(p.firstIndent / 15.0);
    }
    if (p.rightIndent != 0)
        f.setRightMargin(p.rightIndent / 15.0);
    if (p.spaceBefore != 0)
        f.setTopMargin(p.spaceBefore / 15.0);
    if (p.spaceAfter != 0)
        f.setBottomMargin(p.spaceAfter / 15.0);
    // Zero leaves Qt's normal spacing. With \slmult1, 240 is a single line, so 360 gives 150
    // percent. A negative value is a fixed height even with \slmult1: -240 gives 16 pixels. Other
    // positive values are a minimum height.
    if (p.lineSpacing != 0) {
        if (p.lineMultiple && p.lineSpacing > 0)
            f.setLineHeight(p.lineSpacing * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
        else if (p.lineSpacing < 0)
            f.setLineHeight(-p.lineSpacing / 15.0, QTextBlockFormat::FixedHeight);
        else
            f.setLineHeight(p.lineSpacing / 15.0, QTextBlockFormat::MinimumHeight);
    }
    if (p.pageBreakBefore)
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    if (!p.tabs.isEmpty()) {
        QList<QTextOption::Tab> tabs;
        tabs.reserve(p.tabs.size());
        // Iterates over copies, because the division changes the position while the state must
        // keep its twips for later paragraphs.
        for (QTextOption::Tab t : p.tabs) {
            t.position /= 15.0;
            tabs.append(t);
        }
        f.setTabPositions(tabs);
    }
    return f;
}

QColor RtfParser::color(int index) const
{
    // The sign test comes before the cast, since a negative index would turn into a huge unsigned
    // one. Callers treat the invalid colour returned otherwise as "not set".
    if (index > 0 && std::size_t(index) < m_colors.size() && m_colors[std::size_t(index)].isValid())
        return m_colors[std::size_t(index)];
    return {};
}

// The row as the builder takes it: each cell's edge, merge flags, borders and shading.
RtfDocumentBuilder::RowDefinition RtfParser::rowDefinition() const
{
    RtfDocumentBuilder::RowDefinition row;
    row.left = m_row.left;
    for (const RowBuilding::Cell& cell : m_row.cells) {
        RtfDocumentBuilder::CellDefinition definition;
        definition.rightEdge = cell.rightEdge;
        definition.merge = cell.merge;
        QTextTableCellFormat& f = definition.format;
        // Relies on BorderSide running from Top = 0 to Right = 3, the same order as the
        // four-element borders array.
        for (int side = Top; side <= Right; ++side) {
            const Border& b = cell.borders[std::size_t(side)];
            // The format of an invisible side stays untouched, whether the file named it with
            // \brdrnone or not at all.
            if (!b.visible)
                continue;
            // \brdrw20 gives about 1.33 pixels; the default of 10 twips gives about 0.67.
            const double width = (b.width > 0 ? b.width : DefaultBorderTwips) / 15.0;
            // Unlike text and shading, a border needs a definite colour, so automatic or unusable
            // indexes become black.
            const QColor c = color(b.color).isValid() ? color(b.color) : QColor(Qt::black);
            switch (side) {
            case Top:
                f.setTopBorder(width);
                f.setTopBorderStyle(b.style);
                f.setTopBorderBrush(c);
                break;
            case Left:
                f.setLeftBorder(width);
                f.setLeftBorderStyle(b.style);
                f.setLeftBorderBrush(c);
                break;
            case Bottom:
                f.setBottomBorder(width);
                f.setBottomBorderStyle(b.style);
                f.setBottomBorderBrush(c);
                break;
            default:
                f.setRightBorder(width);
                f.setRightBorderStyle(b.style);
                f.setRightBorderBrush(c);
                break;
            }
        }
        if (color(cell.shading).isValid())
            f.setBackground(color(cell.shading));
        // Cells without borders or shading are appended as well, so the definitions keep the
        // number and order of the cells in m_row.
        row.cells.append(definition);
    }
    return row;
}
