// The control words of each destination: which group starts where text goes, and what the words
// inside the font, colour, style and list tables, pictures, legacy numbering and the body mean.
#include "editor/rtf/RtfParser.h"

#include <QRegularExpression>

namespace {

// \ucN beyond this is nonsense; a long skip would eat real text.
constexpr int MaxUnicodeSkip = 8;

// HYPERLINK "url" [\l "anchor"] [\o "tip"] ...: the address a link field points to, or empty.
QString hyperlinkTarget(const QString& instruction)
{
    // Group 1 is a quoted address, group 2 a bare one, group 3 the quoted anchor after \l.
    // Switches before the address are passed over with their arguments, but \l is left out of that
    // letter range so that an anchor is not lost there. HYPERLINK "a.htm" \l "b" ends up as
    // a.htm#b.
    static const QRegularExpression re(
        QStringLiteral(R"re(^\s*HYPERLINK\s+(?:\\[a-km-z]\s*(?:"[^"]*"|\S+)\s*)*(?:"([^"]*)"|([^\s\\"]+))?)re"
                       R"re((?:.*?\\l\s+"([^"]*)")?)re"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(instruction);
    if (!m.hasMatch())
        return {};
    QString url = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
    if (!m.captured(3).isEmpty())
        url += u'#' + m.captured(3);
    // A link field with neither address nor anchor still returns "#", so an empty result means
    // only that the instruction is no HYPERLINK at all. The \fldrslt case relies on that.
    return url.isEmpty() ? QStringLiteral("#") : url;
}

// SYMBOL code [\f "font"] [\s points] [\u] [\a] [\j] [\h]: one character the field shows.
struct SymbolField
{
    // As written in the instruction, decimal or 0x hex; showSymbolField checks the range.
    int code = 0;
    QString font;
    // Zero when no \s switch gives a size.
    double points = 0;
    bool unicode = false;
    bool shiftJis = false;
};

// Returns nothing unless the instruction starts with SYMBOL and a number that fits an int. The
// switches are then scanned by hand, since they may come in any order and unknown ones must be
// passed over.
std::optional<SymbolField> symbolField(const QString& instruction)
{
    static const QRegularExpression head(QStringLiteral(R"(^\s*SYMBOL\s+(0x[0-9a-f]+|\d+)(.*)$)"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    const auto m = head.match(instruction);
    if (!m.hasMatch())
        return std::nullopt;
    SymbolField field;
    const QString number = m.captured(1);
    bool ok = false;
    field.code = number.startsWith(u"0x", Qt::CaseInsensitive) ? number.mid(2).toInt(&ok, 16) : number.toInt(&ok);
    if (!ok)
        return std::nullopt;
    const QString rest = m.captured(2);
    for (qsizetype i = 0; i + 1 < rest.size(); ++i) {
        if (rest[i] != u'\\')
            continue;
        const QChar key = rest[i + 1].toLower();
        // Leaves i just past the key letter, where the argument of \f or \s begins.
        i += 2;
        if (key == u'u' || key == u'j') {
            (key == u'u' ? field.unicode : field.shiftJis) = true;
            continue;
        }
        if (key != u'f' && key != u's')
            continue;
        while (i < rest.size() && rest[i].isSpace())
            ++i;
        QString argument;
        if (i < rest.size() && rest[i] == u'"') {
            // Without a closing quote the argument runs to the end of the instruction.
            const qsizetype end = rest.indexOf(u'"', i + 1);
            argument = rest.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? rest.size() : end;
        } else {
            while (i < rest.size() && !rest[i].isSpace() && rest[i] != u'\\')
                argument += rest[i++];
            // The scan stopped on a space or backslash. Stepping back lets the loop's own ++i land
            // on it, so in \s12\f the \f is still seen.
            --i;
        }
        if (key == u'f')
            field.font = argument.trimmed();
        else
            field.points = argument.toDouble();
    }
    return field;
}

// Prefix matching folds all the dashed variants into one style; any name not listed here is drawn
// as a solid line.
QTextFrameFormat::BorderStyle borderStyle(QByteArrayView name)
{
    if (name == "brdrdb"_rtf)
        return QTextFrameFormat::BorderStyle_Double;
    if (name == "brdrdot"_rtf)
        return QTextFrameFormat::BorderStyle_Dotted;
    if (name.startsWith("brdrdash"_rtf))
        return QTextFrameFormat::BorderStyle_Dashed;
    return QTextFrameFormat::BorderStyle_Solid;
}

} // namespace

// Returns true when the word was taken as a destination, and false when it is no such word or
// stands where that destination is not allowed. The new destination is written into the current
// group's state. Bytes are flushed before the switch, or text read so far would be handled under
// the new destination.
bool RtfParser::beginDestination(RtfWord w)
{
    RtfState& s = state();
    switch (w) {
    case RtfWord::Skip:
        // Only at the start of a group: the body itself is never skipped.
        if (!m_groupStart || m_stack.size() < 2)
            return false;
        flushBytes();
        s.destination = RtfDestination::Skip;
        return true;
    case RtfWord::Fonttbl:
        flushBytes();
        s.destination = RtfDestination::FontTable;
        // No entry is open until the first \f; fontTableWord tests for a negative number.
        m_currentFont = -1;
        return true;
    case RtfWord::Colortbl:
        flushBytes();
        s.destination = RtfDestination::ColorTable;
        // A later colour table replaces the earlier one instead of adding to it.
        m_colors.clear();
        m_colorEntry = QColor(0, 0, 0);
        m_colorEntryHasValue = false;
        return true;
    case RtfWord::Stylesheet:
        flushBytes();
        s.destination = RtfDestination::StyleSheet;
        // Null until a style number is read, so styleSheetWord drops formatting words that come
        // before it.
        m_currentStyle = nullptr;
        return true;
    case RtfWord::Listtable:
        flushBytes();
        s.destination = RtfDestination::ListTable;
        return true;
    case RtfWord::List:
        if (s.destination != RtfDestination::ListTable)
            return false;
        // Opens an empty definition. listTableWord adds levels to it and takes \listid only while
        // m_inList is set.
        m_inList = true;
        m_listDepth = m_stack.size();
        m_listBuildingId = 0;
        m_listBuilding = ListDefinition{};
        return true;
    case RtfWord::Leveltext:
        if (s.destination != RtfDestination::ListTable)
            return false;
        s.destination = RtfDestination::ListLevelText;
        // The text belongs to the level that the latest \listlevel added.
        if (!m_listBuilding.levels.empty())
            m_listBuilding.levels.back().text.clear();
        return true;
    case RtfWord::Listoverridetable:
        flushBytes();
        s.destination = RtfDestination::ListOverrides;
        return true;
    case RtfWord::Listoverride:
        if (s.destination != RtfDestination::ListOverrides)
            return false;
        // Cleared for each override, so an id cannot carry over from the one before.
        m_overrideListId = 0;
        return true;
    case RtfWord::Pict:
        // A picture counts only in the body or as the value of a shape's pib property, which
        // beginShapeDestination marks as ShapePicture.
        if (s.destination != RtfDestination::Body && s.destination != RtfDestination::ShapePicture)
            return false;
        flushBytes();
        s.destination = RtfDestination::Picture;
        // Starts from a fresh picture, so no size, kind or data remains from the one before;
        // pictureWord ignores its words when there is none.
        m_picture.emplace();
        return true;
    case RtfWord::Shppict:
        return true; // transparent groups: a picture, or nested-table row properties (some writers put text there)
    case RtfWord::Shp:
    case RtfWord::Shpinst:
    case RtfWord::Shprslt:
    case RtfWord::Sp:
    case RtfWord::Sn:
    case RtfWord::Sv:
        return beginShapeDestination(w);
    case RtfWord::Object:
        if (s.destination != RtfDestination::Body)
            return false;
        flushBytes();
        s.destination = RtfDestination::Object;
        return true;
    case RtfWord::Result:
        if (s.destination != RtfDestination::Object)
            return false;
        // The object's own group is not body text; its result is, so reading returns to Body for
        // it.
        s.destination = RtfDestination::Body;
        return true;
    case RtfWord::Field:
        if (s.destination != RtfDestination::Body)
            return false;
        flushBytes();
        // Remembers the stack depth at which the field opened. The limit keeps deeply nested
        // fields from growing the list without bound.
        if (m_fields.size() < 64)
            m_fields.push_back({m_stack.size(), {}, false});
        return true;
    case RtfWord::Fldinst:
        if (s.destination != RtfDestination::Body)
            return false;
        flushBytes();
        s.destination = RtfDestination::FieldInstruction;
        return true;
    case RtfWord::Fldrslt:
        if (s.destination != RtfDestination::Body)
            return false;
        flushBytes();
        if (!m_fields.empty()) {
            Field& field = m_fields.back();
            // Must run while the destination is still Body, because showSymbolField shows nothing
            // elsewhere. Setting Skip first would lose the symbol.
            showSymbolField(field);
            if (symbolField(field.instruction)) {
                // The result repeats the symbol in a font this machine may not have.
                s.destination = RtfDestination::Skip;
                return true;
            }
            const QString target = hyperlinkTarget(field.instruction);
            if (!target.isEmpty()) {
                // The link is part of the group's character state, so text of the result picks it
                // up once the format is marked as changed.
                s.chars.link = target;
                markFormatChanged();
            }
        }
        return true;
    case RtfWord::Pn:
        if (s.destination != RtfDestination::Body)
            return false;
        flushBytes();
        s.destination = RtfDestination::Pn;
        // Zero means that no numbering style has been chosen yet; pnWord fills in a default only
        // in that case.
        m_pnStyle = 0;
        m_pnLevel = 0;
        return true;
    // The literal text around a legacy number is dropped, whatever the current destination is.
    case RtfWord::Pntxtb:
    case RtfWord::Pntxta:
        s.destination = RtfDestination::Skip;
        return true;
    default:
        return false;
    }
}

// A Word drawing object: {\shp{\*\shpinst ...{\sp{\sn pib}{\sv {\pict ...}}}...}{\shprslt ...}}. A
// picture frame shows its picture; other shapes show their result for readers without shapes.
bool RtfParser::beginShapeDestination(RtfWord w)
{
    // The words are accepted only in nesting order: Shape from the body or from a group's
    // instructions, then ShapeInstructions, ShapeProperty, and the property's name or value. A
    // word out of place, or one not at the start of a group, returns false and changes nothing.
    RtfState& s = state();
    if (!m_groupStart)
        return false;
    switch (w) {
    case RtfWord::Shp: // also \shpgrp, whose shapes are in its \shpinst
        if (s.destination != RtfDestination::Body && s.destination != RtfDestination::ShapeInstructions)
            return false;
        flushBytes();
        // Reset only for an outermost shape. A shape inside a group keeps the flag, so a picture
        // found in an earlier member still suppresses the outer result.
        if (s.destination == RtfDestination::Body)
            m_shapeHasPicture = false;
        s.destination = RtfDestination::Shape;
        return true;
    case RtfWord::Shpinst:
        if (s.destination != RtfDestination::Shape)
            return false;
        s.destination = RtfDestination::ShapeInstructions;
        return true;
    case RtfWord::Shprslt:
        if (s.destination != RtfDestination::Shape)
            return false;
        // The result shows the same picture again, for readers that do not know shapes.
        s.destination = m_shapeHasPicture ? RtfDestination::Skip : RtfDestination::Body;
        return true;
    case RtfWord::Sp:
        if (s.destination != RtfDestination::ShapeInstructions)
            return false;
        s.destination = RtfDestination::ShapeProperty;
        // Cleared here as well as at \sn, so a property without a name cannot be taken for the
        // previous pib.
        m_shapePropertyName.clear();
        return true;
    case RtfWord::Sn:
        if (s.destination != RtfDestination::ShapeProperty)
            return false;
        s.destination = RtfDestination::ShapePropertyName;
        m_shapePropertyName.clear();
        return true;
    case RtfWord::Sv:
        if (s.destination != RtfDestination::ShapeProperty)
            return false;
        // The name must have been read by now, so \sn has to precede \sv. Only pib leads to a
        // destination where \pict is accepted; the values of other properties are skipped.
        s.destination = m_shapePropertyName == u"pib" ? RtfDestination::ShapePicture : RtfDestination::Skip;
        return true;
    default:
        return false;
    }
}

// Name bytes gather undecoded in rawName, because their code page may only be known after
// \fcharset or \cpg.
void RtfParser::fontTableWord(RtfWord w, int param)
{
    switch (w) {
    case RtfWord::F:
        // The previous entry still has undecoded name bytes, so it is finished before the next
        // number takes its place.
        if (m_currentFont >= 0 && !m_fonts[m_currentFont].rawName.isEmpty())
            finishFontEntry();
        m_currentFont = param;
        // A number defined twice keeps only the later definition.
        m_fonts[param] = Font{};
        break;
    case RtfWord::Fcharset:
        // Fills the code page only when none is set, while \cpg below overwrites it. An explicit
        // page therefore wins in either order.
        if (m_currentFont >= 0 && m_fonts[m_currentFont].codePage == 0)
            m_fonts[m_currentFont].codePage = RtfCodePage::forCharset(param);
        break;
    case RtfWord::U:
        if (m_currentFont >= 0) {
            Font& f = m_fonts[m_currentFont];
            // Bytes that came before this character are decoded first, which keeps the name in
            // order. An entry without a code page uses that of the document.
            f.name += m_codePages.decode(f.rawName, f.codePage > 0 ? f.codePage : m_documentCodePage);
            // Parameters are signed 16-bit numbers, and the cast wraps them: -3913 becomes 61623,
            // or U+F0B7.
            f.name += QChar(char16_t(param));
            f.rawName.clear();
            m_skipCount = state().unicodeSkip;
        }
        break;
    case RtfWord::Cpg:
        // A page without a codec is ignored, so one derived from the charset stays in force.
        if (m_currentFont >= 0 && !RtfCodePage::codecName(param).isEmpty())
            m_fonts[m_currentFont].codePage = param;
        break;
    default:
        break;
    }
}

void RtfParser::colorTableWord(RtfWord w, int param)
{
    m_colorEntryHasValue = true;
    switch (w) {
    case RtfWord::Red:
        // Components outside 0 to 255 are not valid for QColor, so 300 is taken as 255.
        m_colorEntry.setRed(std::clamp(param, 0, 255));
        break;
    case RtfWord::Green:
        m_colorEntry.setGreen(std::clamp(param, 0, 255));
        break;
    case RtfWord::Blue:
        m_colorEntry.setBlue(std::clamp(param, 0, 255));
        break;
    default:
        m_colorEntryHasValue = false;
        break;
    }
}

void RtfParser::styleSheetWord(RtfWord w, const RtfTokenizer::Token& t)
{
    switch (w) {
    case RtfWord::S:
    case RtfWord::Cs:
    case RtfWord::Ds:
    case RtfWord::Ts:
        m_currentStyleNumber = t.param;
        // Styles are keyed by number alone, whichever of the four words gives it, and a repeated
        // number starts again from an empty style.
        m_currentStyle = &m_styles[t.param];
        *m_currentStyle = Style{};
        m_currentStyle->isCharacterStyle = (w == RtfWord::Cs);
        break;
    case RtfWord::Sbasedon:
        // A style based on itself is refused, since following such a chain would never end.
        if (m_currentStyle && t.param != m_currentStyleNumber)
            m_currentStyle->basedOn = t.param;
        break;
    default:
        // Formatting words are not interpreted here but stored in order with their parameters. The
        // name is copied, so it does not depend on the token, and words past 256 are dropped.
        if (m_currentStyle && m_currentStyle->words.size() < 256)
            m_currentStyle->words.push_back({t.name.toByteArray(), t.param, t.hasParam});
        break;
    }
}

void RtfParser::listTableWord(RtfWord w, int param)
{
    switch (w) {
    case RtfWord::Listlevel:
        if (m_listBuilding.levels.size() < 9) // Word lists have nine levels
            m_listBuilding.levels.emplace_back();
        break;
    case RtfWord::Levelnfc:
    case RtfWord::Levelnfcn:
        // A format given before the first \listlevel has no level to go to and is ignored.
        if (!m_listBuilding.levels.empty())
            m_listBuilding.levels.back().numberFormat = param;
        break;
    case RtfWord::Listid:
        if (m_inList)
            m_listBuildingId = param;
        break;
    default:
        break;
    }
}

// Only records what the words say. RtfPicture decides later, from the kind and these sizes, how
// the data is decoded and how large it is shown.
void RtfParser::pictureWord(RtfWord w, int param)
{
    if (!m_picture)
        return;
    RtfPicture& p = *m_picture;
    switch (w) {
    case RtfWord::Pngblip:
        p.kind = RtfPicture::Kind::Png;
        break;
    case RtfWord::Jpegblip:
        p.kind = RtfPicture::Kind::Jpeg;
        break;
    case RtfWord::Dibitmap:
        p.kind = RtfPicture::Kind::Dib;
        break;
    case RtfWord::Wbitmap:
        p.kind = RtfPicture::Kind::Wbitmap;
        break;
    case RtfWord::Wmetafile:
        p.kind = RtfPicture::Kind::Wmf;
        p.metafileMode = param;
        break;
    case RtfWord::Emfblip:
        p.kind = RtfPicture::Kind::Emf;
        break;
    case RtfWord::Macpict:
        p.kind = RtfPicture::Kind::Mac;
        break;
    case RtfWord::Picw:
        p.picw = param;
        break;
    case RtfWord::Pich:
        p.pich = param;
        break;
    case RtfWord::Picwgoal:
        p.picwgoal = clampTwips(param);
        break;
    case RtfWord::Pichgoal:
        p.pichgoal = clampTwips(param);
        break;
    case RtfWord::Picscalex:
        p.scalex = param;
        break;
    case RtfWord::Picscaley:
        p.scaley = param;
        break;
    case RtfWord::Wbmbitspixel:
        p.bitsPerPixel = std::clamp(param, 0, 64);
        break;
    case RtfWord::Wbmwidthbytes:
        // Zero makes decodeWbitmap work out the row length from the width.
        p.widthBytes = std::max(param, 0);
        break;
    default:
        break;
    }
}

void RtfParser::pnWord(RtfWord w, int param)
{
    switch (w) {
    case RtfWord::Pnlvlblt:
        // A bullet replaces a style chosen earlier, unlike the two level words below, which only
        // supply a default.
        m_pnStyle = QTextListFormat::ListDisc;
        m_pnLevel = 0;
        break;
    case RtfWord::Pnlvlbody:
        // Keeps a style already named, so \pnucrm gives Roman numerals whether it stands before or
        // after this word.
        if (m_pnStyle == 0)
            m_pnStyle = QTextListFormat::ListDecimal;
        m_pnLevel = 0;
        break;
    case RtfWord::Pnlvl:
        if (m_pnStyle == 0)
            m_pnStyle = QTextListFormat::ListDecimal;
        // Levels count from 1 in the file and from 0 here: 3 becomes 2, 0 becomes 0 and 12 becomes
        // 8.
        m_pnLevel = std::clamp(param, 1, 9) - 1;
        break;
    case RtfWord::Pndec:
    case RtfWord::Pnucltr:
    case RtfWord::Pnlcltr:
    case RtfWord::Pnucrm:
    case RtfWord::Pnlcrm:
        if (m_pnStyle != PnContinuation) // a continuation paragraph stays unnumbered whatever style it names
            m_pnStyle = w == RtfWord::Pndec     ? QTextListFormat::ListDecimal
                        : w == RtfWord::Pnucltr ? QTextListFormat::ListUpperAlpha
                        : w == RtfWord::Pnlcltr ? QTextListFormat::ListLowerAlpha
                        : w == RtfWord::Pnucrm  ? QTextListFormat::ListUpperRoman
                                                : QTextListFormat::ListLowerRoman;
        break;
    case RtfWord::Pnlvlcont:
        m_pnStyle = PnContinuation;
        break;
    default:
        break;
    }
}

// Words of the body and of field instructions.
void RtfParser::bodyWord(RtfWord w, const RtfTokenizer::Token& t, RtfDestination d)
{
    // Words are tried in stages: structure and document settings first, then single characters,
    // table words, borders, character formatting and finally paragraph formatting. The first stage
    // that accepts a word ends the search.
    switch (w) {
    case RtfWord::Par:
    case RtfWord::Sect:
    case RtfWord::Page:
        flushBytes();
        // In a field instruction these words only flush; they must not break the paragraph around
        // the field.
        if (d == RtfDestination::Body) {
            endParagraph();
            if (w == RtfWord::Page)
                m_builder.pageBreak();
        }
        return;
    case RtfWord::U:
        unicodeCharacter(t.param);
        return;
    case RtfWord::Uc:
        state().unicodeSkip = std::clamp(t.param, 0, MaxUnicodeSkip);
        return;
    case RtfWord::Ansi:
        m_documentCodePage = 1252;
        return;
    case RtfWord::Mac:
        m_documentCodePage = 10000;
        return;
    case RtfWord::Pc:
        m_documentCodePage = 437;
        return;
    case RtfWord::Pca:
        m_documentCodePage = 850;
        return;
    case RtfWord::Ansicpg:
        // Bytes read so far belong to the old code page and are decoded before it changes.
        flushBytes();
        if (!RtfCodePage::codecName(t.param).isEmpty())
            m_documentCodePage = t.param;
        return;
    case RtfWord::Deff:
        m_defaultFont = t.param;
        return;
    case RtfWord::S:
    case RtfWord::Cs:
        flushBytes();
        applyStyle(t.param, 0);
        return;
    default:
        break;
    }
    if (characterWord(w))
        return;
    // Relies on the order of the RtfWord enumerators: everything from Trowd to Clcbpat is treated
    // as a table word. A new enumerator placed between them would be routed here, and one placed
    // outside would not reach tableWord.
    if (w >= RtfWord::Trowd && w <= RtfWord::Clcbpat) {
        if (d == RtfDestination::Body) {
            // tableWord does not flush for itself, so text before \cell or \row must go out here
            // to land in the right cell.
            flushBytes();
            tableWord(w, t.name, t.param);
        }
        return;
    }
    if (borderWord(w, t.name, t.param) || applyCharWord(t.name, t.param, t.hasParam))
        return;
    applyParaWord(t.name, t.param, t.hasParam);
}

// Words that stand for one character.
bool RtfParser::characterWord(RtfWord w)
{
    const char16_t* text = nullptr;
    switch (w) {
    case RtfWord::Line:
        // The line separator is what QTextDocument uses for a line break inside a paragraph.
        text = u"\u2028";
        break;
    case RtfWord::Tab:
        text = u"\t";
        break;
    case RtfWord::Emdash:
        text = u"\u2014";
        break;
    case RtfWord::Endash:
        text = u"\u2013";
        break;
    case RtfWord::Emspace:
        text = u"\u2003";
        break;
    case RtfWord::Enspace:
        text = u"\u2002";
        break;
    case RtfWord::Qmspace:
        text = u"\u2005";
        break;
    case RtfWord::Bullet:
        text = u"\u2022";
        break;
    case RtfWord::Lquote:
        text = u"\u2018";
        break;
    case RtfWord::Rquote:
        text = u"\u2019";
        break;
    case RtfWord::Ldblquote:
        text = u"\u201C";
        break;
    case RtfWord::Rdblquote:
        text = u"\u201D";
        break;
    case RtfWord::Zwj:
        text = u"\u200D";
        break;
    case RtfWord::Zwnj:
        text = u"\u200C";
        break;
    case RtfWord::Ltrmark:
        text = u"\u200E";
        break;
    case RtfWord::Rtlmark:
        text = u"\u200F";
        break;
    default:
        return false;
    }
    // Earlier bytes go out first so that the character follows them. Returning false above leaves
    // the word to the later stages of bodyWord.
    flushBytes();
    emitText(text);
    return true;
}

void RtfParser::unicodeCharacter(int param)
{
    flushBytes();
    // Negative parameters stand for the upper half of the 16-bit range: -3913 + 65536 is 61623, or
    // U+F0B7.
    const char16_t c = char16_t(param < 0 ? param + 65536 : param);
    const Font* font = currentFont();
    const RtfSymbolFonts::Kind symbol = font ? symbolFontOf(*font) : RtfSymbolFonts::Kind::None;
    // With a symbol font both U+F0B7 and plain 0xB7 mean character 0xB7 of that font, so either
    // range is mapped through its low byte. Space is the lowest code accepted.
    if (symbol != RtfSymbolFonts::Kind::None && ((c >= 0xF020 && c <= 0xF0FF) || (c >= 0x20 && c <= 0xFF))) {
        // Word writes a symbol font's characters in the private use area (U+F0xx).
        const char32_t shown = RtfSymbolFonts::toUnicode(symbol, c & 0xFF);
        emitText(QString::fromUcs4(&shown, 1));
    } else {
        const QChar qc(c);
        emitText(QStringView(&qc, 1));
    }
    // Set last, so that it covers the substitutes that follow the word and not the character just
    // shown.
    m_skipCount = state().unicodeSkip;
}

// Table rows and cells; nested tables (\itap2 and deeper) only end their cells and rows as text.
void RtfParser::tableWord(RtfWord w, QByteArrayView name, int param)
{
    // Words that would change the outer row's definition are obeyed only at this level; a nested
    // row must not replace the row it lies in.
    const bool outermost = state().para.nesting <= 1;
    switch (w) {
    case RtfWord::Trowd:
        if (outermost) {
            m_row = RowBuilding{};
            // m_border points at a side of a cell being described. Cleared here, so stray \brdr*
            // words cannot mark a side in the new row.
            m_border = nullptr;
        }
        break;
    case RtfWord::Trleft:
        if (outermost)
            m_row.left = clampTwips(param);
        break;
    case RtfWord::Clmgf:
        // Merge flags add up until \cellx, which closes the description of one cell.
        m_row.cellMerge |= RtfDocumentBuilder::MergeFirst;
        break;
    case RtfWord::Clmrg:
        m_row.cellMerge |= RtfDocumentBuilder::MergeNext;
        break;
    case RtfWord::Clvmgf:
        m_row.cellMerge |= RtfDocumentBuilder::VerticalMergeFirst;
        break;
    case RtfWord::Clvmrg:
        m_row.cellMerge |= RtfDocumentBuilder::VerticalMergeNext;
        break;
    case RtfWord::Clcbpat:
        m_row.cellShading = std::max(param, 0);
        break;
    case RtfWord::Cellx:
        // \cellx comes after the words that describe its cell and gives the position of its edge.
        // Cells beyond 64 are not recorded.
        if (outermost && m_row.cells.size() < 64) {
            m_row.cells.append({clampTwips(param), m_row.cellMerge, m_row.cellShading, m_row.cellBorders});
            // Sent again after each cell, since no word marks the end of a row definition.
            m_builder.setRowDefinition(rowDefinition());
        }
        // Cleared even when the cell was not recorded, or merge flags, shading and borders of a
        // nested cell would leak into the next one.
        m_row.cellMerge = 0;
        m_row.cellShading = 0;
        m_row.cellBorders = {};
        m_border = nullptr;
        break;
    case RtfWord::Cell: // always a cell of the outermost table; nested ones end with \nestcell
        applyPendingFormat();
        m_builder.endCell(blockFormat(), listItem());
        break;
    case RtfWord::Nestcell:
        emitText(u"\t");
        break; // nested tables are kept as text in the outer cell
    case RtfWord::Nestrow:
        endParagraph();
        break;
    case RtfWord::Row:
        m_builder.endRow();
        break;
    default:
        // The enumerator range also brings other words here, such as cell borders; borderWord
        // takes those it knows.
        borderWord(w, name, param);
        break;
    }
}

// Cell borders: \clbrdrt (and l, b, r) picks the side, the \brdr* words after it describe it.
// Other borders (rows, paragraphs, pages) are not shown; their \brdr* words are passed over.
bool RtfParser::borderWord(RtfWord w, QByteArrayView name, int param)
{
    // Picking a side discards what was said of it before. The given flag tells a side that was
    // named from one never mentioned.
    auto side = [this](BorderSide s) {
        m_border = &m_row.cellBorders[s];
        *m_border = Border{};
        m_border->given = true;
    };
    switch (w) {
    case RtfWord::Clbrdrt:
        side(Top);
        return true;
    case RtfWord::Clbrdrl:
        side(Left);
        return true;
    case RtfWord::Clbrdrb:
        side(Bottom);
        return true;
    case RtfWord::Clbrdrr:
        side(Right);
        return true;
    case RtfWord::Trbrdrt:
    case RtfWord::Trbrdrl:
    case RtfWord::Trbrdrb:
    case RtfWord::Trbrdrr:
    case RtfWord::Trbrdrh:
    case RtfWord::Trbrdrv:
        // With no side picked, the \brdr* words that follow are accepted but change nothing, so a
        // row border cannot alter a cell.
        m_border = nullptr;
        return true;
    case RtfWord::Brdrnone:
        // The side stays given, so it is known to be hidden on purpose.
        if (m_border)
            m_border->visible = false;
        return true;
    case RtfWord::Brdrw:
        if (m_border)
            m_border->width = std::clamp(param, 0, 255);
        return true;
    case RtfWord::Brdrcf:
        if (m_border)
            m_border->color = std::max(param, 0);
        return true;
    default:
        break;
    }
    // A line style also makes the side visible, so the later of \brdrnone and a style word
    // decides.
    if (isRtfBorderStyle(name)) {
        if (m_border) {
            m_border->visible = true;
            m_border->style = borderStyle(name);
        }
        return true;
    }
    // Paragraph, character and page borders end the cell side as well; otherwise their style and
    // width would be written to the last cell side picked.
    if (name == "brdrt"_rtf || name == "brdrb"_rtf || name == "brdrl"_rtf || name == "brdrr"_rtf ||
        name == "brdrbtw"_rtf || name == "brdrbar"_rtf || name == "box"_rtf || name == "chbrdr"_rtf ||
        name.startsWith("pgbrdr"_rtf)) {
        m_border = nullptr;
        return true;
    }
    return false;
}

// A SYMBOL field shows one character that its instruction names (its result, if any, repeats it).
void RtfParser::showSymbolField(Field& field)
{
    if (field.symbolShown)
        return;
    // Set before the checks below, so a field is tried once even if nothing can be shown.
    field.symbolShown = true;
    const std::optional<SymbolField> symbol = symbolField(field.instruction);
    if (!symbol || state().destination != RtfDestination::Body || state().chars.hidden)
        return;
    const RtfSymbolFonts::Kind kind = RtfSymbolFonts::kindOf(symbol->font);
    QString text;
    // Codes above 0xFF are Unicode unless \j or a known symbol font says otherwise: 8364 gives the
    // euro sign, while 183 in the Symbol font goes through toUnicode below.
    if (symbol->unicode || (symbol->code > 0xFF && !symbol->shiftJis && kind == RtfSymbolFonts::Kind::None)) {
        const char32_t c = char32_t(symbol->code);
        // Zero, surrogates and values past the Unicode range are no characters; the text stays
        // empty and nothing is shown.
        if (symbol->code > 0 && symbol->code <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF))
            text = QString::fromUcs4(&c, 1);
    } else if (kind != RtfSymbolFonts::Kind::None) {
        const char32_t c = RtfSymbolFonts::toUnicode(kind, symbol->code & 0xFF);
        text = QString::fromUcs4(&c, 1);
    } else if (symbol->shiftJis && symbol->code > 0xFF && symbol->code <= 0xFFFF) {
        // The high byte comes first in Shift-JIS: 0x82A0 is decoded from the bytes 82 and A0.
        const char bytes[2] = {char(symbol->code >> 8), char(symbol->code & 0xFF)};
        text = m_codePages.decode(QByteArrayView(bytes, 2), 932);
    } else if (symbol->code >= 0x20 && symbol->code <= 0xFF) {
        const char byte = char(symbol->code);
        text = m_codePages.decode(QByteArrayView(&byte, 1), m_documentCodePage);
    }
    if (text.isEmpty())
        return;
    QTextCharFormat format = charFormat();
    // Sizes outside this range, including the zero of a missing \s, leave the surrounding size in
    // force.
    if (symbol->points >= 1 && symbol->points <= 1638)
        format.setFontPointSize(symbol->points);
    // Known symbol fonts are not set, because their codes were already turned into ordinary
    // Unicode characters.
    if (kind == RtfSymbolFonts::Kind::None && !symbol->font.isEmpty())
        format.setFontFamilies({symbol->font});
    m_builder.setCharFormat(format);
    // The special format is set on the builder directly. Clearing the flag keeps emitText from
    // putting the group's own format over it, and marking a change afterwards brings that format
    // back for the next text.
    m_formatDirty = false;
    emitText(text);
    markFormatChanged();
}
