#pragma once

#include <QTextFormat>

// Properties the reader stores in a QTextDocument's formats for the writer, where Qt has none.
namespace RtfFormatProperty {

// QTextListFormat of a list that continues an earlier one (Qt adds list items in time that grows
// with the list's length, so a long list is read in parts): the earlier part's objectIndex(), so
// that all parts are saved as one list, and the number of this part's first item.
constexpr int ListGroup = QTextFormat::UserProperty + 0x5210;
constexpr int ListFirstNumber = QTextFormat::UserProperty + 0x5211;
// QTextTableFormat: the rows' left edge (\trleft) in twips.
constexpr int TableLeft = QTextFormat::UserProperty + 0x5212;

} // namespace RtfFormatProperty
