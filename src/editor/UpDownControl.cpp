/*
 * Two auto-repeating arrow buttons read the number in the buddy's text, add or subtract the step
 * and write the result back. The text is the only store of the value, so whatever the user typed
 * is picked up at the next step.
 */
#include "editor/UpDownControl.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

UpDownControl::UpDownControl(QLineEdit* buddy, QWidget* parent) : QWidget(parent), m_buddy(buddy)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const int half = std::max(buddy->sizeHint().height() / 2, 10);
    for (const bool up : {true, false}) {
        auto* button = new QToolButton(this);
        button->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
        button->setObjectName(up ? QStringLiteral("up") : QStringLiteral("down"));
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(16, half);
        connect(button, &QToolButton::clicked, this, [this, up] { up ? stepUp() : stepDown(); });
        layout->addWidget(button);
    }
}

void UpDownControl::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    // std::clamp in stepBy needs a maximum no lower than the minimum.
    m_maximum = std::max(minimum, maximum);
}

// Text that is no whole number counts as the minimum before delta is added: with 0 to 100 and step
// 1, an empty box goes up to 1.
void UpDownControl::stepBy(int delta)
{
    bool ok = false;
    const int value = m_buddy->text().trimmed().toInt(&ok);
    const int next = std::clamp((ok ? value : m_minimum) + delta, m_minimum, m_maximum);
    m_buddy->setText(QString::number(next));
}
