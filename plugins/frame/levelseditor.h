#ifndef KORVA_PLUGINS_LEVELSEDITOR_H
#define KORVA_PLUGINS_LEVELSEDITOR_H

// The editor side of the levels plug-ins: the shared library's input and
// output levels editors showing one channel of the transformation, and the
// ".alv" buttons. Transformation provides ChannelCount, levels(int channel)
// and setLevels(int channel, const LevelsChannel&).

#include "levels.h"
#include "presetfiledialogs.h"
#include "transformationframe.h"

#include "widgets/inputlevelswidget.h"
#include "widgets/outputlevelswidget.h"
#include "widgets/widgetfactory.h"

#include <QBoxLayout>
#include <QSignalBlocker>

#include <array>

namespace transformationframe {

// The levels and alpha levels editors share the folder of their ".alv" files.
inline constexpr FileKind kLevelsFiles{"levels"};

template <class Editor, class Transformation>
class LevelsEditor : public TransformationEditor<Editor, Transformation>
{
public:
    // Shows the selected channel; the editors report what differs from what
    // they showed, and those reports are stored and passed on like edits.
    void loadControls()
    {
        const LevelsChannel levels = this->mTransformation->levels(mChannel);
        mInputLevels->setValues(levels.inputBlack, levels.inputWhite, levels.gamma);
        mOutputLevels->setValues(levels.outputBlack, levels.outputWhite);
    }

protected:
    using InputLevelsWidget = korvadesk::common::widgets::InputLevelsWidget;
    using OutputLevelsWidget = korvadesk::common::widgets::OutputLevelsWidget;

    // Creates both levels editors (points shown as 0..255) into the layouts.
    void createLevelsWidgets(QBoxLayout* inputLayout, QBoxLayout* outputLayout)
    {
        mInputLevels = korvadesk::common::createInputLevelsWidget(self());
        mInputLevels->setObjectName(QStringLiteral("mWidgetInputLevels"));
        mInputLevels->setUnits(InputLevelsWidget::UnitLevels);
        inputLayout->addWidget(mInputLevels);
        mOutputLevels = korvadesk::common::createOutputLevelsWidget(self());
        mOutputLevels->setObjectName(QStringLiteral("mWidgetOutputLevels"));
        mOutputLevels->setUnits(OutputLevelsWidget::UnitLevels);
        outputLayout->addWidget(mOutputLevels);
    }

    // The editors' reports go to the editor's On_ slots.
    void connectLevelsWidgets(Editor* editor)
    {
        QObject::connect(mInputLevels, &InputLevelsWidget::blackPointChanged, editor,
                         &Editor::On_mWidgetInputLevels_blackPointChanged);
        QObject::connect(mInputLevels, &InputLevelsWidget::whitePointChanged, editor,
                         &Editor::On_mWidgetInputLevels_whitePointChanged);
        QObject::connect(mInputLevels, &InputLevelsWidget::gammaCorrectionChanged, editor,
                         &Editor::On_mWidgetInputLevels_gammaCorrectionChanged);
        QObject::connect(mOutputLevels, &OutputLevelsWidget::blackPointChanged, editor,
                         &Editor::On_mWidgetOutputLevels_blackPointChanged);
        QObject::connect(mOutputLevels, &OutputLevelsWidget::whitePointChanged, editor,
                         &Editor::On_mWidgetOutputLevels_whitePointChanged);
    }

    void selectChannel(int channel, bool checked)
    {
        if (!checked)
            return;
        mChannel = channel;
        if (this->mTransformation)
            loadControls();
    }

    // One field of the selected channel, as an editor reported it.
    void storeLevel(float LevelsChannel::*field, double value)
    {
        const int channel = mChannel;
        this->store([channel, field, value](Transformation& t) {
            LevelsChannel levels = t.levels(channel);
            levels.*field = float(value);
            t.setLevels(channel, levels);
        });
    }

    // The file's values go into the transformation at once; the editors then
    // show them without storing their reports again, and the change is
    // reported once.
    void loadLevelsFile()
    {
        if (!this->mTransformation)
            return;
        const QString path = askForFiles(self(), {FileQuestion::OpenOne, kLevelsFiles, filter()}).path();
        if (path.isEmpty())
            return;
        std::array<LevelsChannel, Transformation::ChannelCount> levels;
        QString problem;
        const auto refuse
            = [&](const QString& sentence) { showFileFailure(self(), fileFailureMessage(sentence, path, problem)); };
        switch (readAlvFile(path, Transformation::ChannelCount, levels.data(), &problem)) {
        case AlvResult::InvalidFormat:
            return refuse(Editor::tr("The file has an invalid format."));
        case AlvResult::CannotOpen:
            return refuse(Editor::tr("An unexpected error has happen while opening the file from disk."));
        case AlvResult::Read:
            break;
        }
        rememberFolder(kLevelsFiles, path);
        this->store([this, &levels](Transformation& t) {
            for (int channel = 0; channel < Transformation::ChannelCount; ++channel)
                t.setLevels(channel, levels[size_t(channel)]);
            const QSignalBlocker quietInput(mInputLevels);
            const QSignalBlocker quietOutput(mOutputLevels);
            loadControls();
        });
    }

    void saveLevelsFile()
    {
        if (!this->mTransformation)
            return;
        const QString path
            = askForFiles(self(), {FileQuestion::Save, kLevelsFiles, filter(), QStringLiteral("alv")}).path();
        if (path.isEmpty())
            return;
        std::array<LevelsChannel, Transformation::ChannelCount> levels;
        for (int channel = 0; channel < Transformation::ChannelCount; ++channel)
            levels[size_t(channel)] = this->mTransformation->levels(channel);
        int error = 0;
        if (writeAlvFile(path, Transformation::ChannelCount, levels.data(), &error))
            rememberFolder(kLevelsFiles, path);
        else
            showFileFailure(self(),
                            fileFailureMessage(Editor::tr(
                                                   "An unexpected error has happen while saving the file to disk."),
                                               path, error));
    }

    InputLevelsWidget* mInputLevels = nullptr;
    OutputLevelsWidget* mOutputLevels = nullptr;

private:
    Editor* self() { return static_cast<Editor*>(this); }
    static QString filter() { return Editor::tr("Adobe Photoshop Levels (*.alv);;All Files (*)"); }

    int mChannel = 0;
};

} // namespace transformationframe

#endif
