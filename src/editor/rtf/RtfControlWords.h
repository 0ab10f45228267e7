#pragma once

#include <QByteArrayView>

#include <cstddef>

// The control words the parser acts on. Anything else is RtfWord::Unknown (formatting words are
// matched by name in RtfParser's character and paragraph handlers).
enum class RtfWord {
    Unknown,
    // characters and breaks
    Par,
    Line,
    Page,
    Sect,
    Tab,
    Emdash,
    Endash,
    Emspace,
    Enspace,
    Qmspace,
    Bullet,
    Lquote,
    Rquote,
    Ldblquote,
    Rdblquote,
    Zwj,
    Zwnj,
    Ltrmark,
    Rtlmark,
    U,
    Uc,
    // document
    Ansi,
    Mac,
    Pc,
    Pca,
    Ansicpg,
    Deff,
    // tables
    Trowd,
    Trleft,
    Cellx,
    Cell,
    Row,
    Nestcell,
    Nestrow,
    Clmgf,
    Clmrg,
    Clvmgf,
    Clvmrg,
    Clbrdrt,
    Clbrdrl,
    Clbrdrb,
    Clbrdrr,
    Trbrdrt,
    Trbrdrl,
    Trbrdrb,
    Trbrdrr,
    Trbrdrh,
    Trbrdrv,
    Brdrnone,
    Brdrw,
    Brdrcf,
    Clcbpat,
    // destinations and their inner words
    Field,
    Fldinst,
    Fldrslt,
    Pict,
    Result,
    Shppict,
    Object,
    Fonttbl,
    Colortbl,
    Stylesheet,
    Listtable,
    Listoverridetable,
    List,
    Listlevel,
    Leveltext,
    Listoverride,
    Pn,
    Skip,
    Shp,
    Shpinst,
    Shprslt,
    Sp,
    Sn,
    Sv,
    // table entries
    F,
    Fcharset,
    Cpg,
    Red,
    Green,
    Blue,
    S,
    Cs,
    Ds,
    Ts,
    Sbasedon,
    Listid,
    Ls,
    Levelnfc,
    Levelnfcn,
    // picture
    Pngblip,
    Jpegblip,
    Dibitmap,
    Wbitmap,
    Wmetafile,
    Emfblip,
    Macpict,
    Picw,
    Pich,
    Picwgoal,
    Pichgoal,
    Picscalex,
    Picscaley,
    Wbmbitspixel,
    Wbmwidthbytes,
    // legacy numbering
    Pnlvlblt,
    Pnlvlbody,
    Pnlvlcont,
    Pnlvl,
    Pndec,
    Pnucltr,
    Pnlcltr,
    Pnucrm,
    Pnlcrm,
    Pntxtb,
    Pntxta,
};

// A control word's name to compare with. Comparing with a bare string literal measures the literal
// again on every call, and a large document makes millions of comparisons.
constexpr QByteArrayView operator""_rtf(const char* text, std::size_t length)
{
    return QByteArrayView(text, qsizetype(length));
}

RtfWord rtfWord(QByteArrayView name);

// The border kinds that set a line style (\brdrs, \brdrdb, ...): every one but \brdrnone draws a line.
bool isRtfBorderStyle(QByteArrayView name);
