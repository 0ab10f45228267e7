/*
 * Translates control word names into RtfWord values that the parser can switch on, and tells which
 * names are border line styles. Both lookups use hash tables built on the first call and only read
 * afterwards. The keys are views of string literals, which last as long as the program, and a
 * lookup views the caller's bytes without copying them. Names match whole and case-sensitively.
 */
#include "editor/rtf/RtfControlWords.h"

#include <string_view>
#include <unordered_map>

namespace {

// Keeps the table inside a function, so it is built at first use, and the language guarantees that
// this happens once even with several threads.
const std::unordered_map<std::string_view, RtfWord>& words()
{
    using W = RtfWord;
    // A new control word needs an enumerator and an entry here; without the entry it reads as
    // Unknown, and after \* at the start of a group that makes the parser drop the whole group.
    // Names may share a value when they are handled alike: "shpgrp" gives Shp just as "shp" does,
    // and the caller can't tell them apart afterwards. A name must appear once, since the map
    // keeps a single entry per key.
    static const std::unordered_map<std::string_view, RtfWord> table = {
        {"par", W::Par}, {"line", W::Line}, {"page", W::Page}, {"sect", W::Sect}, {"tab", W::Tab},
        {"emdash", W::Emdash}, {"endash", W::Endash}, {"emspace", W::Emspace}, {"enspace", W::Enspace},
        {"qmspace", W::Qmspace}, {"bullet", W::Bullet}, {"lquote", W::Lquote}, {"rquote", W::Rquote},
        {"ldblquote", W::Ldblquote}, {"rdblquote", W::Rdblquote}, {"zwj", W::Zwj}, {"zwnj", W::Zwnj},
        {"ltrmark", W::Ltrmark}, {"rtlmark", W::Rtlmark}, {"u", W::U}, {"uc", W::Uc}, {"ansi", W::Ansi},
        {"mac", W::Mac}, {"pc", W::Pc}, {"pca", W::Pca}, {"ansicpg", W::Ansicpg}, {"deff", W::Deff},
        {"trowd", W::Trowd}, {"trleft", W::Trleft}, {"cellx", W::Cellx}, {"cell", W::Cell}, {"row", W::Row},
        {"nestcell", W::Nestcell}, {"nestrow", W::Nestrow}, {"clmgf", W::Clmgf}, {"clmrg", W::Clmrg},
        {"clvmgf", W::Clvmgf}, {"clvmrg", W::Clvmrg}, {"clbrdrt", W::Clbrdrt}, {"clbrdrl", W::Clbrdrl},
        {"clbrdrb", W::Clbrdrb}, {"clbrdrr", W::Clbrdrr}, {"trbrdrt", W::Trbrdrt}, {"trbrdrl", W::Trbrdrl},
        {"trbrdrb", W::Trbrdrb}, {"trbrdrr", W::Trbrdrr}, {"trbrdrh", W::Trbrdrh}, {"trbrdrv", W::Trbrdrv},
        {"brdrnone", W::Brdrnone}, {"brdrw", W::Brdrw}, {"brdrcf", W::Brdrcf}, {"clcbpat", W::Clcbpat},
        {"field", W::Field}, {"fldinst", W::Fldinst}, {"fldrslt", W::Fldrslt}, {"pict", W::Pict},
        {"result", W::Result}, {"shppict", W::Shppict}, {"nesttableprops", W::Shppict}, {"object", W::Object},
        {"fonttbl", W::Fonttbl}, {"colortbl", W::Colortbl}, {"stylesheet", W::Stylesheet},
        {"listtable", W::Listtable}, {"listoverridetable", W::Listoverridetable}, {"list", W::List},
        {"listlevel", W::Listlevel}, {"leveltext", W::Leveltext}, {"listoverride", W::Listoverride},
        {"pn", W::Pn}, {"shp", W::Shp}, {"shpgrp", W::Shp}, {"shpinst", W::Shpinst}, {"shprslt", W::Shprslt},
        {"sp", W::Sp}, {"sn", W::Sn}, {"sv", W::Sv},
        {"f", W::F}, {"fcharset", W::Fcharset}, {"cpg", W::Cpg}, {"red", W::Red}, {"green", W::Green},
        {"blue", W::Blue}, {"s", W::S}, {"cs", W::Cs}, {"ds", W::Ds}, {"ts", W::Ts}, {"sbasedon", W::Sbasedon},
        {"listid", W::Listid}, {"ls", W::Ls}, {"levelnfc", W::Levelnfc}, {"levelnfcn", W::Levelnfcn},
        {"pngblip", W::Pngblip}, {"jpegblip", W::Jpegblip}, {"dibitmap", W::Dibitmap}, {"wbitmap", W::Wbitmap},
        {"wmetafile", W::Wmetafile}, {"emfblip", W::Emfblip}, {"macpict", W::Macpict}, {"picw", W::Picw},
        {"pich", W::Pich}, {"picwgoal", W::Picwgoal}, {"pichgoal", W::Pichgoal}, {"picscalex", W::Picscalex},
        {"picscaley", W::Picscaley}, {"wbmbitspixel", W::Wbmbitspixel}, {"wbmwidthbytes", W::Wbmwidthbytes},
        {"pnlvlblt", W::Pnlvlblt}, {"pnlvlbody", W::Pnlvlbody}, {"pnlvlcont", W::Pnlvlcont}, {"pnlvl", W::Pnlvl},
        {"pndec", W::Pndec}, {"pnucltr", W::Pnucltr}, {"pnlcltr", W::Pnlcltr}, {"pnucrm", W::Pnucrm},
        {"pnlcrm", W::Pnlcrm}, {"pntxtb", W::Pntxtb}, {"pntxta", W::Pntxta},
        // Destinations whose text is not body text. Their content is skipped whole.
        {"info", W::Skip}, {"header", W::Skip}, {"headerl", W::Skip}, {"headerr", W::Skip},
        {"headerf", W::Skip}, {"footer", W::Skip}, {"footerl", W::Skip}, {"footerr", W::Skip},
        {"footerf", W::Skip}, {"footnote", W::Skip}, {"annotation", W::Skip}, {"pntext", W::Skip},
        {"listtext", W::Skip}, {"nonshppict", W::Skip}, {"nonesttables", W::Skip},
        {"xe", W::Skip}, {"tc", W::Skip}, {"txe", W::Skip}, {"rxe", W::Skip},
        {"revtbl", W::Skip}, {"rsidtbl", W::Skip}, {"filetbl", W::Skip}, {"template", W::Skip},
        {"objdata", W::Skip}, {"objclass", W::Skip}, {"objname", W::Skip}, {"do", W::Skip},
        {"pnseclvl", W::Skip}, {"listname", W::Skip}, {"levelnumbers", W::Skip},
        {"comment", W::Skip}, {"title", W::Skip}, {"author", W::Skip}, {"operator", W::Skip},
        {"subject", W::Skip}, {"keywords", W::Skip}, {"doccomm", W::Skip}, {"company", W::Skip},
        {"bkmkstart", W::Skip}, {"bkmkend", W::Skip}, {"picprop", W::Skip},
        {"blipuid", W::Skip}, {"themedata", W::Skip}, {"colorschememapping", W::Skip},
        {"datastore", W::Skip}, {"latentstyles", W::Skip}, {"pgdsctbl", W::Skip},
        {"ftnsep", W::Skip}, {"ftnsepc", W::Skip}, {"aftnsep", W::Skip}, {"aftnsepc", W::Skip},
        {"xmlnstbl", W::Skip}, {"mmathPr", W::Skip}, {"falt", W::Skip}, {"panose", W::Skip},
        {"fname", W::Skip}, {"stylesheetcomment", W::Skip}, {"generator", W::Skip},
    };
    return table;
}

} // namespace

// Expects the bare name, without backslash or number: "par" gives Par, while "Par" and "pa" give
// Unknown.
RtfWord rtfWord(QByteArrayView name)
{
    const auto& table = words();
    // The length is passed along, so the name needs no terminating zero and may point into the
    // middle of a larger buffer. An empty name matches no key.
    const auto it = table.find(std::string_view(name.data(), std::size_t(name.size())));
    // Unknown is an ordinary result, not an error: character and paragraph formatting words end
    // here too and are then matched by name.
    return it == table.end() ? RtfWord::Unknown : it->second;
}

// The names in this set are absent from words(), so rtfWord() returns Unknown for them and a
// caller has to ask here by name. "brdrnone", "brdrw" and "brdrcf" have their own RtfWord values
// and give false.
bool isRtfBorderStyle(QByteArrayView name)
{
    // Used as a set: being present is the answer and the bool is not read, so an entry with false
    // would still count as a style.
    static const std::unordered_map<std::string_view, bool> styles = {
        {"brdrs", true},     {"brdrth", true},    {"brdrsh", true},    {"brdrdb", true},   {"brdrdot", true},
        {"brdrdash", true},  {"brdrhair", true},  {"brdrdashsm", true}, {"brdrdashd", true}, {"brdrdashdd", true},
        {"brdrtriple", true}, {"brdrwavy", true}, {"brdrinset", true}, {"brdroutset", true}, {"brdremboss", true},
        {"brdrengrave", true}, {"brdrframe", true}, {"brdrtnthsg", true}, {"brdrthtnsg", true},
        {"brdrtnthtnsg", true}, {"brdrtnthmg", true}, {"brdrthtnmg", true}, {"brdrtnthtnmg", true},
        {"brdrtnthlg", true}, {"brdrthtnlg", true}, {"brdrtnthtnlg", true}, {"brdrwavydb", true},
        {"brdrdashdotstr", true},
    };
    return styles.count(std::string_view(name.data(), std::size_t(name.size()))) != 0;
}
