/*
 * Lets the user type a width and height for the viewer's picture area in a chosen unit and passes
 * them to the viewer's model. Twips are the common measure: the boxes are filled by dividing the
 * model's size by the unit's twips, and Apply multiplies by the same factor on the way back. While
 * the aspect ratio is preserved, a change in one box rewrites the other. The size is read from the
 * model whenever it is needed, so numbers typed but not applied exist only in the boxes.
 */
#include "imageviewer/ui/frmScale.h"

#include "imageviewer/engine/ImageUnits.h"
#include "imageviewer/ui/frmImageMain.h"
#include "imageviewer/ui/modImageMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>

using ImageUnits::singleText;

// The dialog is a child of the viewer and keeps a reference to it, so the viewer must outlive it.
// The signals are connected before the boxes are first filled; the ratio box is still unticked
// then, so boxChanged returns without doing anything.
frmScale::frmScale(frmImageMain& viewer) : QDialog(&viewer), m_viewer(viewer)
{
    setObjectName(QStringLiteral("frmScale"));
    setWindowTitle(tr("Scale Image"));
    // A fixed border without the boxes to shrink or enlarge the window.
    modImageMain::fixedDialog(*this);

    auto* original = new QGroupBox(tr("Original Size"), this);
    lblSize = new QLabel(tr("Original Size: 0×0 pixels"), original);
    lblSize->setObjectName(QStringLiteral("lblSize"));
    lblRes = new QLabel(tr("Resolution: 0×0 pixels per inch"), original);
    lblRes->setObjectName(QStringLiteral("lblRes"));
    auto* originalLayout = new QVBoxLayout(original);
    originalLayout->addWidget(lblSize);
    originalLayout->addWidget(lblRes);

    auto* change = new QGroupBox(tr("Change To.."), this);
    txtWidth = new QLineEdit(change);
    txtWidth->setObjectName(QStringLiteral("txtWidth"));
    txtHeight = new QLineEdit(change);
    txtHeight->setObjectName(QStringLiteral("txtHeight"));
    cboType = new QComboBox(change);
    cboType->setObjectName(QStringLiteral("cboType"));
    cboType->setAccessibleName(tr("Unit"));
    // unitTwips picks the factor by position in this list, so a unit added or moved here has to be
    // changed there too.
    cboType->addItems({tr("pixels"), tr("inches"), tr("cm"), tr("mm"), tr("points")});
    auto* widthLabel = new QLabel(tr("Width:"), change);
    widthLabel->setBuddy(txtWidth);
    auto* heightLabel = new QLabel(tr("Height:"), change);
    heightLabel->setBuddy(txtHeight);
    txtWidth->setAccessibleName(tr("Width:"));
    txtHeight->setAccessibleName(tr("Height:"));
    auto* changeLayout = new QGridLayout(change);
    changeLayout->addWidget(widthLabel, 0, 0);
    changeLayout->addWidget(txtWidth, 0, 1);
    changeLayout->addWidget(heightLabel, 1, 0);
    changeLayout->addWidget(txtHeight, 1, 1);
    changeLayout->addWidget(cboType, 0, 2, 2, 1, Qt::AlignVCenter);

    chkMaintain = new QCheckBox(tr("Preserve Aspect Ratio"), this);
    chkMaintain->setObjectName(QStringLiteral("chkMaintain"));

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOk"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    QPushButton* apply = buttons->addButton(tr("Apply"), QDialogButtonBox::ApplyRole);
    apply->setObjectName(QStringLiteral("cmdApply"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(original);
    layout->addWidget(change);
    layout->addWidget(chkMaintain);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    for (QLineEdit* box : {txtWidth, txtHeight}) {
        box->installEventFilter(this);
        // Digits with one decimal point at most ("." or the locale's): a second point typed or a
        // pasted text that is no number is refused, so the box never holds what cannot be read.
        const QString point = QRegularExpression::escape(QLocale().decimalPoint());
        // With a comma locale both "12.5" and "12,5" match, while "1.2.5" does not. Empty text and
        // a lone point match as well, so code that reads a box must cope with getting no number.
        box->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]*([\\.%1][0-9]*)?").arg(point)), box));
    }
    connect(cboType, &QComboBox::currentIndexChanged, this, &frmScale::unitChanged);
    connect(txtWidth, &QLineEdit::textChanged, this, [this] { boxChanged(true); });
    connect(txtHeight, &QLineEdit::textChanged, this, [this] { boxChanged(false); });
    // Ticking the box works the height out from the width at once; unticking changes nothing.
    connect(chkMaintain, &QCheckBox::toggled, this, [this] { boxChanged(true); });
    // OK closes the dialog only if the sizes were accepted; otherwise it stays open for
    // correction.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (Apply())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply, &QPushButton::clicked, this, [this] { Apply(); });

    // Load: pixels, the area's size in pixels, the screen's resolution.
    cboType->setCurrentIndex(0);
    // The list is already at its first entry, so setting index 0 emits no change and the boxes
    // have to be filled by this call.
    unitChanged();
    const ImageViewerModel& model = m_viewer.model();
    const ImageUnits::Tpp tpp = ImageUnits::screenTpp(m_viewer.screen());
    lblSize->setText(
        tr("Original Size: %1 × %2 pixels").arg(singleText(model.width() / tpp.x), singleText(model.height() / tpp.y)));
    unitChanged();
    // At 15 twips per pixel, 1440 twips to the inch give 96 pixels per inch.
    lblRes->setText(
        tr("Resolution: %1 × %2 pixels per inch")
            .arg(singleText(ImageUnits::TwipsPerInch / tpp.x), singleText(ImageUnits::TwipsPerInch / tpp.y)));
}

// Only pixels depend on the direction, as a screen may have different values across and down. They
// are the default case, which also covers a list with no selection.
double frmScale::unitTwips(bool across) const
{
    switch (cboType->currentIndex()) {
    case 1:
        return ImageUnits::TwipsPerInch;
    case 2:
        return ImageUnits::TwipsPerCentimetre;
    case 3:
        return ImageUnits::TwipsPerMillimetre;
    case 4:
        return ImageUnits::TwipsPerPoint;
    default: {
        const ImageUnits::Tpp tpp = ImageUnits::screenTpp(m_viewer.screen());
        return across ? tpp.x : tpp.y;
    }
    }
}

// Refills both boxes from the model instead of converting their text, so typed numbers that were
// not applied are lost when the unit changes. A width of 2880 twips reads 2 in inches and 192 in
// pixels at 15 twips each.
void frmScale::unitChanged()
{
    const ImageViewerModel& model = m_viewer.model();
    txtWidth->setText(singleText(model.width() / unitTwips(true)));
    txtHeight->setText(singleText(model.height() / unitTwips(false)));
}

void frmScale::boxChanged(bool width)
{
    // One box's number writes the other through the area's own ratio, whatever the unit.
    QLineEdit* typed = width ? txtWidth : txtHeight;
    QLineEdit* other = width ? txtHeight : txtWidth;
    if (typed->text().isEmpty() || Updating || !chkMaintain->isChecked())
        return;
    const std::optional<double> number = ImageUnits::readNumber(typed->text());
    if (!number)
        return;
    const ImageViewerModel& model = m_viewer.model();
    // For an area of 3000 by 1500 twips, typing a width of 200 uses 0.5 and writes 100; typing a
    // height of 100 uses 2 and writes 200. The casts keep the division from being done in
    // integers.
    AspectRatio =
        width ? double(model.height()) / double(model.width()) : double(model.width()) / double(model.height());
    // setText emits textChanged before it returns. Without this flag the other box would in turn
    // rewrite the one the user is typing in.
    Updating = true;
    other->setText(ImageUnits::doubleText(*number * AspectRatio));
    Updating = false;
}

bool frmScale::Apply()
{
    std::optional<double> width = ImageUnits::readNumber(txtWidth->text());
    std::optional<double> height = ImageUnits::readNumber(txtHeight->text());
    // A box that could not be read stays empty here and is passed on that way, so the model can
    // tell it from a size of zero.
    if (width)
        *width *= unitTwips(true);
    if (height)
        *height *= unitTwips(false);
    const bool applied = m_viewer.model().applyScale(width, height);
    // Needed even after a failure, because one size may already have been set when the other is
    // refused.
    m_viewer.sync();
    return applied;
}

bool frmScale::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == txtWidth || watched == txtHeight) && event->type() == QEvent::KeyPress) {
        // Of the characters typed, digits and "." reach the box (whose validator takes one "." only);
        // any other is dropped. Keys that type nothing (Return, Delete, Ctrl+A, the arrows) do what
        // they do in any box.
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        const bool shortcut = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (!shortcut && !text.isEmpty() && text.front().isPrint()) {
            const QChar c = text.front();
            // A key can produce several characters at once, and those are dropped too. Returning
            // true ends the event here, so the box never sees the key.
            if (text.size() != 1 || !((c >= u'0' && c <= u'9') || c == u'.'))
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
