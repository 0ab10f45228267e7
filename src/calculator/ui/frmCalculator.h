#pragma once

#include "calculator/engine/CalculatorEngine.h"

#include <QWidget>

class QComboBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QRadioButton;
class ToolHost;

// "Nubo-Calculator": the calculator's keypad, display and rounding settings around a
// CalculatorEngine. It lives as a child window of the main window, one at a time; the keyboard
// works as on any desktop calculator (digits, operators, Enter, Escape, Backspace, the keypad).
class frmCalculator : public QWidget
{
    Q_OBJECT

public:
    explicit frmCalculator(QWidget* parent = nullptr);

    // Registers the toolbar's "Calculator" command with the main window.
    static void install(ToolHost& host);
    // Brings the calculator up as a child of the frame: the open one, or a new one.
    static frmCalculator* open(ToolHost& host);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildMenus();
    QPushButton* makeKey(const QString& caption, const QString& name);
    bool handleKey(const QKeyEvent* event);
    void digitKey(int digit);
    void decimalKey();
    void actionKey(CalculatorEngine::Key key);
    void backspaceKey();
    void showDisplay();
    void closeWindow();

    CalculatorEngine m_engine;
    QLineEdit* txtresult = nullptr;
    QComboBox* listDecimals = nullptr;
    QRadioButton* m_optionUp = nullptr;
    QRadioButton* m_optionDown = nullptr;
};
