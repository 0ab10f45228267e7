#include "editor/rtf/RtfParser.h"

#include "editor/rtf/DocumentImages.h"

#include <QRegularExpression>
#include <QTextDocument>

#include <string_view>
#include <unordered_map>

namespace {

// Deeper nesting than this is ignored (its text still counts for nothing); real files stay far below.
constexpr std::size_t MaxDepth = 512;
// \ucN beyond this is nonsense; a long skip would eat real text.
constexpr int MaxUnicodeSkip = 8;
// Twips beyond this (about 2.8 m) are clamped; they come only from damaged files.
constexpr int MaxTwips = 0x3FFFF;
// List styles are negative; a positive value marks an unnumbered continuation paragraph (\pnlvlcont).
constexpr int PnContinuation = 1;

enum class Word {
    Unknown,
    // characters and breaks
    Par, Line, Page, Sect, Tab, Emdash, Endash, Emspace, Enspace, Qmspace, Bullet, Lquote, Rquote, Ldblquote,
    Rdblquote, Zwj, Zwnj, Ltrmark, Rtlmark, U, Uc,
    // document
    Ansi, Mac, Pc, Pca, Ansicpg, Deff,
    // tables
    Trowd, Cellx, Cell, Row, Nestcell, Nestrow, Clmgf, Clmrg, Clvmgf, Clvmrg,
    // destinations and their inner words
    Field, Fldinst, Fldrslt, Pict, Result, Shppict, Object, Fonttbl, Colortbl, Stylesheet, Listtable,
    Listoverridetable, List, Listlevel, Leveltext, Listoverride, Pn, Skip,
    // table entries
    F, Fcharset, Cpg, Red, Green, Blue, S, Cs, Ds, Ts, Sbasedon, Listid, Ls, Levelnfc, Levelnfcn, Levelstartat,
    // picture
    Pngblip, Jpegblip, Dibitmap, Wbitmap, Wmetafile, Emfblip, Macpict, Picw, Pich, Picwgoal, Pichgoal,
    Picscalex, Picscaley, Wbmbitspixel, Wbmwidthbytes,
    // legacy numbering
    Pnlvlblt, Pnlvlbody, Pnlvlcont, Pnlvl, Pndec, Pnucltr, Pnlcltr, Pnucrm, Pnlcrm, Pntxtb, Pntxta,
};

const std::unordered_map<std::string_view, Word>& words()
{
    static const std::unordered_map<std::string_view, Word> table = {
        {"par", Word::Par}, {"line", Word::Line}, {"page", Word::Page}, {"sect", Word::Sect},
        {"tab", Word::Tab}, {"emdash", Word::Emdash}, {"endash", Word::Endash}, {"emspace", Word::Emspace},
        {"enspace", Word::Enspace}, {"qmspace", Word::Qmspace}, {"bullet", Word::Bullet},
        {"lquote", Word::Lquote}, {"rquote", Word::Rquote}, {"ldblquote", Word::Ldblquote},
        {"rdblquote", Word::Rdblquote}, {"zwj", Word::Zwj}, {"zwnj", Word::Zwnj}, {"ltrmark", Word::Ltrmark},
        {"rtlmark", Word::Rtlmark}, {"u", Word::U}, {"uc", Word::Uc}, {"ansi", Word::Ansi}, {"mac", Word::Mac},
        {"pc", Word::Pc}, {"pca", Word::Pca}, {"ansicpg", Word::Ansicpg}, {"deff", Word::Deff},
        {"trowd", Word::Trowd}, {"cellx", Word::Cellx}, {"cell", Word::Cell}, {"row", Word::Row},
        {"nestcell", Word::Nestcell}, {"clmgf", Word::Clmgf}, {"clmrg", Word::Clmrg}, {"clvmgf", Word::Clvmgf},
        {"clvmrg", Word::Clvmrg}, {"nestrow", Word::Nestrow}, {"field", Word::Field},
        {"fldinst", Word::Fldinst}, {"fldrslt", Word::Fldrslt}, {"pict", Word::Pict}, {"result", Word::Result},
        {"shppict", Word::Shppict}, {"nesttableprops", Word::Shppict}, {"object", Word::Object}, {"fonttbl", Word::Fonttbl},
        {"colortbl", Word::Colortbl}, {"stylesheet", Word::Stylesheet}, {"listtable", Word::Listtable},
        {"listoverridetable", Word::Listoverridetable}, {"list", Word::List}, {"listlevel", Word::Listlevel},
        {"leveltext", Word::Leveltext}, {"listoverride", Word::Listoverride}, {"pn", Word::Pn},
        {"f", Word::F}, {"fcharset", Word::Fcharset}, {"cpg", Word::Cpg}, {"red", Word::Red},
        {"green", Word::Green}, {"blue", Word::Blue}, {"s", Word::S}, {"cs", Word::Cs}, {"ds", Word::Ds},
        {"ts", Word::Ts}, {"sbasedon", Word::Sbasedon}, {"listid", Word::Listid}, {"ls", Word::Ls},
        {"levelnfc", Word::Levelnfc}, {"levelnfcn", Word::Levelnfcn}, {"levelstartat", Word::Levelstartat},
        {"pngblip", Word::Pngblip}, {"jpegblip", Word::Jpegblip}, {"dibitmap", Word::Dibitmap},
        {"wbitmap", Word::Wbitmap}, {"wmetafile", Word::Wmetafile}, {"emfblip", Word::Emfblip},
        {"macpict", Word::Macpict}, {"picw", Word::Picw}, {"pich", Word::Pich}, {"picwgoal", Word::Picwgoal},
        {"pichgoal", Word::Pichgoal}, {"picscalex", Word::Picscalex}, {"picscaley", Word::Picscaley},
        {"wbmbitspixel", Word::Wbmbitspixel}, {"wbmwidthbytes", Word::Wbmwidthbytes},
        {"pnlvlblt", Word::Pnlvlblt}, {"pnlvlbody", Word::Pnlvlbody}, {"pnlvlcont", Word::Pnlvlcont},
        {"pnlvl", Word::Pnlvl}, {"pndec", Word::Pndec}, {"pnucltr", Word::Pnucltr}, {"pnlcltr", Word::Pnlcltr},
        {"pnucrm", Word::Pnucrm}, {"pnlcrm", Word::Pnlcrm}, {"pntxtb", Word::Pntxtb}, {"pntxta", Word::Pntxta},
        // Destinations whose text is not body text. Their content is skipped whole.
        {"info", Word::Skip}, {"header", Word::Skip}, {"headerl", Word::Skip}, {"headerr", Word::Skip},
        {"headerf", Word::Skip}, {"footer", Word::Skip}, {"footerl", Word::Skip}, {"footerr", Word::Skip},
        {"footerf", Word::Skip}, {"footnote", Word::Skip}, {"annotation", Word::Skip}, {"pntext", Word::Skip},
        {"listtext", Word::Skip}, {"nonshppict", Word::Skip}, {"nonesttables", Word::Skip},
        {"xe", Word::Skip}, {"tc", Word::Skip}, {"txe", Word::Skip}, {"rxe", Word::Skip},
        {"revtbl", Word::Skip}, {"rsidtbl", Word::Skip}, {"filetbl", Word::Skip}, {"template", Word::Skip},
        {"objdata", Word::Skip}, {"objclass", Word::Skip}, {"objname", Word::Skip}, {"do", Word::Skip},
        {"pnseclvl", Word::Skip}, {"listname", Word::Skip}, {"levelnumbers", Word::Skip},
        {"comment", Word::Skip}, {"title", Word::Skip}, {"author", Word::Skip}, {"operator", Word::Skip},
        {"subject", Word::Skip}, {"keywords", Word::Skip}, {"doccomm", Word::Skip}, {"company", Word::Skip},
        {"bkmkstart", Word::Skip}, {"bkmkend", Word::Skip}, {"shpinst", Word::Skip}, {"picprop", Word::Skip},
        {"blipuid", Word::Skip}, {"themedata", Word::Skip}, {"colorschememapping", Word::Skip},
        {"datastore", Word::Skip}, {"latentstyles", Word::Skip}, {"pgdsctbl", Word::Skip},
        {"ftnsep", Word::Skip}, {"ftnsepc", Word::Skip}, {"aftnsep", Word::Skip}, {"aftnsepc", Word::Skip},
        {"xmlnstbl", Word::Skip}, {"mmathPr", Word::Skip}, {"falt", Word::Skip}, {"panose", Word::Skip},
        {"fname", Word::Skip}, {"stylesheetcomment", Word::Skip}, {"generator", Word::Skip},
    };
    return table;
}

Word lookup(QByteArrayView name)
{
    const auto& table = words();
    const auto it = table.find(std::string_view(name.data(), std::size_t(name.size())));
    return it == table.end() ? Word::Unknown : it->second;
}

int clampTwips(int v)
{
    return std::clamp(v, -MaxTwips, MaxTwips);
}

// Text that would change the document's structure if inserted as is.
bool isStructural(char16_t c)
{
    return (c < 0x20 && c != '\t') || c == 0x7F || c == 0x2029 || c == 0xFFFC || c == 0xFDD0 || c == 0xFDD1
           || c == QChar::ParagraphSeparator;
}

QTextListFormat::Style styleForNumberFormat(int nfc, const QString& levelText)
{
    switch (nfc) {
    case 0: return QTextListFormat::ListDecimal;
    case 1: return QTextListFormat::ListUpperRoman;
    case 2: return QTextListFormat::ListLowerRoman;
    case 3: return QTextListFormat::ListUpperAlpha;
    case 4: return QTextListFormat::ListLowerAlpha;
    case 23:
    case 255: {
        // The bullet's character tells its shape: Word uses "o" for circles and Wingdings' square.
        const QString t = levelText.trimmed();
        if (t.size() == 1 && (t[0] == u'o' || t[0] == u'\u25CB' || t[0] == u'\u25E6'))
            return QTextListFormat::ListCircle;
        if (t.size() == 1 && (t[0] == u'\u00A7' || t[0] == u'\u25AA' || t[0] == u'\u25A0' || t[0] == u'\uF0A7'))
            return QTextListFormat::ListSquare;
        return QTextListFormat::ListDisc;
    }
    default: return QTextListFormat::ListDecimal;
    }
}

// HYPERLINK "url" [\l "anchor"] [\o "tip"] ...: the address a link field points to, or empty.
QString hyperlinkTarget(const QString& instruction)
{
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
    return url.isEmpty() ? QStringLiteral("#") : url;
}

} // namespace

RtfParser::RtfParser(QByteArrayView rtf, const QTextCursor& cursor, bool isInsert)
    : m_tokenizer(rtf), m_builder(cursor), m_document(cursor.document()), m_isInsert(isInsert)
{
    m_stack.reserve(64);
    m_stack.emplace_back();
    // Outside any group (text before the first brace) is read as well; the outermost group is the body.
}

void RtfParser::run()
{
    for (;;) {
        const RtfTokenizer::Token t = m_tokenizer.next();
        switch (t.type) {
        case RtfTokenizer::Type::End:
            flushBytes();
            m_builder.finish(blockFormat(), listItem(), m_isInsert);
            return;
        case RtfTokenizer::Type::GroupOpen: openGroup(); break;
        case RtfTokenizer::Type::GroupClose: closeGroup(); break;
        case RtfTokenizer::Type::ControlWord:
            if (m_ignoredDepth == 0)
                handleControlWord(t);
            break;
        case RtfTokenizer::Type::ControlSymbol:
            if (m_ignoredDepth == 0)
                handleControlSymbol(t.symbol);
            break;
        case RtfTokenizer::Type::HexByte:
            if (m_ignoredDepth == 0)
                handleHexByte(t.byte);
            break;
        case RtfTokenizer::Type::Text:
            if (m_ignoredDepth == 0)
                handleText(t.name);
            break;
        case RtfTokenizer::Type::Binary:
            if (m_ignoredDepth == 0 && state().destination == RtfDestination::Picture && m_picture)
                m_picture->appendBinary(t.name);
            else if (m_ignoredDepth == 0 && m_skipCount > 0)
                --m_skipCount;
            break;
        }
        if (t.type != RtfTokenizer::Type::GroupOpen && t.type != RtfTokenizer::Type::ControlSymbol)
            m_groupStart = false;
    }
}

void RtfParser::openGroup()
{
    m_skipCount = 0;
    m_starred = false;
    if (m_ignoredDepth > 0 || m_stack.size() >= MaxDepth) {
        ++m_ignoredDepth;
        return;
    }
    flushBytes();
    m_stack.push_back(m_stack.back());
    m_groupStart = true;
}

void RtfParser::closeGroup()
{
    m_skipCount = 0;
    m_starred = false;
    if (m_ignoredDepth > 0) {
        --m_ignoredDepth;
        return;
    }
    if (m_stack.size() <= 1)
        return; // an unbalanced brace: keep reading the body
    flushBytes();
    const RtfState closing = m_stack.back();
    m_stack.pop_back();
    const RtfDestination outer = state().destination;

    switch (closing.destination) {
    case RtfDestination::Picture:
        if (outer != RtfDestination::Picture)
            finishPicture();
        break;
    case RtfDestination::FontTable:
        if (m_currentFont >= 0)
            finishFontEntry();
        break;
    case RtfDestination::Pn:
        if (outer != RtfDestination::Pn) {
            state().para.pnStyle = m_pnStyle == PnContinuation ? 0 : m_pnStyle;
            state().para.pnLevel = m_pnLevel;
        }
        break;
    case RtfDestination::StyleSheet:
        if (outer != RtfDestination::StyleSheet)
            m_currentStyle = nullptr;
        break;
    case RtfDestination::ListTable:
        if (m_inList && m_stack.size() < m_listDepth) { // the \list group ended
            if (m_lists.size() < 4096)
                m_lists[m_listBuildingId] = std::move(m_listBuilding);
            m_listBuilding = ListDefinition{};
            m_inList = false;
        }
        break;
    default: break;
    }
    if (!m_fields.empty() && m_stack.size() < m_fields.back().depth)
        m_fields.pop_back();
    if (closing.chars.font != state().chars.font || closing.chars.hidden != state().chars.hidden
        || closing.chars.link != state().chars.link || closing.chars.halfPoints != state().chars.halfPoints
        || closing.chars.bold != state().chars.bold || closing.chars.italic != state().chars.italic
        || closing.chars.underline != state().chars.underline || closing.chars.strike != state().chars.strike
        || closing.chars.foreground != state().chars.foreground
        || closing.chars.background != state().chars.background
        || closing.chars.vertical != state().chars.vertical || closing.chars.caps != state().chars.caps)
        markFormatChanged();
}

int RtfParser::codePage() const
{
    const RtfState& s = m_stack.back();
    const int font = s.chars.font >= 0 ? s.chars.font : m_defaultFont;
    const auto it = m_fonts.find(font);
    if (it != m_fonts.end() && it->second.codePage != 0)
        return it->second.codePage;
    return m_documentCodePage;
}

void RtfParser::handleText(QByteArrayView bytes)
{
    if (m_skipCount > 0) {
        const qsizetype skipped = std::min<qsizetype>(m_skipCount, bytes.size());
        m_skipCount -= int(skipped);
        bytes = bytes.sliced(skipped);
        if (bytes.isEmpty())
            return;
    }
    switch (state().destination) {
    case RtfDestination::Body:
    case RtfDestination::FieldInstruction:
        break;
    case RtfDestination::Picture:
        if (m_picture)
            m_picture->appendHex(bytes);
        return;
    case RtfDestination::FontTable:
        if (m_currentFont >= 0) {
            for (char c : bytes) {
                if (c == ';') {
                    finishFontEntry();
                    break;
                }
                m_fonts[m_currentFont].rawName.append(c);
            }
        }
        return;
    case RtfDestination::ColorTable:
        for (char c : bytes) {
            if (c == ';') {
                m_colors.push_back(m_colorEntryHasValue ? m_colorEntry : QColor());
                m_colorEntry = QColor(0, 0, 0);
                m_colorEntryHasValue = false;
            }
        }
        return;
    case RtfDestination::ListLevelText:
        if (!m_listBuilding.levels.empty()) {
            for (char c : bytes) {
                if (c != ';')
                    m_listBuilding.levels.back().text.append(QLatin1Char(c));
            }
        }
        return;
    default: return;
    }
    const int cp = codePage();
    if (!m_bytes.isEmpty() && cp != m_bytesCodePage)
        flushBytes();
    m_bytesCodePage = cp;
    m_bytes.append(bytes);
}

void RtfParser::handleHexByte(unsigned char byte)
{
    if (m_skipCount > 0) {
        --m_skipCount;
        return;
    }
    const RtfDestination d = state().destination;
    if (d == RtfDestination::FontTable) {
        if (m_currentFont >= 0)
            m_fonts[m_currentFont].rawName.append(char(byte));
        return;
    }
    if (d == RtfDestination::ListLevelText) {
        if (!m_listBuilding.levels.empty())
            m_listBuilding.levels.back().text.append(QChar(byte));
        return;
    }
    if (d != RtfDestination::Body && d != RtfDestination::FieldInstruction)
        return;
    const int cp = codePage();
    if (!m_bytes.isEmpty() && cp != m_bytesCodePage)
        flushBytes();
    m_bytesCodePage = cp;
    m_bytes.append(char(byte));
}

void RtfParser::flushBytes()
{
    if (m_bytes.isEmpty())
        return;
    const QString text = m_codePages.decode(m_bytes, m_bytesCodePage);
    m_bytes.clear();
    emitText(text);
}

void RtfParser::emitText(QStringView text)
{
    RtfState& s = state();
    if (s.destination == RtfDestination::FieldInstruction) {
        if (!m_fields.empty() && m_fields.back().instruction.size() < 4096)
            m_fields.back().instruction.append(text);
        return;
    }
    if (s.destination != RtfDestination::Body || s.chars.hidden)
        return;
    if (m_formatDirty) {
        m_builder.setCharFormat(charFormat());
        m_formatDirty = false;
    }
    const bool inTable = s.para.inTable;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isStructural(text[i].unicode())) {
            m_builder.appendText(text.sliced(start, i - start), inTable);
            start = i + 1;
        }
    }
    m_builder.appendText(text.sliced(start), inTable);
}

void RtfParser::handleControlSymbol(char symbol)
{
    if (symbol == '*') {
        m_starred = true;
        return;
    }
    if (m_skipCount > 0) {
        --m_skipCount;
        return;
    }
    switch (symbol) {
    case '\\':
    case '{':
    case '}': {
        const char c[1] = {symbol};
        handleText(QByteArrayView(c, 1));
        break;
    }
    case '~': flushBytes(); emitText(u"\u00A0"); break;
    case '_': flushBytes(); emitText(u"\u2011"); break;
    case '-': flushBytes(); emitText(u"\u00AD"); break;
    case '\t': flushBytes(); emitText(u"\t"); break;
    default: break; // \: \| and others carry nothing we show
    }
}

void RtfParser::handleControlWord(const RtfTokenizer::Token& t)
{
    const QByteArrayView name = t.name;
    const int param = t.param;
    const bool starred = m_starred;
    m_starred = false;
    const Word w = lookup(name);

    if (m_skipCount > 0 && w != Word::U) {
        --m_skipCount;
        return;
    }

    const RtfDestination d = state().destination;
    if (d == RtfDestination::Skip)
        return;

    if (beginDestination(name))
        return;
    if (starred && m_groupStart && w == Word::Unknown) {
        // An optional destination we do not know: ignore the whole group.
        flushBytes();
        state().destination = RtfDestination::Skip;
        return;
    }

    switch (d) {
    case RtfDestination::FontTable:
        switch (w) {
        case Word::F:
            if (m_currentFont >= 0 && !m_fonts[m_currentFont].rawName.isEmpty())
                finishFontEntry();
            m_currentFont = param;
            m_fonts[param] = Font{};
            break;
        case Word::Fcharset:
            if (m_currentFont >= 0 && m_fonts[m_currentFont].codePage == 0)
                m_fonts[m_currentFont].codePage = RtfCodePage::forCharset(param);
            break;
        case Word::U:
            if (m_currentFont >= 0) {
                Font& f = m_fonts[m_currentFont];
                f.name += m_codePages.decode(f.rawName, f.codePage != 0 ? f.codePage : m_documentCodePage);
                f.name += QChar(char16_t(param));
                f.rawName.clear();
                m_skipCount = state().unicodeSkip;
            }
            break;
        case Word::Cpg:
            if (m_currentFont >= 0 && !RtfCodePage::codecName(param).isEmpty())
                m_fonts[m_currentFont].codePage = param;
            break;
        default: break;
        }
        return;
    case RtfDestination::ColorTable:
        m_colorEntryHasValue = true;
        switch (w) {
        case Word::Red: m_colorEntry.setRed(std::clamp(param, 0, 255)); break;
        case Word::Green: m_colorEntry.setGreen(std::clamp(param, 0, 255)); break;
        case Word::Blue: m_colorEntry.setBlue(std::clamp(param, 0, 255)); break;
        default: m_colorEntryHasValue = false; break;
        }
        return;
    case RtfDestination::StyleSheet:
        switch (w) {
        case Word::S:
        case Word::Cs:
        case Word::Ds:
        case Word::Ts:
            m_currentStyleNumber = param;
            m_currentStyle = &m_styles[param];
            *m_currentStyle = Style{};
            m_currentStyle->isCharacterStyle = (w == Word::Cs);
            break;
        case Word::Sbasedon:
            if (m_currentStyle && param != m_currentStyleNumber)
                m_currentStyle->basedOn = param;
            break;
        default:
            if (m_currentStyle && m_currentStyle->words.size() < 256)
                m_currentStyle->words.push_back({name.toByteArray(), param, t.hasParam});
            break;
        }
        return;
    case RtfDestination::ListTable:
        switch (w) {
        case Word::Listlevel:
            if (m_listBuilding.levels.size() < 9) // Word lists have nine levels
                m_listBuilding.levels.emplace_back();
            break;
        case Word::Levelnfc:
        case Word::Levelnfcn:
            if (!m_listBuilding.levels.empty())
                m_listBuilding.levels.back().numberFormat = param;
            break;
        case Word::Listid:
            if (m_inList)
                m_listBuildingId = param;
            break;
        default: break;
        }
        return;
    case RtfDestination::ListLevelText:
        if (w == Word::U && !m_listBuilding.levels.empty()) {
            m_listBuilding.levels.back().text.append(QChar(char16_t(param)));
            m_skipCount = state().unicodeSkip;
        }
        return;
    case RtfDestination::ListOverrides:
        if (w == Word::Listid)
            m_overrideListId = param;
        else if (w == Word::Ls && m_listOverrides.size() < 4096)
            m_listOverrides[param] = m_overrideListId;
        return;
    case RtfDestination::Picture:
        if (!m_picture)
            return;
        switch (w) {
        case Word::Pngblip: m_picture->kind = RtfPicture::Kind::Png; break;
        case Word::Jpegblip: m_picture->kind = RtfPicture::Kind::Jpeg; break;
        case Word::Dibitmap: m_picture->kind = RtfPicture::Kind::Dib; break;
        case Word::Wbitmap: m_picture->kind = RtfPicture::Kind::Wbitmap; break;
        case Word::Wmetafile:
            m_picture->kind = RtfPicture::Kind::Wmf;
            m_picture->metafileMode = param;
            break;
        case Word::Emfblip: m_picture->kind = RtfPicture::Kind::Emf; break;
        case Word::Macpict: m_picture->kind = RtfPicture::Kind::Mac; break;
        case Word::Picw: m_picture->picw = param; break;
        case Word::Pich: m_picture->pich = param; break;
        case Word::Picwgoal: m_picture->picwgoal = clampTwips(param); break;
        case Word::Pichgoal: m_picture->pichgoal = clampTwips(param); break;
        case Word::Picscalex: m_picture->scalex = param; break;
        case Word::Picscaley: m_picture->scaley = param; break;
        case Word::Wbmbitspixel: m_picture->bitsPerPixel = param; break;
        case Word::Wbmwidthbytes: m_picture->widthBytes = param; break;
        default: break;
        }
        return;
    case RtfDestination::Pn:
        switch (w) {
        case Word::Pnlvlblt: m_pnStyle = QTextListFormat::ListDisc; m_pnLevel = 0; break;
        case Word::Pnlvlbody:
            if (m_pnStyle == 0)
                m_pnStyle = QTextListFormat::ListDecimal;
            m_pnLevel = 0;
            break;
        case Word::Pnlvl:
            if (m_pnStyle == 0)
                m_pnStyle = QTextListFormat::ListDecimal;
            m_pnLevel = std::clamp(param - 1, 0, 8);
            break;
        case Word::Pndec:
        case Word::Pnucltr:
        case Word::Pnlcltr:
        case Word::Pnucrm:
        case Word::Pnlcrm:
            if (m_pnStyle != PnContinuation) // a continuation paragraph stays unnumbered whatever style it names
                m_pnStyle = w == Word::Pndec     ? QTextListFormat::ListDecimal
                            : w == Word::Pnucltr ? QTextListFormat::ListUpperAlpha
                            : w == Word::Pnlcltr ? QTextListFormat::ListLowerAlpha
                            : w == Word::Pnucrm  ? QTextListFormat::ListUpperRoman
                                                 : QTextListFormat::ListLowerRoman;
            break;
        case Word::Pnlvlcont: m_pnStyle = PnContinuation; break;
        default: break;
        }
        return;
    case RtfDestination::Object:
        return;
    case RtfDestination::Body:
    case RtfDestination::FieldInstruction:
        break;
    default: return;
    }

    // Body (and field instruction) words.
    switch (w) {
    case Word::Par:
        flushBytes();
        if (d == RtfDestination::Body)
            endParagraph();
        return;
    case Word::Sect:
        flushBytes();
        if (d == RtfDestination::Body)
            endParagraph();
        return;
    case Word::Page:
        flushBytes();
        if (d == RtfDestination::Body) {
            endParagraph();
            m_builder.pageBreak();
        }
        return;
    case Word::Line: flushBytes(); emitText(u"\u2028"); return;
    case Word::Tab: flushBytes(); emitText(u"\t"); return;
    case Word::Emdash: flushBytes(); emitText(u"\u2014"); return;
    case Word::Endash: flushBytes(); emitText(u"\u2013"); return;
    case Word::Emspace: flushBytes(); emitText(u"\u2003"); return;
    case Word::Enspace: flushBytes(); emitText(u"\u2002"); return;
    case Word::Qmspace: flushBytes(); emitText(u"\u2005"); return;
    case Word::Bullet: flushBytes(); emitText(u"\u2022"); return;
    case Word::Lquote: flushBytes(); emitText(u"\u2018"); return;
    case Word::Rquote: flushBytes(); emitText(u"\u2019"); return;
    case Word::Ldblquote: flushBytes(); emitText(u"\u201C"); return;
    case Word::Rdblquote: flushBytes(); emitText(u"\u201D"); return;
    case Word::Zwj: flushBytes(); emitText(u"\u200D"); return;
    case Word::Zwnj: flushBytes(); emitText(u"\u200C"); return;
    case Word::Ltrmark: flushBytes(); emitText(u"\u200E"); return;
    case Word::Rtlmark: flushBytes(); emitText(u"\u200F"); return;
    case Word::U: {
        flushBytes();
        const char16_t c = char16_t(param < 0 ? param + 65536 : param);
        const QChar qc(c);
        emitText(QStringView(&qc, 1));
        m_skipCount = state().unicodeSkip;
        return;
    }
    case Word::Uc: state().unicodeSkip = std::clamp(param, 0, MaxUnicodeSkip); return;
    case Word::Ansi: m_documentCodePage = 1252; return;
    case Word::Mac: m_documentCodePage = 10000; return;
    case Word::Pc: m_documentCodePage = 437; return;
    case Word::Pca: m_documentCodePage = 850; return;
    case Word::Ansicpg:
        flushBytes();
        if (!RtfCodePage::codecName(param).isEmpty())
            m_documentCodePage = param;
        return;
    case Word::Deff: m_defaultFont = param; return;
    case Word::Trowd:
    case Word::Cellx:
    case Word::Clmgf:
    case Word::Clmrg:
    case Word::Clvmgf:
    case Word::Clvmrg:
    case Word::Cell:
    case Word::Row:
    case Word::Nestcell:
    case Word::Nestrow:
        if (d == RtfDestination::Body) {
            flushBytes();
            handleTableWord(name, param);
        }
        return;
    case Word::S:
        flushBytes();
        applyStyle(param, 0);
        return;
    case Word::Cs:
        flushBytes();
        applyStyle(param, 0);
        return;
    default: break;
    }

    if (applyCharWord(name, param, t.hasParam))
        return;
    applyParaWord(name, param, t.hasParam);
}

bool RtfParser::beginDestination(QByteArrayView name)
{
    RtfState& s = state();
    const Word w = lookup(name);
    switch (w) {
    case Word::Skip:
        // Only at the start of a group: the body itself is never skipped.
        if (!m_groupStart || m_stack.size() < 2)
            return false;
        flushBytes();
        s.destination = RtfDestination::Skip;
        return true;
    case Word::Fonttbl:
        flushBytes();
        s.destination = RtfDestination::FontTable;
        m_currentFont = -1;
        return true;
    case Word::Colortbl:
        flushBytes();
        s.destination = RtfDestination::ColorTable;
        m_colors.clear();
        m_colorEntry = QColor(0, 0, 0);
        m_colorEntryHasValue = false;
        return true;
    case Word::Stylesheet:
        flushBytes();
        s.destination = RtfDestination::StyleSheet;
        m_currentStyle = nullptr;
        return true;
    case Word::Listtable:
        flushBytes();
        s.destination = RtfDestination::ListTable;
        return true;
    case Word::List:
        if (s.destination != RtfDestination::ListTable)
            return false;
        m_inList = true;
        m_listDepth = m_stack.size();
        m_listBuildingId = 0;
        m_listBuilding = ListDefinition{};
        return true;
    case Word::Leveltext:
        if (s.destination != RtfDestination::ListTable)
            return false;
        s.destination = RtfDestination::ListLevelText;
        if (!m_listBuilding.levels.empty())
            m_listBuilding.levels.back().text.clear();
        return true;
    case Word::Listoverridetable:
        flushBytes();
        s.destination = RtfDestination::ListOverrides;
        return true;
    case Word::Listoverride:
        if (s.destination != RtfDestination::ListOverrides)
            return false;
        m_overrideListId = 0;
        return true;
    case Word::Pict:
        if (s.destination != RtfDestination::Body)
            return false;
        flushBytes();
        s.destination = RtfDestination::Picture;
        m_picture.emplace();
        return true;
    case Word::Shppict:
        return true; // transparent groups: a picture, or nested-table row properties (some writers put text there)
    case Word::Object:
        if (s.destination != RtfDestination::Body)
            return false;
        flushBytes();
        s.destination = RtfDestination::Object;
        return true;
    case Word::Result:
        if (s.destination != RtfDestination::Object)
            return false;
        s.destination = RtfDestination::Body;
        return true;
    case Word::Field:
        if (s.destination != RtfDestination::Body)
            return false;
        flushBytes();
        if (m_fields.size() < 64)
            m_fields.push_back({m_stack.size(), {}});
        return true;
    case Word::Fldinst:
        if (s.destination != RtfDestination::Body)
            return false;
        flushBytes();
        s.destination = RtfDestination::FieldInstruction;
        return true;
    case Word::Fldrslt:
        if (s.destination != RtfDestination::Body)
            return false;
        flushBytes();
        if (!m_fields.empty()) {
            const QString target = hyperlinkTarget(m_fields.back().instruction);
            if (!target.isEmpty()) {
                s.chars.link = target;
                markFormatChanged();
            }
        }
        return true;
    case Word::Pn:
        if (s.destination != RtfDestination::Body)
            return false;
        flushBytes();
        s.destination = RtfDestination::Pn;
        m_pnStyle = 0;
        m_pnLevel = 0;
        return true;
    case Word::Pntxtb:
    case Word::Pntxta:
        s.destination = RtfDestination::Skip;
        return true;
    default: return false;
    }
}

bool RtfParser::applyCharWord(QByteArrayView name, int param, bool hasParam)
{
    RtfCharProps& c = state().chars;
    const bool on = !hasParam || param != 0;
    auto setFlag = [&](bool& flag) {
        if (flag != on) {
            flushBytes();
            flag = on;
            markFormatChanged();
        }
    };
    auto setValue = [&](auto& field, auto value) {
        if (field != value) {
            flushBytes();
            field = value;
            markFormatChanged();
        }
    };
    if (name == "b")
        setFlag(c.bold);
    else if (name == "i")
        setFlag(c.italic);
    else if (name == "strike" || name == "striked")
        setFlag(c.strike);
    else if (name == "v")
        setFlag(c.hidden);
    else if (name == "caps" || name == "scaps")
        setFlag(c.caps);
    else if (name == "ul")
        setValue(c.underline, on ? RtfCharProps::Single : RtfCharProps::NoUnderline);
    else if (name == "ulnone")
        setValue(c.underline, RtfCharProps::NoUnderline);
    else if (name == "uldb")
        setValue(c.underline, on ? RtfCharProps::Double : RtfCharProps::NoUnderline);
    else if (name == "uld" || name == "ulthd")
        setValue(c.underline, on ? RtfCharProps::Dotted : RtfCharProps::NoUnderline);
    else if (name == "uldash" || name == "ulthdash" || name == "ulldash" || name == "ulthldash")
        setValue(c.underline, on ? RtfCharProps::Dash : RtfCharProps::NoUnderline);
    else if (name == "uldashd" || name == "ulthdashd")
        setValue(c.underline, on ? RtfCharProps::DashDot : RtfCharProps::NoUnderline);
    else if (name == "uldashdd" || name == "ulthdashdd")
        setValue(c.underline, on ? RtfCharProps::DashDotDot : RtfCharProps::NoUnderline);
    else if (name == "ulwave" || name == "ulhwave" || name == "ululdbwave")
        setValue(c.underline, on ? RtfCharProps::Wave : RtfCharProps::NoUnderline);
    else if (name == "ulth")
        setValue(c.underline, on ? RtfCharProps::Thick : RtfCharProps::NoUnderline);
    else if (name == "ulw")
        setValue(c.underline, on ? RtfCharProps::Word : RtfCharProps::NoUnderline);
    else if (name == "f")
        setValue(c.font, param);
    else if (name == "fs")
        setValue(c.halfPoints, hasParam ? std::clamp(param, 2, 3276) : 24);
    else if (name == "cf")
        setValue(c.foreground, std::max(param, 0));
    else if (name == "cb" || name == "highlight" || name == "chcbpat")
        setValue(c.background, std::max(param, 0));
    else if (name == "super")
        setValue(c.vertical, RtfCharProps::Super);
    else if (name == "sub")
        setValue(c.vertical, RtfCharProps::Sub);
    else if (name == "nosupersub")
        setValue(c.vertical, RtfCharProps::Baseline);
    else if (name == "up")
        setValue(c.vertical, param > 0 || !hasParam ? RtfCharProps::Super : RtfCharProps::Baseline);
    else if (name == "dn")
        setValue(c.vertical, param > 0 || !hasParam ? RtfCharProps::Sub : RtfCharProps::Baseline);
    else if (name == "plain") {
        flushBytes();
        const QString link = c.link;
        c = RtfCharProps{};
        c.link = link; // a link belongs to the field, not to the formatting
        markFormatChanged();
    } else
        return false;
    return true;
}

bool RtfParser::applyParaWord(QByteArrayView name, int param, bool hasParam)
{
    RtfParaProps& p = state().para;
    if (name == "pard") {
        p = RtfParaProps{};
    } else if (name == "ql") {
        p.align = RtfParaProps::Left;
    } else if (name == "qr") {
        p.align = RtfParaProps::Right;
    } else if (name == "qc") {
        p.align = RtfParaProps::Center;
    } else if (name == "qj" || name == "qd") {
        p.align = RtfParaProps::Justify;
    } else if (name == "li" || name == "lin") {
        p.leftIndent = clampTwips(param);
    } else if (name == "ri" || name == "rin") {
        p.rightIndent = clampTwips(param);
    } else if (name == "fi") {
        p.firstIndent = clampTwips(param);
    } else if (name == "sb") {
        p.spaceBefore = std::max(0, clampTwips(param));
    } else if (name == "sa") {
        p.spaceAfter = std::max(0, clampTwips(param));
    } else if (name == "sl") {
        p.lineSpacing = clampTwips(param);
    } else if (name == "slmult") {
        p.lineMultiple = param != 0;
    } else if (name == "tqr") {
        p.nextTabType = QTextOption::RightTab;
    } else if (name == "tqc") {
        p.nextTabType = QTextOption::CenterTab;
    } else if (name == "tqdec") {
        p.nextTabType = QTextOption::DelimiterTab;
    } else if (name == "tx" || name == "tb") {
        if (p.tabs.size() < 64) {
            QTextOption::Tab tab(clampTwips(param), p.nextTabType);
            if (p.nextTabType == QTextOption::DelimiterTab)
                tab.delimiter = u'.';
            p.tabs.append(tab);
        }
        p.nextTabType = QTextOption::LeftTab;
    } else if (name == "pagebb") {
        p.pageBreakBefore = !hasParam || param != 0;
    } else if (name == "intbl") {
        p.inTable = true;
    } else if (name == "itap") {
        p.nesting = param;
        p.inTable = param > 0;
    } else if (name == "ls") {
        p.listOverride = param;
    } else if (name == "ilvl") {
        p.listLevel = std::clamp(param, 0, 8);
    } else {
        return false;
    }
    return true;
}

void RtfParser::applyStyle(int number, int depth)
{
    const auto it = m_styles.find(number);
    if (it == m_styles.end() || depth > 8)
        return;
    const Style& style = it->second;
    if (style.basedOn >= 0)
        applyStyle(style.basedOn, depth + 1);
    for (const StyleWord& w : style.words) {
        if (!applyCharWord(w.name, w.param, w.hasParam))
            applyParaWord(w.name, w.param, w.hasParam);
    }
}

void RtfParser::handleTableWord(QByteArrayView name, int param)
{
    RtfParaProps& p = state().para;
    const Word w = lookup(name);
    switch (w) {
    case Word::Trowd:
        if (p.nesting <= 1) {
            m_rowEdges.clear();
            m_rowMerges.clear();
            m_cellMerge = 0;
        }
        break;
    case Word::Clmgf: m_cellMerge |= RtfDocumentBuilder::MergeFirst; break;
    case Word::Clmrg: m_cellMerge |= RtfDocumentBuilder::MergeNext; break;
    case Word::Clvmgf: m_cellMerge |= RtfDocumentBuilder::VerticalMergeFirst; break;
    case Word::Clvmrg: m_cellMerge |= RtfDocumentBuilder::VerticalMergeNext; break;
    case Word::Cellx:
        if (p.nesting <= 1 && m_rowEdges.size() < 64) {
            m_rowEdges.append(std::clamp(param, 0, MaxTwips));
            m_rowMerges.append(m_cellMerge);
            m_builder.setRowDefinition(m_rowEdges, m_rowMerges);
        }
        m_cellMerge = 0;
        break;
    case Word::Cell: // always a cell of the outermost table; nested ones end with \nestcell
        if (m_formatDirty) {
            m_builder.setCharFormat(charFormat());
            m_formatDirty = false;
        }
        m_builder.endCell(blockFormat(), listItem());
        break;
    case Word::Nestcell: emitText(u"\t"); break; // nested tables are kept as text in the outer cell
    case Word::Nestrow: endParagraph(); break;
    case Word::Row: m_builder.endRow(); break;
    default: break;
    }
}

void RtfParser::endParagraph()
{
    if (m_formatDirty) {
        m_builder.setCharFormat(charFormat());
        m_formatDirty = false;
    }
    const RtfDocumentBuilder::ListItem list = listItem();
    m_builder.endParagraph(blockFormat(), list, state().para.inTable);
}

void RtfParser::finishFontEntry()
{
    Font& f = m_fonts[m_currentFont];
    const int cp = f.codePage != 0 ? f.codePage : m_documentCodePage;
    f.name = QString(f.name + m_codePages.decode(f.rawName, cp)).trimmed();
    f.rawName.clear();
    m_currentFont = -1;
    markFormatChanged();
}

void RtfParser::finishPicture()
{
    if (!m_picture)
        return;
    RtfPicture picture = std::move(*m_picture);
    m_picture.reset();
    if (picture.data.isEmpty() || state().destination != RtfDestination::Body || state().chars.hidden)
        return;
    if (picture.kind == RtfPicture::Kind::Dib || picture.kind == RtfPicture::Kind::Wbitmap
        || picture.kind == RtfPicture::Kind::Unknown) {
        // Stored as PNG: what we write back is what we show.
        const QImage image = picture.toImage();
        const QSizeF size = picture.displaySize(image);
        picture.kind = RtfPicture::Kind::Png;
        picture.data = DocumentImages::encodePng(image);
        QTextImageFormat format = DocumentImages::add(*m_document, image, picture.data, picture.formatName(), size);
        if (m_formatDirty) {
            m_builder.setCharFormat(charFormat());
            m_formatDirty = false;
        }
        m_builder.appendImage(format, state().para.inTable);
        return;
    }
    const QImage image = picture.toImage();
    const QSizeF size = picture.displaySize(image);
    QTextImageFormat format = DocumentImages::add(*m_document, image, picture.data, picture.formatName(), size);
    if (picture.isMetafile()) {
        format.setProperty(DocumentImages::OriginalWidth, picture.picw);
        format.setProperty(DocumentImages::OriginalHeight, picture.pich);
        format.setProperty(DocumentImages::MetafileMode, picture.metafileMode);
    }
    if (m_formatDirty) {
        m_builder.setCharFormat(charFormat());
        m_formatDirty = false;
    }
    m_builder.appendImage(format, state().para.inTable);
}

QTextCharFormat RtfParser::charFormat()
{
    const RtfCharProps& c = state().chars;
    QTextCharFormat f;
    const int fontIndex = c.font >= 0 ? c.font : m_defaultFont;
    auto font = m_fonts.find(fontIndex);
    if (font == m_fonts.end())
        font = m_fonts.find(m_defaultFont);
    if (font != m_fonts.end() && !font->second.name.isEmpty()) {
        f.setFontFamilies(QStringList{font->second.name});
    }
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
    case RtfCharProps::NoUnderline: break;
    case RtfCharProps::Dotted: f.setUnderlineStyle(QTextCharFormat::DotLine); break;
    case RtfCharProps::Dash: f.setUnderlineStyle(QTextCharFormat::DashUnderline); break;
    case RtfCharProps::DashDot: f.setUnderlineStyle(QTextCharFormat::DashDotLine); break;
    case RtfCharProps::DashDotDot: f.setUnderlineStyle(QTextCharFormat::DashDotDotLine); break;
    case RtfCharProps::Wave: f.setUnderlineStyle(QTextCharFormat::WaveUnderline); break;
    default: f.setUnderlineStyle(QTextCharFormat::SingleUnderline); break;
    }
    if (c.vertical == RtfCharProps::Super)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (c.vertical == RtfCharProps::Sub)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (c.foreground > 0 && std::size_t(c.foreground) < m_colors.size() && m_colors[c.foreground].isValid())
        f.setForeground(m_colors[c.foreground]);
    if (c.background > 0 && std::size_t(c.background) < m_colors.size() && m_colors[c.background].isValid())
        f.setBackground(m_colors[c.background]);
    if (!c.link.isEmpty()) {
        f.setAnchor(true);
        f.setAnchorHref(c.link);
    }
    return f;
}

RtfDocumentBuilder::ListItem RtfParser::listItem()
{
    const RtfParaProps& p = state().para;
    RtfDocumentBuilder::ListItem item;
    if (p.listOverride > 0) {
        const int level = p.listLevel;
        QTextListFormat::Style style = QTextListFormat::ListDisc;
        const auto o = m_listOverrides.find(p.listOverride);
        if (o != m_listOverrides.end()) {
            const auto def = m_lists.find(o->second);
            if (def != m_lists.end() && std::size_t(level) < def->second.levels.size()) {
                const ListLevel& l = def->second.levels[level];
                style = styleForNumberFormat(l.numberFormat, l.text.size() > 1 ? l.text.mid(1) : l.text);
            }
        }
        item.key = p.listOverride * 16 + level + 1;
        item.format.setStyle(style);
        item.format.setIndent(level + 1);
        m_lastPnKey = 0;
        return item;
    }
    if (p.pnStyle != 0) {
        // Legacy numbering has no list identity: consecutive paragraphs of one kind form a list.
        if (m_lastPnKey == 0 || m_lastPnStyle != p.pnStyle * 16 + p.pnLevel) {
            m_lastPnKey = m_nextPnKey--;
            m_lastPnStyle = p.pnStyle * 16 + p.pnLevel;
        }
        item.key = m_lastPnKey;
        item.format.setStyle(QTextListFormat::Style(p.pnStyle));
        item.format.setIndent(p.pnLevel + 1);
        return item;
    }
    m_lastPnKey = 0;
    return item;
}

QTextBlockFormat RtfParser::blockFormat() const
{
    const RtfParaProps& p = m_stack.back().para;
    QTextBlockFormat f;
    switch (p.align) {
    case RtfParaProps::Left: break;
    case RtfParaProps::Right: f.setAlignment(Qt::AlignRight); break;
    case RtfParaProps::Center: f.setAlignment(Qt::AlignHCenter); break;
    case RtfParaProps::Justify: f.setAlignment(Qt::AlignJustify); break;
    }
    const bool isListItem = p.listOverride > 0 || p.pnStyle != 0;
    if (isListItem) {
        // The list itself indents its items by 40 units a level; only the rest is margin.
        const int level = p.listOverride > 0 ? p.listLevel : p.pnLevel;
        const double margin = p.leftIndent / 15.0 - 40.0 * (level + 1);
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
        for (QTextOption::Tab t : p.tabs) {
            t.position /= 15.0;
            tabs.append(t);
        }
        f.setTabPositions(tabs);
    }
    return f;
}
