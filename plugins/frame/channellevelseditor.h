#ifndef KORVA_PLUGINS_CHANNELLEVELSEDITOR_H
#define KORVA_PLUGINS_CHANNELLEVELSEDITOR_H

// The editor side of ChannelLevels, shared by the posterize and threshold
// editors: a two-button mode switch that shows either the row of the value
// for all colour channels or the three rows of the per-channel values, each
// row a slider and a spin box mirroring each other.

#include "channellevels.h"
#include "transformationframe.h"

#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

#include <array>

namespace transformationframe {

// The form's controls, the rows indexed by ChannelLevels::Channel.
struct ChannelLevelsControls
{
    QRadioButton* single;
    QRadioButton* perChannel;
    QWidget* singleBox;
    QWidget* perChannelBox;
    std::array<QSlider*, 4> sliders;
    std::array<QSpinBox*, 4> spins;
};

// Transformation provides channelLevels(), setMode(int) and
// setChannelLevel(ChannelLevels::Channel, int).
template <class Editor, class Transformation>
class ChannelLevelsEditor : public TransformationEditor<Editor, Transformation>
{
public:
    // The mode first, then the sliders (the spin boxes follow through the
    // slider handlers), the value for all channels before red, green, blue.
    void loadControls()
    {
        const ChannelLevels& values = this->mTransformation->channelLevels();
        (values.mode == 1 ? mControls.perChannel : mControls.single)->setChecked(true);
        for (ChannelLevels::Channel channel : Channels)
            mControls.sliders[channel]->setValue(values.value(channel));
    }

protected:
    void attachControls(const ChannelLevelsControls& controls)
    {
        mControls = controls;
        mControls.perChannelBox->hide();
    }

    void modeToggled(int mode, bool checked)
    {
        if (!checked)
            return;
        mControls.perChannelBox->setVisible(mode == 1);
        mControls.singleBox->setVisible(mode != 1);
        this->store([mode](Transformation& t) { t.setMode(mode); });
    }
    void sliderMoved(ChannelLevels::Channel channel, int value)
    {
        showInPair(mControls.sliders[channel], mControls.spins[channel], value);
        storeLevel(channel, value);
    }
    void spinChanged(ChannelLevels::Channel channel, int value)
    {
        showInPair(mControls.sliders[channel], mControls.spins[channel], value);
        storeLevel(channel, value);
    }

private:
    static constexpr ChannelLevels::Channel Channels[4]
        = {ChannelLevels::All, ChannelLevels::Red, ChannelLevels::Green, ChannelLevels::Blue};

    void storeLevel(ChannelLevels::Channel channel, int value)
    {
        this->store([channel, value](Transformation& t) { t.setChannelLevel(channel, value); });
    }

    ChannelLevelsControls mControls{};
};

} // namespace transformationframe

#endif
