/*
 * Reads the tagged tree of values called a descriptor from a data stream, and dumps it as indented
 * text. Each item starts with a four-byte type code; PS_Create_Object turns it into a node, whose
 * read takes the body. Descriptors and lists own their child nodes and read them through readItem,
 * so reading recurses, with a per-thread depth count as its limit. Errors travel in the stream's
 * status: once it is not Ok, every read on the way up returns false. Dumps recurse in the same
 * shape, into one shared, length-capped DumpText.
 */
#include "fileloaders/photoshopdescriptor.h"
#include "fileloaders/collectionstream.h"

#include <QByteArray>
#include <QtEndian>
#include <algorithm>
#include <new>

namespace korvadesk {
namespace common {
namespace fileloaders {
namespace photoshop {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

QString pad(int indent)
{
    // Four spaces per level; a negative indent counts as 0.
    return QString(std::max(indent, 0) * 4, QLatin1Char(' '));
}

// One line of a dump: the node's indentation, the text and CR LF.
QString line(int indent, const QString& text)
{
    return pad(indent) + text + kLineEnd;
}

QString head(int indent, const QString& type)
{
    // Opens the brace and ends with a comma, so at least one more field has to follow before tail
    // closes it.
    return line(indent, QStringLiteral("{")) + line(indent, QStringLiteral("    \"Object Type\" : \"") + type + "\",");
}

QString tail(int indent)
{
    // Has no line ending, so that a parent can put a comma right after the brace.
    return pad(indent) + QStringLiteral("}");
}

bool ok(const QDataStream& stream)
{
    return stream.status() == QDataStream::Ok;
}

// Takes at most `count` bytes, never more than the stream holds; a short
// read marks the stream as read past its end.
QByteArray readBounded(QDataStream& stream, quint64 count)
{
    // A negative byte count is treated as nothing left, before the cast could make it a huge
    // unsigned number.
    const quint64 left = quint64(std::max<qint64>(collectionstream::bytesLeft(stream), 0));
    // Also kept within what one QByteArray can hold.
    const quint64 take = std::min({count, left, quint64(1) << 30});
    QByteArray bytes(int(take), Qt::Uninitialized);
    // May return less than asked, or -1 on failure; the truncation below then keeps just the bytes
    // that really arrived.
    const int got = take > 0 ? stream.readRawData(bytes.data(), int(take)) : 0;
    bytes.truncate(std::max(got, 0));
    // If 100 bytes are asked for and 40 are left, the caller gets those 40 and a stream marked as
    // failed, so partial data is kept but not mistaken for complete data.
    if (quint64(bytes.size()) < count)
        stream.setStatus(QDataStream::ReadPastEnd);
    return bytes;
}

QString latin1UpToZero(const QByteArray& bytes)
{
    // The bytes after the zero are already consumed, so the stream stands behind the whole field
    // whatever its text length.
    const int zero = bytes.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? bytes : bytes.left(zero));
}

// Nesting of the descriptors and lists being read on this thread.
thread_local int tDepth = 0;

// Counts one level for as long as it lives. The destructor undoes the count on every way out of a
// read, including the early returns, so a failed tree does not use up depth for the next one.
class DepthGuard
{
public:
    DepthGuard() { ++tDepth; }
    ~DepthGuard() { --tDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    // The guard has already counted its own level, so a node at exactly kMaxDescriptorDepth is
    // still read and the next one down is refused.
    bool tooDeep() const { return tDepth > kMaxDescriptorDepth; }
};

// Reads one item's type code and body into a new node that `append` takes
// over before the body is read, so a failing node stays in its parent.
template <typename Append>
bool readItem(QDataStream& stream, Append append)
{
    quint32 code = 0;
    stream >> code;
    if (!ok(stream))
        return false;
    PS_Object* node = PS_Create_Object(int(code));
    if (node == nullptr) {
        // Its length cannot be told, so the rest of the stream is lost.
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    // Ownership passes to the parent here, so a failing read below needs no cleanup: the node goes
    // when its parent does.
    append(node);
    return node->read(stream);
}

// A dump is written into one text by every node in turn, so its cost
// follows its length. The length is capped as well: each nesting level
// indents its lines further, and a small hostile tree would otherwise dump
// to gigabytes.
class DumpText
{
public:
    static constexpr int kMaxLength = 1 << 23;

    bool full() const { return mFull; }

    void append(const QString& piece)
    {
        if (mFull)
            return;
        // The text is within the limit until it is marked full, so the subtraction does not go
        // negative and there is no sum that could overflow.
        if (piece.size() > kMaxLength - mText.size()) {
            // Set once, so the cut-off mark is added a single time. Every later piece is dropped,
            // closing braces included, and a cut dump is therefore not balanced.
            mFull = true;
            mText += kLineEnd + QStringLiteral("[...]");
            return;
        }
        mText += piece;
    }
    void appendLine(int indent, const QString& text) { append(line(indent, text)); }

    // Moves the text out, so this is meant as the last call on the object.
    QString take() { return std::move(mText); }

private:
    QString mText;
    bool mFull = false;
};

// Declared ahead because it and the two item writers below call each other.
void appendDump(const PS_Object& node, DumpText& out, int indent);

void appendListItems(const QList<PS_Object*>& nodes, DumpText& out, int indent)
{
    out.appendLine(indent, QStringLiteral("    \"Number of Items\" : %1,").arg(nodes.size()));
    out.appendLine(indent, QStringLiteral("    \"Items\" :"));
    out.appendLine(indent, QStringLiteral("    ["));
    // Stops at a full text; otherwise a huge list would still be formatted piece by piece just to
    // be thrown away.
    for (int i = 0; i < nodes.size() && !out.full(); ++i) {
        // Two levels in is 8 spaces, inside the bracket that stands 4 spaces in.
        appendDump(*nodes.at(i), out, indent + 2);
        out.append((i + 1 < nodes.size() ? QStringLiteral(",") : QString()) + kLineEnd);
    }
    out.appendLine(indent, QStringLiteral("    ]"));
}

void appendDescriptorItems(const PS_Object_Objc& node, DumpText& out, int indent)
{
    out.appendLine(indent, QStringLiteral("    \"Name\" : \"") + node.name + "\",");
    out.appendLine(indent, QStringLiteral("    \"ClassID\" : \"") + node.classID + "\",");
    out.appendLine(indent, QStringLiteral("    \"Number of Items\" : %1,").arg(node.items.size()));
    out.appendLine(indent, QStringLiteral("    \"Items\" :"));
    out.appendLine(indent, QStringLiteral("    ["));
    const auto& items = node.items;
    for (int i = 0; i < items.size() && !out.full(); ++i) {
        out.appendLine(indent, QStringLiteral("        {"));
        out.appendLine(indent, QStringLiteral("            \"Key\" : \"") + items.at(i).first + "\",");
        out.appendLine(indent, QStringLiteral("            \"Object\" : "));
        // Three levels in is 12 spaces, in line with the "Key" and "Object" labels, which carry
        // those spaces in their text.
        appendDump(*items.at(i).second, out, indent + 3);
        out.append(kLineEnd);
        out.appendLine(indent, QStringLiteral("        }") + (i + 1 < items.size() ? QStringLiteral(",") : QString()));
    }
    out.appendLine(indent, QStringLiteral("    ]"));
}

// Only descriptors and lists nest; every other node dumps itself.
void appendDump(const PS_Object& node, DumpText& out, int indent)
{
    const auto* descriptor = dynamic_cast<const PS_Object_Objc*>(&node);
    const auto* list = dynamic_cast<const PS_Object_VlLs*>(&node);
    // Containers are written here instead of through their toString, which would start a separate
    // DumpText with its own limit for each nested level.
    if (!descriptor && !list) {
        out.append(node.toString(indent));
        return;
    }
    out.append(head(indent, node.type()));
    if (descriptor)
        appendDescriptorItems(*descriptor, out, indent);
    else
        appendListItems(list->items, out, indent);
    out.append(tail(indent));
}

// Entry point for the toString of both container types. The fresh DumpText makes the length limit
// apply to the whole tree below this node.
QString dump(const PS_Object& node, int indent)
{
    DumpText out;
    appendDump(node, out, indent);
    return out.take();
}

} // namespace

PS_Object::~PS_Object() = default;

bool PS_Object::write(QDataStream&)
{
    // Node types that do not override this report that they cannot be written, and the stream is
    // left alone.
    return false;
}

// --- Objc ---------------------------------------------------------------

PS_Object_Objc::~PS_Object_Objc()
{
    // Deleting a child deletes its own children in turn, so releasing the root frees the whole
    // tree.
    for (const auto& item : items)
        delete item.second;
}

QString PS_Object_Objc::type() const
{
    return QStringLiteral("Objc");
}

bool PS_Object_Objc::read(QDataStream& stream)
{
    // Has to precede the check, as the check counts this node too.
    DepthGuard guard;
    if (guard.tooDeep()) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    // A node may be read again. Its old children are freed and the list cleared before anything
    // can fail, so no freed pointer stays in the list.
    for (const auto& item : items)
        delete item.second;
    items.clear();

    name = PS_Read_String(stream, 4);
    classID = PS_Read_Key(stream);
    quint32 count = 0;
    stream >> count;
    if (!ok(stream))
        return false;
    // Every item takes at least a key length and a type code, so a count
    // beyond the data ends on the stream's end, not on the count.
    for (quint32 i = 0; i < count; ++i) {
        const QString key = PS_Read_Key(stream);
        // The key is stored together with its node before the body is read, so after a failure the
        // descriptor still holds all items up to and including the broken one.
        if (!ok(stream) || !readItem(stream, [&](PS_Object* node) { items.append(qMakePair(key, node)); }))
            return false;
    }
    return true;
}

PS_Object* PS_Object_Objc::itemFromKey(const QString& key) const
{
    // Searches in file order and compares exactly; with duplicate keys the first one wins. The
    // descriptor keeps ownership of the node it returns.
    for (const auto& item : items) {
        if (item.first == key)
            return item.second;
    }
    return nullptr;
}

QString PS_Object_Objc::toString(int indent) const
{
    return dump(*this, indent);
}

// --- VlLs ---------------------------------------------------------------

PS_Object_VlLs::~PS_Object_VlLs()
{
    qDeleteAll(items);
}

QString PS_Object_VlLs::type() const
{
    return QStringLiteral("VlLs");
}

bool PS_Object_VlLs::read(QDataStream& stream)
{
    DepthGuard guard;
    if (guard.tooDeep()) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    qDeleteAll(items);
    items.clear();

    quint32 count = 0;
    stream >> count;
    if (!ok(stream))
        return false;
    // Items carry no key, just type code and body. A count larger than the data ends when readItem
    // runs into the end of the stream.
    for (quint32 i = 0; i < count; ++i) {
        if (!readItem(stream, [&](PS_Object* node) { items.append(node); }))
            return false;
    }
    return true;
}

QString PS_Object_VlLs::toString(int indent) const
{
    return dump(*this, indent);
}

// --- plain values -------------------------------------------------------

QString PS_Object_doub::type() const
{
    return QStringLiteral("doub");
}

bool PS_Object_doub::read(QDataStream& stream)
{
    stream >> value;
    // The plain values do not test each extraction: QDataStream keeps its first error, so one look
    // at the status afterwards covers them all.
    return ok(stream);
}

QString PS_Object_doub::toString(int indent) const
{
    // Six significant digits, for reading rather than for restoring the value: 1234567 is shown as
    // 1.23457e+06.
    return head(indent, type()) + line(indent, QStringLiteral("    \"Value\" : ") + QString::number(value, 'g', 6))
           + tail(indent);
}

QString PS_Object_UntF::type() const
{
    return QStringLiteral("UntF");
}

bool PS_Object_UntF::read(QDataStream& stream)
{
    // The unit is a bare four-byte code without a length in front, unlike the keys read by
    // PS_Read_Key.
    units = PS_Read_Code(stream);
    stream >> value;
    return ok(stream);
}

QString PS_Object_UntF::toString(int indent) const
{
    return head(indent, type()) + line(indent, QStringLiteral("    \"Units\" : \"") + units + "\",")
           + line(indent, QStringLiteral("    \"Value\" : ") + QString::number(value, 'g', 6)) + tail(indent);
}

QString PS_Object_TEXT::type() const
{
    return QStringLiteral("TEXT");
}

bool PS_Object_TEXT::read(QDataStream& stream)
{
    text = PS_Read_String(stream, 4);
    return ok(stream);
}

QString PS_Object_TEXT::toString(int indent) const
{
    return head(indent, type()) + line(indent, QStringLiteral("    \"Text\" : \"") + text + "\"") + tail(indent);
}

QString PS_Object_enum::type() const
{
    return QStringLiteral("enum");
}

bool PS_Object_enum::read(QDataStream& stream)
{
    // Type and value are both keys, so each may be a four-byte code or a longer name.
    enumType = PS_Read_Key(stream);
    enumValue = PS_Read_Key(stream);
    return ok(stream);
}

QString PS_Object_enum::toString(int indent) const
{
    return head(indent, type()) + line(indent, QStringLiteral("    \"Enum Type\" : \"") + enumType + "\",")
           + line(indent, QStringLiteral("    \"Enum Value\" : \"") + enumValue + "\"") + tail(indent);
}

QString PS_Object_long::type() const
{
    return QStringLiteral("long");
}

bool PS_Object_long::read(QDataStream& stream)
{
    stream >> value;
    return ok(stream);
}

QString PS_Object_long::toString(int indent) const
{
    return head(indent, type()) + line(indent, QStringLiteral("    \"Value\" : %1").arg(value)) + tail(indent);
}

QString PS_Object_bool::type() const
{
    return QStringLiteral("bool");
}

bool PS_Object_bool::read(QDataStream& stream)
{
    stream >> value;
    return ok(stream);
}

QString PS_Object_bool::toString(int indent) const
{
    return head(indent, type()) + line(indent, QStringLiteral("    \"Value\" : %1").arg(value)) + tail(indent);
}

// --- tdta ---------------------------------------------------------------

PS_Object_tdta::~PS_Object_tdta()
{
    delete[] data;
}

QString PS_Object_tdta::type() const
{
    return QStringLiteral("tdta");
}

bool PS_Object_tdta::read(QDataStream& stream)
{
    quint32 declared = 0;
    stream >> declared;
    // The old block is released and the fields reset before the status check, so a failed read of
    // the length leaves an empty node, not stale data.
    delete[] data;
    data = nullptr;
    size = 0;
    if (!ok(stream))
        return false;
    // The buffer is sized by what the stream holds, not by the header.
    const QByteArray bytes = readBounded(stream, declared);
    // One extra byte for the closing zero, which also makes the block non-empty when there is no
    // data.
    data = new (std::nothrow) char[size_t(bytes.size()) + 1];
    if (data == nullptr)
        return false;
    std::copy(bytes.constBegin(), bytes.constEnd(), data);
    data[bytes.size()] = '\0';
    // Holds the bytes really stored, without the closing zero. On a short stream it is smaller
    // than the declared length, and the read returns false with the partial data in place.
    size = quint32(bytes.size());
    return ok(stream);
}

QString PS_Object_tdta::toString(int indent) const
{
    // Relies on the closing zero and ends at the first zero byte, so binary data may show less
    // text than "Data Size" says.
    const QString raw = data != nullptr ? QString::fromLatin1(data) : QString();
    return head(indent, type()) + line(indent, QStringLiteral("    \"Data Size\" : %1").arg(size))
           + line(indent, QStringLiteral("    \"Raw Data\" : %% ") + raw + QStringLiteral(" %%")) + tail(indent);
}

// --- factory and strings ------------------------------------------------

PS_Object* PS_Create_Object(int osType)
{
    // The codes are the four letters of the type name in ASCII, first letter highest: 4F 62 6A 63
    // spells Objc. They match what a big-endian stream delivers. The caller owns the new node.
    switch (quint32(osType)) {
    case 0x4F626A63u:
        return new PS_Object_Objc;
    case 0x54455854u:
        return new PS_Object_TEXT;
    case 0x556E7446u:
        return new PS_Object_UntF;
    case 0x566C4C73u:
        return new PS_Object_VlLs;
    case 0x626F6F6Cu:
        return new PS_Object_bool;
    case 0x646F7562u:
        return new PS_Object_doub;
    case 0x656E756Du:
        return new PS_Object_enum;
    case 0x6C6F6E67u:
        return new PS_Object_long;
    case 0x74647461u:
        return new PS_Object_tdta;
    default:
        return nullptr;
    }
}

// lengthWidth is the size in bytes of the count field: 1, 2 or 4. Any other width returns a null
// string and takes nothing from the stream.
QString PS_Read_String(QDataStream& stream, int lengthWidth)
{
    quint32 count = 0;
    switch (lengthWidth) {
    case 1: {
        quint8 c = 0;
        stream >> c;
        count = c;
        break;
    }
    case 2: {
        quint16 c = 0;
        stream >> c;
        count = c;
        break;
    }
    case 4:
        stream >> count;
        break;
    default:
        return QString();
    }
    // Gives an empty string, not a null one, for a zero count and for a failed read alike; the
    // stream's status tells them apart.
    if (count == 0 || !ok(stream))
        return QString(QLatin1String(""));
    // The count is in 16-bit units, so it is doubled, in 64 bits to keep a large count from
    // wrapping.
    const QByteArray bytes = readBounded(stream, quint64(count) * 2);
    const int units = bytes.size() / 2;
    // Raw bytes bypass the stream's own byte swapping, so its byte order is applied by hand to
    // every unit.
    const bool bigEndian = stream.byteOrder() == QDataStream::BigEndian;
    QString text(units, Qt::Uninitialized);
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    int length = 0;
    for (; length < units; ++length) {
        const quint16 unit = bigEndian ? qFromBigEndian<quint16>(p + 2 * length) : qFromLittleEndian<quint16>(p + 2 * length);
        // The count includes the closing zero: "ab" is stored with count 3 and comes back with
        // length 2.
        if (unit == 0)
            break;
        text[length] = QChar(unit);
    }
    text.truncate(length);
    return text;
}

bool PS_Write_String(const QString& text, QDataStream& stream, int lengthWidth)
{
    // The count is read back unsigned, so a width holds up to its unsigned
    // maximum; a longer text would be cut by its own count.
    const quint64 count = quint64(text.size()) + 1;
    // The count is checked before anything is written, so a refused text leaves the stream
    // unchanged. With the closing zero included, width 1 takes up to 254 units and width 2 up to
    // 65534.
    switch (lengthWidth) {
    case 1:
        if (count > 0xFFu)
            return false;
        stream << qint8(count);
        break;
    case 2:
        if (count > 0xFFFFu)
            return false;
        stream << qint16(count);
        break;
    case 4:
        stream << qint32(count);
        break;
    default:
        return false;
    }
    for (const QChar c : text)
        stream << quint16(c.unicode());
    // The closing zero that the count already includes. With width 2, "ab" takes 2 + 3 * 2 = 8
    // bytes.
    stream << quint16(0);
    return ok(stream);
}

QString PS_Read_Code(QDataStream& stream)
{
    return latin1UpToZero(readBounded(stream, 4));
}

QString PS_Read_Key(QDataStream& stream)
{
    quint32 length = 0;
    stream >> length;
    if (!ok(stream))
        return QString();
    // A length of 0 stands for a four-byte code, so 4 bytes are read; any other length is the
    // number of Latin-1 bytes that follow. The length is not trusted for allocation, as
    // readBounded limits it to what the stream holds.
    return latin1UpToZero(readBounded(stream, length == 0 ? 4 : length));
}

} // namespace photoshop
} // namespace fileloaders
} // namespace common
} // namespace korvadesk
