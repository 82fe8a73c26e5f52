#ifndef KORVA_PLUGINS_CURVEEDITOR_H
#define KORVA_PLUGINS_CURVEEDITOR_H

// The editor side that the curves and alpha curves plug-ins share: the
// interpolation radios, the curves editor, the two level spin boxes and the
// ".acv" buttons. Transformation offers per channel splineInterpolator,
// interpolationMode, setInterpolationMode and setKnots, updateLookUpTable
// and ChannelCount; Editor offers selectedChannel(), the signal
// parametersChanged(), tr() for its texts and the two On_mWidgetCurves_
// slots, connected to the curves editor, which call curveEdited() and
// knotSelected().

#include "presetfiledialogs.h"
#include "tonecurves.h"
#include "transformationframe.h"

#include "widgets/curveswidget.h"
#include "widgets/widgetfactory.h"

#include <QDoubleSpinBox>
#include <QLayout>
#include <QRadioButton>
#include <QSignalBlocker>

namespace transformationframe {

// The curves and alpha curves editors share the folder of their ".acv" files.
inline constexpr FileKind kCurvesFiles{"curves"};

template <class Editor, class Transformation>
class CurveEditor : public TransformationEditor<Editor, Transformation>
{
protected:
    struct Controls
    {
        QRadioButton* flat;
        QRadioButton* linear;
        QRadioButton* smooth;
        QDoubleSpinBox* input;
        QDoubleSpinBox* output;
    };

    // Puts the curves editor into `layout` at 240 x 260, after the last
    // interpolation radio in the tab order.
    void setUpCurves(const Controls& controls, QLayout* layout)
    {
        mControls = controls;
        mWidgetCurves = korvadesk::common::createCurvesWidget(self());
        mWidgetCurves->setObjectName(QStringLiteral("mWidgetCurves"));
        mWidgetCurves->setFixedSize(mWidgetCurves->optimalSizeForWidth(240));
        QWidget::setTabOrder(controls.smooth, mWidgetCurves);
        layout->addWidget(mWidgetCurves);
    }

    // Shows the selected channel's mode and curve. The mode radios are set
    // quietly: showing a mode is no choice of one. The spin boxes follow the
    // knot the curves editor selects, through their handlers.
    void updateControls()
    {
        const int mode = this->mTransformation->interpolationMode(channel());
        {
            const QSignalBlocker quietFlat(mControls.flat);
            const QSignalBlocker quietLinear(mControls.linear);
            const QSignalBlocker quietSmooth(mControls.smooth);
            (mode == 0 ? mControls.flat : mode == 1 ? mControls.linear : mControls.smooth)->setChecked(true);
        }
        mWidgetCurves->setSplineInterpolator(selectedCurve());
    }

    void chooseMode(int mode, bool checked)
    {
        if (!checked)
            return;
        // A new mode replaces the channel's curve object.
        this->store([this, mode](Transformation& t) {
            t.setInterpolationMode(channel(), mode);
            mWidgetCurves->setSplineInterpolator(selectedCurve());
        });
    }

    void typeLevel(bool input, double level)
    {
        if (this->mTransformation && !moveSelectedKnot(mWidgetCurves, selectedCurve(), input, level))
            return;
        this->store([](Transformation& t) { t.updateLookUpTable(); });
    }

    void loadCurveFile(const QString& filter)
    {
        const QString fileName = askForFiles(self(), {FileQuestion::OpenOne, kCurvesFiles, filter}).path();
        if (fileName.isEmpty() || !this->mTransformation)
            return;
        QVector<Knots> curves;
        QString problem;
        const auto refuse = [&](const QString& sentence) {
            showFileFailure(self(), fileFailureMessage(sentence, fileName, problem));
        };
        switch (readAcvFile(fileName, Transformation::ChannelCount, &curves, &problem)) {
        case AcvResult::InvalidFormat:
            return refuse(Editor::tr("The file has an invalid format."));
        case AcvResult::CannotOpen:
            return refuse(Editor::tr("An unexpected error has happen while opening the file from disk."));
        case AcvResult::BadCurveData:
            return refuse(Editor::tr("An unexpected error has happen while reading the curve data."));
        case AcvResult::Ok:
            break;
        }
        rememberFolder(kCurvesFiles, fileName);
        this->store([this, &curves](Transformation& t) {
            for (int c = 0; c < curves.size(); ++c)
                t.setKnots(c, curves.at(c));
            t.updateLookUpTable();
            updateControls();
        });
    }

    void saveCurveFile(const QString& filter)
    {
        const QString fileName
            = askForFiles(self(), {FileQuestion::Save, kCurvesFiles, filter, QStringLiteral("acv")}).path();
        if (fileName.isEmpty())
            return;
        QVector<Knots> curves;
        for (int c = 0; this->mTransformation && c < Transformation::ChannelCount; ++c)
            curves.append(this->mTransformation->splineInterpolator(c)->knots());
        int error = 0;
        if (this->mTransformation && writeAcvFile(fileName, curves, &error))
            rememberFolder(kCurvesFiles, fileName);
        else
            showFileFailure(self(),
                            fileFailureMessage(Editor::tr(
                                                   "An unexpected error has happen while saving the file to disk."),
                                               fileName, error));
    }

    // A knot moved, added or removed in the curves editor.
    void curveEdited()
    {
        this->store([this](Transformation& t) {
            showKnot(selectedCurve(), mWidgetCurves->selectedKnot(), mControls.input, mControls.output);
            t.updateLookUpTable();
        });
    }

    void knotSelected(int index) { showKnot(selectedCurve(), index, mControls.input, mControls.output); }

    korvadesk::common::widgets::CurvesWidget* mWidgetCurves = nullptr;

private:
    Editor* self() { return static_cast<Editor*>(this); }
    int channel() { return self()->selectedChannel(); }
    korvadesk::common::interpolation::SplineInterpolator* selectedCurve()
    {
        return this->mTransformation ? this->mTransformation->splineInterpolator(channel()) : nullptr;
    }

    Controls mControls{};
};

} // namespace transformationframe

#endif
