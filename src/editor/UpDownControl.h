#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// An up-down control: two small arrow buttons beside a text box (its buddy) that step the whole
// number in it within a range.
class UpDownControl : public QWidget
{
    Q_OBJECT

public:
    explicit UpDownControl(QLineEdit* buddy, QWidget* parent = nullptr);

    void setRange(int minimum, int maximum);
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    void setIncrement(int step) { m_step = step; }
    void stepUp() { stepBy(m_step); }
    void stepDown() { stepBy(-m_step); }

private:
    void stepBy(int delta);

    QLineEdit* m_buddy;
    int m_minimum = 0;
    int m_maximum = 100;
    int m_step = 1;
};
