/*
 * Fills the address book's combo boxes from the name lists of modMain and settles what happens to
 * typed text that is no entry. The three fill functions share fill(), which hands a failed query's
 * error back to the caller.
 */
#include "addressbook/ui/modMainCombos.h"

#include "addressbook/engine/modMain.h"

#include <QComboBox>

namespace {

Status fill(QComboBox* combo, const Result<QStringList>& names)
{
    // Checked before clear(), so a failed query leaves the combo's old entries in place.
    if (!names)
        return names.error();
    combo->clear();
    combo->addItems(*names);
    // The text stays empty until the user or the caller picks an entry.
    combo->setCurrentIndex(-1);
    return {};
}

QStringList entries(const QComboBox* combo)
{
    QStringList list;
    list.reserve(combo->count());
    for (int i = 0; i < combo->count(); ++i)
        list << combo->itemText(i);
    return list;
}

} // namespace

namespace modMain {

Status fillCityList(QComboBox* combo)
{
    return fill(combo, cityNames());
}

Status fillStateList(QComboBox* combo)
{
    return fill(combo, stateNames());
}

Status fillGroupList(QComboBox* combo)
{
    return fill(combo, groupNames());
}

void matchComboEntry(QComboBox* combo, bool selectFirst)
{
    // comboMatch() only decides; it works on plain strings, and the widget is changed here.
    switch (comboMatch(combo->currentText(), entries(combo), selectFirst)) {
    case ComboMatch::Keep:
        break;
    case ComboMatch::Clear:
        combo->setCurrentIndex(-1);
        combo->setEditText(QString());
        break;
    case ComboMatch::SelectFirst:
        combo->setCurrentIndex(0);
        combo->setEditText(combo->itemText(0));
        break;
    }
}

} // namespace modMain
