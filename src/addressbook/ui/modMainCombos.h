#pragma once

#include "platform/Result.h"

class QComboBox;

// The combo-box side of modMain: lists filled from the database, and the rule for a text typed into
// a combo that is not one of its entries.
namespace modMain {

Status fillCityList(QComboBox* combo);
Status fillStateList(QComboBox* combo);
Status fillGroupList(QComboBox* combo);
// Keeps the combo's text when it equals an entry exactly (letter case counts); otherwise clears it,
// or selects the first entry when `selectFirst`.
void matchComboEntry(QComboBox* combo, bool selectFirst);

} // namespace modMain
