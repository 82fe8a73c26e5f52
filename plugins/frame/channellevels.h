#ifndef KORVA_PLUGINS_CHANNELLEVELS_H
#define KORVA_PLUGINS_CHANNELLEVELS_H

#include "transformationframe.h"

namespace transformationframe {

// A mode and four byte-sized values: one for all colour channels and one per
// channel. Posterize keeps level counts in it, threshold thresholds; both
// store it as int32 mode and one uint32 of packed bytes (all, red, green,
// blue from the high byte down).
struct ChannelLevels
{
    enum Channel { All, Red, Green, Blue };

    int mode;
    int all;
    int red;
    int green;
    int blue;

    int& at(Channel channel) { return channel == Red ? red : channel == Green ? green : channel == Blue ? blue : all; }
    int value(Channel channel) const { return const_cast<ChannelLevels*>(this)->at(channel); }

    void write(BlockWriter& out) const
    {
        out.writeInt32(mode);
        out.writeUInt32(quint32(all & 0xFF) << 24 | quint32(red & 0xFF) << 16 | quint32(green & 0xFF) << 8
                        | quint32(blue & 0xFF));
    }

    // Changes nothing when the block ends early; a mode other than 0 or 1
    // falls back to 0, the bytes are taken as they are.
    void read(BlockReader& in)
    {
        const quint32 storedMode = in.readUInt32();
        const quint32 packed = in.readUInt32();
        if (!in.complete())
            return;
        mode = storedMode < 2 ? int(storedMode) : 0;
        all = int(packed >> 24);
        red = int((packed >> 16) & 0xFF);
        green = int((packed >> 8) & 0xFF);
        blue = int(packed & 0xFF);
    }
};

} // namespace transformationframe

#endif
