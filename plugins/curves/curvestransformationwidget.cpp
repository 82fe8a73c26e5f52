/*
 * Ties the curves form to the editing functions inherited from CurveEditor. The channel buttons
 * only change which curve is shown, while the other slots forward a mode number, a typed level, a
 * curve change or a file filter to the base.
 */
#include "curvestransformationwidget.h"

#include "ui_curvestransformationwidget.h"

using korvadesk::common::widgets::CurvesWidget;
using Editor = CurvesTransformationWidget;

CurvesTransformationWidget::CurvesTransformationWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui::CurvesTransformationWidget)
{
    ui->setupUi(this);
    setUpCurves({ui->mRadioFlat, ui->mRadioLinear, ui->mRadioSmooth, ui->mSpinInputValue, ui->mSpinOutputValue},
                ui->mLayoutCurves);
    // The capital in On_ keeps Qt's connection by name, which looks for on_, away from these two
    // slots, so they are connected by hand.
    connect(mWidgetCurves, &CurvesWidget::splineInterpolatorChanged, this,
            &Editor::On_mWidgetCurves_splineInterpolatorChanged);
    connect(mWidgetCurves, &CurvesWidget::selectedKnotChanged, this, &Editor::On_mWidgetCurves_selectedKnotChanged);
}

CurvesTransformationWidget::~CurvesTransformationWidget()
{
    delete ui;
}

// Choosing a channel shows its curve; no parameter changes.
void Editor::selectChannel(int channel, bool checked)
{
    // Switching buttons toggles two of them. Going from red to blue, the red slot gets false and
    // stops here, and the blue slot gets true and selects channel 3.
    if (!checked)
        return;
    mSelectedChannel = channel;
    // Without a transformation the choice is only remembered, and a later loadControls() shows it.
    if (mTransformation)
        updateControls();
}

void Editor::on_mRadioRGB_toggled(bool checked)
{
    selectChannel(0, checked);
}

void Editor::on_mRadioR_toggled(bool checked)
{
    selectChannel(1, checked);
}

void Editor::on_mRadioG_toggled(bool checked)
{
    selectChannel(2, checked);
}

void Editor::on_mRadioB_toggled(bool checked)
{
    selectChannel(3, checked);
}

void Editor::on_mRadioFlat_toggled(bool checked)
{
    chooseMode(0, checked);
}

void Editor::on_mRadioLinear_toggled(bool checked)
{
    chooseMode(1, checked);
}

void Editor::on_mRadioSmooth_toggled(bool checked)
{
    // The buttons offer modes 0, 1 and 3; setInterpolationMode() accepts 2 as well, but no button
    // here chooses it.
    chooseMode(3, checked);
}

void Editor::On_mWidgetCurves_splineInterpolatorChanged()
{
    curveEdited();
}

void Editor::On_mWidgetCurves_selectedKnotChanged(int index)
{
    knotSelected(index);
}

void Editor::on_mSpinInputValue_valueChanged(double value)
{
    typeLevel(true, value);
}

void Editor::on_mSpinOutputValue_valueChanged(double value)
{
    typeLevel(false, value);
}

void Editor::on_mButtonLoad_clicked()
{
    loadCurveFile(tr("Adobe Photoshop Curves (*.acv);;All Files (*)"));
}

void Editor::on_mButtonSave_clicked()
{
    saveCurveFile(tr("Adobe Photoshop Curves (*.acv);;All Files (*)"));
}
