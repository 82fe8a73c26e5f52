/*
 * Reads and writes version-5 gradient files, which hold a tree of typed, keyed descriptor nodes.
 * Loading reads the whole tree, checks the root and passes each list entry to readGradient, which
 * has readColorStop and readOpacityStop fill a PhotoshopStopLists and assembles the result. A
 * false from a helper travels up and fails the load. Saving has no tree: DescriptorWriter emits
 * the bytes in file order into memory, so each item count must match the items written after it.
 */
#include "fileloaders/collectionstream.h"
#include "fileloaders/gradientloader.h"
#include "fileloaders/gradientloader_p.h"
#include "fileloaders/photoshopdescriptor.h"
#include "fileloaders/photoshopstops.h"

#include <QFile>
#include <cmath>
#include <cstring>

namespace korvadesk {
namespace common {
namespace fileloaders {

using namespace photoshop;

namespace {

constexpr quint16 kVersion = 5;
constexpr quint32 kDescriptorVersion = 16;

// The node under a key when it is of the expected kind; else null, as if
// it were missing.
template <typename Node>
Node* item(const PS_Object_Objc* parent, const char* key)
{
    // The null test lets callers pass on the result of an earlier lookup or cast without checking
    // it.
    return parent != nullptr ? dynamic_cast<Node*>(parent->itemFromKey(QLatin1String(key))) : nullptr;
}

bool isDescriptor(const PS_Object_Objc* node, const char* classID)
{
    // Used for the stop descriptors, which must be unnamed. The gradient descriptors are not
    // tested this way, as they may carry a name.
    return node != nullptr && node->name.isEmpty() && node->classID == QLatin1String(classID);
}

// A colour class that is accepted, with the exact number of items its descriptor must have.
struct ColorClass
{
    const char* classID;
    int items;
};
const ColorClass kColorClasses[] = {{"RGBC", 3}, {"HSBC", 3}, {"CMYC", 4}, {"LbCl", 3}, {"Grsc", 1}, {"BkCl", 4}};

// The colour of a "Clr " descriptor; false when it is malformed.
bool readColor(const PS_Object_Objc* clr, PhotoshopColors& colors, QColor* color)
{
    if (clr == nullptr || !clr->name.isEmpty())
        return false;
    bool known = false;
    // Class ID and item count must both match, so an RGBC descriptor with a fourth item is
    // malformed even when its three colours are fine.
    for (const ColorClass& c : kColorClasses)
        known = known || (clr->classID == QLatin1String(c.classID) && clr->items.size() == c.items);
    if (!known)
        return false;

    const QString& id = clr->classID;
    // The four items of this class are counted but not read; the result is black whatever they
    // hold.
    if (id == QLatin1String("BkCl")) {
        *color = QColor(0, 0, 0);
        return true;
    }
    if (id == QLatin1String("HSBC")) {
        auto* h = item<PS_Object_UntF>(clr, "H   ");
        auto* s = item<PS_Object_doub>(clr, "Strt");
        auto* b = item<PS_Object_doub>(clr, "Brgh");
        // The hue must be given as an angle. It is divided by 360 and the two percentages by 100,
        // so 180 degrees becomes 0.5; QColor::fromHsvF expects values from 0 to 1.
        if (h == nullptr || s == nullptr || b == nullptr || h->units != QLatin1String("#Ang"))
            return false;
        *color = QColor::fromHsvF(clampToUnit(h->value / 360.0), clampToUnit(s->value / 100.0),
                                  clampToUnit(b->value / 100.0));
        return true;
    }
    if (id == QLatin1String("Grsc")) {
        auto* g = item<PS_Object_doub>(clr, "Gry ");
        if (g == nullptr)
            return false;
        // The value is a percentage where 0 gives black and 100 gives white.
        const double level = clampToUnit(g->value / 100.0);
        *color = QColor::fromRgbF(level, level, level);
        return true;
    }
    if (id == QLatin1String("CMYC")) {
        const PS_Object_doub* v[4] = {item<PS_Object_doub>(clr, "Cyn "), item<PS_Object_doub>(clr, "Mgnt"),
                                      item<PS_Object_doub>(clr, "Ylw "), item<PS_Object_doub>(clr, "Blck")};
        unsigned char bytes[4];
        double ink[4];
        for (int i = 0; i < 4; ++i) {
            if (v[i] == nullptr)
                return false;
            // Here 100 percent means full ink, giving byte 255 and ink 1.0; the version-3
            // components run the other way.
            bytes[i] = clampToByte(v[i]->value * 255.0 / 100.0);
            ink[i] = v[i]->value / 100.0;
        }
        *color = colors.cmyk(bytes, ink);
        return true;
    }
    // Only RGBC and LbCl get this far, so a colour that is not Lab is RGB. Both have three numbers
    // and differ just in keys and scaling.
    const bool lab = id == QLatin1String("LbCl");
    const PS_Object_doub* v[3]
        = {item<PS_Object_doub>(clr, lab ? "Lmnc" : "Rd  "), item<PS_Object_doub>(clr, lab ? "A   " : "Grn "),
           item<PS_Object_doub>(clr, lab ? "B   " : "Bl  ")};
    if (v[0] == nullptr || v[1] == nullptr || v[2] == nullptr)
        return false;
    if (lab) {
        // Lightness is a percentage scaled to 0..255. The other two are signed and shifted by 128,
        // so -128 becomes 0, 0 becomes 128 and 127 becomes 255.
        const unsigned char bytes[3] = {clampToByte(v[0]->value * 255.0 / 100.0), clampToByte(v[1]->value + 128.0),
                                        clampToByte(v[2]->value + 128.0)};
        *color = colors.lab(bytes);
    } else {
        *color = QColor(clampToByte(v[0]->value), clampToByte(v[1]->value), clampToByte(v[2]->value));
    }
    return true;
}

// Adds one colour stop to the lists, and only after all its items have been checked; on false the
// lists are unchanged.
bool readColorStop(const PS_Object* entry, PhotoshopColors& colors, PhotoshopStopLists* lists)
{
    auto* stop = dynamic_cast<const PS_Object_Objc*>(entry);
    // A failed cast gives null, which isDescriptor refuses, so an entry of another kind ends here
    // too.
    if (!isDescriptor(stop, "Clrt"))
        return false;
    auto* location = item<PS_Object_long>(stop, "Lctn");
    auto* midpoint = item<PS_Object_long>(stop, "Mdpn");
    auto* type = item<PS_Object_enum>(stop, "Type");
    if (location == nullptr || midpoint == nullptr || type == nullptr || type->enumType != QLatin1String("Clry"))
        return false;
    QColor color;
    // The first two kinds have fixed colours and need no "Clr " item. A "UsrS" stop must have a
    // readable one, and any other kind is malformed.
    if (type->enumValue == QLatin1String("FrgC"))
        color = QColor(0, 0, 0);
    else if (type->enumValue == QLatin1String("BckC"))
        color = QColor(255, 255, 255);
    else if (type->enumValue != QLatin1String("UsrS") || !readColor(item<PS_Object_Objc>(stop, "Clr "), colors, &color))
        return false;
    lists->addColorStop(location->value, midpoint->value, color);
    return true;
}

bool readOpacityStop(const PS_Object* entry, PhotoshopStopLists* lists)
{
    auto* stop = dynamic_cast<const PS_Object_Objc*>(entry);
    if (!isDescriptor(stop, "TrnS"))
        return false;
    auto* opacity = item<PS_Object_UntF>(stop, "Opct");
    auto* location = item<PS_Object_long>(stop, "Lctn");
    auto* midpoint = item<PS_Object_long>(stop, "Mdpn");
    // The opacity must be in percent, since it is divided by 100 below: 50 becomes 0.5.
    if (opacity == nullptr || location == nullptr || midpoint == nullptr || opacity->units != QLatin1String("#Prc"))
        return false;
    lists->addOpacityStop(location->value, midpoint->value, opacity->value / 100.0);
    return true;
}

// One entry of the gradient list. False fails the whole file; a gradient
// that is well formed but cannot be kept leaves `gradient` untouched.
bool readGradient(const PS_Object* entry, PhotoshopColors& colors, QList<korva::KorvaGradient>* gradients)
{
    auto* outer = dynamic_cast<const PS_Object_Objc*>(entry);
    // An entry is a wrapper whose single item "Grad" holds the real gradient; both levels have the
    // class ID "Grdn".
    if (outer == nullptr || outer->classID != QLatin1String("Grdn") || outer->items.size() != 1
        || outer->items.first().first != QLatin1String("Grad"))
        return false;
    auto* grad = dynamic_cast<const PS_Object_Objc*>(outer->items.first().second);
    if (grad == nullptr || grad->classID != QLatin1String("Grdn"))
        return false;
    // Another item count means a gradient that cannot be kept: it is skipped and the load goes on.
    // With exactly five items, a missing or mistyped one fails the file.
    if (grad->items.size() != 5)
        return true;
    auto* name = item<PS_Object_TEXT>(grad, "Nm  ");
    auto* form = item<PS_Object_enum>(grad, "GrdF");
    auto* colorList = item<PS_Object_VlLs>(grad, "Clrs");
    auto* opacityList = item<PS_Object_VlLs>(grad, "Trns");
    // "Intr" only has to be present; its value is not used.
    if (name == nullptr || form == nullptr || grad->itemFromKey(QStringLiteral("Intr")) == nullptr
        || colorList == nullptr || opacityList == nullptr)
        return false;
    if (form->enumType != QLatin1String("GrdF") || form->enumValue != QLatin1String("CstS"))
        return false;

    PhotoshopStopLists lists;
    if (colorList->items.size() < 2)
        return true;
    for (const PS_Object* stop : colorList->items) {
        if (!readColorStop(stop, colors, &lists))
            return false;
    }
    // This comes after the colour stops are read, so a malformed colour stop fails the file even
    // when the opacity list is too short to keep the gradient.
    if (opacityList->items.size() < 2)
        return true;
    for (const PS_Object* stop : opacityList->items) {
        if (!readOpacityStop(stop, &lists))
            return false;
    }
    GradientStops stops;
    if (!lists.assemble(&stops))
        return false;
    gradients->append(photoshopGradient(name->text, stops));
    return true;
}

// Writes the fixed descriptor pieces.
class DescriptorWriter
{
public:
    // Keeps a reference, so the stream must outlive the writer. Methods return the writer itself,
    // which lets a chain of calls read in the order of the bytes.
    explicit DescriptorWriter(QDataStream& out) : mOut(out) {}
    DescriptorWriter& raw(const char* bytes)
    {
        // Neither a length nor the terminating zero is written. Four-character codes must
        // therefore be padded with spaces by the caller, as in "Nm  ".
        mOut.writeRawData(bytes, int(std::strlen(bytes)));
        return *this;
    }
    // A key of four characters, stored with the length 0.
    DescriptorWriter& key(const char* fourCharacters) { return u32(0).raw(fourCharacters); }
    DescriptorWriter& u32(quint32 v)
    {
        mOut << v;
        return *this;
    }
    DescriptorWriter& text(const QString& text)
    {
        PS_Write_String(text, mOut, 4);
        return *this;
    }
    // Name, class ID and item count of a descriptor.
    DescriptorWriter& objc(const QString& name, const char* classID, quint32 items)
    {
        // The count is a promise: the caller must write exactly that many items next, and nothing
        // here checks it.
        return text(name).key(classID).u32(items);
    }
    DescriptorWriter& dbl(const char* k, const char* type, double v)
    {
        key(k).raw(type);
        // The parameter type makes a double of integer colour components too, so eight bytes are
        // written at the stream's default precision.
        mOut << v;
        return *this;
    }
    // The cast keeps the bit pattern, so a negative position is stored as two's complement and -1
    // becomes 0xFFFFFFFF.
    DescriptorWriter& longItem(const char* k, qint32 v) { return key(k).raw("long").u32(quint32(v)); }

private:
    QDataStream& mOut;
};

// photoshopLocation needs finite positions. Counts are not limited here as they are for version 3,
// because this format stores them in 32 bits.
bool finitePositions(const QList<korva::KorvaGradient>& gradients)
{
    for (const korva::KorvaGradient& gradient : gradients) {
        for (const auto& stop : gradient.stops()) {
            if (!std::isfinite(stop.first))
                return false;
        }
    }
    return true;
}

} // namespace

bool GradientLoader::loadPhotoshopGradientV5(const QString& fileName, KorvaGradientCollection& collection)
{
    QFile file;
    if (!collectionstream::openFile(fileName, &file))
        return false;
    QDataStream in(&file);
    char magic[4] = {};
    quint16 version = 0;
    quint32 descriptorVersion = 0;
    if (in.readRawData(magic, 4) != 4 || std::memcmp(magic, "8BGR", 4) != 0)
        return false;
    in >> version >> descriptorVersion;
    if (in.status() != QDataStream::Ok || version != kVersion || descriptorVersion != kDescriptorVersion)
        return false;
    PS_Object_Objc root;
    if (!root.read(in))
        return false;
    // The root must be an unnamed "null" descriptor whose only item is the gradient list.
    if (!root.name.isEmpty() || root.classID != QLatin1String("null") || root.items.size() != 1
        || root.items.first().first != QLatin1String("GrdL"))
        return false;
    auto* list = dynamic_cast<const PS_Object_VlLs*>(root.items.first().second);
    if (list == nullptr)
        return false;

    // Gradients are gathered first, so a file that fails half-way leaves the
    // collection as it was.
    PhotoshopColors colors;
    QList<korva::KorvaGradient> gradients;
    for (const PS_Object* entry : list->items) {
        if (!readGradient(entry, colors, &gradients))
            return false;
    }
    collection.gradients().append(gradients);
    return true;
}

bool GradientLoader::savePhotoshopGradientV5(const QString& fileName, KorvaGradientCollection& collection)
{
    const QList<korva::KorvaGradient>& gradients = collection.gradients();
    if (!finitePositions(gradients))
        return false;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    DescriptorWriter w(out);
    const QString gradientName = QStringLiteral("Gradient");
    w.raw("8BGR");
    // The types of the constants set the field widths: two bytes for the version, four for the
    // descriptor version.
    out << kVersion << kDescriptorVersion;
    w.objc(QString(), "null", 1).key("GrdL").raw("VlLs").u32(quint32(gradients.size()));
    for (const korva::KorvaGradient& gradient : gradients) {
        const QVector<QPair<double, QColor>> stops = gradient.stops();
        // The outer descriptor holds one item and the inner one five: Nm, GrdF, Intr, Clrs and
        // Trns. readGradient skips a gradient with any other number.
        w.raw("Objc").objc(gradientName, "Grdn", 1).key("Grad").raw("Objc").objc(gradientName, "Grdn", 5);
        w.key("Nm  ").raw("TEXT").text(gradient.name());
        // An enum is written as two keys, first its type and then its value.
        w.key("GrdF").raw("enum").key("GrdF").key("CstS");
        w.dbl("Intr", "doub", 4096.0);
        w.key("Clrs").raw("VlLs").u32(quint32(stops.size()));
        for (const auto& stop : stops) {
            const QColor& c = stop.second;
            // The four items are Clr, Type, Lctn and Mdpn; a change below must keep this number in
            // step.
            w.raw("Objc").objc(QString(), "Clrt", 4);
            w.key("Clr ").raw("Objc").objc(QString(), "RGBC", 3);
            w.dbl("Rd  ", "doub", c.red()).dbl("Grn ", "doub", c.green()).dbl("Bl  ", "doub", c.blue());
            w.key("Type").raw("enum").key("Clry").key("UsrS");
            w.longItem("Lctn", gradientformats::photoshopLocation(stop.first)).longItem("Mdpn", 50);
        }
        w.key("Trns").raw("VlLs").u32(quint32(stops.size()));
        for (const auto& stop : stops) {
            w.raw("Objc").objc(QString(), "TrnS", 3);
            w.key("Opct").raw("UntF").raw("#Prc");
            // Alpha becomes a percentage, so 255 gives 100 and 51 gives 20. The 100.0 makes the
            // expression a double, which the eight-byte field needs.
            out << stop.second.alpha() * 100.0 / 255.0;
            w.longItem("Lctn", gradientformats::photoshopLocation(stop.first)).longItem("Mdpn", 50);
        }
    }
    return out.status() == QDataStream::Ok && collectionstream::saveBytes(fileName, bytes);
}

} // namespace fileloaders
} // namespace common
} // namespace korvadesk
