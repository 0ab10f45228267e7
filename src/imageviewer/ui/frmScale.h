#pragma once

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class frmImageMain;

// "Scale Image": gives the viewer's picture area an exact width and height in a chosen unit,
// optionally keeping the aspect ratio. It works directly on the viewer's picture area.
class frmScale : public QDialog
{
    Q_OBJECT

public:
    explicit frmScale(frmImageMain& viewer);

    // The unit of a list entry in twips, across (widths) or down (heights).
    double unitTwips(bool across) const;
    // False when a box's text is not a number; the sizes set before that stay.
    bool Apply();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void unitChanged();
    void boxChanged(bool width);

    frmImageMain& m_viewer;
    QLabel* lblSize = nullptr;
    QLabel* lblRes = nullptr;
    QLineEdit* txtWidth = nullptr;
    QLineEdit* txtHeight = nullptr;
    QComboBox* cboType = nullptr;
    QCheckBox* chkMaintain = nullptr;
    bool Updating = false;
    double AspectRatio = 0;
};
