#ifndef KORVADESK_COMMON_FILELOADERS_PHOTOSHOPDESCRIPTOR_H
#define KORVADESK_COMMON_FILELOADERS_PHOTOSHOPDESCRIPTOR_H

// Reader of Photoshop action descriptors: a tree of typed values, each
// introduced by a four-character type code and keyed by short ASCII keys.
// Everything is read through a QDataStream in its default (big-endian)
// settings. Lengths and counts come from the file and are never trusted
// beyond the bytes the stream still holds.

#include "korvadesk_common_global.h"

#include <QDataStream>
#include <QList>
#include <QPair>
#include <QString>

namespace korvadesk {
namespace common {
namespace fileloaders {
namespace photoshop {

class KORVADESK_COMMON_EXPORT PS_Object
{
public:
    PS_Object() = default;
    PS_Object(const PS_Object&) = delete;
    PS_Object& operator=(const PS_Object&) = delete;
    virtual ~PS_Object();

    // The node's type code as four characters.
    virtual QString type() const = 0;
    // Reads the body that follows the type code; false on a malformed or
    // truncated body.
    virtual bool read(QDataStream& stream) = 0;
    // The nodes are read-only: always false, nothing written.
    virtual bool write(QDataStream& stream);
    // A JSON-like dump, each line indented by indent * 4 spaces.
    virtual QString toString(int indent) const = 0;
};

// A descriptor: its items belong to it.
class KORVADESK_COMMON_EXPORT PS_Object_Objc : public PS_Object
{
public:
    PS_Object_Objc() = default;
    ~PS_Object_Objc() override;
    QString type() const override;
    bool read(QDataStream& stream) override;
    QString toString(int indent) const override;

    // The node of the first item with this key (case-sensitive), or null.
    // It belongs to this descriptor.
    PS_Object* itemFromKey(const QString& key) const;

    QString name;
    QString classID;
    QList<QPair<QString, PS_Object*>> items;
};

// A list of values: its items belong to it.
class KORVADESK_COMMON_EXPORT PS_Object_VlLs : public PS_Object
{
public:
    PS_Object_VlLs() = default;
    ~PS_Object_VlLs() override;
    QString type() const override;
    bool read(QDataStream& stream) override;
    QString toString(int indent) const override;

    QList<PS_Object*> items;
};

class KORVADESK_COMMON_EXPORT PS_Object_doub : public PS_Object
{
public:
    QString type() const override;
    bool read(QDataStream& stream) override;
    QString toString(int indent) const override;

    double value = 0.0;
};

// A double with a unit code such as "#Ang" or "#Prc".
class KORVADESK_COMMON_EXPORT PS_Object_UntF : public PS_Object
{
public:
    QString type() const override;
    bool read(QDataStream& stream) override;
    QString toString(int indent) const override;

    QString units;
    double value = 0.0;
};

class KORVADESK_COMMON_EXPORT PS_Object_TEXT : public PS_Object
{
public:
    QString type() const override;
    bool read(QDataStream& stream) override;
    QString toString(int indent) const override;

    QString text;
};

class KORVADESK_COMMON_EXPORT PS_Object_enum : public PS_Object
{
public:
    QString type() const override;
    bool read(QDataStream& stream) override;
    QString toString(int indent) const override;

    QString enumType;
    QString enumValue;
};

class KORVADESK_COMMON_EXPORT PS_Object_long : public PS_Object
{
public:
    QString type() const override;
    bool read(QDataStream& stream) override;
    QString toString(int indent) const override;

    qint32 value = 0;
};

class KORVADESK_COMMON_EXPORT PS_Object_bool : public PS_Object
{
public:
    QString type() const override;
    bool read(QDataStream& stream) override;
    QString toString(int indent) const override;

    // 0 is false, any other value true.
    quint8 value = 0;
};

// Raw data; the buffer holds size bytes and one zero byte after them.
class KORVADESK_COMMON_EXPORT PS_Object_tdta : public PS_Object
{
public:
    PS_Object_tdta() = default;
    ~PS_Object_tdta() override;
    QString type() const override;
    bool read(QDataStream& stream) override;
    QString toString(int indent) const override;

    quint32 size = 0;
    char* data = nullptr;
};

// Descriptors nested deeper than this are refused, so a hostile file
// cannot exhaust the stack.
constexpr int kMaxDescriptorDepth = 64;

// A new, empty node for a type code ("Objc" is 0x4F626A63), or null for a
// code that has none. The caller owns it.
KORVADESK_COMMON_EXPORT PS_Object* PS_Create_Object(int osType);

// A count of 1, 2 or 4 bytes (lengthWidth), then that many UTF-16 units;
// the text ends at the first zero unit. Another width reads nothing and
// gives a null string. A count past the end of the stream gives the units
// that are there and a failed stream status.
KORVADESK_COMMON_EXPORT QString PS_Read_String(QDataStream& stream, int lengthWidth);

// The count (length + 1), the units and a zero unit. Writes nothing and
// returns false for another width or a text the width cannot count.
KORVADESK_COMMON_EXPORT bool PS_Write_String(const QString& text, QDataStream& stream, int lengthWidth);

// Four bytes as Latin-1 text, up to the first zero byte.
KORVADESK_COMMON_EXPORT QString PS_Read_Code(QDataStream& stream);

// A u32 length (0 stands for 4), then that many bytes as Latin-1 text, up
// to the first zero byte.
KORVADESK_COMMON_EXPORT QString PS_Read_Key(QDataStream& stream);

} // namespace photoshop
} // namespace fileloaders
} // namespace common
} // namespace korvadesk

#endif
